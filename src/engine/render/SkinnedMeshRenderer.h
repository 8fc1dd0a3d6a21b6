#pragma once
// A renderer whose mesh is bent by a skeleton: the mesh, the bone transforms and the root bone
// its local bounds are measured from.
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void set_sharedMesh(Mesh* m) { mesh_ = AssetRef<Mesh>(m); }
    // The bounds around the skinned mesh in the root bone's frame (or this object's without one);
    // the mesh's own bounds until set.
    Bounds localBounds() const;
    void set_localBounds(const Bounds& b) {
        localBounds_ = b;
        hasLocalBounds_ = true;
    }
    Bounds bounds() const override;

    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    bool updateWhenOffscreen = false;

    template <class V>
    void Fields(V& v) {
        Renderer::Fields(v);
        v("mesh", mesh_);
        v("bones", bones);
        v("rootBone", rootBone);
        v("updateWhenOffscreen", updateWhenOffscreen);
    }

private:
    AssetRef<Mesh> mesh_;
    Bounds localBounds_;
    bool hasLocalBounds_ = false;
};

}  // namespace engine
