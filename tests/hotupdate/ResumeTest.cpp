// An archive whose transfer breaks off keeps what arrived, with the server's validator, in the
// temporary folder and resumes with a range request: in the same run (its retry passes) and in
// the next launch. The archive's digest is checked on the whole as always, and nothing of a
// transfer lands in the patch folder before the save.
#include <random>

#include "assets/StorageService.h"
#include "engine/web/PartialFile.h"
#include "hotupdate/HotUpdateFixture.h"

namespace {

using Framework::UpdateGiveUpReason;
using Framework::UpdateOutcome;
using vantage::tooling::FaultKind;
using vtest::ReadText;
using vtest::Snapshot;
namespace fs = std::filesystem;

constexpr const char* kArchive = "/0.0.3/assets/Lua.zip";

// Bytes that do not compress, so the archive is as large as they are.
std::string Noise(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

class ResumedArchive : public vtest::HotUpdateTest {
protected:
    void SetUp() override {
        HotUpdateTest::SetUp();
        // An archive of some size, so that a broken transfer leaves a real part of it.
        blob = Noise(64 << 10, 1);
        vtest::WriteText(assetsIn / "Lua/blob.bin", blob);
        Pack(7);
    }
    // Where the archive's transfer keeps its bytes, and its validator beside them.
    fs::path PartFile() { return Framework::StorageService::TempPath(Framework::AssetService::GetRemoteUri("assets/Lua.zip")); }
    fs::path Record() { return engine::PartialFile::RecordPath(PartFile()); }
    // The service of the next launch, on the same data folder.
    void NextLaunch() {
        Framework::Service::Reset();
        events.clear();
    }
    // Only the patch folder's own files: no part file, no validator record.
    static bool HoldsTransferFiles(const fs::path& dir) {
        for (const auto& [path, text] : Snapshot(dir))
            if (path.ends_with(".tmp") || path.ends_with(".resume.json")) return true;
        return false;
    }
    // The offset of the first "resumes at" line, or -1.
    static long long ResumedAt(const vtest::LogRecorder& log) {
        for (const auto& l : log.lines) {
            const std::string prefix = "HttpUtil => Get Zip resumes at ";
            if (l.text.starts_with(prefix)) return std::stoll(l.text.substr(prefix.size()));
        }
        return -1;
    }
    std::string blob;
};

TEST_F(ResumedArchive, ARetryAsksOnlyForTheBytesTheBrokenTransferLacked) {
    http->AddFault({FaultKind::Drop, kArchive, 0, 0, 1});
    vtest::LogRecorder log;
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed) << Assets().updateStatus().detail;
    EXPECT_GT(ResumedAt(log), 0);
    EXPECT_FALSE(log.Contains("started again from zero"));
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/blob.bin"), blob);
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/start.txt"), "print('new start')");
    // Used, so gone: the temporary folder keeps no copy of a saved archive.
    EXPECT_FALSE(fs::exists(PartFile()));
    EXPECT_FALSE(fs::exists(Record()));
    EXPECT_FALSE(HoldsTransferFiles(Patch()));
}

// A server that answers the range request with the whole archive (200): the kept bytes are
// dropped first, so nothing is spliced.
TEST_F(ResumedArchive, AServerThatIgnoresRangesSendsTheWholeArchiveAgain) {
    http->AddFault({FaultKind::Drop, kArchive, 0, 0, 1});
    http->AddFault({FaultKind::NoRange, kArchive, 0, 0, -1});
    vtest::LogRecorder log;
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed) << Assets().updateStatus().detail;
    EXPECT_GT(ResumedAt(log), 0);
    EXPECT_TRUE(log.Contains("started again from zero"));
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/blob.bin"), blob);
    EXPECT_FALSE(fs::exists(PartFile()));
}

TEST_F(ResumedArchive, ARunThatGivesUpLeavesThePartInTheTemporaryFolderForTheNextLaunch) {
    http->AddFault({FaultKind::Drop, kArchive, 0, 0, 3});
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().reason, UpdateGiveUpReason::RetriesExhausted);
    ASSERT_TRUE(fs::exists(PartFile()));
    const auto kept = fs::file_size(PartFile());
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, fs::file_size(Served("assets/Lua.zip")));
    EXPECT_EQ(PartFile().parent_path(), dataDir / "Temp");
    EXPECT_NE(ReadText(Record()).find("etag"), std::string::npos) << ReadText(Record());
    EXPECT_TRUE(Snapshot(Patch()).empty()) << "nothing of a run that gave up is in the patch folder";

    NextLaunch();
    vtest::LogRecorder log;
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed) << Assets().updateStatus().detail;
    EXPECT_EQ(ResumedAt(log), static_cast<long long>(kept));
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/blob.bin"), blob);
    EXPECT_FALSE(fs::exists(PartFile()));
    EXPECT_FALSE(HoldsTransferFiles(Patch()));
}

// The validator kept with the part names the archive it belongs to: a newer archive on the
// server is fetched whole, never spliced onto the old bytes.
TEST_F(ResumedArchive, AnArchiveChangedOnTheServerBetweenLaunchesIsFetchedAgainWhole) {
    http->AddFault({FaultKind::Drop, kArchive, 0, 0, 3});
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().reason, UpdateGiveUpReason::RetriesExhausted);
    ASSERT_TRUE(fs::exists(PartFile()));
    http->ClearFaults();
    const std::string newer = Noise(64 << 10, 2);
    vtest::WriteText(assetsIn / "Lua/blob.bin", newer);
    Pack(8);

    NextLaunch();
    vtest::LogRecorder log;
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed) << Assets().updateStatus().detail;
    EXPECT_TRUE(log.Contains("changed on the server")) << "the part's validator no longer matches";
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/blob.bin"), newer);
}

// The digest of the asset list is checked on the whole archive, the resumed bytes and the
// kept ones alike: a part altered on disk is refused, dropped and fetched anew next time.
TEST_F(ResumedArchive, APartAlteredOnDiskFailsTheDigestAndIsFetchedAnew) {
    http->AddFault({FaultKind::Drop, kArchive, 0, 0, 3});
    RunUpdate();
    ASSERT_TRUE(fs::exists(PartFile()));
    http->ClearFaults();
    {
        std::fstream part(PartFile(), std::ios::in | std::ios::out | std::ios::binary);
        part.seekp(100);
        part.put('\x5a');
    }

    NextLaunch();
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().reason, UpdateGiveUpReason::IntegrityCheckFailed);
    EXPECT_TRUE(Snapshot(Patch()).empty());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(fs::exists(PartFile())) << "a refused archive is not kept for resuming";

    NextLaunch();
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, UpdateOutcome::Completed) << Assets().updateStatus().detail;
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/blob.bin"), blob);
}

}  // namespace
