// Records, file forms, locations and the newer-layer rules.
#include <gtest/gtest.h>

#include "assets/AssetManifest.h"
#include "assets/AssetService.h"
#include "assets/JsonUtil.h"
#include "assets/NetworkConstant.h"
#include "assets/Service.h"
#include "support/EngineFixture.h"
#include "web/WebTestSupport.h"

namespace {

using Framework::AssetItemConfig;
using Framework::AssetService;
using FPS::Scripts::Utils::JsonUtil;

// Supplies a known asset address and resets the services before and after each test, so no version
// table carries over.
class Manifest : public vtest::EngineTest {
protected:
    engine::EngineSettings Settings() override {
        auto s = EngineTest::Settings();
        // The address has no trailing slash, so the first location check can show that one is
        // added.
        s.options["asset-url"] = "http://assets.test/base";
        return s;
    }
    void SetUp() override {
        EngineTest::SetUp();
        Framework::Service::Reset();
    }
    void TearDown() override {
        Framework::Service::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(Manifest, LocationsCombineTheSettingWithTheSetFolder) {
    EXPECT_EQ(FPS::Scripts::Constant::NetworkConstant::AssetUrl(), "http://assets.test/base/");
    // The set folder, 0.0.3, goes between the base address and the asset path; the development
    // address below uses 0.0.0 instead.
    EXPECT_EQ(AssetService::GetRemoteUri("assets/Lua.zip"), "http://assets.test/base/0.0.3/assets/Lua.zip");
    EXPECT_EQ(FPS::Scripts::Constant::NetworkConstant::DEV_URL(), "http://assets.test/base/0.0.0");
    EXPECT_EQ(AssetService::GetLocalUri("manifest.json"), "Assets/FPS/Res/HotFix/manifest.json");
    // A configuration is asked for by bare name; the folder and the .json ending are added.
    EXPECT_EQ(AssetService::GetLocalConfigUri("Gun"), "Assets/FPS/Res/HotFix/Configs/Gun.json");
    EXPECT_EQ(AssetService::GetPatchCacheUri("a/b.json"), dataDir.string() + "/patch/a/b.json");
    EXPECT_EQ(AssetService::GetRemoteCacheUri("asset-version.json"), dataDir.string() + "/remote/asset-version.json");
    // A second part that starts with a slash replaces the first instead of being appended to it.
    EXPECT_EQ(FPS::Scripts::Constant::CombinePath("a", "/b"), "/b");
}

// packaged / patch / remote, -1 = absent
struct LayerCase {
    int64_t local, patch, remote;
    // The expected answers of HasRemoteUpdate and HasPatchUpdate, in that order.
    bool download, patchWins;
};

TEST_F(Manifest, NewerLayerRules) {
    // A remote version must beat both others to be downloaded: in 3/4/5 the 5 beats the patch's 4,
    // but in 6/4/5 the packaged 6 is already newer. The patch need only beat the packaged version,
    // and ties such as 3/3/3 change nothing.
    std::vector<LayerCase> cases = {
        {3, -1, 4, true, false}, {3, 4, 4, false, true}, {3, 4, 5, true, true},
        {6, 4, 5, false, false}, {-1, -1, 1, true, false}, {3, 3, 3, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local << "/" << c.patch << "/" << c.remote);
        // A new service for each case starts with empty tables, and a negative version is left out
        // of its table rather than stored as -1.
        AssetService s;
        if (c.local >= 0) s.localVersions.Set({"x", c.local, ""});
        if (c.patch >= 0) s.patchVersions.Set({"x", c.patch, ""});
        if (c.remote >= 0) s.remoteVersions.Set({"x", c.remote, ""});
        EXPECT_EQ(s.HasRemoteUpdate("x"), c.download);
        EXPECT_EQ(s.HasPatchUpdate("x"), c.patchWins);
    }
}

TEST_F(Manifest, HasPatchUpdateLogsWhenThePatchHoldsTheAsset) {
    vtest::LogRecorder log;
    AssetService s;
    // Asset "p" is in the patch table only, so its packaged version is logged as -1. Asset "q" is
    // in no table, so it gives false and adds no line, which is why the count stays at one.
    s.patchVersions.Set({"p", 2, ""});
    EXPECT_TRUE(s.HasPatchUpdate("p"));
    EXPECT_FALSE(s.HasPatchUpdate("q"));
    EXPECT_TRUE(log.Has(">>>>> HasPatchUpdate >> assetId:p, patchVersion:2, localVersion:-1", engine::LogType::Log));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ManifestForms, PatchFormRoundTripsInOrder) {
    // The digest "ab" is given here but does not appear in the written text, which carries only
    // path and version.
    std::vector<AssetItemConfig> items = {{"assets/Lua.zip", 4, "ab"}, {"Assets/FPS/Res/HotFix/Configs/a.json", 2, ""}};
    std::string text = JsonUtil::ToString(items);
    EXPECT_EQ(text,
              R"([{"path":"assets/Lua.zip","version":4},{"path":"Assets/FPS/Res/HotFix/Configs/a.json","version":2}])");
    auto back = JsonUtil::ToObject<std::vector<AssetItemConfig>>(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].path, "assets/Lua.zip");
    EXPECT_EQ((*back)[1].version, 2);
}

TEST(ManifestForms, ListAndVersionFileRead) {
    // The unknown member "other" is ignored, and the second item, which lacks a path, reads with
    // an empty one instead of failing the list.
    auto list = JsonUtil::ToObject<Framework::AssetConfigModel>(
        R"({"vers":1,"lastupdate":7,"other":true,"items":[{"path":"a","version":3,"digest":"ff"},{"version":2}]})");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->lastupdate, 7);
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_EQ(list->items[0].digest, "ff");
    EXPECT_EQ(list->items[1].path, "");
    auto v = JsonUtil::ToObject<Framework::AssetLastUpdateModel>(R"({"x":1})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->asset_last_update, 0);
    // A wrong type fails the whole document rather than reading a guess.
    EXPECT_FALSE(JsonUtil::ToObject<Framework::AssetConfigModel>(R"({"items":[{"path":"a","version":"3"}]})"));
    // So does a number past 64 bits, which a plain read turned into -1, older than anything.
    EXPECT_FALSE(JsonUtil::ToObject<Framework::AssetConfigModel>(R"({"items":[{"path":"a","version":18446744073709551615}]})"));
    // This is one more than 9223372036854775807, the largest signed 64-bit value.
    EXPECT_FALSE(JsonUtil::ToObject<Framework::AssetLastUpdateModel>(R"({"asset_last_update":9223372036854775808})"));
}

TEST(ManifestForms, JsonUtilFailuresAreLoggedAndGiveNoValue) {
    // Console output is off, but the recorder still receives the lines checked below.
    engine::Log::SetConsole(false);
    vtest::LogRecorder log;
    // Empty text gives no value and logs nothing, whereas malformed text gives no value and logs
    // one error.
    EXPECT_FALSE(JsonUtil::ToObject<std::vector<AssetItemConfig>>(""));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(JsonUtil::ToObject<std::vector<AssetItemConfig>>("["));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].type, engine::LogType::Error);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(log.lines[0].text.rfind("JsonUtil ToObject Fail, error:", 0), 0u);
    EXPECT_NE(log.lines[0].text.find(", content:[[]"), std::string::npos);
    // With true as the second argument the same bad text throws instead of returning an empty
    // result.
    EXPECT_ANY_THROW(JsonUtil::ToObject<std::vector<AssetItemConfig>>("[", true));
    EXPECT_EQ(JsonUtil::ToString(nullptr), "");
    EXPECT_EQ(JsonUtil::ToString(static_cast<const AssetItemConfig*>(nullptr)), "");
}

TEST(ManifestForms, UsablePaths) {
    // A name with a leading dot is accepted inside a folder, as in x/.hidden.
    for (const char* good : {"a", "Assets/FPS/Res/HotFix/Configs/a.json", "assets/Lua.zip", "x/.hidden"})
        EXPECT_TRUE(Framework::IsUsableAssetPath(good)) << good;
    // Refused are empty, absolute and backslashed paths, empty or dot segments, the version file's
    // own name, dot names at the top level, and a file called just .zip at either depth.
    for (const char* bad : {"", "/abs", "../x", "a/../b", "a/./b", "a//b", "a/", "a\\b", "asset-version.json",
                            ".staging/x", ".journal.json", ".zip", "x/.zip"})
        EXPECT_FALSE(Framework::IsUsableAssetPath(bad)) << bad;
}

TEST(ManifestForms, CanonicalTextKeepsItemsApart) {
    // Joined by plain newlines, both lists would give the same text: x, 1 and ff on three lines.
    // Writing each item as a JSON array escapes the newlines inside the path and keeps the two
    // apart.
    std::vector<AssetItemConfig> a = {{"x\n1\nff", 1, ""}};
    std::vector<AssetItemConfig> b = {{"x", 1, "ff"}};
    EXPECT_NE(Framework::CanonicalItemsText(a), Framework::CanonicalItemsText(b));
    // The text is a header line, then one line per item with path, version and digest, so a change
    // of digest alone also changes it.
    EXPECT_EQ(Framework::CanonicalItemsText(b), "vantage-asset-list-v1\n[\"x\",1,\"ff\"]\n");
}

}  // namespace
