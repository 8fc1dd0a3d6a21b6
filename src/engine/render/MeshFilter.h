#pragma once
// Gives its object a mesh to draw (MeshRenderer) or to collide with (MeshCollider).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/resources/AssetRef.h"

namespace engine {

class MeshFilter : public Component {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void set_sharedMesh(Mesh* m) { mesh_ = AssetRef<Mesh>(m); }
    // This filter's own copy of the shared mesh, made the first time it is read; assigning makes
    // the given mesh its own.
    Mesh* mesh();
    void set_mesh(Mesh* m);

    template <class V>
    void Fields(V& v) {
        v("mesh", mesh_);
    }

private:
    AssetRef<Mesh> mesh_;
    std::unique_ptr<Mesh> copy_;
    Ref<Mesh> own_;
};

}  // namespace engine
