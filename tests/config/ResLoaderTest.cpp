// The reference-counted loader of built-in resources: objects shared between loaders, one
// reference per loader, unloading with the last reference, and the queue of asynchronous loads.
#include "config/ConfigFixture.h"
#include "config/ResMgr.h"
#include "engine/core/GameObject.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/Texture2D.h"

namespace {

using namespace Util::Res;
using engine::TextAsset;

struct Dto {
    std::string name;
    int level = 0;
};
// nlohmann's get<Dto>() finds this overload by argument-dependent lookup, so it has to stay in
// Dto's own namespace. at() throws on a missing key, where a lenient lookup would leave level at
// 0.
void from_json(const nlohmann::ordered_json& j, Dto& d) {
    d.name = j.at("name").get<std::string>();
    d.level = j.at("level").get<int>();
}

class ResLoading : public vtest::ConfigTest {
protected:
    // The files are on disk before the base set-up runs, so whatever it starts already finds them.
    // Tests ask for them without "resources/" and without the extension: "Texts/hello" for
    // resources/Texts/hello.txt. broken.json stops after its first key so that parsing it must
    // fail.
    void SetUp() override {
        Write("resources/Texts/hello.txt", "hello");
        Write("resources/Texts/other.txt", "other");
        Write("resources/Data/dto.json", R"({"name": "rifle", "level": 3})");
        Write("resources/Data/broken.json", R"({"name": )");
        Write("resources/Templates/box.prefab", R"({"root": {"name": "box"}})");
        ConfigTest::SetUp();
    }
    static size_t Pooled() { return ResLoader::GLOBAL_LOADED_ASSETS_POOL().size(); }
};

TEST_F(ResLoading, LoadersShareAnObjectAndTheLastReferenceUnloadsIt) {
    ResLoader a, b;
    // The Ref turns false once the object is unloaded, which a raw pointer could not show. It adds
    // nothing to the loaders' count: below, the count is 2 for a and b while text is also alive.
    engine::Ref<TextAsset> text(a.LoadSync<TextAsset>("Texts/hello"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hello");
    EXPECT_EQ(b.LoadSync<TextAsset>("Texts/hello"), text.get());
    ASSERT_EQ(Pooled(), 1u);
    // Copied out of the pool, so the entry's state can still be read after the pool has dropped
    // it.
    auto shared = ResLoader::GLOBAL_LOADED_ASSETS_POOL()[0];
    EXPECT_EQ(shared->referenceCount(), 2);
    a.Release("Texts/hello");
    EXPECT_TRUE(text) << "still held by b";
    b.ReleaseAll();
    EXPECT_FALSE(text) << "unloaded with the last reference";
    EXPECT_EQ(Pooled(), 0u);
    EXPECT_EQ(shared->resLoadState(), ResLoadState::WAITING);
}

TEST_F(ResLoading, ALoaderHoldsOneReferencePerPath) {
    ResLoader a;
    a.LoadSync<TextAsset>("Texts/hello");
    // The second load of a path by the same loader finds the entry it already holds. Three calls
    // therefore leave two entries, and the count for "Texts/hello" stays at 1.
    a.LoadSync<TextAsset>("Texts/hello");
    a.LoadSync<TextAsset>("Texts/other");
    EXPECT_EQ(a.loadedAssetsPool().size(), 2u);
    EXPECT_EQ(a.loadedAssetsPool()[0]->referenceCount(), 1);
    EXPECT_EQ(a.LoadSync<engine::Texture2D>("Texts/hello"), nullptr) << "not of the asked type";
    a.ReleaseAll();
    EXPECT_EQ(Pooled(), 0u);
    a.Release("Texts/hello");  // nothing left: nothing happens
}

TEST_F(ResLoading, AsynchronousLoadsCompleteLaterAndShareWhatIsStillLoading) {
    ResLoader a, b;
    std::vector<std::string> got;
    a.LoadAsync<TextAsset>("Texts/hello", [&](TextAsset* t) { got.push_back(t ? "a:" + t->text() : "a:nothing"); });
    // The entry is already loading for a, so this callback runs inside LoadAsync itself and gets
    // null. It is not called again when the load completes.
    b.LoadAsync<TextAsset>("Texts/hello", [&](TextAsset* t) { got.push_back(t ? "b:" + t->text() : "b:nothing"); });
    EXPECT_EQ(got, std::vector<std::string>{"b:nothing"}) << "still loading for a: at once, with nothing";
    Frames(3);
    EXPECT_EQ(got, (std::vector<std::string>{"b:nothing", "a:hello"}));
    // b got nothing but took its reference all the same, so both loaders have to release before
    // the pool is empty.
    EXPECT_EQ(ResLoader::GLOBAL_LOADED_ASSETS_POOL()[0]->referenceCount(), 2);
    EXPECT_TRUE(ResMgr::INSTANCE) << "the host of the loads";
    a.ReleaseAll();
    b.ReleaseAll();
    EXPECT_EQ(Pooled(), 0u);
}

TEST_F(ResLoading, AMissingPathIsReadyWithoutAnAssetAsynchronouslyAndWaitingSynchronously) {
    ResLoader a, b;
    bool called = false;
    // A non-null marker that is not dereferenced: the null expected below can then only have been
    // written by the callback.
    engine::Object* delivered = reinterpret_cast<engine::Object*>(1);
    a.LoadAsync<engine::Object>("Texts/missing", [&](engine::Object* o) {
        called = true;
        delivered = o;
    });
    Frames(3);
    EXPECT_TRUE(called);
    EXPECT_EQ(delivered, nullptr);
    EXPECT_EQ(a.loadedAssetsPool()[0]->resLoadState(), ResLoadState::READY);

    EXPECT_EQ(b.LoadSync<engine::Object>("Texts/gone"), nullptr);
    EXPECT_EQ(b.loadedAssetsPool()[0]->resLoadState(), ResLoadState::WAITING);
    EXPECT_TRUE(Logged("ResObject ===> Failed to Load Asset From Resources: Texts/gone"));
    b.ReleaseAll();
    // One of the two is "Texts/missing", which a still holds. The other is "Texts/gone", which
    // stays although b has released it.
    EXPECT_EQ(Pooled(), 2u) << "a failed object stays pooled, WAITING";
}

TEST_F(ResLoading, TemplatesAreOnlyDroppedAndTextHelpersReadThroughTheSharedLoader) {
    engine::Ref<engine::GameObject> box(ResourceUtil::Load<engine::GameObject>("Templates/box"));
    ASSERT_TRUE(box);
    ResourceUtil::Release("Templates/box");
    EXPECT_TRUE(box) << "a template is not unloaded";
    EXPECT_EQ(ResourceUtil::LoadStr("Texts/other"), "other");
    // A missing text gives nullopt, which callers can tell from a file that is there but empty.
    EXPECT_EQ(ResourceUtil::LoadStr("Texts/none"), std::nullopt);
    auto dto = ResourceUtil::LoadJson<Dto>("Data/dto");
    ASSERT_TRUE(dto);
    EXPECT_EQ(dto->name, "rifle");
    EXPECT_EQ(dto->level, 3);
    EXPECT_EQ(ResourceUtil::LoadJson<Dto>("Data/broken"), std::nullopt);
    EXPECT_TRUE(Logged("JsonUtil ToObject Fail"));
    // The helpers share a loader that this test does not own, so their references are dropped by
    // hand.
    ResourceUtil::ReleaseAll();
}

TEST_F(ResLoading, QueuedLoadsStartInTheOrderTheyWereAdded) {
    std::vector<std::string> order;
    // t is used unchecked in both callbacks. The two paths differ and neither is loading yet, so
    // neither request gets the immediate null of a second request for a loading path.
    ResourceUtil::LoadAsync<TextAsset>("Texts/other", [&](TextAsset* t) { order.push_back(t->text()); });
    ResourceUtil::LoadAsync<TextAsset>("Texts/hello", [&](TextAsset* t) { order.push_back(t->text()); });
    // An empty queue means started, not finished: the texts arrive during the frames that follow.
    EXPECT_TRUE(ResourceUtil::ASYNC_LOAD_TASK_STACK().empty()) << "every queued load starts at once";
    Frames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"other", "hello"}));
    ResourceUtil::ReleaseAll();
    EXPECT_EQ(Pooled(), 0u);
}

}  // namespace
