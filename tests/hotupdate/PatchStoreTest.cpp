// The journalled batch save: a kill at any step leaves the old set or the new one once the next
// launch has recovered, and a full disk loses nothing.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "assets/PatchStore.h"
#include "hotupdate/HotUpdateFixture.h"

namespace {

using Framework::PatchStore;
using vtest::Snapshot;
using vtest::WriteText;
namespace fs = std::filesystem;

class PatchStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = vtest::MakeTempDir("patchstore");
        WriteText(dir / "a.json", "old a");
        WriteText(dir / "assets/Lua/start.txt", "old start");
        WriteText(dir / "assets/Lua/gone.txt", "only in the old archive");
        WriteText(dir / "asset-version.json", "old list");
        oldSet = Snapshot(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void SaveNewSet() {
        PatchStore store(dir);
        store.Begin();
        store.StageFile("a.json", "new a");
        store.StageFile("Assets/FPS/Res/HotFix/Configs/b.json", "new b");
        auto lua = store.StageFolder("assets/Lua");
        WriteText(lua / "start.txt", "new start");
        store.Commit("new list");
    }
    std::map<std::string, std::string> NewSet() {
        return {{"a.json", "new a"},
                {"Assets/FPS/Res/HotFix/Configs/b.json", "new b"},
                {"assets/Lua/start.txt", "new start"},
                {"asset-version.json", "new list"}};
    }

    fs::path dir;
    std::map<std::string, std::string> oldSet;
};

TEST_F(PatchStoreTest, CommitSwitchesTheWholeBatchIn) {
    SaveNewSet();
    EXPECT_EQ(Snapshot(dir), NewSet());
    EXPECT_EQ(PatchStore(dir).Recover(), PatchStore::Recovery::Nothing);
}

// Recovery renames what the journal names: a journal that names a place outside the patch folder
// (or of another format) is refused before anything moves. The patch folder sits a few levels
// down, so that the places a bad journal names are all inside the test's own folder.
TEST_F(PatchStoreTest, AJournalNamingAPlaceOutsideThePatchFolderIsRefusedAndNothingMoves) {
    fs::path base = vtest::MakeTempDir("patchstore-journal");
    fs::path patch = base / "p1/p2/p3/patch";
    WriteText(patch / "a.json", "old a");
    WriteText(patch / ".staging/new/a.json", "new a");
    WriteText(patch / ".staging/asset-version.json", "new list");
    WriteText(base / "p1/p2/p3/outside.txt", "outside");  // what "../../../outside.txt" reaches
    const std::string bad[] = {
        R"({"version":1,"entries":[{"path":"../../../outside.txt","folder":false}],"list":true})",
        R"({"version":1,"entries":[{"path":"a.json","folder":false},{"path":"../../../outside.txt","folder":false}],"list":true})",
        R"({"version":1,"entries":[{"path":")" + (base / "p1/p2/p3/outside.txt").string() + R"(","folder":false}],"list":true})",
        R"({"version":1,"entries":[{"path":"a\\..\\..\\x","folder":true}],"list":true})",
        R"({"version":1,"entries":[{"path":".staging/new/a.json","folder":false}],"list":true})",
        R"({"version":1,"entries":[{"path":"","folder":false}],"list":true})",
        R"({"version":2,"entries":[{"path":"a.json","folder":false}],"list":true})",
    };
    for (const auto& journal : bad) {
        WriteText(patch / ".journal.json", journal);
        auto before = Snapshot(base);
        try {
            PatchStore(patch).Recover();
            ADD_FAILURE() << "recovered: " << journal;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("recovery refused, nothing changed"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Snapshot(base), before) << journal;
    }
    // The journal exactly as the current build writes it still recovers.
    WriteText(patch / ".journal.json", R"({"version":1,"entries":[{"path":"a.json","folder":false}],"list":true})");
    EXPECT_EQ(PatchStore(patch).Recover(), PatchStore::Recovery::RolledForward);
    EXPECT_EQ(Snapshot(patch), (std::map<std::string, std::string>{{"a.json", "new a"}, {"asset-version.json", "new list"}}));
    EXPECT_EQ(vtest::ReadText(base / "p1/p2/p3/outside.txt"), "outside");
    fs::remove_all(base);
}

// Kills a child process at the n-th occurrence of a step; then recovers as the next launch.
TEST_F(PatchStoreTest, AKillAtAnyStepLeavesTheOldOrTheNewSet) {
    struct Point {
        std::string step;
        int occurrence;
        bool expectNew;
    };
    std::vector<Point> points = {{"staged", 1, false}, {"journal", 1, true}, {"entry", 1, true},
                                 {"entry", 2, true},   {"entry", 3, true},   {"list", 1, true},
                                 {"done", 1, true}};
    for (const auto& point : points) {
        SCOPED_TRACE(point.step + " #" + std::to_string(point.occurrence));
        fs::remove_all(dir);
        for (auto& [path, text] : oldSet) WriteText(dir / path, text);
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            PatchStore::SetStepHook([&](const std::string& step) {
                if (step == point.step && ++seen == point.occurrence) _exit(9);  // no cleanup at all
            });
            SaveNewSet();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 9);
        PatchStore(dir).Recover();
        EXPECT_EQ(Snapshot(dir), point.expectNew ? NewSet() : oldSet);
        EXPECT_FALSE(fs::exists(dir / ".staging"));
        EXPECT_FALSE(fs::exists(dir / ".journal.json"));
    }
}

TEST_F(PatchStoreTest, AFullDiskLosesNothing) {
    // A file-size limit makes writes beyond it fail as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    bool threw = false;
    try {
        PatchStore store(dir);
        store.Begin();
        store.StageFile("a.json", std::string(100000, 'x'));
        store.Commit("new list");
    } catch (const std::runtime_error&) {
        threw = true;
        PatchStore(dir).Recover();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(threw);
    EXPECT_EQ(Snapshot(dir), oldSet);
}

// The same through the update service: its save refuses the batch and keeps the patch list.
class FullDiskSave : public vtest::HotUpdateTest {};

TEST_F(FullDiskSave, SavePatchAssetsGivesUpAndKeepsThePatchLayer) {
    WriteText(Patch() / "Assets/FPS/Res/HotFix/Configs/a.json", "old");
    WriteText(Patch() / "asset-version.json", R"([{"path":"Assets/FPS/Res/HotFix/Configs/a.json","version":1}])");
    auto before = Snapshot(Patch());
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    Framework::AssetItemConfig big{"Assets/FPS/Res/HotFix/Configs/a.json", 2, ""};
    std::vector<Framework::DownloadedAsset> batch;
    batch.push_back({big, Framework::ByteArray(100000, 'x'), ""});
    auto saving = Assets().SavePatchAssets(std::move(batch));
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return saving.IsCompleted(); }));
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saving.Result());
    EXPECT_EQ(Assets().updateStatus().reason, Framework::UpdateGiveUpReason::SaveFailed);
    EXPECT_EQ(Snapshot(Patch()), before);
    EXPECT_TRUE(events.empty());
}

}  // namespace
