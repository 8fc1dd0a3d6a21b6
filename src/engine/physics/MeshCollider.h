#pragma once
// A collider made of a mesh's triangles (city buildings, terrain pieces), or with `convex` of
// the hull around its vertices, which can be part of a moving body. The triangles are taken
// when the mesh is assigned (or the collider enabled); a mesh edited later is picked up by
// assigning it again. Rays hit a non-convex mesh collider only on the front of its triangles.
//
// A mesh collider added to an object with a MeshFilter takes the filter's mesh. In a scene or
// template file the mesh is required ("sharedMesh": the mesh file's content path).
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/resources/AssetRef.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void set_sharedMesh(Mesh* m);
    bool convex() const { return convex_; }
    void set_convex(bool c);

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("sharedMesh", mesh_);
        v("convex", convex_);
    }
    void CheckFields(ReadContext& ctx) const;

protected:
    void OnAttached() override;
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    bool IsConvex() const override { return convex_; }

private:
    AssetRef<Mesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
