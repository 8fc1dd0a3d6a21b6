// The city reveal: its pace and progress reports as given, the order of the meshes, hiding and
// showing at once, and the packaged city revealed in full.
#include "assets/AddressableUtils.h"
#include "assets/GlobalRes.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/resources/Addressables.h"
#include "presentation/CityLoader.h"
#include "presentation/PresentationModule.h"
#include "support/EngineFixture.h"
#include "web/WebTestSupport.h"

namespace {

class CityLoaderTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        RegisterPresentationModule();
        EngineTest::SetUp();
    }
    // A city of `meshes` meshes (inactive, in groups of four) revealed over `totalTime`.
    CityLoader* Make(int meshes, int totalTime) {
        // The root stays inactive while the city is put together, so the loader does not wake
        // until SetActive(true) at the end. By then the meshes, CityNode, totalTime and the
        // progress callback are all in place, and the loader works out its list and its share per
        // frame from them.
        auto* root = engine::GameObject::Create("City");
        root->SetActive(false);
        auto* node = engine::GameObject::Create("Buildings");
        node->transform()->SetParent(root->transform(), false);
        engine::GameObject* group = nullptr;
        for (int i = 0; i < meshes; ++i) {
            if (i % 4 == 0) {
                group = engine::GameObject::Create("Group" + std::to_string(i / 4));
                group->transform()->SetParent(node->transform(), false);
            }
            auto* mesh = engine::GameObject::Create("Mesh" + std::to_string(i));
            mesh->AddComponent<engine::MeshFilter>();
            mesh->SetActive(false);
            mesh->transform()->SetParent(group->transform(), false);
        }
        auto* loader = root->AddComponent<CityLoader>();
        loader->CityNode = engine::Ref<engine::Transform>(node->transform());
        loader->totalTime = totalTime;
        loader->onLoadingProgress = [this](float p) { reports.push_back(p); };
        root->SetActive(true);
        return loader;
    }
    // Counts each mesh's own active flag, which is what the reveal switches; the groups above them
    // are active from the start.
    static int Shown(const CityLoader& c) {
        int n = 0;
        for (auto& f : c.objs) n += f->gameObject()->activeSelf();
        return n;
    }
    std::vector<float> reports;
};

TEST_F(CityLoaderTest, RevealsAtThePaceOfItsTotalTime) {
    struct Case {
        int meshes, totalTime, perFrame;
        std::vector<float> lastReports;  // the final reports, then idle
    };
    // The shares match meshes / (60 * totalTime) with a floor of 1: 250 meshes over 2 seconds give
    // 250 / 120, so 2 a frame, while 10 over 1 second would give 0 and is raised to 1. A total
    // time of 0 also gives 1. Progress runs one step past the end before it stops, so 120 meshes
    // at 2 a frame finish with 118/120, 1 and 122/120.
    const Case cases[] = {
        {120, 1, 2, {118.0f / 120, 1.0f, 122.0f / 120}},
        {10, 1, 1, {0.9f, 1.0f, 1.1f}},
        {10, 0, 1, {0.9f, 1.0f, 1.1f}},
        {10, 3, 1, {0.9f, 1.0f, 1.1f}},
        {250, 2, 2, {248.0f / 250, 1.0f, 252.0f / 250}},
        {7, 1, 1, {6.0f / 7, 1.0f, 8.0f / 7}},
        {0, 1, 1, {1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.meshes) + " meshes over " + std::to_string(c.totalTime));
        reports.clear();
        vtest::LogRecorder log;
        CityLoader* loader = Make(c.meshes, c.totalTime);
        EXPECT_EQ(loader->loadNumPerFrame, c.perFrame);
        EXPECT_TRUE(log.Contains("objs.Length " + std::to_string(c.meshes) + "   loadNumPerFrame=" + std::to_string(c.perFrame)));
        EXPECT_EQ(Shown(*loader), 0);
        Frames(1);
        EXPECT_EQ(Shown(*loader), std::min(c.meshes, c.perFrame)) << "no frame shows more than its share";
        // The five extra frames go beyond the final report. If the loader kept reporting, the tail
        // compared below would shift and no longer match.
        Frames(c.meshes / c.perFrame + 5);
        EXPECT_EQ(Shown(*loader), c.meshes);
        ASSERT_GE(reports.size(), c.lastReports.size());
        std::vector<float> tail(reports.end() - static_cast<long>(c.lastReports.size()), reports.end());
        for (size_t i = 0; i < tail.size(); ++i) EXPECT_FLOAT_EQ(tail[i], c.lastReports[i]) << i;
        // An empty city has no first share to compare, and the division would be by zero.
        if (c.meshes) {
            EXPECT_FLOAT_EQ(reports.front(), static_cast<float>(c.perFrame) / static_cast<float>(c.meshes));
        }
        engine::Object::DestroyImmediate(loader->gameObject());
    }
}

TEST_F(CityLoaderTest, RevealsInHierarchyOrder) {
    CityLoader* loader = Make(9, 1);
    std::vector<std::string> order;
    // Nine meshes over one second come out one a frame, so the order in which names first appear
    // is the order of the reveal. Nine meshes also fill three groups, which checks the step from
    // one group to the next.
    for (int frame = 0; frame < 9; ++frame) {
        Frames(1);
        for (auto& f : loader->objs)
            if (f->gameObject()->activeSelf() &&
                std::find(order.begin(), order.end(), f->gameObject()->name()) == order.end())
                order.push_back(f->gameObject()->name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Mesh0", "Mesh1", "Mesh2", "Mesh3", "Mesh4", "Mesh5", "Mesh6", "Mesh7",
                                               "Mesh8"}));
}

TEST_F(CityLoaderTest, ShowsAndHidesTheWholeCityAtOnce) {
    CityLoader* loader = Make(12, 1);
    loader->HideBuilding();  // before the reveal ran
    EXPECT_EQ(Shown(*loader), 0);
    // Showing everything leaves loadedIdx alone, so the reveal has not moved on and later starts
    // from the first mesh.
    loader->ShowBuilding();
    EXPECT_EQ(Shown(*loader), 12);
    EXPECT_EQ(loader->loadedIdx, 0) << "the reveal's place stays";
    loader->HideBuildings();  // on a woken loader it hides too
    EXPECT_EQ(Shown(*loader), 0);
    // One mesh a frame from index 0, so three frames show three meshes even though all twelve were
    // shown and hidden before.
    Frames(3);
    EXPECT_EQ(Shown(*loader), 3) << "the reveal goes on from its place";
    loader->HideBuilding();
    EXPECT_EQ(Shown(*loader), 0);
}

TEST_F(CityLoaderTest, CamerasOfTheCityAreSwitchedOffWhenItWakes) {
    auto* root = engine::GameObject::Create("City");
    root->SetActive(false);
    auto* cam = engine::GameObject::Create("Preview Camera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetParent(root->transform(), false);
    // The city node is the root itself here, which puts the camera inside the city. The camera
    // object is active until the root wakes, so only the waking loader can have switched it off.
    root->AddComponent<CityLoader>()->CityNode = engine::Ref<engine::Transform>(root->transform());
    root->SetActive(true);
    EXPECT_FALSE(cam->activeSelf());
}

TEST_F(CityLoaderTest, ThePackagedCityIsRevealedInFull) {
    AddressableUtils::ResetForNewProcess();
    GlobalRes::ResetForNewProcess();
    auto* prefab = GlobalRes::Load<engine::GameObject>("Assets/FPS/Res/Citys/Classical_city/Classical_city.prefab");
    ASSERT_TRUE(prefab);
    auto* loader = engine::Instantiate(prefab)->GetComponent<CityLoader>();
    ASSERT_TRUE(loader);
    // The list is already filled when Instantiate returns, before any frame has run, and it
    // includes the inactive meshes.
    ASSERT_EQ(loader->objs.size(), 32u);
    EXPECT_EQ(Shown(*loader), 0) << "authored inactive";
    Frames(40);
    EXPECT_EQ(Shown(*loader), 32);
    // Progress ends one share past the last mesh: at one a frame, 32 meshes stop at 33/32, not at
    // 1.
    EXPECT_FLOAT_EQ(loader->progress(), 33.0f / 32);
    engine::Object::DestroyImmediate(loader->gameObject());
    AddressableUtils::ResetForNewProcess();
    GlobalRes::ResetForNewProcess();
    engine::Addressables::Shutdown();
}

}  // namespace
