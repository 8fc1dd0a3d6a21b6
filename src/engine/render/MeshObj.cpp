// Wavefront OBJ text into a Mesh, read with tinyobjloader.
#include <cmath>
#include <map>
#include <tuple>

#include <tiny_obj_loader.h>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Strips trailing newlines and spaces only, so the parser's message ends cleanly inside a one-line
// error.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

// Builds the mesh in local arrays and moves them in at the end. A failure on the way returns null
// and drops the partial mesh, so callers get a complete mesh or none. `error` may be null, and it
// is left untouched on success.
std::unique_ptr<Mesh> Mesh::FromObj(const std::string& text, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Mesh> {
        if (error) *error = why;
        return nullptr;
    };
    tinyobj::ObjReaderConfig config;
    // The face loop below relies on this: it accepts only faces of three corners.
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    // Materials are the engine's own (.mat files on the renderer); a library named in the file
    // is not read.
    if (!reader.ParseFromString(text, std::string(), config))
        return fail("not a Wavefront OBJ file: " + Trimmed(reader.Error()));
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    if (attrib.vertices.empty()) return fail("not a Wavefront OBJ file: it holds no vertices");
    for (float f : attrib.vertices)
        if (!std::isfinite(f)) return fail("a vertex position is not a finite number");
    // The attribute arrays are flat floats, so twelve position floats make four positions. These
    // counts are the limits that the face indices are checked against.
    size_t positions = attrib.vertices.size() / 3, normals = attrib.normals.size() / 3,
           texcoords = attrib.texcoords.size() / 2;

    auto mesh = std::make_unique<Mesh>();
    mesh->set_name(name);
    // Set once some corner carries the attribute; otherwise the placeholder entries are thrown
    // away and the mesh reports none.
    bool anyNormals = false, anyUv = false;
    // One engine vertex per distinct (position, normal, texture coordinate) of the faces.
    std::map<std::tuple<int, int, int>, int> byCorner;
    // These lists grow together, one entry per engine vertex, so one index addresses all of them.
    std::vector<Vector3> verts, norms;
    std::vector<Vector2> uvs;
    const auto& shapes = reader.GetShapes();
    for (size_t s = 0; s < shapes.size(); ++s) {
        const auto& m = shapes[s].mesh;
        std::vector<int> tris;
        // Start of the current face within the shape's flat index list.
        size_t offset = 0;
        for (size_t f = 0; f < m.num_face_vertices.size(); ++f) {
            size_t count = m.num_face_vertices[f];
            if (count != 3) return fail("face " + std::to_string(f + 1) + " of '" + shapes[s].name + "' has " +
                                        std::to_string(count) + " corners after triangulation");
            int corner[3];
            for (size_t k = 0; k < 3; ++k) {
                const tinyobj::index_t& idx = m.indices[offset + k];
                auto where = [&] { return "face " + std::to_string(f + 1) + " of '" + shapes[s].name + "'"; };
                // A position is mandatory, so a negative index fails here, while a negative normal
                // or texture index below means the corner has none. Messages add 1 because OBJ
                // files count from 1.
                if (idx.vertex_index < 0 || static_cast<size_t>(idx.vertex_index) >= positions)
                    return fail(where() + " refers to vertex " + std::to_string(idx.vertex_index + 1) +
                                ", but the file has " + std::to_string(positions));
                if (idx.normal_index >= 0 && static_cast<size_t>(idx.normal_index) >= normals)
                    return fail(where() + " refers to normal " + std::to_string(idx.normal_index + 1) +
                                ", but the file has " + std::to_string(normals));
                if (idx.texcoord_index >= 0 && static_cast<size_t>(idx.texcoord_index) >= texcoords)
                    return fail(where() + " refers to texture coordinate " + std::to_string(idx.texcoord_index + 1) +
                                ", but the file has " + std::to_string(texcoords));
                // Corners that share a position but differ in normal must become separate
                // vertices: a cube with 8 positions and one normal per side gives 24. The map
                // outlives the shape loop, so sub-meshes can share vertices.
                auto key = std::make_tuple(idx.vertex_index, idx.normal_index, idx.texcoord_index);
                // The size before appending is the index the new vertex will get. For a known key,
                // emplace changes nothing and returns the earlier entry.
                auto [it, fresh] = byCorner.emplace(key, static_cast<int>(verts.size()));
                if (fresh) {
                    size_t v = static_cast<size_t>(idx.vertex_index);
                    // Mirrored on X: right-handed file, left-handed engine.
                    verts.emplace_back(-attrib.vertices[3 * v], attrib.vertices[3 * v + 1], attrib.vertices[3 * v + 2]);
                    if (idx.normal_index >= 0) {
                        size_t n = static_cast<size_t>(idx.normal_index);
                        norms.emplace_back(-attrib.normals[3 * n], attrib.normals[3 * n + 1], attrib.normals[3 * n + 2]);
                        anyNormals = true;
                    } else {
                        // A placeholder keeps the normals in step with the vertices when only some
                        // corners have one.
                        norms.emplace_back();
                    }
                    if (idx.texcoord_index >= 0) {
                        size_t t = static_cast<size_t>(idx.texcoord_index);
                        uvs.emplace_back(attrib.texcoords[2 * t], attrib.texcoords[2 * t + 1]);
                        anyUv = true;
                    } else {
                        uvs.emplace_back();
                    }
                }
                corner[k] = it->second;
            }
            // The mirror turns the file's counter-clockwise faces clockwise; reversing the order
            // keeps them facing outwards.
            tris.insert(tris.end(), {corner[0], corner[2], corner[1]});
            offset += count;
        }
        // A shape without triangles still adds an empty sub-mesh, so sub-mesh numbers match the
        // shape order.
        mesh->subMeshes_.push_back(std::move(tris));
    }
    // A mesh read from a file has at least one sub-mesh, even when the file has no shapes.
    if (mesh->subMeshes_.empty()) mesh->subMeshes_.emplace_back();
    if (verts.empty()) {
        // Points without faces: keep the positions, so bounds and vertex counts still tell.
        for (size_t v = 0; v < positions; ++v)
            verts.emplace_back(-attrib.vertices[3 * v], attrib.vertices[3 * v + 1], attrib.vertices[3 * v + 2]);
    }
    // The members are written directly, past the setters' checks. The indices came from byCorner,
    // so they lie below the vertex count, and the bounds must be worked out after this move.
    mesh->vertices_ = std::move(verts);
    if (anyNormals) mesh->normals_ = std::move(norms);
    if (anyUv) mesh->uv_ = std::move(uvs);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace engine
