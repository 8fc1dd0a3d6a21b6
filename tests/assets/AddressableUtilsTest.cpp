// AddressableUtils: the cache by key and type, its log lines, the three kinds of load, label
// loads with progress, and release.
#include <gtest/gtest.h>

#include "AssetsFixture.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/Material.h"

namespace {

using engine::Addressables;
using engine::GameObject;
using engine::Material;
using vtest::AssetsTest;

// Each test works on a small catalog written to a scratch folder, so keys, labels and their order
// are known exactly. The fixture's lines and errors collect what is logged, and Has and Count
// search it.
class AddressableUtilsTest : public AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        // The order of entries matters. Under fail_materials it is m1, broken, m3, which puts the
        // failing load in the middle; under x_materials it is m1, m2, m3, which the progress and
        // result checks rely on.
        Write("catalog.json", R"({"entries": [
            {"key": "tpl", "file": "t/tpl.prefab", "labels": ["z_gameObject"]},
            {"key": "m1", "file": "t/m1.mat", "labels": ["x_materials", "fail_materials"]},
            {"key": "m2", "file": "t/m2.mat", "labels": ["x_materials"]},
            {"key": "broken", "file": "t/broken.mat", "labels": ["fail_materials"]},
            {"key": "m3", "file": "t/m3.mat", "labels": ["x_materials", "fail_materials"]},
            {"key": "snd", "file": "t/click.mp3", "labels": ["y_audio"]},
            {"key": "tex", "file": "t/white.png", "labels": ["other"]}
        ]})");
        Write("t/tpl.prefab", R"({"root": {"name": "Hud", "children": [{"name": "Bar"}]}})");
        // Each material has a colour of its own, so a test can tell from the colour which file was
        // loaded.
        Write("t/m1.mat", R"({"colors": {"_Color": [1, 0, 0]}})");
        Write("t/m2.mat", R"({"colors": {"_Color": [0, 1, 0]}})");
        Write("t/m3.mat", R"({"colors": {"_Color": [0, 0, 1]}})");
        // The key exists and the file can be found, but a number stands where the colours belong.
        // The load therefore fails on the content, unlike that of a key missing from the catalog.
        Write("t/broken.mat", R"({"colors": 7})");
        Copy("resources/Sounds/click.mp3", "t/click.mp3");
        Copy("resources/Textures/white.png", "t/white.png");
        // Comes last, when the catalog and all the files it names have been written.
        UseScratch();
    }
};

TEST_F(AddressableUtilsTest, ASecondLoadComesFromTheCacheAndAnotherTypeIsASecondEntry) {
    auto* first = AddressableUtils::Load<GameObject>("tpl");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Hud");
    EXPECT_TRUE(Has(">>> AddressableUtils >> Load > Key:tpl_GameObject, Type:GameObject"));
    EXPECT_FALSE(Has(">>> AddressableUtils >> Load From Cache ... key:tpl_GameObject"));
    EXPECT_EQ(Addressables::ReferenceCount("tpl"), 1);

    auto* second = AddressableUtils::Load<GameObject>("tpl");
    EXPECT_EQ(second, first);
    // The Load line is written for every call, cached or not, so it is there twice; only the From
    // Cache line shows that the second call was a hit.
    EXPECT_EQ(Count(">>> AddressableUtils >> Load > Key:tpl_GameObject, Type:GameObject"), 2u);
    EXPECT_TRUE(Has(">>> AddressableUtils >> Load From Cache ... key:tpl_GameObject"));
    EXPECT_EQ(Addressables::ReferenceCount("tpl"), 1);  // one addressable load

    // Cache entries are named key_Type, so asking for the Transform makes the second entry
    // tpl_Transform. The result is still the transform of the very object loaded first.
    auto* t = AddressableUtils::Load<engine::Transform>("tpl");
    EXPECT_EQ(t, first->transform());
    EXPECT_TRUE(Has(">>> AddressableUtils >> Load > Key:tpl_Transform, Type:Transform"));
    EXPECT_EQ(AddressableUtils::Cached("tpl_Transform"), first->transform());
    EXPECT_EQ(AddressableUtils::CacheCount(), 2u);
}

TEST_F(AddressableUtilsTest, AMissingKeyLogsAndCachesNothing) {
    EXPECT_EQ(AddressableUtils::Load<Material>("nope"), nullptr);
    EXPECT_EQ(AddressableUtils::Load<engine::Transform>("nope"), nullptr);
    // Two requests give two lines: the first failure is not remembered, and the second type looks
    // the key up again.
    EXPECT_EQ(Count("Asset key - nope has no exist"), 2u);
    EXPECT_EQ(AddressableUtils::CacheCount(), 0u);
    // A failed load must leave neither a cache entry nor an operation behind, or there would be
    // something to release for an asset that was never there.
    EXPECT_FALSE(AddressableUtils::HasOperation("nope_Material"));
    EXPECT_EQ(Addressables::OperationCount(), 0u);
    // Without a template there is nothing to copy, so Instantiate throws where Load returns null.
    EXPECT_THROW(AddressableUtils::Instantiate<GameObject>("nope"), std::runtime_error);
}

TEST_F(AddressableUtilsTest, ACallbackLoadDeliversLaterAndThenComesFromTheCache) {
    Material* delivered = nullptr;
    int calls = 0;
    auto cb = [&](Material* m) {
        delivered = m;
        ++calls;
    };
    // The asset is not there yet when the call returns, so the result is null and the callback
    // gets the asset in the next frame.
    EXPECT_EQ(AddressableUtils::Load<Material>("m1", cb), nullptr);
    EXPECT_EQ(calls, 0);
    Frames(1);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(AddressableUtils::Cached("m1_Material"), delivered);
    EXPECT_TRUE(AddressableUtils::HasOperation("m1_Material"));
    // Cached: the callback is called at once and the cached asset returned.
    EXPECT_EQ(AddressableUtils::Load<Material>("m1", cb), delivered);
    EXPECT_EQ(calls, 2);

    // A failing callback load hands null to the callback, logs, and caches nothing.
    AddressableUtils::Load<Material>("broken", cb);
    Frames(1);
    EXPECT_EQ(calls, 3);
    // delivered still held m1 from the calls before, so null here shows that the callback really
    // was handed null.
    EXPECT_EQ(delivered, nullptr);
    EXPECT_TRUE(Has("Asset key - broken has no exist"));
    EXPECT_EQ(AddressableUtils::Cached("broken_Material"), nullptr);
}

TEST_F(AddressableUtilsTest, LoadAsyncSkipsTheCacheAndReleaseGivesBackEveryReference) {
    auto a = AddressableUtils::LoadAsync<Material>("m2");
    EXPECT_TRUE(Has(">>> AddressableUtils >> LoadAsync > key:m2_Material, Type:Material"));
    Until(a);
    // The Ref watches the asset without keeping it alive: it turns false once the asset is
    // destroyed, which is checked after the release.
    engine::Ref<Material> mat(a.Result());
    ASSERT_TRUE(mat);
    auto b = AddressableUtils::LoadAsync<Material>("m2");
    Until(b);
    // The second load gives the same object but takes a reference of its own, so the count is 2.
    EXPECT_EQ(b.Result(), mat.get());
    EXPECT_EQ(Addressables::ReferenceCount("m2"), 2);

    // One call gives back both references, taking the count from 2 to 0 and destroying the
    // material.
    AddressableUtils::Release<Material>("m2");
    EXPECT_EQ(Addressables::ReferenceCount("m2"), 0);
    EXPECT_FALSE(mat);
    EXPECT_EQ(AddressableUtils::CacheCount(), 0u);
}

TEST_F(AddressableUtilsTest, LoadAndReleasePairsLeaveNothingLoaded) {
    // Three rounds show that a release leaves a clean start: a leftover reference would make the
    // count 2 in the next round, and a stale cache entry would leave it at 0.
    for (int round = 0; round < 3; ++round) {
        engine::Ref<engine::Texture2D> tex(AddressableUtils::Load<engine::Texture2D>("tex"));
        // A hit takes no further reference, so the single Release below is enough for both loads.
        AddressableUtils::Load<engine::Texture2D>("tex");  // from the cache
        AddressableUtils::Load<engine::Transform>("tpl");
        EXPECT_EQ(Addressables::ReferenceCount("tex"), 1);
        EXPECT_EQ(Addressables::ReferenceCount("tpl"), 1);
        AddressableUtils::Release<engine::Texture2D>("tex");
        // This overload has no type to add, so it is given the full cache name, key and type
        // together.
        AddressableUtils::Release("tpl_Transform");
        EXPECT_EQ(Addressables::ReferenceCount("tex"), 0);
        EXPECT_EQ(Addressables::ReferenceCount("tpl"), 0);
        EXPECT_FALSE(tex);
    }
    // A key that was never loaded: nothing happens, nothing is logged.
    errors.clear();
    // m3 is in the catalog but was not loaded in this test; the second name matches nothing at
    // all.
    AddressableUtils::Release<Material>("m3");
    AddressableUtils::Release("never_Loaded");
    EXPECT_TRUE(errors.empty());
}

TEST_F(AddressableUtilsTest, LabelLoadsReportEachAssetInCatalogOrder) {
    std::vector<int> counts;
    // The callback gets the running count of loaded assets, 1, 2, 3, and not the assets
    // themselves.
    auto task = AddressableUtils::LoadByLabel<Material>("x_materials", [&](int n) { counts.push_back(n); });
    EXPECT_TRUE(Has(">>> LoadByLabel >> label:x_materials"));
    Until(task);
    auto mats = task.Result();
    ASSERT_EQ(mats.size(), 3u);
    EXPECT_EQ(mats[0]->color(), engine::Color(1, 0, 0));
    EXPECT_EQ(mats[2]->color(), engine::Color(0, 0, 1));
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    // Assets loaded by label go into the same cache under the same key_Type names, so a later
    // single load can find them.
    EXPECT_EQ(AddressableUtils::Cached("m2_Material"), mats[1]);
}

TEST_F(AddressableUtilsTest, GroupProgressOverTwoLabelsOfThreeAndOne) {
    std::vector<float> progress;
    auto task = AddressableUtils::LoadByLabelGroup({"x_materials", "y_audio"}, [&](float p) { progress.push_back(p); });
    Until(task);
    ASSERT_TRUE(task.IsCompleted());
    // The group's task carries no value; Result is called because it throws if the task failed.
    task.Result();
    // The total covers all the labels together: three materials and one clip make 4, so each asset
    // adds 0.25.
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(AddressableUtils::Cached("snd_AudioClip"));
}

TEST_F(AddressableUtilsTest, GroupProgressOfThreeIsRoundedToFourPlaces) {
    std::vector<float> progress;
    auto task = AddressableUtils::LoadByLabelGroup({"z_gameObject", "y_audio", "other"}, [&](float p) { progress.push_back(p); });
    Until(task);
    task.Result();
    // "other" names no kind of asset: skipped, but its texture counts in the total.
    EXPECT_EQ(progress, (std::vector<float>{0.3333f, 0.6667f}));
    EXPECT_EQ(AddressableUtils::Cached("tex_Object"), nullptr);

    progress.clear();
    auto three = AddressableUtils::LoadByLabelGroup({"x_materials"}, [&](float p) { progress.push_back(p); });
    Until(three);
    EXPECT_EQ(progress, (std::vector<float>{0.3333f, 0.6667f, 1.0f}));
}

TEST_F(AddressableUtilsTest, AnEmptyGroupOrLabelReportsNothing) {
    int calls = 0;
    // With no labels the task is complete as soon as it is returned, without a frame.
    auto none = AddressableUtils::LoadByLabelGroup({}, [&](float) { ++calls; });
    EXPECT_TRUE(none.IsCompleted());
    // No catalog entry has this label. The task may take frames to find that out, yet it completes
    // without an error and without calling back.
    auto empty = AddressableUtils::LoadByLabelGroup({"void_materials"}, [&](float) { ++calls; });
    Until(empty);
    EXPECT_TRUE(empty.IsCompleted());
    EXPECT_EQ(calls, 0);
}

TEST_F(AddressableUtilsTest, AFailingLoadInTheMiddleOfALabelStopsTheRest) {
    std::vector<float> progress;
    // The two labels hold 3 + 1 = 4 assets. m1 loads and reports 1/4 = 0.25, then broken fails,
    // and neither m3 nor the clip of the second label is started.
    auto task = AddressableUtils::LoadByLabelGroup({"fail_materials", "y_audio"}, [&](float p) { progress.push_back(p); });
    Until(task);
    ASSERT_TRUE(task.IsFaulted());
    try {
        // Result throws the error that ended the load; its text has to name both the key and the
        // file, so that a broken asset can be found.
        task.Result();
    } catch (const engine::AddressableError& e) {
        EXPECT_NE(std::string(e.what()).find("'broken'"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("t/broken.mat"), std::string::npos);
    }
    EXPECT_EQ(progress, (std::vector<float>{0.25f}));
    // What was loaded before the failure is not rolled back: m1 stays cached and still has to be
    // released.
    EXPECT_TRUE(AddressableUtils::Cached("m1_Material"));
    EXPECT_EQ(Addressables::ReferenceCount("m3"), 0);  // never loaded
    EXPECT_EQ(Addressables::ReferenceCount("snd"), 0);
    EXPECT_EQ(Addressables::ReferenceCount("broken"), 0);  // the failed load holds nothing
}

TEST_F(AddressableUtilsTest, ReleaseAllLogsEveryAssetThenTheHandlesStillValid) {
    AddressableUtils::Load<GameObject>("tpl");
    AddressableUtils::Load<Material>("m1");
    // tpl now has one reference and m1 has two. Releasing the cached assets takes one from each,
    // so only m1's operation is still valid for the second pass, which is why one Handle line is
    // expected below.
    auto again = AddressableUtils::LoadAsync<Material>("m1");  // a second reference of m1's operation
    Until(again);
    // Drops the lines of the loads above, so the exact comparison covers only what ReleaseAll
    // writes, and in which order.
    lines.clear();
    AddressableUtils::ReleaseAll();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         ">>> Release Asset >> assetName:Hud, type:GameObject",
                         ">>> Release Asset >> assetName:m1, type:Material",
                         ">>> Release Handle >> status:Succeeded, IsVaild:True, isDone:True",
                     }));
    EXPECT_EQ(Addressables::OperationCount(), 0u);
    EXPECT_EQ(AddressableUtils::CacheCount(), 0u);
    EXPECT_FALSE(AddressableUtils::HasOperation("m1_Material"));
}

TEST_F(AddressableUtilsTest, ReleaseByObjectAndByHandleReachTheSystem) {
    auto* mat = AddressableUtils::Load<Material>("m3");
    // The cast picks the overload that takes an object, without key or type.
    AddressableUtils::Release(static_cast<engine::Object*>(mat));
    EXPECT_EQ(Addressables::ReferenceCount("m3"), 0);
    // The cache still names it, but a destroyed asset is never served: the next load reads again.
    auto* fresh = AddressableUtils::Load<Material>("m3");
    ASSERT_TRUE(fresh);
    // The count is 1 because the earlier reference was given back and the new load took its own.
    EXPECT_EQ(Addressables::ReferenceCount("m3"), 1);

    // This load goes to Addressables directly and is not waited for, so the release also has to
    // work on a handle the cache knows nothing about.
    auto handle = Addressables::LoadAssetAsync<Material>("m2");
    AddressableUtils::Release(handle);
    EXPECT_FALSE(handle.IsValid());
}

TEST_F(AddressableUtilsTest, InstantiateCopiesTheTemplateUnderAParent) {
    auto* parent = GameObject::Create("Canvas");
    // The parent stands away from the origin so that the two ways of attaching a copy give
    // different positions.
    parent->transform()->set_position({10, 0, 0});
    auto* view = AddressableUtils::Instantiate<GameObject>("tpl", parent->transform());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->transform()->parent(), parent->transform());
    // By default the copy keeps its local position 0 below the parent, which puts it at 10 in the
    // world.
    EXPECT_EQ(view->transform()->position(), engine::Vector3(10, 0, 0));
    EXPECT_TRUE(view->transform()->Find("Bar"));
    auto* t = AddressableUtils::Instantiate<engine::Transform>("tpl", parent->transform(), true);
    // With true as the last argument the copy keeps its world position, so it stays at 0 although
    // its parent is at 10.
    EXPECT_EQ(t->position(), engine::Vector3(0, 0, 0));
    // ReleaseInstance answers false for a copy made by this Instantiate.
    EXPECT_FALSE(AddressableUtils::ReleaseInstance(view));
}

TEST(GroupProgress, RoundsHalfToEvenAtFourPlaces) {
    struct Case {
        int loaded, total;
        float expected;
    };
    // For example, 5/7 = 0.714285... becomes 0.7143 and 7/9 = 0.7777... becomes 0.7778, while 1/8
    // = 0.125 needs no rounding. The comparison is exact, so the result must be the same float as
    // the four-place decimal.
    for (auto c : {Case{1, 3, 0.3333f}, Case{2, 3, 0.6667f}, Case{3, 3, 1.0f}, Case{1, 7, 0.1429f}, Case{5, 7, 0.7143f},
                   Case{1, 8, 0.125f}, Case{7, 9, 0.7778f}, Case{0, 5, 0.0f}})
        EXPECT_EQ(AddressableUtils::GroupProgress(c.loaded, c.total), c.expected) << c.loaded << "/" << c.total;
}

}  // namespace
