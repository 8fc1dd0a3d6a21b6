// Renderers: shared materials, per-renderer copies, bounds and lightmap slots from content.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Renderers : public vtest::WorldTest {};

// Both renderers hold the address of one local material, so a keyword set on it is seen through
// either. The test then follows what happens to that sharing once a renderer asks for its own
// material, and when that renderer is destroyed.
TEST_F(Renderers, SharedMaterialChangesReachEveryUserUntilARendererTakesItsOwnCopy) {
    Material shared;
    shared.set_name("building");
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->set_sharedMaterial(&shared);
    b->set_sharedMaterial(&shared);
    shared.EnableKeyword("_EMISSION");
    EXPECT_TRUE(a->sharedMaterial()->IsKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(b->sharedMaterial()->IsKeywordEnabled("_EMISSION"));

    // The first material() call clones the shared material and puts the clone in the renderer's
    // slot, which is why sharedMaterial() returns the clone from here on.
    Material* own = a->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(own->name(), "building (Instance)");
    EXPECT_EQ(a->material(), own);  // copied once
    EXPECT_EQ(a->sharedMaterial(), own);
    own->set_color(Color::red());
    EXPECT_FALSE(shared.color() == Color::red());
    // The keyword was on when the copy was taken, so the copy keeps it. Turning it off on the
    // original reaches b, which still points at the original.
    shared.DisableKeyword("_EMISSION");
    EXPECT_TRUE(own->IsKeywordEnabled("_EMISSION"));  // the copy no longer follows the shared one
    EXPECT_FALSE(b->sharedMaterial()->IsKeywordEnabled("_EMISSION"));

    // A renderer's own material handed to another is shared there until that one copies it.
    Material overlay;
    // Neither material was made by b, so materials() has to clone both slots, even though the
    // first is already a's private copy. A second call returns the same pointers.
    b->set_sharedMaterials({own, &overlay});
    auto bOwn = b->materials();
    ASSERT_EQ(bOwn.size(), 2u);
    EXPECT_NE(bOwn[0], own);
    EXPECT_NE(bOwn[1], &overlay);
    EXPECT_EQ(b->materials(), bOwn);
    // Assigned materials count as the renderer's own.
    a->set_material(&overlay);
    EXPECT_EQ(a->material(), &overlay);
    // Copies go with their renderer.
    Ref<Material> copy(bOwn[1]);
    // The Ref observes the clone without keeping it alive. A frame runs before the check, so the
    // clone need not be gone by the time this call returns.
    Object::DestroyImmediate(b->gameObject());
    Frames(1);
    EXPECT_FALSE(copy);
}

TEST_F(Renderers, ContentGivesMaterialsLightmapSlotsAndBounds) {
    // The fourth vertex has z = 1, so the two triangles span -1 to 1 on all three axes and the
    // bounds have depth.
    Write("meshes/box.obj", "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 1\nf 1 2 3\nf 1 3 4\n");
    Write("materials/wall.mat", R"({"colors": {"_Color": [0, 1, 0, 1]}})");
    Write("scenes/city.json", R"({"objects": [{"name": "house", "position": [10, 0, 0], "scale": [2, 2, 2],
        "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/box.obj"}},
                       {"type": "MeshRenderer", "fields": {"materials": ["materials/wall.mat", null],
                        "lightmapIndex": 2, "lightmapScaleOffset": [0.5, 0.5, 0.25, 0]}}]}]})");
    auto scene = SceneLoader::LoadScene(Scratch(), "city");
    GameObject* house = scene->GetRootGameObjects()[0];
    auto* r = house->GetComponent<MeshRenderer>();
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_TRUE(r->sharedMaterial()->color() == Color::green());
    // A null entry in the file keeps its place in the list, so later materials would not shift to
    // another slot.
    EXPECT_EQ(r->sharedMaterials()[1], nullptr);
    EXPECT_EQ(r->lightmapIndex, 2);
    EXPECT_EQ(r->lightmapScaleOffset, Vector4(0.5f, 0.5f, 0.25f, 0));
    // World bounds are the mesh bounds scaled and then moved: on x, 10 + 2 * -1 = 8 and 10 + 2 * 1
    // = 12; on y and z, 0 - 2 and 0 + 2.
    EXPECT_EQ(r->bounds().min(), Vector3(8, -2, -2));
    EXPECT_EQ(r->bounds().max(), Vector3(12, 2, 2));
    // A clone shares the loaded material and keeps the slot.
    GameObject* copy = Instantiate(house);
    auto* rc = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(rc->sharedMaterial(), r->sharedMaterial());
    EXPECT_EQ(rc->lightmapIndex, 2);
    // A renderer without its own lightmap slot is not lightmapped.
    EXPECT_EQ(GameObject::Create("plain")->AddComponent<MeshRenderer>()->lightmapIndex, -1);
}

TEST_F(Renderers, SkinnedBoundsFollowTheRootBone) {
    Mesh mesh;
    // These two corners give local bounds with the centre (0, 1, 0).
    mesh.set_vertices({{-1, 0, -1}, {1, 2, 1}});
    auto* body = GameObject::Create("Body")->AddComponent<SkinnedMeshRenderer>();
    auto* hips = GameObject::Create("Hips")->transform();
    hips->set_position({0, 1, 5});
    body->set_sharedMesh(&mesh);
    body->rootBone = Ref<Transform>(hips);
    // The local centre is carried by the root bone: (0, 1, 0) + (0, 1, 5) = (0, 2, 5). The body's
    // own transform stays at the origin.
    EXPECT_EQ(body->bounds().center, Vector3(0, 2, 5));
    // Explicit local bounds replace those taken from the mesh. The second argument is the full
    // size, not the half extents, and the unscaled bone passes it on unchanged.
    body->set_localBounds(Bounds({0, 0, 0}, {4, 4, 4}));
    EXPECT_EQ(body->bounds().size(), Vector3(4, 4, 4));
}

}  // namespace
