// The addressable asset system: asynchronous and synchronous loads, reference counts,
// location lookups, instances, and loads that fail with the key and the file.
#include <gtest/gtest.h>

#include "ResourcesFixture.h"
#include "engine/async/Task.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/Material.h"
#include "engine/resources/Sprite.h"

namespace {

using engine::Addressables;
using engine::AsyncOperationStatus;
using vtest::ResourcesTest;

// Counts Awake calls, to show that prefabs stay asleep and instances wake.
struct AwakeProbe : engine::Behaviour {
    // The count is shared by the whole process, so SetUp has to put it back to zero before each
    // test.
    static inline int awakened = 0;
    void Awake() override { ++awakened; }
};

// The order of the entries matters: the location test expects "tex" before "mat" under the label
// "pics". No file is written for "lost", and "garbled" gets broken JSON, which gives the failure
// tests one absent file and one unreadable file.
const char* kCatalog = R"({"entries": [
    {"key": "tex", "file": "a/white.png", "labels": ["pics"]},
    {"key": "mat", "file": "a/m.mat", "labels": ["pics", "mats"]},
    {"key": "crate", "file": "a/crate.prefab"},
    {"key": "lost", "file": "a/lost.png", "labels": ["broken"]},
    {"key": "garbled", "file": "a/garbled.mat"},
    {"key": "atlas", "file": "a/atlas.spriteatlas"}
]})";

class AddressablesTest : public ResourcesTest {
protected:
    // The base set-up clears the asset systems first. The files are then written, and UseScratch
    // comes last, so the folder is complete when it becomes the content root.
    void SetUp() override {
        ResourcesTest::SetUp();
        // The prefab below names its component by this string, so the type must be registered
        // before the prefab is loaded.
        engine::ComponentRegistry::Instance().Register<AwakeProbe>("AwakeProbe");
        AwakeProbe::awakened = 0;
        Write("catalog.json", kCatalog);
        Copy("resources/Textures/white.png", "a/white.png");
        Write("a/m.mat", R"({"keywords": ["_EMISSION"], "colors": {"_Color": "#FF0000"}, "textures": {"_MainTex": "a/white.png"}})");
        Write("a/crate.prefab", R"({"root": {"name": "Crate", "components": [{"type": "AwakeProbe"}]}})");
        Write("a/garbled.mat", "{\"shader\": ");
        // An atlas entry is either an object with its own name and rect or the path of an image,
        // which becomes a whole-image sprite named after the file without its extension.
        Write("a/atlas.spriteatlas", R"({"texture": "a/white.png", "sprites": [{"name": "dot", "rect": [1, 1, 2, 2]}, "a/white.png"]})");
        UseScratch();
    }
};

// A fresh load stays pending until a frame has run, even for a small local file. A request for an
// asset that is already loaded gets the finished operation back and is done at once, with one more
// reference on it.
TEST_F(AddressablesTest, LoadsCompleteInALaterFrameAndShareOneOperation) {
    auto first = Addressables::LoadAssetAsync<engine::Material>("mat");
    EXPECT_FALSE(first.IsDone());
    EXPECT_EQ(first.Status(), AsyncOperationStatus::None);
    Frames(1);
    ASSERT_TRUE(first.IsDone());
    EXPECT_EQ(first.Status(), AsyncOperationStatus::Succeeded);
    engine::Material* mat = first.Result();
    ASSERT_TRUE(mat);
    EXPECT_TRUE(mat->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(mat->color(), engine::Color::red());
    ASSERT_TRUE(mat->mainTexture());

    // The first handle has not been released, so its operation is still there to be shared and the
    // count goes from 1 to 2.
    auto second = Addressables::LoadAssetAsync<engine::Material>("mat");
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(second.operation(), first.operation());
    EXPECT_EQ(Addressables::ReferenceCount("mat"), 2);
}

TEST_F(AddressablesTest, ReferencesCountLoadsAndReleasesAndTheLastReleaseUnloads) {
    auto h1 = Addressables::LoadAssetAsync<engine::Texture2D>("tex");
    engine::Ref<engine::Texture2D> tex(h1.WaitForCompletion());
    ASSERT_TRUE(tex);
    auto h2 = Addressables::LoadAssetAsync<engine::Texture2D>("tex");
    auto h3 = Addressables::LoadAssetAsync("tex");  // "Object" is the texture's own type
    EXPECT_EQ(h3.operation(), h1.operation());
    EXPECT_EQ(h3.Result(), tex.get());
    auto sprite = Addressables::LoadAssetAsync<engine::Sprite>("tex");  // an operation of its own
    sprite.WaitForCompletion();
    // The count is per key and adds up its operations: h1, h2 and h3 share the texture's
    // operation, and the sprite's operation adds one, 3 + 1 = 4.
    EXPECT_EQ(Addressables::ReferenceCount("tex"), 4);
    // This was the sprite operation's one reference, so the operation ends and its handle turns
    // invalid at once. The key's count falls to 3.
    Addressables::Release(sprite);
    EXPECT_FALSE(sprite.IsValid());

    Addressables::Release(h3);
    EXPECT_TRUE(h3.IsValid());  // copies share the operation's references
    EXPECT_EQ(Addressables::ReferenceCount("tex"), 2);
    // A release can also name the loaded object instead of a handle. It takes one reference off
    // the operation that produced the object, here from 2 to 1.
    Addressables::Release(tex.get());
    EXPECT_EQ(Addressables::ReferenceCount("tex"), 1);
    EXPECT_TRUE(h1.IsValid());
    EXPECT_TRUE(tex);
    // The last reference goes, from 1 to 0. That ends the operation for each handle that shared
    // it, so h1 turns invalid although h1 itself was not passed to Release.
    Addressables::Release(h2);
    EXPECT_EQ(Addressables::ReferenceCount("tex"), 0);
    EXPECT_FALSE(h1.IsValid());
    EXPECT_FALSE(tex);  // nothing holds it any more
    EXPECT_EQ(Addressables::OperationCount(), 0u);

    // Releasing again is an error that changes nothing.
    errors.clear();
    Addressables::Release(h1);
    EXPECT_TRUE(ErrorContains("not valid"));
}

TEST_F(AddressablesTest, AMaterialKeepsItsTextureAfterTheTexturesOwnRelease) {
    auto texHandle = Addressables::LoadAssetAsync<engine::Texture2D>("tex");
    auto matHandle = Addressables::LoadAssetAsync<engine::Material>("mat");
    engine::Ref<engine::Texture2D> tex(texHandle.WaitForCompletion());
    auto* mat = matHandle.WaitForCompletion();
    EXPECT_EQ(mat->mainTexture(), tex.get());  // one object per file
    // The texture's own operation is gone now, but the material still uses the texture and keeps
    // it loaded. It is destroyed when the material is released as well.
    Addressables::Release(texHandle);
    EXPECT_TRUE(tex);
    Addressables::Release(matHandle);
    EXPECT_FALSE(tex);
}

TEST_F(AddressablesTest, FailuresNameTheKeyAndTheFile) {
    struct Case {
        const char* key;
        const char* type;
        std::vector<const char*> parts;
    };
    // The cases fail at different stages: a key the catalog does not list, a type the file cannot
    // provide, a listed file that is absent, and a file that does not parse.
    const Case cases[] = {
        {"nothing", "Object", {"'nothing'", "catalog.json"}},
        {"tex", "AudioClip", {"'tex'", "AudioClip"}},
        {"lost", "Object", {"'lost'", "a/lost.png", "does not exist"}},
        {"garbled", "Object", {"'garbled'", "a/garbled.mat", "not valid JSON at line 1"}},
    };
    for (auto& c : cases) {
        errors.clear();
        auto h = Addressables::LoadAssetAsync(c.key, c.type);
        // A failed load makes WaitForCompletion return null instead of throwing. The reason is
        // kept on the handle and also logged, so each part is looked for in both places.
        EXPECT_EQ(h.WaitForCompletion(), nullptr) << c.key;
        EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed);
        for (auto* part : c.parts) {
            EXPECT_NE(h.OperationException().find(part), std::string::npos) << h.OperationException();
            EXPECT_TRUE(ErrorContains(part)) << part;
        }
        // A failed operation holds a reference like a successful one. Without this release the
        // operation count below would not reach zero.
        Addressables::Release(h);
    }
    EXPECT_EQ(Addressables::OperationCount(), 0u);
}

TEST_F(AddressablesTest, AwaitingAFailedLoadThrowsItsError) {
    auto run = []() -> engine::Task<std::string> {
        try {
            // Awaiting differs from WaitForCompletion: the failure arrives as an AddressableError
            // thrown at the co_await.
            co_await Addressables::LoadAssetAsync<engine::Texture2D>("lost");
        } catch (const engine::AddressableError& e) {
            // The message is copied into the task's std::string result, so it outlives the
            // exception object.
            co_return e.what();
        }
        co_return "";
    };
    auto task = run();
    Frames(2);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_NE(task.Result().find("a/lost.png"), std::string::npos);
}

TEST_F(AddressablesTest, AFailedLoadIsNotSharedWithTheNextTry) {
    auto a = Addressables::LoadAssetAsync("lost");
    a.WaitForCompletion();
    // The first handle is still held, so a plain lookup by key could have found its failed
    // operation. A new one is made instead, which lets a later try succeed if the file has
    // appeared.
    auto b = Addressables::LoadAssetAsync("lost");
    EXPECT_NE(a.operation(), b.operation());
    b.WaitForCompletion();
    EXPECT_EQ(b.Status(), AsyncOperationStatus::Failed);
}

// A lookup reads the catalog and loads no asset, so its handle is done without a frame.
TEST_F(AddressablesTest, LocationsByKeyOrLabelInCatalogOrder) {
    auto pics = Addressables::LoadResourceLocationsAsync("pics");
    EXPECT_TRUE(pics.IsDone());
    ASSERT_EQ(pics.Locations().size(), 2u);
    EXPECT_EQ(pics.Locations()[0]->primaryKey, "tex");
    EXPECT_EQ(pics.Locations()[1]->primaryKey, "mat");
    // The type filter drops "tex", a PNG, and leaves the one material. An unknown key gives an
    // empty list.
    EXPECT_EQ(Addressables::LoadResourceLocationsAsync("pics", "Material").Locations().size(), 1u);
    EXPECT_TRUE(Addressables::LoadResourceLocationsAsync("nope").Locations().empty());
    Addressables::Release(pics);
    EXPECT_TRUE(pics.Locations().empty());
}

TEST_F(AddressablesTest, PrefabsSleepAndInstancesAreReleasedThroughTheSystem) {
    auto tpl = Addressables::LoadAssetAsync<engine::GameObject>("crate");
    ASSERT_TRUE(tpl.WaitForCompletion());
    EXPECT_EQ(AwakeProbe::awakened, 0);

    // The template handle holds one reference to "crate" and the instance holds another, which is
    // the 2 checked below. Awake has run once, for the instance and not for the template.
    auto inst = Addressables::InstantiateAsync("crate");
    Frames(1);
    ASSERT_TRUE(inst.IsDone());
    engine::Ref<engine::GameObject> go(inst.Result());
    ASSERT_TRUE(go);
    EXPECT_NE(go.get(), tpl.Result());
    EXPECT_EQ(AwakeProbe::awakened, 1);
    EXPECT_EQ(Addressables::ReferenceCount("crate"), 2);

    // A copy made with the plain Instantiate is not tracked by the system, so ReleaseInstance
    // returns false for it.
    auto* plain = engine::Instantiate(tpl.Result());
    EXPECT_FALSE(Addressables::ReleaseInstance(plain));
    // The instance can be named by its transform. Its reference is dropped at once, from 2 to 1,
    // while the object is checked after a frame has run.
    EXPECT_TRUE(Addressables::ReleaseInstance(go->transform()));
    EXPECT_EQ(Addressables::ReferenceCount("crate"), 1);
    Frames(1);
    EXPECT_FALSE(go);
    EXPECT_FALSE(Addressables::ReleaseInstance(go.get()));
}

TEST_F(AddressablesTest, TransformsSpritesAndAtlases) {
    // Asking a prefab for a Transform gives the transform of its root object.
    auto t = Addressables::LoadAssetAsync<engine::Transform>("crate");
    ASSERT_TRUE(t.WaitForCompletion());
    EXPECT_EQ(t.Result()->gameObject()->name(), "Crate");
    auto s = Addressables::LoadAssetAsync<engine::Sprite>("tex");
    ASSERT_TRUE(s.WaitForCompletion());
    // A sprite made straight from an image covers all of it, and this image is 4 by 4 pixels.
    EXPECT_EQ(s.Result()->rect(), engine::Rect(0, 0, 4, 4));
    auto a = Addressables::LoadAssetAsync<engine::SpriteAtlas>("atlas");
    auto* atlas = a.WaitForCompletion();
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteCount(), 2);
    ASSERT_TRUE(atlas->GetSprite("dot"));
    EXPECT_EQ(atlas->GetSprite("dot")->rect(), engine::Rect(1, 1, 2, 2));
    EXPECT_EQ(atlas->GetSprite("white"), s.Result());  // the packed whole-image sprite is shared
    EXPECT_EQ(atlas->GetSprite("none"), nullptr);
}

TEST_F(AddressablesTest, ReleaseOfAnUnknownObjectIsReported) {
    // This texture is built by hand, so no operation owns it and Release can do no more than log
    // an error.
    engine::Texture2D stray(1, 1);
    Addressables::Release(&stray);
    EXPECT_TRUE(ErrorContains("was not loaded through the addressable asset system"));
}

TEST_F(AddressablesTest, ABadCatalogStopsInitialisationWithTheFileAndPlace) {
    // The JSON is well formed but the key is a number, so the error gives the place as an entry
    // index. The second catalog has a doubled comma, which fails earlier, in the parser, and is
    // placed by line.
    Write("catalog.json", "{\"entries\": [\n  {\"key\": 1}\n]}");
    try {
        Addressables::Initialize(Scratch());
        // FAIL returns from the test and throws no ContentError, so the handler below cannot
        // swallow it.
        FAIL() << "accepted";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(e.file().find("catalog.json"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("entries[0]"), std::string::npos);
    }
    Write("catalog.json", "{\"entries\": [\n  {\"key\": \"a\",,}\n]}");
    try {
        Addressables::Initialize(Scratch());
        FAIL() << "accepted";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}

TEST_F(AddressablesTest, ReleasingAPendingLoadResumesItsAwaiterWithAnError) {
    auto h = Addressables::LoadAssetAsync<engine::Material>("mat");
    // The handle is taken by value, so the coroutine frame holds its own copy. That copy refers to
    // the same operation and does not add a reference.
    auto run = [](engine::AssetHandle<engine::Material> handle) -> engine::Task<bool> {
        try {
            co_await handle;
        } catch (const engine::AddressableError&) {
            co_return true;
        }
        co_return false;
    };
    auto task = run(h);
    // No frame has run yet, so the load is still pending when its one reference is dropped. The
    // awaiter must be resumed with an error, or the task would never complete.
    Addressables::Release(h);
    Frames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.Result());
}

}  // namespace
