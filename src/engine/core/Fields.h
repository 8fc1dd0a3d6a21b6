#pragma once
// One declaration of a component's fields serves loading from content, cloning, inspection and
// scripts (the Lua binder's .Fields()):
//
//   template <class V> void Fields(V& v) { v("speed", speed); v("target", target); }
//
// A field the class keeps behind a getter and a setter (a value it keeps within bounds) names
// the pair instead of the member; every reader and writer then goes through them:
//
//   v("alpha", Accessor(this, &CanvasGroup::alpha, &CanvasGroup::set_alpha));
//
// A field type is supported through FieldCodec<T>; specialise it for new value types. A visitor
// takes each field as `T&&` (or `const T&` when it only reads), so that accessor fields reach it.
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

using Json = nlohmann::json;
class GameObject;
class Component;

// Resolves object references while a hierarchy is read. References are written as
// {"ref": "<object id>"} or {"ref": "<object id>", "component": "<Type>" | "componentIndex": n},
// or {"external": n} for objects outside the hierarchy being cloned.
struct ReadContext {
    std::string file;
    std::string where;  // "object 'a/b' component 'X' field 'y'" for error messages
    // True while a live object is being copied (Instantiate of a scene object), not read from a
    // content file: checks that only content must pass (a required asset) stand aside.
    bool copying = false;
    // Deferred until every object of the hierarchy exists.
    std::vector<std::function<void()>> pendingRefs;
    std::function<Object*(const Json& refValue, const std::string& where)> resolve;
    [[noreturn]] void Fail(const std::string& problem) const;
};

struct WriteContext {
    std::function<Json(const Object* obj)> refer;  // gives the reference value for an object
};

template <class T, class = void>
struct FieldCodec;

// A field read through a getter and written through a setter of its class (see above).
template <class C, class G, class S>
struct FieldAccessor {
    using value_type = std::remove_cvref_t<decltype((std::declval<const C&>().*std::declval<G>())())>;
    C* self;
    G getter;
    S setter;
    value_type get() const { return (self->*getter)(); }
    void set(value_type v) const { (self->*setter)(std::move(v)); }
};

template <class C, class G, class S>
FieldAccessor<C, G, S> Accessor(C* self, G getter, S setter) {
    static_assert(std::is_member_function_pointer_v<G> && std::is_member_function_pointer_v<S>,
                  "an accessor field names a getter and a setter member function");
    return {self, getter, setter};
}

template <class T>
struct IsFieldAccessor : std::false_type {};
template <class C, class G, class S>
struct IsFieldAccessor<FieldAccessor<C, G, S>> : std::true_type {};

// The value type of a declared field: the member's type, or an accessor's value type.
template <class F, class = void>
struct FieldValueOf {
    using type = std::remove_cvref_t<F>;
};
template <class F>
struct FieldValueOf<F, std::enable_if_t<IsFieldAccessor<std::remove_cvref_t<F>>::value>> {
    using type = typename std::remove_cvref_t<F>::value_type;
};

// Numbers, text and booleans.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_same_v<T, std::string>>> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        try {
            out = j.get<T>();
        } catch (const std::exception&) {
            ctx.Fail("expected " + std::string(std::is_same_v<T, std::string> ? "text"
                                               : std::is_same_v<T, bool>      ? "true or false"
                                                                              : "a number") +
                     ", got " + j.dump());
        }
    }
    static Json Write(const T& v, WriteContext&) { return v; }
};

// Enumerations as their numbers.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("expected an enumeration number, got " + j.dump());
        out = static_cast<T>(j.get<std::underlying_type_t<T>>());
    }
    static Json Write(const T& v, WriteContext&) { return static_cast<std::underlying_type_t<T>>(v); }
};

namespace detail {
std::vector<float> ReadFloats(const Json& j, size_t minCount, size_t maxCount, ReadContext& ctx);
}

template <>
struct FieldCodec<Vector2> {
    static void Read(const Json& j, Vector2& v, ReadContext& ctx) {
        auto f = detail::ReadFloats(j, 2, 2, ctx);
        v = {f[0], f[1]};
    }
    static Json Write(const Vector2& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
    static void Read(const Json& j, Vector3& v, ReadContext& ctx) {
        auto f = detail::ReadFloats(j, 3, 3, ctx);
        v = {f[0], f[1], f[2]};
    }
    static Json Write(const Vector3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
    static void Read(const Json& j, Vector4& v, ReadContext& ctx) {
        auto f = detail::ReadFloats(j, 4, 4, ctx);
        v = {f[0], f[1], f[2], f[3]};
    }
    static Json Write(const Vector4& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations as Euler angles [x, y, z] in degrees, or as a quaternion [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& j, Quaternion& q, ReadContext& ctx) {
        auto f = detail::ReadFloats(j, 3, 4, ctx);
        q = f.size() == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion(f[0], f[1], f[2], f[3]).normalized();
    }
    static Json Write(const Quaternion& q, WriteContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
};
// Colours as [r, g, b(, a)] or HTML text "#RRGGBB(AA)".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& c, ReadContext& ctx);
    static Json Write(const Color& c, WriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};
template <>
struct FieldCodec<Rect> {
    static void Read(const Json& j, Rect& r, ReadContext& ctx) {
        auto f = detail::ReadFloats(j, 4, 4, ctx);
        r = {f[0], f[1], f[2], f[3]};
    }
    static Json Write(const Rect& r, WriteContext&) { return Json::array({r.x, r.y, r.width, r.height}); }
};
// Curves (CurveFields.cpp): a list of keys, or an object {"keys": [...]}. A key is an object with "time"
// and "value" (required) and "inTangent", "outTangent" (default 0); a tangent may also be the
// text "Infinity" or "-Infinity" for a stepped segment.
template <>
struct FieldCodec<Keyframe> {
    static void Read(const Json& j, Keyframe& k, ReadContext& ctx);
    static Json Write(const Keyframe& k, WriteContext& ctx);
};
template <>
struct FieldCodec<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& c, ReadContext& ctx);
    static Json Write(const AnimationCurve& c, WriteContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list, got " + j.dump());
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(j[i], out[i], ctx);
    }
    static Json Write(const std::vector<T>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};

template <class T>
struct IsRefField : std::false_type {};
template <class T>
struct IsRefField<Ref<T>> : std::true_type {};

// References to objects: resolved after the whole hierarchy exists; null stays null.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        out.reset();
        if (j.is_null()) return;
        std::string where = ctx.where;
        ReadContext* c = &ctx;
        Json value = j;
        ctx.pendingRefs.push_back([c, value, where, &out] {
            Object* obj = c->resolve(value, where);
            T* typed = dynamic_cast<T*>(obj);
            if (obj && !typed) {
                c->where = where;
                c->Fail("reference " + value.dump() + " is not of the field's type");
            }
            out = Ref<T>(typed);
        });
    }
    static Json Write(const Ref<T>& r, WriteContext& ctx) { return r ? ctx.refer(r.get()) : Json(nullptr); }
};

// Accessor fields: read into a copy of the current value, then handed to the setter.
template <class C, class G, class S>
struct FieldCodec<FieldAccessor<C, G, S>> {
    using A = FieldAccessor<C, G, S>;
    using T = typename A::value_type;
    static void Read(const Json& j, const A& a, ReadContext& ctx) {
        // References resolve after the whole hierarchy is read, into the field itself.
        static_assert(!IsRefField<T>::value, "a reference field names its member, not an accessor");
        T value = a.get();
        FieldCodec<T>::Read(j, value, ctx);
        a.set(std::move(value));
    }
    static Json Write(const A& a, WriteContext& ctx) { return FieldCodec<T>::Write(a.get(), ctx); }
};

// Reads each declared field present in a JSON object; unknown names are an error.
class FieldReader {
public:
    FieldReader(const Json& fields, ReadContext& ctx) : fields_(fields), ctx_(ctx) {}
    template <class T>
    void operator()(const char* name, T&& field) {
        seen_.push_back(name);
        auto it = fields_.find(name);
        if (it == fields_.end()) return;
        std::string outer = ctx_.where;
        ctx_.where = outer + " field '" + name + "'";
        FieldCodec<std::remove_cvref_t<T>>::Read(*it, field, ctx_);
        ctx_.where = outer;
    }
    void CheckUnknown() const;
    // Where the fields are read, for a component's own checks after reading (CheckFields).
    ReadContext& context() { return ctx_; }

private:
    const Json& fields_;
    ReadContext& ctx_;
    std::vector<std::string> seen_;
};

class FieldWriter {
public:
    explicit FieldWriter(WriteContext& ctx) : ctx_(ctx) {}
    template <class T>
    void operator()(const char* name, const T& field) {
        out[name] = FieldCodec<T>::Write(field, ctx_);
    }
    Json out = Json::object();

private:
    WriteContext& ctx_;
};

// What kind of value a declared field holds, for inspection tools: "bool", "integer" (with its
// type's range), "number", "text", "enum", "ref", "list" or "value" (vectors, colours, rects).
template <class T>
struct FieldKind {
    static Json Describe() {
        if constexpr (std::is_same_v<T, bool>) {
            return {{"kind", "bool"}};
        } else if constexpr (std::is_integral_v<T>) {
            return {{"kind", "integer"}, {"min", std::numeric_limits<T>::lowest()}, {"max", std::numeric_limits<T>::max()}};
        } else if constexpr (std::is_floating_point_v<T>) {
            return {{"kind", "number"}, {"min", std::numeric_limits<T>::lowest()}, {"max", std::numeric_limits<T>::max()}};
        } else if constexpr (std::is_same_v<T, std::string>) {
            return {{"kind", "text"}};
        } else if constexpr (std::is_enum_v<T>) {
            return {{"kind", "enum"}};
        } else {
            return {{"kind", "value"}};
        }
    }
};
template <class T>
struct FieldKind<Ref<T>> {
    static Json Describe() { return {{"kind", "ref"}}; }
};
template <class T>
struct FieldKind<std::vector<T>> {
    static Json Describe() { return {{"kind", "list"}}; }
};

// Lists field names and their written values, for inspection tools and tests. References are
// written as the object's name unless `refer` says otherwise; `kinds` holds FieldKind's
// description of each field and `order` the names as declared.
class FieldInspector {
public:
    FieldInspector() : ctx_{[](const Object* o) { return Json(o ? o->name() : ""); }} {}
    explicit FieldInspector(std::function<Json(const Object*)> refer) : ctx_{std::move(refer)} {}
    template <class T>
    void operator()(const char* name, const T& field) {
        out[name] = FieldCodec<T>::Write(field, ctx_);
        kinds[name] = FieldKind<T>::Describe();
        order.push_back(name);
    }
    Json out = Json::object();
    Json kinds = Json::object();
    std::vector<std::string> order;

private:
    WriteContext ctx_;
};

}  // namespace engine
