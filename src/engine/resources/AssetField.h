#pragma once
// A component field that refers to an asset (an image's sprite, a renderer's material). In a
// scene or template file it is the asset's file path relative to the content folder
// ("addressables/UI/Icons/star.png"); the component then holds the loaded asset, keeping it
// alive while the field refers to it. Set from code, it refers to the asset without holding it
// (whoever loaded it keeps it). A clone of a content-loaded field loads the same file, which
// gives the same asset while anyone holds it; any other asset is copied as a reference.
#include <memory>
#include <string>

#include "engine/core/ContentError.h"
#include "engine/core/Fields.h"
#include "engine/resources/Asset.h"
#include "engine/resources/AssetDatabase.h"

namespace engine {

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(T* asset) : ref_(asset) {}

    T* get() const { return ref_.get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Refers to `asset` (or nothing) and lets go of a held content asset.
    void Set(T* asset) {
        ref_ = Ref<T>(asset);
        held_.reset();
    }
    // Loads `file` as T and holds it. Throws ContentError naming the file when it cannot.
    void Load(const std::string& file) {
        auto record = AssetDatabase::Instance().Load(file, TypeName<T>::value);
        T* asset = dynamic_cast<T*>(record->object());
        if (!asset) throw ContentError(file, std::string("is not a ") + TypeName<T>::value);
        ref_ = Ref<T>(asset);
        held_ = std::move(record);
    }
    // The content file the asset was loaded from; empty when it was set from code.
    std::string file() const { return held_ && held_->object() == get() && get() ? held_->file() : std::string(); }

private:
    friend struct FieldCodec<AssetRef<T>>;
    Ref<T> ref_;
    std::shared_ptr<AssetRecord> held_;
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static void Read(const Json& j, AssetRef<T>& out, ReadContext& ctx) {
        if (j.is_string()) {
            try {
                out.Load(j.get<std::string>());
            } catch (const ContentError& e) {
                ctx.Fail(e.what());
            }
            return;
        }
        out.held_.reset();
        FieldCodec<Ref<T>>::Read(j, out.ref_, ctx);
    }
    static Json Write(const AssetRef<T>& v, WriteContext& ctx) {
        std::string file = v.file();
        return file.empty() ? FieldCodec<Ref<T>>::Write(v.ref_, ctx) : Json(file);
    }
};

}  // namespace engine
