// A whole update from a real nginx on a loopback port, started and stopped by the test itself.
#include <random>

#include "assets/StorageService.h"
#include "engine/core/GameObject.h"
#include "hotupdate/HotUpdateFixture.h"
#include "support/NginxServer.h"

namespace {

using vtest::ReadText;
namespace fs = std::filesystem;

class Nginx : public vtest::HotUpdateTest {
protected:
    void SetUp() override {
        if (!vtest::NginxServer::Installed()) GTEST_SKIP() << "nginx is not installed";
        HotUpdateTest::SetUp();
    }
    void TearDown() override {
        nginx_.reset();
        if (http) HotUpdateTest::TearDown();
    }
    // Directives for nginx's server block.
    virtual std::string NginxExtra() const { return ""; }
    int ServerPort() override {
        if (!nginx_) {
            nginx_ = std::make_unique<vtest::NginxServer>(server, work / "nginx", NginxExtra());
            started_ = nginx_->running();
        }
        return nginx_->port();
    }
    std::unique_ptr<vtest::NginxServer> nginx_;
    bool started_ = false;
};

TEST_F(Nginx, AWholeUpdateFromNginx) {
    ASSERT_TRUE(started_) << nginx_->ErrorLog();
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

// nginx sends an archive's first bytes slowly (a request from byte 0 only), so a launch can end
// mid-transfer; the next launch asks for the rest with Range and If-Range, and nginx answers
// with a 206 of the missing bytes.
class NginxResume : public Nginx {
protected:
    void SetUp() override {
        Nginx::SetUp();
        if (IsSkipped()) return;
        std::mt19937 rng(3);
        blob.resize(256 << 10);
        for (char& c : blob) c = static_cast<char>(rng());
        vtest::WriteText(assetsIn / "Lua/blob.bin", blob);
        Pack(7);
    }
    engine::EngineSettings Settings() override {
        auto s = Nginx::Settings();
        s.options["asset-timeout"] = "5";  // the throttled link pauses between its pieces
        return s;
    }
    std::string NginxExtra() const override {
        return vtest::NginxServer::RangeLog(work / "nginx") +
               " location /0.0.3/assets/ { set $limit_rate 16k; if ($http_range ~ \"^bytes=[1-9]\") { set $limit_rate 0; } }";
    }
    fs::path PartFile() { return Framework::StorageService::TempPath(Framework::AssetService::GetRemoteUri("assets/Lua.zip")); }
    std::string blob;
};

TEST_F(NginxResume, ALaunchEndedMidArchiveIsResumedByTheNextWithRangeAndIfRange) {
    ASSERT_TRUE(started_) << nginx_->ErrorLog();
    engine_->wallClock = true;  // the throttled transfer stays in flight across frames
    auto init = Assets().Initialize();
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return init.IsCompleted(); }));
    auto check = Assets().CheckUpdate([](float) {});
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] {
        std::error_code ec;
        return fs::file_size(PartFile(), ec) > 0 && !ec;
    }));
    // The launch ends here: its request host goes, the transfer with it.
    engine::Object::DestroyImmediate(Util::Web::HttpMgr::INSTANCE->gameObject());
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return Assets().updateStatus().finished(); }));
    EXPECT_EQ(Assets().updateStatus().reason, Framework::UpdateGiveUpReason::Cancelled);
    const auto kept = fs::file_size(PartFile());
    const auto total = fs::file_size(Served("assets/Lua.zip"));
    ASSERT_LT(kept, total);
    EXPECT_TRUE(vtest::Snapshot(Patch()).empty());

    Framework::Service::Reset();
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, Framework::UpdateOutcome::Completed) << Assets().updateStatus().detail;
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/blob.bin"), blob);
    EXPECT_FALSE(fs::exists(PartFile()));
    const std::string resumed = "GET /0.0.3/assets/Lua.zip 206 range=bytes=" + std::to_string(kept) + "-" +
                                std::to_string(total) + " if-range=\"";
    EXPECT_NE(nginx_->AccessLog().find(resumed), std::string::npos) << nginx_->AccessLog();
}

}  // namespace
