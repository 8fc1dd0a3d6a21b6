// Meshes from Wavefront OBJ: what a good file gives, and the clear errors of bad ones.
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Meshes : public vtest::WorldTest {};

// A unit square in the file's right-handed frame, facing +Z there, with normals and texture
// coordinates; then a second group with one triangle.
const char* kSquare = R"(# a square and a triangle
o Square
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
f 1/1/1 2/2/1 3/3/1 4/4/1
o Tri
v 0 0 2
f 5 1 2
)";

TEST_F(Meshes, ObjGivesMirroredVerticesTrianglesPerGroupAndBounds) {
    std::string error;
    auto mesh = Mesh::FromObj(kSquare, "square", &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->subMeshCount(), 2);
    ASSERT_EQ(mesh->GetTriangles(0).size(), 6u);  // the quad, triangulated
    EXPECT_EQ(mesh->GetTriangles(1).size(), 3u);
    // X is mirrored: the square spans x from -1 to 0.
    EXPECT_EQ(mesh->bounds().min(), Vector3(-1, 0, 0));
    EXPECT_EQ(mesh->bounds().max(), Vector3(0, 1, 2));
    // Faces still face outwards: the file's +Z normal stays +Z, and the winding agrees with it.
    const auto& v = mesh->vertices();
    const auto& t = mesh->GetTriangles(0);
    Vector3 face = Vector3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]).normalized();
    ASSERT_EQ(mesh->normals().size(), v.size());
    EXPECT_EQ(mesh->normals()[t[0]], Vector3(0, 0, 1));
    EXPECT_EQ(face, Vector3(0, 0, 1));
    EXPECT_EQ(mesh->uv().size(), v.size());
    // A copy is independent.
    Mesh copy(*mesh);
    copy.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}});
    EXPECT_EQ(mesh->bounds().max(), Vector3(0, 1, 2));
    EXPECT_EQ(copy.bounds().max(), Vector3(5, 5, 5));
}

TEST_F(Meshes, BadObjTextIsAClearErrorNeverACrash) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "holds no vertices"},
        {"\x89PNG\r\n\x1a\n binary bytes", "holds no vertices"},
        {"v 0 0 0\nv 1 0 0\nf 1 2 9\n", "refers to vertex 9, but the file has 2"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//4 2//1 3//1\n", "refers to normal 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/7 2/1 3/1\nvt 0 0\n", "refers to texture coordinate"},
        {"v 1e39 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "not a finite number"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Mesh::FromObj(c.text, "bad", &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    }
    // Through the asset database the error names the file.
    Write("meshes/broken.obj", "v 0 0 0\nf 1 2 3\n");
    try {
        AssetDatabase::Instance().Load("meshes/broken.obj", "Mesh");
        ADD_FAILURE() << "a broken mesh loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "meshes/broken.obj");
        EXPECT_NE(e.problem().find("refers to vertex"), std::string::npos) << e.what();
    }
}

TEST_F(Meshes, MeshFilterReadsItsMeshFromContentAndCopiesOnAccess) {
    Write("meshes/square.obj", kSquare);
    Write("scenes/s.json", R"({"objects": [{"name": "a", "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/square.obj"}}]},
                                          {"name": "b", "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/square.obj"}}]}]})");
    auto scene = SceneLoader::LoadScene(Scratch(), "s");
    auto roots = scene->GetRootGameObjects();
    auto* a = roots[0]->GetComponent<MeshFilter>();
    auto* b = roots[1]->GetComponent<MeshFilter>();
    ASSERT_NE(a->sharedMesh(), nullptr);
    EXPECT_EQ(a->sharedMesh(), b->sharedMesh());  // one loaded mesh for both
    Mesh* own = a->mesh();
    EXPECT_NE(own, b->sharedMesh());
    EXPECT_EQ(a->mesh(), own);  // made once
    EXPECT_EQ(own->vertexCount(), b->sharedMesh()->vertexCount());
    // A mesh field naming a file that does not parse fails the scene with the file and field.
    Write("meshes/bad.obj", "just words\n");
    Write("scenes/bad.json", R"({"objects": [{"name": "c", "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/bad.obj"}}]}]})");
    try {
        SceneLoader::LoadScene(Scratch(), "bad");
        ADD_FAILURE() << "a scene with a broken mesh loaded";
    } catch (const ContentError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
        EXPECT_NE(what.find("field 'mesh'"), std::string::npos) << what;
        EXPECT_NE(what.find("meshes/bad.obj"), std::string::npos) << what;
    }
}

TEST_F(Meshes, TrianglesMustReferToVertices) {
    Mesh m;
    m.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_THROW(m.set_triangles({0, 1, 3}), std::invalid_argument);
    EXPECT_THROW(m.set_triangles({0, 1}), std::invalid_argument);
    m.SetTriangles({0, 1, 2}, 1);
    EXPECT_EQ(m.subMeshCount(), 2);
    EXPECT_THROW(m.set_vertices({{0, 0, 0}}), std::invalid_argument);  // would orphan the triangle
    m.RecalculateNormals();
    EXPECT_EQ(m.normals()[0], Vector3(0, 0, 1));
}

}  // namespace
