#pragma once
// A triangle mesh: vertices with optional normals and texture coordinates, triangles grouped in
// sub-meshes, and the bounds of the vertices. Read from Wavefront OBJ files (MeshObj.cpp); used
// by mesh filters, skinned renderers and mesh colliders. Nothing is drawn.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "engine/resources/Asset.h"

namespace engine {

class Mesh final : public Asset {
public:
    static constexpr const char* kTypeName = "Mesh";
    Mesh() = default;
    // A copy of another mesh (an instance of a shared mesh).
    Mesh(const Mesh& source);
    Mesh& operator=(const Mesh&) = delete;

    const char* assetTypeName() const override { return kTypeName; }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Throws std::invalid_argument when a triangle would refer past the new vertices.
    void set_vertices(std::vector<Vector3> v);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    // Per vertex, or empty.
    const std::vector<Vector3>& normals() const { return normals_; }
    void set_normals(std::vector<Vector3> n);
    const std::vector<Vector2>& uv() const { return uv_; }
    void set_uv(std::vector<Vector2> uv);

    // Every sub-mesh's triangles, three vertex indices each, clockwise seen from the front.
    std::vector<int> triangles() const;
    // Replaces all sub-meshes by one.
    void set_triangles(std::vector<int> t);
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    const std::vector<int>& GetTriangles(int subMesh) const;
    // Sets one sub-mesh's triangles, adding sub-meshes up to it. Throws std::invalid_argument for
    // a count that is not a multiple of three or an index outside the vertices.
    void SetTriangles(std::vector<int> t, int subMesh);

    const Bounds& bounds() const { return bounds_; }
    void set_bounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    // Face normals averaged per vertex.
    void RecalculateNormals();
    void Clear();

    // A mesh from OBJ text, or null with the reason in `error`. Positions and normals are
    // mirrored on X (OBJ files are right-handed) and faces keep facing outwards; each object or
    // group of the file becomes a sub-mesh.
    static std::unique_ptr<Mesh> FromObj(const std::string& text, const std::string& name, std::string* error);

private:
    void CheckIndices(const std::vector<int>& t, size_t vertexCount) const;

    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector2> uv_;
    std::vector<std::vector<int>> subMeshes_;
    Bounds bounds_;
};

}  // namespace engine
