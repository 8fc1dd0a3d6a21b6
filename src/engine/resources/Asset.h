#pragma once
// Base of the engine's asset types (textures, clips, materials, sprites, text and data assets)
// and the short type names that caches, catalogs and log lines use ("Texture2D", "Transform").
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// An asset lives outside every scene. Destroying one only marks it dead (every Ref to it reads
// null); its memory belongs to whoever loaded it (the asset database or the code that made it).
class Asset : public Object {
public:
    // The short name of the asset's type, as a catalog or a cache key writes it.
    virtual const char* assetTypeName() const = 0;

protected:
    void DestroyNow() override { MarkDead(); }
    friend class AssetRecord;
};

// TypeName<T>::value is the short name of T. Asset types declare `static constexpr const char*
// kTypeName`; the scene types are named here.
template <class T, class = void>
struct TypeName {
    static constexpr const char* value = T::kTypeName;
};
template <>
struct TypeName<Object> {
    static constexpr const char* value = "Object";
};
template <>
struct TypeName<GameObject> {
    static constexpr const char* value = "GameObject";
};
template <>
struct TypeName<Transform> {
    static constexpr const char* value = "Transform";
};

// The short type name of a live object: its asset type, "GameObject", its registered component
// type name, or "Object".
std::string TypeNameOf(const Object* obj);

}  // namespace engine
