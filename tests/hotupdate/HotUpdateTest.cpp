// Whole update runs against the static server on loopback, with its fault injection.
#include "hotupdate/HotUpdateFixture.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Addressables.h"
#include "engine/io/Digest.h"
#include "engine/io/Signature.h"

namespace {

using Framework::UpdateGiveUpReason;
using Framework::UpdateOutcome;
using vantage::tooling::FaultKind;
using vtest::ReadText;
using vtest::Snapshot;
using vtest::WriteText;

// Plays whole game launches against a local server and judges each by the reported outcome, the
// log, the published events and the files on disk. The fixture packages a set with stamp 5 and
// serves one with stamp 6, which holds two configs and the script archive, so an undisturbed run
// saves three assets. A test first changes the served set or adds a fault, then calls RunUpdate,
// which initializes the service and steps the engine until the update reports its end.
// Framework::Service::Reset stands for leaving the game: what a later launch knows must come from
// the data folder.
class HotUpdate : public vtest::HotUpdateTest {};

// The lines that close an update run.
std::vector<std::string> OutcomeLines(const vtest::LogRecorder& log) {
    // Log order and repeats are kept, so comparing the result with a single line also proves that
    // the run closed only once.
    std::vector<std::string> out;
    for (auto& l : log.lines)
        if (l.text.starts_with("AssetService, update ")) out.push_back(l.text);
    return out;
}

TEST_F(HotUpdate, FullUpdateSavesTheBatchUnpacksTheArchiveAndPublishes) {
    vtest::LogRecorder log;
    RunUpdate();
    // The archive counts as one asset however many files it unpacks to, so two configs and one
    // archive make 3.
    EXPECT_EQ(OutcomeLines(log), std::vector<std::string>{"AssetService, update completed: 3 assets saved"});
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed) << Assets().updateStatus().detail;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    // Leaves out the last value, which is the 1.0 checked above. Writing the bound as i + 1 avoids
    // subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_GE(progress[i], 0.0f);
        EXPECT_LT(progress[i], 0.995f) << "reported complete before the save";
    }
    EXPECT_EQ(ReadText(Patch() / "Assets/FPS/Res/HotFix/Configs/a.json"), R"({"a":2})");
    EXPECT_EQ(ReadText(Patch() / "Assets/FPS/Res/HotFix/Configs/b.json"), R"({"b":1})");
    // An archive is unpacked into a folder with its own path less the extension: assets/Lua.zip
    // becomes assets/Lua.
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/start.txt"), "print('new start')");
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/ui/view.txt"), "return {}");
    // The staging folder and the journal belong to a save in progress; one left behind would look
    // like unfinished work to the next launch.
    EXPECT_FALSE(std::filesystem::exists(Patch() / ".staging"));
    EXPECT_FALSE(std::filesystem::exists(Patch() / ".journal.json"));
    EXPECT_TRUE(Assets().HasPatchLuaUpdate());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].size(), 3u);
    // The patch list names exactly what was saved, in save order.
    auto list = nlohmann::json::parse(ReadText(Patch() / "asset-version.json"));
    ASSERT_EQ(list.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(list[i]["path"], events[0][i]);
    // The digests stay out of the patch list and are kept in .digests.json, which is read below.
    EXPECT_EQ(list[0].dump().find("digest"), std::string::npos);
    // The server's lists are cached byte for byte, so the signed text is stored as it was served.
    EXPECT_EQ(ReadText(dataDir / "remote/asset-version.json"), ReadText(Served("asset-version.json")));
    EXPECT_EQ(ReadText(dataDir / "remote/manifest.json"), ReadText(Served("manifest.json")));
    // The unpacked files' digests were switched in with the batch.
    auto digests = nlohmann::json::parse(ReadText(Patch() / ".digests.json"));
    // File names are relative to the archive's own folder, hence "start.txt" and not
    // "Lua/start.txt".
    EXPECT_EQ(digests["archives"]["assets/Lua.zip"]["start.txt"], engine::Sha256Hex("print('new start')"));
    EXPECT_EQ(digests["archives"]["assets/Lua.zip"].size(), 2u);
    // A second launch finds nothing new, and nothing to recover.
    Framework::Service::Reset();
    // Emptied so that the checks below speak of the second launch alone; RunUpdate itself clears
    // `progress`.
    events.clear();
    log.lines.clear();
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    // The patch from the first run stays in force even though this run downloads nothing.
    EXPECT_TRUE(Assets().HasPatchLuaUpdate());
    EXPECT_TRUE(events.empty());
    // With nothing to download there are no steps in between, and completion is reported once.
    EXPECT_EQ(progress, std::vector<float>{1.0f});
    EXPECT_FALSE(log.Contains("PatchStore:")) << "nothing was unfinished";
    EXPECT_EQ(OutcomeLines(log), std::vector<std::string>{"AssetService, update completed: nothing to download"});
}

// What runs must be what was verified: an unpacked archive changed on disk after the update is
// dropped from the patch table, so the build's copy is read and the next update fetches it.
TEST_F(HotUpdate, AnUnpackedArchiveAlteredOnDiskIsDroppedAtLaunch) {
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    // Taken once from a good install, so that each case starts from the same files.
    auto installed = Snapshot(Patch());
    // One way to alter the installed files, with the words that the warning must end in.
    struct Case {
        const char* name;
        std::function<void()> alter;
        const char* why;
    };
    std::vector<Case> cases = {
        {"a file changed", [&] { WriteText(Patch() / "assets/Lua/start.txt", "os.execute('evil')"); }, "\"start.txt\" was changed"},
        {"a file removed", [&] { std::filesystem::remove(Patch() / "assets/Lua/ui/view.txt"); }, "\"ui/view.txt\" is missing"},
        {"a file added", [&] { WriteText(Patch() / "assets/Lua/extra.txt", "x"); }, "\"extra.txt\" was added"},
        {"the digests gone", [&] { std::filesystem::remove(Patch() / ".digests.json"); }, "no digests were recorded for it"},
        {"the digests damaged", [&] { WriteText(Patch() / ".digests.json", "{"); }, "no digests were recorded for it"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the saved files back is not enough: the extra file of an earlier case would
        // survive, so the folder is emptied first.
        std::filesystem::remove_all(Patch());
        for (auto& [path, text] : installed) WriteText(Patch() / path, text);
        c.alter();
        // Drops the tables held in memory, so that Initialize has to read the altered folder.
        Framework::Service::Reset();
        vtest::LogRecorder log;
        // Only Initialize runs, with no update check, because the altered archive must be out of
        // use before a server is asked.
        auto init = Assets().Initialize();
        ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return init.IsCompleted(); }));
        init.Result();
        EXPECT_FALSE(Assets().HasPatchLuaUpdate());
        EXPECT_EQ(Assets().GetPatchVersion("assets/Lua.zip"), nullptr);
        // The other side of the rule: damage to the archive, or to the digests file, costs only
        // the archive its place in the table.
        EXPECT_NE(Assets().GetPatchVersion("Assets/FPS/Res/HotFix/Configs/a.json"), nullptr)
            << "plain patched files stay";
        EXPECT_TRUE(log.Has(std::string("AssetService, patched archive assets/Lua.zip dropped: ") + c.why,
                            engine::LogType::Warning));
        // The cached remote list lies outside the patch folder and still names the archive, so
        // dropping it makes it the one asset to fetch again.
        ASSERT_EQ(Assets().patchingAssets.size(), 1u);
        EXPECT_EQ(Assets().patchingAssets[0].path, "assets/Lua.zip");
    }
}

// The digests file is read from the data folder like any outside file: one nested past any
// sensible depth is no record, and the next save writes a sound one (copying the deep tree into
// it overflowed the stack).
TEST_F(HotUpdate, ADigestsFileNestedTooDeepIsNoRecord) {
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    const size_t depth = 100000;
    // The brackets are balanced and the document is valid JSON, so the depth alone is what makes
    // it unusable.
    WriteText(Patch() / ".digests.json",
              R"({"archives":{"other.zip":)" + std::string(depth, '[') + std::string(depth, ']') + "}}");
    // A changed script under a higher stamp makes the next run save the archive again, and with it
    // the digests file.
    WriteText(assetsIn / "Lua/start.txt", "print('newer start')");
    Pack(7);
    Framework::Service::Reset();
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed) << Assets().updateStatus().detail;
    auto digests = nlohmann::json::parse(ReadText(Patch() / ".digests.json"));
    EXPECT_EQ(digests["archives"]["assets/Lua.zip"]["start.txt"], engine::Sha256Hex("print('newer start')"));
    // The deep file was discarded whole: had it been merged with the new record, its entry for
    // other.zip would still be here.
    EXPECT_FALSE(digests["archives"].contains("other.zip"));
}

// An app upgrade ships a newer packaged set (numbered by the pack tool past every set served so
// far); the patches an older set left behind must lose to it.
TEST_F(HotUpdate, ANewerPackagedSetWinsOverOlderPatches) {
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    ASSERT_EQ(ReadText(Patch() / "Assets/FPS/Res/HotFix/Configs/a.json"), R"({"a":2})");
    // The new build: a.json changed, the scripts built in, and its packaged lists written by
    // the pack tool from the same sequence as the served sets.
    WriteText(assetsIn / "Assets/FPS/Res/HotFix/Configs/a.json", R"({"a":"build 2"})");
    // The same text goes into the pack input and into the build, so that version 7 in the packaged
    // list names what the build really holds.
    WriteText(content / "Assets/FPS/Res/HotFix/Configs/a.json", R"({"a":"build 2"})");
    WriteText(content / "resources/Lua/start.txt", "print('built in')");
    // The fixture's catalog does not list a.json; without this entry the load at the end could not
    // find the build's copy by its key.
    WriteText(content / "catalog.json", R"({"entries": [
        {"key": "Assets/FPS/Res/HotFix/manifest.json", "file": "Assets/FPS/Res/HotFix/manifest.json", "type": "TextAsset"},
        {"key": "Assets/FPS/Res/HotFix/asset-version.json", "file": "Assets/FPS/Res/HotFix/asset-version.json", "type": "TextAsset"},
        {"key": "Assets/FPS/Res/HotFix/Configs/a.json", "file": "Assets/FPS/Res/HotFix/Configs/a.json",
         "type": "TextAsset"}]})");
    // Spelled out because the fixture's Pack sets a stamp and does not touch the packaged lists.
    // Here the stamp is left to the tool, and the lists in the build are rewritten.
    vantage::tooling::PackOptions o;
    o.input = assetsIn;
    o.output = server;
    o.previous = server;
    o.privateKey = work / "keys" / "asset.key";
    o.password = kPassword;
    o.packaged = content / "Assets/FPS/Res/HotFix";
    o.updatePackaged = true;
    auto packed = vantage::tooling::PackAssets(o);
    // The served set was 6 and the packaged one 5, so the next number in the shared sequence is 7.
    EXPECT_EQ(packed.stamp, 7);
    auto shipped = nlohmann::json::parse(ReadText(content / "Assets/FPS/Res/HotFix/asset-version.json"));
    std::map<std::string, int64_t> versions;
    for (auto& i : shipped["items"]) versions[i["path"]] = i["version"];
    // Only a.json changed and takes the new stamp; the other two keep the 6 of the set that last
    // changed them.
    EXPECT_EQ(versions, (std::map<std::string, int64_t>{{"Assets/FPS/Res/HotFix/Configs/a.json", 7},
                                                        {"Assets/FPS/Res/HotFix/Configs/b.json", 6},
                                                        {"assets/Lua.zip", 6}}));
    EXPECT_EQ(ReadText(content / "Assets/FPS/Res/HotFix/manifest.json"), "{\"asset_last_update\":7}\n");

    // The upgraded build's first launch: the patch folder still holds set 6.
    Framework::Service::Reset();
    // The content folder was rewritten under the running engine, so the engine and the
    // addressables are both shut down before a new engine starts on it.
    engine_.reset();
    engine::Addressables::Shutdown();
    engine_ = std::make_unique<engine::Engine>(Settings());
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    // The patched copy has version 6 and the build's has 7, so the file in the patch folder is
    // passed over.
    EXPECT_FALSE(Assets().HasPatchUpdate("Assets/FPS/Res/HotFix/Configs/a.json"));
    // The archive has version 6 on both sides, which shows that a tie goes to the build.
    EXPECT_FALSE(Assets().HasPatchLuaUpdate());
    auto a = Framework::Service::LOADER().LoadStringAsync("Assets/FPS/Res/HotFix/Configs/a.json",
                                                          Framework::AssetLoadType::LatestLocal);
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return a.IsCompleted(); }));
    EXPECT_EQ(a.Result(), R"({"a":"build 2"})");
    // The key has no extension and no folder of the build in it; the text comes from
    // resources/Lua/start.txt.
    auto start = Framework::Service::LOADER().LoadStringAsync("Lua/start");
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return start.IsCompleted(); }));
    EXPECT_EQ(start.Result(), "print('built in')");
}

// With no server, or a version file that cannot be had, the flow goes on with the installed
// set, but the log and the outcome say the check failed.
TEST_F(HotUpdate, AFailedVersionCheckSaysSoAndRunsTheInstalledSet) {
    // `reason` is only a fragment to look for in the error, not its whole text.
    struct Case {
        const char* name;
        std::function<void(vantage::tooling::StaticServer&)> arrange;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"no server", [](auto& s) { s.Stop(); }, "Could"},
        {"a 500", [](auto& s) { s.AddFault({FaultKind::Status, "/0.0.3/manifest.json", 500, 0, -1}); }, "HTTP/1.1 500"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new server, data folder and engine. The test framework makes the first
        // SetUp and the last TearDown, so calling them in this order keeps the pairs matched.
        TearDown();
        SetUp();
        // Must follow SetUp, which creates the server that the fault is put on.
        c.arrange(*http);
        vtest::LogRecorder log;
        RunUpdate();
        const auto& status = Assets().updateStatus();
        // A failed check is not a failed update: the run completes, and the failure shows only in
        // `versionCheckError` and the log.
        EXPECT_EQ(status.outcome, UpdateOutcome::Completed);
        EXPECT_NE(status.versionCheckError.find(c.reason), std::string::npos) << status.versionCheckError;
        EXPECT_EQ(progress, std::vector<float>{1.0f});
        EXPECT_TRUE(log.Has(">>> CheckUpdate >> No Version Info.", engine::LogType::Log));
        EXPECT_TRUE(log.Has("update check failed: " + status.versionCheckError + ", running the installed set",
                            engine::LogType::Warning));
        auto outcome = OutcomeLines(log);
        ASSERT_EQ(outcome.size(), 1u);
        EXPECT_EQ(outcome[0], "AssetService, update completed: nothing to download; update check failed: " +
                                  status.versionCheckError + ", running the installed set");
        // The summary is the closing log line without its prefix, so the two cannot drift apart
        // unnoticed.
        EXPECT_EQ(status.Summary(), outcome[0].substr(std::string("AssetService, update ").size()));
    }
}

// The request host destroyed mid-download (a quit, a scene teardown): the awaiting update ends
// with the cancelled reason instead of waiting forever, and nothing is saved.
TEST_F(HotUpdate, DestroyingTheRequestHostMidDownloadEndsTheRunAsCancelled) {
    struct Case {
        const char* name;
        const char* stalled;
    };
    for (const Case& c : {Case{"asset list", "/0.0.3/asset-version.json"}, Case{"archive", "/0.0.3/assets/Lua.zip"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        engine_->wallClock = true;  // keeps the stalled transfer in flight across frames
        http->AddFault({FaultKind::Stall, c.stalled, 0, vantage::tooling::kStallUntilStopped, -1});
        auto init = Assets().Initialize();
        ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return init.IsCompleted(); }));
        vtest::LogRecorder log;
        auto check = Assets().CheckUpdate([this](float p) { progress.push_back(p); });
        ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return http->RequestCount(c.stalled) > 0; }));
        Frames(2);
        engine::Object::DestroyImmediate(Util::Web::HttpMgr::INSTANCE->gameObject());
        ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return Assets().updateStatus().finished(); }, 2));
        Frames(2);
        EXPECT_TRUE(check.IsCompleted());
        EXPECT_EQ(Assets().updateStatus().reason, UpdateGiveUpReason::Cancelled);
        EXPECT_TRUE(Snapshot(Patch()).empty());
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(OutcomeLines(log).size(), 1u);
        EXPECT_EQ(engine::WebRequest::LiveTransferCount(), 0);
    }
}

// The services reset while an update waits on the asset list: the update's tasks end at their
// next await with TaskCancelled and never touch the freed service (AddressSanitizer checks).
TEST_F(HotUpdate, ResettingTheServicesMidDownloadEndsTheUpdateWithoutTouchingThem) {
    engine_->wallClock = true;
    const char* stalled = "/0.0.3/asset-version.json";
    http->AddFault({FaultKind::Stall, stalled, 0, vantage::tooling::kStallUntilStopped, -1});
    auto init = Assets().Initialize();
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return init.IsCompleted(); }));
    auto check = Assets().CheckUpdate([](float) {});
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return http->RequestCount(stalled) > 0; }));
    Framework::Service::Reset();
    engine::Object::DestroyImmediate(Util::Web::HttpMgr::INSTANCE->gameObject());
    Frames(3);
    ASSERT_TRUE(check.IsCompleted());
    EXPECT_THROW(check.Result(), engine::TaskCancelled);
    EXPECT_FALSE(Assets().updateStatus().finished());  // the new service heard nothing
    EXPECT_TRUE(Snapshot(Patch()).empty());
    EXPECT_EQ(engine::WebRequest::LiveTransferCount(), 0);
}

TEST_F(HotUpdate, SameStampRequestsNoListAndReportsOne) {
    // Replaces the served set of stamp 6 by one with the packaged game's own stamp, 5.
    Pack(5);
    vtest::LogRecorder log;
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    EXPECT_TRUE(log.Has(">>> CheckUpdate >> No Version Info.", engine::LogType::Log));
    // The stamps alone decide: b.json and the archive are served and not packaged, yet the list
    // that would show it is never requested.
    EXPECT_EQ(http->RequestCount("/0.0.3/asset-version.json"), 0);
    EXPECT_EQ(progress, std::vector<float>{1.0f});
    EXPECT_TRUE(Snapshot(Patch()).empty());
}

TEST_F(HotUpdate, AFileFailingTwiceThenSucceedingIsSavedWithTheBatch) {
    // Answers the first two requests with 503, so the third succeeds and the count below is 3.
    http->AddFault({FaultKind::Status, "/0.0.3/Assets/FPS/Res/HotFix/Configs/b.json", 503, 0, 2});
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed) << Assets().updateStatus().detail;
    EXPECT_EQ(http->RequestCount("/0.0.3/Assets/FPS/Res/HotFix/Configs/b.json"), 3);
    EXPECT_EQ(progress.back(), 1.0f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].size(), 3u);
    // The retried file is expected at the end of the batch, after the two that arrived at the
    // first attempt.
    EXPECT_EQ(events[0].back(), "Assets/FPS/Res/HotFix/Configs/b.json");
}

// Edits the served asset list's items and signs it again with `key`, so that only the edit is
// wrong.
void Resign(const std::filesystem::path& work, const std::function<void(nlohmann::ordered_json& items)>& edit,
            const std::string& key = "asset") {
    auto p = work / "server/0.0.3/asset-version.json";
    // The ordered type keeps the members in their served order, so the document written back
    // differs in the edit and the signature, not in its arrangement.
    auto j = nlohmann::ordered_json::parse(ReadText(p));
    edit(j["items"]);
    std::vector<Framework::AssetItemConfig> items;
    // A missing digest is read as an empty one, so a list can still be signed after an edit has
    // erased it; path and version must be there.
    for (auto& i : j["items"]) items.push_back({i["path"], i["version"], i.value("digest", "")});
    // Signed after the edit, and over the canonical text of the items, not the bytes of the file,
    // so the spacing of the JSON written below does not matter.
    j["signature"] = engine::Base64Encode(
        engine::Ed25519::Sign(ReadText(work / "keys" / (key + ".key")), Framework::CanonicalItemsText(items)));
    WriteText(p, j.dump());
}

// A signed list that also names `path`.
auto NamingPath(const char* path) {
    // The lambda keeps the pointer and not the text, so `path` must outlive it, as the string
    // literals passed below do.
    return [path](const std::filesystem::path& w, auto&) {
        // The list is signed again with the right key, so a refusal can only come from the path.
        Resign(w, [path](nlohmann::ordered_json& items) { items.push_back({{"path", path}, {"version", 9}, {"digest", ""}}); });
    };
}

struct GiveUpCase {
    const char* name;
    std::function<void(const std::filesystem::path& work, vantage::tooling::StaticServer&)> arrange;
    UpdateGiveUpReason reason;
    bool remoteCached;
    const char* timeout = "";  // the asset-timeout setting, for the case that tests it
};

const std::vector<GiveUpCase>& GiveUpCases();

class HotUpdateGiveUp : public HotUpdate, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        assetTimeout = GiveUpCases()[GetParam()].timeout;
        HotUpdate::SetUp();
    }
};

// The served request path of the configuration document the faults hit.
constexpr const char* kServedB = "/0.0.3/Assets/FPS/Res/HotFix/Configs/b.json";

const std::vector<GiveUpCase>& GiveUpCases() {
    static const std::vector<GiveUpCase> cases = {
        {"failing three times",
         [](const std::filesystem::path&, auto& s) { s.AddFault({FaultKind::Status, kServedB, 500, 0, 3}); },
         UpdateGiveUpReason::RetriesExhausted, true},
        // The stalled document never answers, so each of its attempts ends on the timeout
        // however slow the machine; the other requests of the case have the same second.
        {"stall past the timeout",
         [](const std::filesystem::path&, auto& s) {
             s.AddFault({FaultKind::Stall, kServedB, 0, vantage::tooling::kStallUntilStopped, -1});
         },
         UpdateGiveUpReason::RetriesExhausted, true, "1"},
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
    WriteText(Patch() / "Assets/FPS/Res/HotFix/Configs/old.json", "old");
    WriteText(Patch() / "assets/Lua/start.txt", "old start");
    WriteText(Patch() / "asset-version.json",
              R"([{"path":"Assets/FPS/Res/HotFix/Configs/old.json","version":1},{"path":"assets/Lua.zip","version":0}])");
    // Taken before the fault is arranged, so the comparison below covers the whole run.
    auto before = Snapshot(Patch());
    c.arrange(work, *http);
    vtest::LogRecorder log;
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().outcome, UpdateOutcome::GaveUp);
    auto outcome = OutcomeLines(log);
    // Asserted before outcome[0] is read, and proof that a run which gives up also closes only
    // once.
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_TRUE(outcome[0].starts_with(std::string("AssetService, update gave up (") +
                                       Framework::ToString(Assets().updateStatus().reason) + "): "))
        << outcome[0];
    EXPECT_EQ(Assets().updateStatus().reason, c.reason) << Framework::ToString(Assets().updateStatus().reason);
    // Compares paths and contents, so a leftover temporary file fails it just as a changed asset
    // does.
    EXPECT_EQ(Snapshot(Patch()), before);
    EXPECT_TRUE(events.empty());
    // Progress must stay short of its end when nothing was saved, even if some of the files did
    // arrive.
    for (float p : progress) EXPECT_LT(p, 0.995f);
    EXPECT_EQ(std::filesystem::exists(dataDir / "remote/asset-version.json"), c.remoteCached);
    if (c.remoteCached) {
        // The same items are pending again at the next launch.
        Framework::Service::Reset();
        auto init = Assets().Initialize();
        ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return init.IsCompleted(); }));
        // The packaged a.json is at version 0, b.json is not installed, and the archive in the old
        // patch list is at version 0, so all three are behind the cached list.
        EXPECT_EQ(Assets().patchingAssets.size(), 3u);
    }
}

// Range leaves out its end, so the size gives the indices from 0 to the last case.
INSTANTIATE_TEST_SUITE_P(Faults, HotUpdateGiveUp, ::testing::Range(0, static_cast<int>(GiveUpCases().size())));

TEST_F(HotUpdate, WrongArchivePasswordGivesUpAndKeepsTheOldSet) {
    // The server's archive was packed with a password other than the build's.
    Pack(7, "xyz_000000");
    WriteText(Patch() / "assets/Lua/start.txt", "old start");
    auto before = Snapshot(Patch());
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().reason, UpdateGiveUpReason::UnpackFailed);
    // The two configs have nothing wrong with them, yet they are not saved either: the batch goes
    // in whole or not at all.
    EXPECT_EQ(Snapshot(Patch()), before);
    EXPECT_TRUE(events.empty());
}

// The list is cached while the downloads run; the save waits for it, so a list that cannot be
// cached (here the remote folder's place is taken by a file) saves nothing.
TEST_F(HotUpdate, AListThatCannotBeCachedSavesNothing) {
    WriteText(dataDir / "remote", "not a folder");
    WriteText(Patch() / "assets/Lua/start.txt", "old start");
    auto before = Snapshot(Patch());
    vtest::LogRecorder log;
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().outcome, UpdateOutcome::GaveUp);
    EXPECT_EQ(Assets().updateStatus().reason, UpdateGiveUpReason::SaveFailed);
    EXPECT_TRUE(log.Contains("AssetService, cannot cache the asset list: "));
    EXPECT_EQ(Snapshot(Patch()), before);
    EXPECT_TRUE(events.empty());
    ASSERT_FALSE(progress.empty());
    EXPECT_LT(progress.back(), 0.995f);
}

TEST_F(HotUpdate, ANewArchiveReplacesThePreviousUnpackedSet) {
    // The served archive has no such file, so unpacking over the old folder would leave it there;
    // the folder has to be replaced.
    WriteText(Patch() / "assets/Lua/stale.txt", "from an older archive");
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    EXPECT_FALSE(std::filesystem::exists(Patch() / "assets/Lua/stale.txt"));
    EXPECT_TRUE(std::filesystem::exists(Patch() / "assets/Lua/start.txt"));
}

TEST_F(HotUpdate, ItemsWithoutAPathAreSkippedWithAWarning) {
    // Signed with the right key, so that the item reaches the path check.
    Resign(work, [](nlohmann::ordered_json& items) { items.push_back({{"path", ""}, {"version", 9}, {"digest", ""}}); });
    vtest::LogRecorder log;
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed);
    // Only the item without a path is left out and the other three stay, whereas a path that
    // leaves the folder makes the whole list invalid.
    EXPECT_EQ(Assets().remoteVersions.size(), 3u);
    EXPECT_TRUE(log.Has("AssetService, asset list item skipped: the path \"\" names no asset", engine::LogType::Warning));
}

TEST_F(HotUpdate, DownloadAssetSavesOneVerifiedAsset) {
    RunUpdate();
    Framework::Service::Reset();
    // The cached list is not refreshed after this, so its digest still belongs to the text
    // {"b":1}.
    WriteText(assetsIn / "Assets/FPS/Res/HotFix/Configs/b.json", R"({"b":2})");
    Pack(7);
    // No update check follows, because it would fetch the new list and the digests would match
    // again.
    auto init = Assets().Initialize();
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return init.IsCompleted(); }));
    // The cached list still names version 1 with its digest; the server now serves other bytes.
    auto bad = Assets().DownloadAsset("Assets/FPS/Res/HotFix/Configs/b.json");
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return bad.IsCompleted(); }));
    EXPECT_FALSE(bad.Result());
    // A refused download must leave the installed file as it was.
    EXPECT_EQ(ReadText(Patch() / "Assets/FPS/Res/HotFix/Configs/b.json"), R"({"b":1})");
    // A path that the list does not name ends in false as well, not in an exception from Result().
    auto missing = Assets().DownloadAsset("Assets/FPS/Res/HotFix/Configs/none.json");
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return missing.IsCompleted(); }));
    EXPECT_FALSE(missing.Result());
}

}  // namespace
