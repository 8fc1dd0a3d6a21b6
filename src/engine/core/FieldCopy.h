#pragma once
// Copying a component's declared fields (its one `Fields()` declaration) onto a new component of
// the same type, for Instantiate. The copy gets exactly what writing the fields out and reading
// them back would give, without making the written form. References to objects of the hierarchy
// being copied are remapped to the copy's own objects; references to anything else (assets,
// objects elsewhere in the scene) are kept.
//
// A copy runs in two passes, as reading a hierarchy does: the values pass, before the component
// is attached, copies every field and clears the references; the references pass, once every
// object of the copy exists, sets them. A field type copies through FieldCopy<T>: the plain
// value types are assigned, references are remapped, lists copy element by element, and any
// other type goes through its FieldCodec's written form (always right, only slower; specialise
// FieldCopy for such a type when its copies matter for speed).
#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/core/Fields.h"

namespace engine {

// Which copy of an object of the original hierarchy is which.
class CloneMap {
public:
    // `copy` may be null: an original part that has no copy (a component of an unregistered type).
    void Add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
    // Call once every pair is added, before the first Map.
    void Seal() { std::sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; }); }
    // The copy of a part of the original hierarchy (null when it has none); any other object is
    // itself.
    Object* Map(Object* original) const {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original,
                                   [](const auto& pair, const Object* o) { return pair.first < o; });
        return it != pairs_.end() && it->first == original ? it->second : original;
    }

private:
    std::vector<std::pair<const Object*, Object*>> pairs_;
};

// What a copy of a hierarchy's fields works with. Types without a FieldCopy of their own are
// written and read back through `write` and `read`: a reference in their written form becomes
// {"external": n}, the n-th object referred to, and resolves after the references pass to that
// object's copy (or to the object itself when it lies outside the hierarchy).
class FieldCopyContext {
public:
    explicit FieldCopyContext(const CloneMap& map) : map_(map) {
        write.refer = [this](const Object* o) -> Json {
            referenced_.emplace_back(const_cast<Object*>(o));
            return {{"external", referenced_.size() - 1}};
        };
        read.copying = true;
        read.resolve = [this](const Json& v, const std::string& where) -> Object* {
            auto index = v.is_object() && v.contains("external") && v["external"].is_number_unsigned()
                             ? v["external"].get<size_t>()
                             : referenced_.size();
            if (index >= referenced_.size()) read.Fail((where.empty() ? "" : where + ": ") + "bad reference " + v.dump());
            return map_.Map(referenced_[index].get());
        };
    }
    FieldCopyContext(const FieldCopyContext&) = delete;
    FieldCopyContext& operator=(const FieldCopyContext&) = delete;

    const CloneMap& map() const { return map_; }
    // Resolves the references that written-form copies left pending; after the references pass.
    void ResolvePending() {
        for (auto& fn : read.pendingRefs) fn();
        read.pendingRefs.clear();
    }

    WriteContext write;
    ReadContext read;

private:
    const CloneMap& map_;
    std::vector<Ref<Object>> referenced_;
};

// Any other type: through its written form, in the values pass (references inside it resolve
// when the context's pending references do).
template <class T, class = void>
struct FieldCopy {
    static constexpr bool kHasReferences = false;
    static void Values(const T& from, T& to, FieldCopyContext& ctx) {
        Json written = FieldCodec<T>::Write(from, ctx.write);
        FieldCodec<T>::Read(written, to, ctx.read);
    }
    static void References(const T&, T&, const CloneMap&) {}
};

// Plain values: numbers, text, booleans, enumerations, vectors, colours, rects.
template <class T>
inline constexpr bool kIsPlainField =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> ||
    std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> || std::is_same_v<T, Color> || std::is_same_v<T, Rect>;

template <class T>
struct FieldCopy<T, std::enable_if_t<kIsPlainField<T>>> {
    static constexpr bool kHasReferences = false;
    static void Values(const T& from, T& to, FieldCopyContext&) { to = from; }
    static void References(const T&, T&, const CloneMap&) {}
};

// A rotation reads back normalised.
template <>
struct FieldCopy<Quaternion> {
    static constexpr bool kHasReferences = false;
    static void Values(const Quaternion& from, Quaternion& to, FieldCopyContext&) { to = from.normalized(); }
    static void References(const Quaternion&, Quaternion&, const CloneMap&) {}
};

template <class T>
struct FieldCopy<Ref<T>> {
    static constexpr bool kHasReferences = true;
    static void Values(const Ref<T>&, Ref<T>& to, FieldCopyContext&) { to.reset(); }
    static void References(const Ref<T>& from, Ref<T>& to, const CloneMap& map) {
        to = Ref<T>(dynamic_cast<T*>(map.Map(from.get())));
    }
};

template <class T>
struct FieldCopy<std::vector<T>> {
    static constexpr bool kHasReferences = FieldCopy<T>::kHasReferences;
    static void Values(const std::vector<T>& from, std::vector<T>& to, FieldCopyContext& ctx) {
        to.clear();
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldCopy<T>::Values(from[i], to[i], ctx);
    }
    static void References(const std::vector<T>& from, std::vector<T>& to, const CloneMap& map) {
        // The copy's list may have been changed in between (by the component's attachment).
        for (size_t i = 0; i < std::min(from.size(), to.size()); ++i) FieldCopy<T>::References(from[i], to[i], map);
    }
};

// Accessor fields: the original's value through its getter, handed to the copy's setter.
template <class C, class G, class S>
struct FieldCopy<FieldAccessor<C, G, S>> {
    using A = FieldAccessor<C, G, S>;
    using T = typename A::value_type;
    static_assert(!FieldCopy<T>::kHasReferences, "a reference field names its member, not an accessor");
    static constexpr bool kHasReferences = false;
    static void Values(const A& from, const A& to, FieldCopyContext& ctx) {
        T value = to.get();
        FieldCopy<T>::Values(from.get(), value, ctx);
        to.set(std::move(value));
    }
    static void References(const A&, const A&, const CloneMap&) {}
};

enum class FieldCopyPass { Values, References };

// A field whose copy failed (only a copy through the written form can): the field's name and
// the problem, for a message that names the field as a read of it would.
class FieldCopyError : public ContentError {
public:
    FieldCopyError(std::string field, const ContentError& cause)
        : ContentError(cause.file(), cause.problem()), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

namespace detail {

// Finds the field at `index` of the original's declaration and copies it onto the copy's field.
template <class Field>
struct CopyFromFieldAt {
    size_t index;
    Field& to;
    FieldCopyPass pass;
    FieldCopyContext& ctx;
    size_t at = 0;

    template <class F>
    void operator()(const char*, F&& from) {
        if (at++ != index) return;
        using T = std::remove_cvref_t<Field>;
        // Both walk the one declaration of the same class, so the field at an index is of one type.
        if constexpr (std::is_same_v<std::remove_cvref_t<F>, T>) {
            if (pass == FieldCopyPass::Values) FieldCopy<T>::Values(from, to, ctx);
            else FieldCopy<T>::References(from, to, ctx.map());
        }
    }
};

// Walks the copy's declaration; for each field walks the original's to the same place. The
// declarations are short (a handful of fields), so the square of their length is cheap.
template <class C>
struct CopyFields {
    C& from;
    FieldCopyPass pass;
    FieldCopyContext& ctx;
    size_t index = 0;

    template <class F>
    void operator()(const char* name, F&& to) {
        size_t here = index++;
        using T = std::remove_cvref_t<F>;
        if (pass == FieldCopyPass::References && !FieldCopy<T>::kHasReferences) return;
        CopyFromFieldAt<std::remove_reference_t<F>> visit{here, to, pass, ctx};
        try {
            from.Fields(visit);
        } catch (const FieldCopyError&) {
            throw;
        } catch (const ContentError& e) {
            throw FieldCopyError(name, e);
        }
    }
};

}  // namespace detail

// Copies the fields of `from` onto `to` (of the same class) for one pass.
template <class C>
void CopyDeclaredFields(const C& from, C& to, FieldCopyPass pass, FieldCopyContext& ctx) {
    detail::CopyFields<C> visit{const_cast<C&>(from), pass, ctx};
    to.Fields(visit);
}

}  // namespace engine
