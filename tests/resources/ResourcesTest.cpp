// Built-in resources by path: formats, sharing, unloading, asynchronous loads and bad files.
#include <gtest/gtest.h>

#include "ResourcesFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/DataAsset.h"
#include "engine/resources/Material.h"
#include "engine/resources/Sprite.h"
#include "engine/resources/TextAsset.h"

namespace {

using engine::Resources;
using vtest::ResourcesTest;

TEST_F(ResourcesTest, FindsPackagedAssetsByPathWithoutExtension) {
    auto* tex = Resources::Load<engine::Texture2D>("Textures/white");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_TRUE(Resources::Load<engine::AudioClip>("Sounds/click"));
    // A material's texture is the same object as the texture loaded by its own path.
    auto* mat = Resources::Load<engine::Material>("Materials/Default");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->mainTexture(), tex);
    EXPECT_EQ(mat->color(), engine::Color::white());
    auto* sprite = Resources::Load<engine::Sprite>("Sprites/white");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), tex);
    // The pivot is in pixels, not a fraction: 2 is half of the texture's width of 4.
    EXPECT_EQ(sprite->pivot(), engine::Vector2(2, 0));
    // An image also loads as a sprite of the whole image.
    auto* whole = Resources::Load<engine::Sprite>("Textures/white");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->rect(), engine::Rect(0, 0, 4, 4));
    // Loading the same path as a sprite has not displaced the texture. The requested type decides
    // which object comes back.
    EXPECT_EQ(Resources::Load<engine::Texture2D>("Textures/white"), tex);
}

// A path that leads to nothing, or to a file of another type, is an ordinary miss: null and no log
// line. The same holds for a path that climbs out of the folder, an absolute path and an empty
// one. Files that exist but cannot be read are treated differently, as a later test shows.
TEST_F(ResourcesTest, MissingPathsWrongTypesAndEscapesGiveNullSilently) {
    EXPECT_EQ(Resources::Load("Textures/none"), nullptr);
    EXPECT_EQ(Resources::Load<engine::AudioClip>("Textures/white"), nullptr);
    EXPECT_EQ(Resources::Load("../catalog"), nullptr);
    EXPECT_EQ(Resources::Load("/etc/passwd"), nullptr);
    EXPECT_EQ(Resources::Load(""), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ResourcesTest, TextAndDataAssetsOfAScratchFolder) {
    // The text starts with the three bytes of a UTF-8 byte-order mark. text() drops them, while
    // bytes() keeps them: 3 + 10 = 13.
    Write("resources/Lua/start.lua", "\xEF\xBB\xBFreturn 42\n");
    // One extension is removed to form the path, so this file is found as "Lua/util.lua" and its
    // name keeps the ".lua".
    Write("resources/Lua/util.lua.txt", "return {}");
    Write("resources/Configs/Sdk.asset", R"({"type": "NativeInitConfig", "data": {"APP_NAME": "Vantage", "isDebugVersion": true}})");
    UseScratch();
    auto* start = Resources::Load<engine::TextAsset>("Lua/start");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->name(), "start");
    EXPECT_EQ(start->text(), "return 42\n");
    EXPECT_EQ(start->bytes().size(), 13u);  // the bytes keep the byte-order mark
    auto* util = Resources::Load<engine::TextAsset>("Lua/util.lua");
    ASSERT_TRUE(util);
    EXPECT_EQ(util->name(), "util.lua");
    auto* config = Resources::Load<engine::DataAsset>("Configs/Sdk");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->dataType(), "NativeInitConfig");
    EXPECT_EQ(config->data()["APP_NAME"], "Vantage");
}

TEST_F(ResourcesTest, MalformedFilesAreLoggedWithTheFileAndGiveNull) {
    struct Case {
        const char* file;
        const char* content;
        const char* path;
        const char* problem;
    };
    // Each case is a file with its content, the path to load it by and a part of the expected
    // message. BadTex is valid in itself but points to an absent texture, so its message has to
    // name both files. The sprite asks for 8 by 8 pixels of a 4 by 4 image.
    const Case cases[] = {
        {"resources/Materials/Broken.mat", "{\"colors\": {\"_Color\": [1, 2]}", "Materials/Broken", "line 1"},
        {"resources/Materials/Odd.mat", "{\"colours\": {}}", "Materials/Odd", "unknown key 'colours'"},
        {"resources/Materials/BadTex.mat", "{\"textures\": {\"_MainTex\": \"resources/none.png\"}}", "Materials/BadTex",
         "resources/none.png"},
        {"resources/Textures/fake.png", "not an image", "Textures/fake", "not a readable image"},
        {"resources/Sounds/fake.mp3", "", "Sounds/fake", "empty"},
        {"resources/Sprites/big.sprite", "{\"texture\": \"resources/Textures/white.png\", \"rect\": [0, 0, 8, 8]}",
         "Sprites/big", "outside the texture"},
        {"resources/Data/bad.asset", "{\"data\": {}}", "Data/bad", "a data asset is"},
    };
    // The sprite case needs its texture in the scratch folder. Without it the load would fail on
    // the absent image before the rect is checked.
    Copy("resources/Textures/white.png", "resources/Textures/white.png");
    for (auto& c : cases) Write(c.file, c.content);
    UseScratch();
    for (auto& c : cases) {
        errors.clear();
        EXPECT_EQ(Resources::Load(c.path), nullptr) << c.path;
        // One bad file must give exactly one error, with no second report from an outer step. The
        // assertion also guards the errors[0] reads below.
        ASSERT_EQ(errors.size(), 1u) << c.path;
        EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
    }
}

TEST_F(ResourcesTest, UnloadDestroysForEveryHolderAndTheNextLoadReadsAgain) {
    auto* tex = Resources::Load<engine::Texture2D>("Textures/white");
    engine::Ref<engine::Texture2D> ref(tex);
    auto* mat = Resources::Load<engine::Material>("Materials/Default");
    ASSERT_EQ(mat->mainTexture(), tex);
    // UnloadAsset destroys the texture even though a material still uses it. Holders are not left
    // with a dangling pointer: the Ref turns false and the material reports no texture.
    Resources::UnloadAsset(tex);
    EXPECT_FALSE(ref);
    EXPECT_EQ(mat->mainTexture(), nullptr);
    // The new texture is not compared with the old pointer, because a new object may be given the
    // address of the destroyed one.
    auto* again = Resources::Load<engine::Texture2D>("Textures/white");
    ASSERT_TRUE(again);
    EXPECT_TRUE(engine::Ref<engine::Texture2D>(again));
}

TEST_F(ResourcesTest, UnloadUnusedFreesWhatNobodyHolds) {
    engine::Ref<engine::AudioClip> clip(Resources::Load<engine::AudioClip>("Sounds/click"));
    ASSERT_TRUE(clip);
    // The Ref is a weak observer and does not count as a use, so the clip is freed while the Ref
    // is still in scope.
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(clip);
}

TEST_F(ResourcesTest, TemplatesLoadAsInactiveHeldPrefabsAndAreNotUnloaded) {
    Write("resources/Prefabs/Crate.prefab", R"({"root": {"children": [{"name": "Lid", "position": [0, 1, 0]}]}})");
    UseScratch();
    auto* prefab = Resources::Load<engine::GameObject>("Prefabs/Crate");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->name(), "Crate");  // a root without a name takes the file's
    // The prefab's own flag stays on while it is inactive in the hierarchy. That lets an instance
    // be active straight away without anyone switching it on.
    EXPECT_TRUE(prefab->activeSelf());
    EXPECT_FALSE(prefab->activeInHierarchy());
    EXPECT_EQ(Resources::Load<engine::Transform>("Prefabs/Crate"), prefab->transform());
    // A prefab is refused here: the call logs an error and the object stays alive, unlike a
    // texture.
    Resources::UnloadAsset(prefab);
    EXPECT_TRUE(ErrorContains("UnloadAsset may only be used on individual assets"));
    EXPECT_TRUE(engine::Ref<engine::GameObject>(prefab));
    auto* copy = engine::Instantiate(prefab);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->activeInHierarchy());
    // The child is copied along with the root and keeps its local position.
    EXPECT_EQ(copy->transform()->Find("Lid")->localPosition(), engine::Vector3(0, 1, 0));
}

// An engine whose content folder is the scratch folder, with an empty scene to switch to.
class SceneSwitchTest : public ResourcesTest {
protected:
    // The files are written before the settings are returned, so the folder is already filled when
    // an engine is created from them. Setting contentRoot makes the scratch folder the root from
    // the start, so the test needs no UseScratch.
    engine::EngineSettings Settings() override {
        Write("scenes/Empty.json", R"({"objects": [{"name": "Thing"}]})");
        Write("resources/Prefabs/Crate.prefab", R"({"root": {"name": "Crate"}})");
        auto s = ResourcesTest::Settings();
        s.contentRoot = Scratch();
        return s;
    }
};

TEST_F(SceneSwitchTest, PrefabsSurviveASceneChange) {
    engine::Ref<engine::GameObject> prefab(Resources::Load<engine::GameObject>("Prefabs/Crate"));
    ASSERT_TRUE(prefab);
    engine::SceneManager::LoadScene("Empty");
    Frames(2);
    // Finding an object of the new scene proves that the switch took place. Without this check the
    // prefab's survival would show nothing.
    ASSERT_TRUE(engine::GameObject::Find("Thing"));
    EXPECT_TRUE(prefab);
    // The same pointer comes back, so the prefab was kept through the switch and not read again.
    EXPECT_EQ(Resources::Load<engine::GameObject>("Prefabs/Crate"), prefab.get());
    // Nobody finds a prefab among the scene's objects.
    EXPECT_EQ(engine::GameObject::Find("Crate"), nullptr);
}

TEST_F(ResourcesTest, LoadAsyncCompletesInTheNextFrame) {
    auto request = Resources::LoadAsync<engine::Texture2D>("Textures/white");
    EXPECT_FALSE(request->isDone());
    Frames(1);
    ASSERT_TRUE(request->isDone());
    // The asynchronous and the direct load share one object.
    EXPECT_EQ(request->assetAs<engine::Texture2D>(), Resources::Load<engine::Texture2D>("Textures/white"));
    // A missing path still completes, with a null asset, so code that waits for isDone does not
    // hang. It has to check the asset before using it.
    auto missing = Resources::LoadAsync("Nothing/here");
    Frames(1);
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset(), nullptr);
}

}  // namespace
