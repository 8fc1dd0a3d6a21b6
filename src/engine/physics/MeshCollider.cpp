#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/render/MeshFilter.h"

namespace engine {

namespace {

// The triangle data a non-convex shape reads from lives as long as the shape.
struct TriangleData {
    std::unique_ptr<btTriangleMesh> mesh;
};
struct OwnedTriangleShape : TriangleData, btBvhTriangleMeshShape {
    explicit OwnedTriangleShape(std::unique_ptr<btTriangleMesh> m)
        : TriangleData{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

}  // namespace

void MeshCollider::set_sharedMesh(Mesh* m) {
    mesh_ = AssetRef<Mesh>(m);
    ShapeChanged();
}

void MeshCollider::set_convex(bool c) {
    if (c == convex_) return;
    convex_ = c;
    ShapeChanged();
}

void MeshCollider::OnAttached() {
    if (mesh_) return;
    if (auto* filter = GetComponent<MeshFilter>()) mesh_ = AssetRef<Mesh>(filter->sharedMesh());
}

void MeshCollider::CheckFields(ReadContext& ctx) const {
    // A copy of a live collider keeps whatever it had, a missing mesh included.
    if (ctx.copying) return;
    if (!mesh_)
        ctx.Fail("field 'sharedMesh': a mesh collider needs a mesh (the mesh file's content path)");
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(Vector3 scale) const {
    const Mesh* mesh = mesh_.get();
    if (!mesh || mesh->vertexCount() == 0) return nullptr;
    const auto& vertices = mesh->vertices();
    auto at = [&](int i) { return physics::ToBt(Vector3::Scale(vertices[static_cast<size_t>(i)], scale)); };
    if (convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (int i = 0; i < mesh->vertexCount(); ++i) hull->addPoint(at(i), false);
        hull->recalcLocalAabb();
        return hull;
    }
    std::vector<int> triangles = mesh->triangles();
    if (triangles.empty()) return nullptr;
    auto data = std::make_unique<btTriangleMesh>();
    // A mirroring scale turns the faces inside out; keep them facing the same way.
    bool mirrored = scale.x * scale.y * scale.z < 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int b = triangles[t + (mirrored ? 2 : 1)], c = triangles[t + (mirrored ? 1 : 2)];
        data->addTriangle(at(triangles[t]), at(b), at(c), false);
    }
    return std::make_unique<OwnedTriangleShape>(std::move(data));
}

}  // namespace engine
