// A whole update from a real nginx on a loopback port, started and stopped by the test itself.
#include "hotupdate/HotUpdateFixture.h"
#include "support/Nginx.h"

namespace {

using vtest::ReadText;
namespace fs = std::filesystem;

// The fixture overrides the base's port query so that the first request for a port also launches
// the server on the folder being served. Later requests reuse that server, and each test then
// removes served files or runs the update against it.
class Nginx : public vtest::HotUpdateTest {
protected:
    void SetUp() override {
        if (!vtest::Nginx::Installed()) GTEST_SKIP() << "nginx is not installed";
        HotUpdateTest::SetUp();
    }
    void TearDown() override {
        nginx_.reset();
        // A skip in SetUp still runs TearDown, and then the base set-up never ran; http is the
        // guard.
        if (http) HotUpdateTest::TearDown();
    }
    int ServerPort() override {
        if (!nginx_) {
            nginx_ = std::make_unique<vtest::Nginx>(server, work / "nginx");
            // Fatal assertions need a void function, so the result is kept for the test to assert.
            started_ = nginx_->Start();
        }
        return nginx_->port();
    }
    std::unique_ptr<vtest::Nginx> nginx_;
    bool started_ = false;
};

TEST_F(Nginx, AWholeUpdateFromNginx) {
    ASSERT_TRUE(started_) << ReadText(nginx_->errorLog());
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, Framework::UpdateOutcome::Completed) << Assets().updateStatus().detail;
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(ReadText(Patch() / "Assets/FPS/Res/HotFix/Configs/b.json"), R"({"b":1})");
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/start.txt"), "print('new start')");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].size(), 3u);
}

TEST_F(Nginx, AMissingFileOnTheServerGivesUpAfterItsRetries) {
    fs::remove(Served("Assets/FPS/Res/HotFix/Configs/b.json"));
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().reason, Framework::UpdateGiveUpReason::RetriesExhausted);
    // One file that cannot be fetched keeps the whole batch out of the patch folder.
    EXPECT_TRUE(vtest::Snapshot(Patch()).empty());
}

}  // namespace
