// Whole update runs against the static server on loopback, with its fault injection.
#include "hotupdate/HotUpdateFixture.h"

#include "engine/io/Digest.h"
#include "engine/io/Signature.h"

namespace {

using Framework::UpdateGiveUpReason;
using Framework::UpdateOutcome;
using vantage::tooling::FaultKind;
using vtest::ReadText;
using vtest::Snapshot;
using vtest::WriteText;

class HotUpdate : public vtest::HotUpdateTest {};

TEST_F(HotUpdate, FullUpdateSavesTheBatchUnpacksTheArchiveAndPublishes) {
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed) << Assets().updateStatus().detail;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_GE(progress[i], 0.0f);
        EXPECT_LT(progress[i], 0.995f) << "reported complete before the save";
    }
    EXPECT_EQ(ReadText(Patch() / "Configs/a.json"), R"({"a":2})");
    EXPECT_EQ(ReadText(Patch() / "Configs/b.json"), R"({"b":1})");
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/start.txt"), "print('new start')");
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/ui/view.txt"), "return {}");
    EXPECT_FALSE(std::filesystem::exists(Patch() / ".staging"));
    EXPECT_FALSE(std::filesystem::exists(Patch() / ".journal.json"));
    EXPECT_TRUE(Assets().HasPatchLuaUpdate());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].size(), 3u);
    // The patch list names exactly what was saved, in save order.
    auto list = nlohmann::json::parse(ReadText(Patch() / "asset-version.json"));
    ASSERT_EQ(list.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(list[i]["path"], events[0][i]);
    EXPECT_EQ(list[0].dump().find("digest"), std::string::npos);
    EXPECT_EQ(ReadText(dataDir / "remote/asset-version.json"), ReadText(Served("asset-version.json")));
    EXPECT_EQ(ReadText(dataDir / "remote/manifest.json"), ReadText(Served("manifest.json")));
    // A second launch finds nothing new.
    Framework::Service::Reset();
    events.clear();
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(progress, std::vector<float>{1.0f});
}

TEST_F(HotUpdate, SameStampRequestsNoListAndReportsOne) {
    Pack(5);
    vtest::LogRecorder log;
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    EXPECT_TRUE(log.Has(">>> CheckUpdate >> No Version Info.", engine::LogType::Log));
    EXPECT_EQ(http->RequestCount("/0.0.3/asset-version.json"), 0);
    EXPECT_EQ(progress, std::vector<float>{1.0f});
    EXPECT_TRUE(Snapshot(Patch()).empty());
}

TEST_F(HotUpdate, AFileFailingTwiceThenSucceedingIsSavedWithTheBatch) {
    http->AddFault({FaultKind::Status, "/0.0.3/Configs/b.json", 503, 0, 2});
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed) << Assets().updateStatus().detail;
    EXPECT_EQ(http->RequestCount("/0.0.3/Configs/b.json"), 3);
    EXPECT_EQ(progress.back(), 1.0f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].size(), 3u);
    EXPECT_EQ(events[0].back(), "Configs/b.json");
}

// Edits the served asset list's items and signs it again with `key`, so that only the edit is
// wrong.
void Resign(const std::filesystem::path& work, const std::function<void(nlohmann::ordered_json& items)>& edit,
            const std::string& key = "asset") {
    auto p = work / "server/0.0.3/asset-version.json";
    auto j = nlohmann::ordered_json::parse(ReadText(p));
    edit(j["items"]);
    std::vector<Framework::AssetItemConfig> items;
    for (auto& i : j["items"]) items.push_back({i["path"], i["version"], i.value("digest", "")});
    j["signature"] = engine::Base64Encode(
        engine::Ed25519::Sign(ReadText(work / "keys" / (key + ".key")), Framework::CanonicalItemsText(items)));
    WriteText(p, j.dump());
}

// A signed list that also names `path`.
auto NamingPath(const char* path) {
    return [path](const std::filesystem::path& w, auto&) {
        Resign(w, [path](nlohmann::ordered_json& items) { items.push_back({{"path", path}, {"version", 9}, {"digest", ""}}); });
    };
}

struct GiveUpCase {
    const char* name;
    std::function<void(const std::filesystem::path& work, vantage::tooling::StaticServer&)> arrange;
    UpdateGiveUpReason reason;
    bool remoteCached;
};

class HotUpdateGiveUp : public HotUpdate, public ::testing::WithParamInterface<int> {};

const std::vector<GiveUpCase>& GiveUpCases() {
    static const std::vector<GiveUpCase> cases = {
        {"failing three times",
         [](const std::filesystem::path&, auto& s) { s.AddFault({FaultKind::Status, "/0.0.3/Configs/b.json", 500, 0, 3}); },
         UpdateGiveUpReason::RetriesExhausted, true},
        {"stall past the timeout",
         [](const std::filesystem::path&, auto& s) { s.AddFault({FaultKind::Stall, "/0.0.3/Configs/b.json", 0, 3, -1}); },
         UpdateGiveUpReason::RetriesExhausted, true},
        {"connection dropped mid-body",
         [](const std::filesystem::path&, auto& s) { s.AddFault({FaultKind::Drop, "/0.0.3/assets/Lua.zip", 0, 0, -1}); },
         UpdateGiveUpReason::RetriesExhausted, true},
        {"corrupt archive",
         [](const std::filesystem::path&, auto& s) { s.AddFault({FaultKind::Corrupt, "/0.0.3/assets/Lua.zip", 0, 0, -1}); },
         UpdateGiveUpReason::IntegrityCheckFailed, true},
        {"asset list unavailable",
         [](const std::filesystem::path&, auto& s) { s.AddFault({FaultKind::Status, "/0.0.3/asset-version.json", 404, 0, -1}); },
         UpdateGiveUpReason::AssetListUnavailable, false},
        {"version file not JSON",
         [](const std::filesystem::path& w, auto&) { WriteText(w / "server/0.0.3/manifest.json", "{\"asset_last_update\": "); },
         UpdateGiveUpReason::VersionFileInvalid, false},
        {"asset list not JSON",
         [](const std::filesystem::path& w, auto&) { WriteText(w / "server/0.0.3/asset-version.json", "[{"); },
         UpdateGiveUpReason::AssetListInvalid, false},
        {"tampered asset list",
         [](const std::filesystem::path& w, auto&) {
             auto p = w / "server/0.0.3/asset-version.json";
             auto j = nlohmann::ordered_json::parse(ReadText(p));
             j["items"][0]["version"] = 99;
             WriteText(p, j.dump());
         },
         UpdateGiveUpReason::SignatureInvalid, false},
        {"list signed by another key",
         [](const std::filesystem::path& w, auto&) {
             vantage::tooling::GenerateKeyPair(w / "keys" / "other", false);
             Resign(w, [](nlohmann::ordered_json&) {}, "other");
         },
         UpdateGiveUpReason::SignatureInvalid, false},
        {"archive without a digest",
         [](const std::filesystem::path& w, auto&) {
             Resign(w, [](nlohmann::ordered_json& items) {
                 for (auto& i : items)
                     if (i["path"] == "assets/Lua.zip") i.erase("digest");
             });
         },
         UpdateGiveUpReason::IntegrityCheckFailed, true},
        {"absolute item path", NamingPath("/etc/passwd"), UpdateGiveUpReason::AssetListInvalid, false},
        {"item path leaving the folder", NamingPath("../escape.json"), UpdateGiveUpReason::AssetListInvalid, false},
        {"item path leaving through a folder", NamingPath("Configs/../../x.json"), UpdateGiveUpReason::AssetListInvalid, false},
        {"item naming the patch list", NamingPath("asset-version.json"), UpdateGiveUpReason::AssetListInvalid, false},
    };
    return cases;
}

TEST_P(HotUpdateGiveUp, NothingIsWrittenAndTheOutcomeSaysWhy) {
    const GiveUpCase& c = GiveUpCases()[GetParam()];
    SCOPED_TRACE(c.name);
    // An earlier update left a patch set; it must survive untouched.
    WriteText(Patch() / "Configs/old.json", "old");
    WriteText(Patch() / "assets/Lua/start.txt", "old start");
    WriteText(Patch() / "asset-version.json",
              R"([{"path":"Configs/old.json","version":1},{"path":"assets/Lua.zip","version":0}])");
    auto before = Snapshot(Patch());
    c.arrange(work, *http);
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().outcome, UpdateOutcome::GaveUp);
    EXPECT_EQ(Assets().updateStatus().reason, c.reason) << Framework::ToString(Assets().updateStatus().reason);
    EXPECT_EQ(Snapshot(Patch()), before);
    EXPECT_TRUE(events.empty());
    for (float p : progress) EXPECT_LT(p, 0.995f);
    EXPECT_EQ(std::filesystem::exists(dataDir / "remote/asset-version.json"), c.remoteCached);
    if (c.remoteCached) {
        // The same items are pending again at the next launch.
        Framework::Service::Reset();
        auto init = Assets().Initialize();
        ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return init.IsCompleted(); }));
        EXPECT_EQ(Assets().patchingAssets.size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, HotUpdateGiveUp, ::testing::Range(0, static_cast<int>(GiveUpCases().size())));

TEST_F(HotUpdate, WrongArchivePasswordGivesUpAndKeepsTheOldSet) {
    // The server's archive was packed with a password other than the build's.
    Pack(7, "xyz_000000");
    WriteText(Patch() / "assets/Lua/start.txt", "old start");
    auto before = Snapshot(Patch());
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().reason, UpdateGiveUpReason::UnpackFailed);
    EXPECT_EQ(Snapshot(Patch()), before);
    EXPECT_TRUE(events.empty());
}

TEST_F(HotUpdate, ANewArchiveReplacesThePreviousUnpackedSet) {
    WriteText(Patch() / "assets/Lua/stale.txt", "from an older archive");
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    EXPECT_FALSE(std::filesystem::exists(Patch() / "assets/Lua/stale.txt"));
    EXPECT_TRUE(std::filesystem::exists(Patch() / "assets/Lua/start.txt"));
}

TEST_F(HotUpdate, ItemsWithoutAPathAreSkippedWithAWarning) {
    Resign(work, [](nlohmann::ordered_json& items) { items.push_back({{"path", ""}, {"version", 9}, {"digest", ""}}); });
    vtest::LogRecorder log;
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    EXPECT_EQ(Assets().remoteVersions.size(), 3u);
    EXPECT_TRUE(log.Has("AssetService, asset list item skipped: the path \"\" names no asset", engine::LogType::Warning));
}

TEST_F(HotUpdate, DownloadAssetSavesOneVerifiedAsset) {
    RunUpdate();
    Framework::Service::Reset();
    WriteText(assetsIn / "Configs/b.json", R"({"b":2})");
    Pack(7);
    auto init = Assets().Initialize();
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return init.IsCompleted(); }));
    // The cached list still names version 1 with its digest; the server now serves other bytes.
    auto bad = Assets().DownloadAsset("Configs/b.json");
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return bad.IsCompleted(); }));
    EXPECT_FALSE(bad.Result());
    EXPECT_EQ(ReadText(Patch() / "Configs/b.json"), R"({"b":1})");
    auto missing = Assets().DownloadAsset("Configs/none.json");
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return missing.IsCompleted(); }));
    EXPECT_FALSE(missing.Result());
}

}  // namespace
