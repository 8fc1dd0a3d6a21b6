#pragma once
// A component's reference to an asset (a mesh, a material, a clip, a controller). In content it
// is the asset file's path relative to the content folder ("addressables/FPS/Res/x.mat") or null;
// an asset named there stays loaded while the component refers to it. An asset set from code is
// held by whoever loaded or made it, as any Ref; once destroyed, the reference reads null.
#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "engine/resources/Asset.h"
#include "engine/resources/AssetDatabase.h"

namespace engine {

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    AssetRef(T* asset) : asset_(asset) {}
    // An asset loaded from content, kept loaded by this reference.
    explicit AssetRef(std::shared_ptr<AssetRecord> record)
        : asset_(record ? dynamic_cast<T*>(record->object()) : nullptr), record_(std::move(record)) {}

    T* get() const { return asset_.get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The content file it was loaded from (empty for assets set from code).
    const std::string& file() const {
        static const std::string none;
        return record_ ? record_->file() : none;
    }
    bool operator==(const AssetRef& o) const { return get() == o.get(); }

private:
    Ref<T> asset_;
    std::shared_ptr<AssetRecord> record_;
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static void Read(const Json& j, AssetRef<T>& out, ReadContext& ctx) {
        out = nullptr;
        if (j.is_null()) return;
        if (j.is_object() && j.contains("external") && ctx.resolve) {
            // A copy of a live component that refers to an asset made at run time.
            Object* obj = ctx.resolve(j, ctx.where);
            T* typed = dynamic_cast<T*>(obj);
            if (obj && !typed) ctx.Fail("the asset is not a " + std::string(TypeName<T>::value));
            out = AssetRef<T>(typed);
            return;
        }
        if (!j.is_string()) ctx.Fail("expected the path of a " + std::string(TypeName<T>::value) + " file, got " + j.dump());
        try {
            out = AssetRef<T>(AssetDatabase::Instance().Load(j.get<std::string>(), TypeName<T>::value));
        } catch (const std::exception& e) {
            ctx.Fail(e.what());
        }
    }
    static Json Write(const AssetRef<T>& r, WriteContext& ctx) {
        if (!r) return nullptr;
        if (!r.file().empty()) return r.file();
        return ctx.refer ? ctx.refer(r.get()) : Json(r->name());
    }
};

}  // namespace engine
