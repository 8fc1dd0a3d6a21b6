/*
 * Keeps a mesh's arrays consistent with one another as they are replaced. The setters validate
 * their input before they store it, so one that throws std::invalid_argument leaves the mesh as it
 * was. Vertices come first when a mesh is built, because triangles, normals and texture
 * coordinates are checked against the current vertex count.
 */
#include "engine/render/Mesh.h"

#include <stdexcept>

namespace engine {

// The Asset base is default-constructed rather than copied, so the name has to be carried over by
// hand.
Mesh::Mesh(const Mesh& source)
    : Asset(), vertices_(source.vertices_), normals_(source.normals_), uv_(source.uv_), subMeshes_(source.subMeshes_),
      bounds_(source.bounds_) {
    set_name(source.name());
}

void Mesh::CheckIndices(const std::vector<int>& t, size_t vertexCount) const {
    if (t.size() % 3 != 0)
        throw std::invalid_argument("Mesh '" + name() + "': " + std::to_string(t.size()) +
                                    " triangle indices are not a whole number of triangles");
    for (int i : t)
        if (i < 0 || static_cast<size_t>(i) >= vertexCount)
            throw std::invalid_argument("Mesh '" + name() + "': triangle index " + std::to_string(i) +
                                        " is outside the " + std::to_string(vertexCount) + " vertices");
}

void Mesh::set_vertices(std::vector<Vector3> v) {
    // Existing triangles are tested against the new count. To shrink a mesh below its highest
    // index, replace the triangles or call Clear first.
    for (auto& sub : subMeshes_) CheckIndices(sub, v.size());
    vertices_ = std::move(v);
    // Normals survive when the count matches, even if the positions moved; call RecalculateNormals
    // to refresh them. An empty list stands for none.
    if (normals_.size() != vertices_.size()) normals_.clear();
    if (uv_.size() != vertices_.size()) uv_.clear();
    RecalculateBounds();
}

void Mesh::set_normals(std::vector<Vector3> n) {
    if (!n.empty() && n.size() != vertices_.size())
        throw std::invalid_argument("Mesh '" + name() + "': " + std::to_string(n.size()) + " normals for " +
                                    std::to_string(vertices_.size()) + " vertices");
    normals_ = std::move(n);
}

void Mesh::set_uv(std::vector<Vector2> uv) {
    if (!uv.empty() && uv.size() != vertices_.size())
        throw std::invalid_argument("Mesh '" + name() + "': " + std::to_string(uv.size()) +
                                    " texture coordinates for " + std::to_string(vertices_.size()) + " vertices");
    uv_ = std::move(uv);
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (auto& sub : subMeshes_) all.insert(all.end(), sub.begin(), sub.end());
    return all;
}

void Mesh::set_triangles(std::vector<int> t) {
    CheckIndices(t, vertices_.size());
    subMeshes_.clear();
    subMeshes_.push_back(std::move(t));
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw std::out_of_range("Mesh '" + name() + "': no sub-mesh " + std::to_string(subMesh) + " (it has " +
                                std::to_string(subMeshCount()) + ")");
    return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<int> t, int subMesh) {
    if (subMesh < 0) throw std::out_of_range("Mesh '" + name() + "': sub-mesh index below 0");
    CheckIndices(t, vertices_.size());
    // Sub-meshes added in between stay empty: setting sub-mesh 2 on a mesh that has one also
    // creates an empty sub-mesh 1.
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(t);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starts as a point at the first vertex, since a default box could pull the origin into the
    // result.
    Bounds b(vertices_.front(), Vector3());
    for (const Vector3& v : vertices_) b.Encapsulate(v);
    bounds_ = b;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (auto& sub : subMeshes_)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            Vector3 a = vertices_[static_cast<size_t>(sub[i])], b = vertices_[static_cast<size_t>(sub[i + 1])],
                    c = vertices_[static_cast<size_t>(sub[i + 2])];
            // Clockwise triangles in a left-handed frame face along (b - a) x (c - a).
            Vector3 face = Vector3::Cross(b - a, c - a);
            // The cross product is left unnormalised; its length is twice the triangle's area, so
            // larger faces weigh more in the shared normal.
            for (size_t k = 0; k < 3; ++k) n[static_cast<size_t>(sub[i + k])] += face;
        }
    for (auto& v : n) v = v.normalized();
    normals_ = std::move(n);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
}

}  // namespace engine
