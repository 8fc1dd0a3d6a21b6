#pragma once
// A component field that refers to an asset (a sprite, a mesh, a material, a clip, a controller).
// In a scene or template file it is the asset file's path relative to the content folder
// ("addressables/FPS/Res/x.mat", "resources/Textures/white.png") or null. An asset named there is
// loaded and held: it stays loaded while the field refers to it. An asset set from code is held by
// whoever loaded or made it, as with any Ref; once destroyed, the field reads null.
//
// A copy of the component (Instantiate) refers to the same asset and holds it as the original
// does; an asset set from code is copied as a reference to that object.
#include <memory>
#include <string>

#include "engine/core/ContentError.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/Fields.h"
#include "engine/resources/Asset.h"
#include "engine/resources/AssetDatabase.h"

namespace engine {

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    AssetRef(T* asset) : ref_(asset) {}

    T* get() const { return ref_.get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const AssetRef& o) const { return get() == o.get(); }

    // Refers to `asset` (or nothing) and lets go of a held content asset.
    void Set(T* asset) {
        ref_ = Ref<T>(asset);
        held_.reset();
    }
    // Loads `file` as T and holds it. Throws ContentError naming the file when it cannot; the
    // field is left as it was then.
    void Load(const std::string& file) {
        auto record = AssetDatabase::Instance().Load(file, TypeName<T>::value);
        T* asset = record ? dynamic_cast<T*>(record->object()) : nullptr;
        if (!asset) throw ContentError(file, std::string("is not a ") + TypeName<T>::value);
        ref_ = Ref<T>(asset);
        held_ = std::move(record);
    }
    // The content file the asset was loaded from; empty when it was set from code or is gone.
    std::string file() const {
        T* asset = get();
        return asset && held_ && held_->object() == asset ? held_->file() : std::string();
    }

private:
    friend struct FieldCodec<AssetRef<T>>;
    friend struct FieldCopy<AssetRef<T>>;
    Ref<T> ref_;
    std::shared_ptr<AssetRecord> held_;
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static void Read(const Json& j, AssetRef<T>& out, ReadContext& ctx) {
        out.Set(nullptr);
        if (j.is_null()) return;
        if (j.is_string()) {
            try {
                out.Load(j.get<std::string>());
            } catch (const std::exception& e) {
                ctx.Fail(e.what());
            }
            return;
        }
        // A copy of a live component refers to an asset made at run time as an object reference.
        if (j.is_object() && ctx.resolve) {
            FieldCodec<Ref<T>>::Read(j, out.ref_, ctx);
            return;
        }
        ctx.Fail("expected the path of a " + std::string(TypeName<T>::value) + " file, got " + j.dump());
    }
    static Json Write(const AssetRef<T>& v, WriteContext& ctx) {
        if (!v) return nullptr;
        std::string file = v.file();
        if (!file.empty()) return file;
        return ctx.refer ? ctx.refer(v.get()) : Json(v->name());
    }
};

template <class T>
struct FieldCopy<AssetRef<T>> {
    static constexpr bool kHasReferences = true;
    // A content asset is the same asset, held by the copy too; an object set from code is a
    // reference like any other (into the copy when it is part of the hierarchy).
    static void Values(const AssetRef<T>& from, AssetRef<T>& to, FieldCopyContext&) {
        if (from && FromContent(from)) to = from;
        else to.Set(nullptr);
    }
    static void References(const AssetRef<T>& from, AssetRef<T>& to, const CloneMap& map) {
        if (from && !FromContent(from)) to.ref_ = Ref<T>(dynamic_cast<T*>(map.Map(from.get())));
    }

private:
    static bool FromContent(const AssetRef<T>& r) { return r.held_ && r.held_->object() == r.get(); }
};

}  // namespace engine
