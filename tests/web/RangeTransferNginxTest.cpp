// Resumable range transfers from a real nginx on a loopback port: its ranges, its ETags with
// If-Range, a location that ignores ranges and one that slows down after the first 64 KB (the
// same files under other paths). Every completed file must equal the served one.
#include "support/NginxServer.h"
#include "web/TransferFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::RangeTransfer;
using engine::RangeTransferStatus;
using vtest::Pattern;
using vtest::WriteText;

// Runs nginx on the transfer fixture's root folder. The nginx pointer doubles as the sign that
// SetUp got past the installation check, which TearDown relies on.
class NginxTransferTest : public vtest::TransferTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from here, before the base SetUp, so a skipped test has no engine or
        // folder to tear down.
        if (!vtest::NginxServer::Installed()) GTEST_SKIP() << "nginx is not installed";
        TransferTest::SetUp();
        served = Pattern(300000);
        Serve(served);
        std::string alias = "alias " + root.string() + "/;";
        // Both aliases lead to root, so norange/file.bin and slow/file.bin are file.bin itself.
        // The slow one sends 64 KB at full speed and then 4 KB a second: the other 234,464 of
        // 300,000 bytes would need nearly a minute, which leaves ample time to stop midway.
        nginx = std::make_unique<vtest::NginxServer>(
            root, dataDir / "nginx",
            "location /norange/ { " + alias + " max_ranges 0; }\n    location /slow/ { " + alias +
                " limit_rate_after 64k; limit_rate 4k; }");
        ASSERT_TRUE(nginx->running()) << nginx->ErrorLog();
    }
    void TearDown() override {
        if (!nginx) return;
        // nginx stops first, since the base TearDown deletes the folder it serves.
        nginx.reset();
        TransferTest::TearDown();
    }
    std::string Url(const std::string& path = "file.bin") const { return nginx->BaseUrl() + path; }

    std::string served;
    std::unique_ptr<vtest::NginxServer> nginx;
};

TEST_F(NginxTransferTest, FreshAndResumedTransfersGiveTheServedFile) {
    for (size_t prefix : {0u, 1u, 150000u, 299999u, 300000u}) {
        // A completed round leaves a whole file, so the next starts by removing it; with prefix 0
        // none is written and the transfer begins from nothing.
        fs::remove(target);
        if (prefix) WriteText(target, served.substr(0, prefix));
        auto r = Fetch(Url());
        ASSERT_EQ(r.status, RangeTransferStatus::Completed) << prefix << ": " << r.error;
        EXPECT_EQ(r.fetched, served.size() - prefix) << prefix;
        // With all 300,000 bytes on disk there is no range request, so the code is the 200 of the
        // size answer; a shorter prefix ends in a 206.
        EXPECT_EQ(r.httpCode, prefix == served.size() ? 200 : 206) << prefix;
        EXPECT_EQ(engine::Sha256HexOfFile(target), engine::Sha256Hex(served)) << prefix;
    }
}

TEST_F(NginxTransferTest, ALocationWithoutRangesRestartsFromZero) {
    WriteText(target, served.substr(0, 100000));
    auto r = Fetch(Url("norange/file.bin"));
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(r.httpCode, 200);
    EXPECT_EQ(r.fetched, served.size());
    EXPECT_EQ(engine::Sha256HexOfFile(target), engine::Sha256Hex(served));
}

TEST_F(NginxTransferTest, AFileChangedAfterTheSizeRequestComesBackWhole) {
    WriteText(target, served.substr(0, 100000));
    const std::string changed = Pattern(310000, 8);
    auto t = RangeTransfer::Start(Url(), target);
    // Runs between the size answer and the range request, so the tag sent in If-Range belongs to
    // the file just replaced.
    t->onSized = [&](const RangeTransfer&) { Serve(changed); };
    auto r = Run(*t);
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(r.httpCode, 200);  // nginx saw If-Range with the old ETag
    EXPECT_EQ(engine::Sha256HexOfFile(target), engine::Sha256Hex(changed));
}

TEST_F(NginxTransferTest, PauseWritesSyncsAndFreesTheFileAndContinueResumes) {
    engine_->wallClock = true;  // progress shows while the body arrives
    auto t = RangeTransfer::Start(Url("slow/file.bin"), target);
    t->onProgress = [&](const RangeTransfer& x) {
        // Waits for the first bytes, so the pause leaves a partial file and not an empty one.
        if (x.length() > 0) t->Pause();
    };
    auto r = Run(*t);
    ASSERT_EQ(r.status, RangeTransferStatus::Paused) << r.error;
    ASSERT_GT(r.length, 0u);
    ASSERT_LT(r.length, served.size());
    EXPECT_EQ(fs::file_size(target), r.length);
    EXPECT_EQ(vtest::ReadText(target), served.substr(0, r.length));
    EXPECT_TRUE(fs::exists(Record()));

    // The plain path is the same file with the same ETag, so the record written under the slow
    // path still matches and the rest comes at full speed.
    auto resumed = Fetch(Url());
    ASSERT_EQ(resumed.status, RangeTransferStatus::Completed) << resumed.error;
    EXPECT_EQ(resumed.fetched, served.size() - r.length);
    EXPECT_EQ(engine::Sha256HexOfFile(target), engine::Sha256Hex(served));
}

TEST_F(NginxTransferTest, ATransferDestroyedMidwayKeepsWhatArrived) {
    engine_->wallClock = true;
    auto t = RangeTransfer::Start(Url("slow/file.bin"), target);
    // Step returning true also ends the wait, so a transfer that fails early is caught by the next
    // check instead of running into the time limit.
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return t->Step() || t->length() > 0; }));
    ASSERT_FALSE(t->isDone());
    t.reset();
    uint64_t kept = fs::file_size(target);
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(vtest::ReadText(target), served.substr(0, kept));
    // The file is free again, and the next transfer goes on from what is there.
    auto r = Fetch(Url());
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(r.fetched, served.size() - kept);
    EXPECT_EQ(engine::Sha256HexOfFile(target), engine::Sha256Hex(served));
}

TEST_F(NginxTransferTest, AFileChangedBetweenTwoRunsStartsAgain) {
    // A first run paused midway leaves the partial file and the record of nginx's ETag.
    engine_->wallClock = true;
    auto first = RangeTransfer::Start(Url("slow/file.bin"), target);
    first->onProgress = [&](const RangeTransfer& x) {
        if (x.length() > 0) first->Pause();
    };
    auto paused = Run(*first);
    ASSERT_EQ(paused.status, RangeTransferStatus::Paused) << paused.error;
    ASSERT_GT(paused.length, 0u);
    ASSERT_TRUE(fs::exists(Record()));
    // The length stays 300,000, so the size cannot give the change away; nginx builds its ETag
    // from modification time and length, and Serve moves the time.
    const std::string changed = Pattern(300000, 9);
    Serve(changed);
    auto r = Fetch(Url());
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(r.fetched, changed.size());
    EXPECT_EQ(engine::Sha256HexOfFile(target), engine::Sha256Hex(changed));
}

}  // namespace
