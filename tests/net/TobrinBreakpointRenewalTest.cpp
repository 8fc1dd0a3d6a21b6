// The download panel from its content template: its captions, label and log lines, one
// transfer per file, and a finished file that always equals the served one; against the static
// server with its faults, hand-written answers and nginx.
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/resources/Resources.h"
#include "net/NetModule.h"
#include "net/TobrinBreakpointRenewal.h"
#include "net/tooling/StaticServer.h"
#include "support/NginxServer.h"
#include "web/ScriptedServer.h"
#include "web/TransferFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::RangeTransferStatus;
using Util::Web::TobrinBreakpointRenewal;
using vantage::tooling::FaultKind;
using vantage::tooling::FaultRule;
using vtest::Pattern;
using vtest::ReadText;
using vtest::WriteText;

// The second text ends with the first, so expecting one of each for a single transfer works only
// because LogRecorder::Count does not match by substring.
constexpr const char* kComplete = "下载完成";
constexpr const char* kNotComplete = "还没下载完成";

// Fixture for the panel tests: a static server over the served folder offers file.bin, and Place()
// builds a panel that downloads it to the target path. The member `served` holds the expected
// bytes, so a test that needs other content reassigns it and calls Serve() again before it starts
// a transfer.
class PanelTest : public vtest::TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        RegisterNetModule();
        served = Pattern(1000);
        Serve(served);
        server = std::make_unique<vantage::tooling::StaticServer>(root);
        server->Start();
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: pooled client connections go while their
        // server still exists, then the server, then the base fixture that owns the served folder.
        engine::WebRequest::DropIdleConnections();
        server.reset();
        TransferTest::TearDown();
    }

    // The panel as its template places it, pointed at `url` and the test's target, started.
    TobrinBreakpointRenewal* Place(const std::string& url) {
        auto* prefab = engine::Resources::Load<engine::GameObject>("Prefabs/TobrinBreakpointRenewal");
        EXPECT_TRUE(prefab);
        auto* panel = engine::Instantiate(prefab)->GetComponent<TobrinBreakpointRenewal>();
        // Both fields are set between Instantiate and the first frame, so whatever the panel does
        // when it starts already sees the test's address and file. Calling Place twice gives two
        // independent panels, which OneTransferPerFile uses.
        panel->Url = url;
        panel->FilePath = target.string();
        Frames(1);
        return panel;
    }
    std::string Url() const { return server->BaseUrl() + "file.bin"; }
    // Presses start and steps until the panel's transfer has ended.
    const engine::RangeTransferResult& Download(TobrinBreakpointRenewal& panel) {
        panel.startButton()->Press();
        return WaitForEnd(panel);
    }
    const engine::RangeTransferResult& WaitForEnd(TobrinBreakpointRenewal& panel) {
        // Both conditions are needed: a result alone could be left from an earlier press, and "not
        // downloading" alone is also true of a panel that has not begun.
        EXPECT_TRUE(vtest::StepUntil(*engine_, [&] { return panel.lastResult() && !panel.isDownloading(); }));
        return *panel.lastResult();
    }
    static std::string Label(const TobrinBreakpointRenewal& p) { return p.SliderValue->text; }
    static std::string Caption(const TobrinBreakpointRenewal& p) {
        return p.pauseButton()->gameObject()->GetComponentInChildren<engine::Text>()->text;
    }

    std::string served;
    std::unique_ptr<vantage::tooling::StaticServer> server;
};

TEST_F(PanelTest, StartUpFindsTheNamedButtonsAndShowsZero) {
    auto* panel = Place(Url());
    ASSERT_TRUE(panel->startButton());
    ASSERT_TRUE(panel->pauseButton());
    EXPECT_EQ(panel->startButton()->gameObject()->name(), "Start Button");
    EXPECT_EQ(panel->pauseButton()->gameObject()->name(), "Pause Button");
    // The start value has one decimal, "0.0%", while a finished download shows "100%" without one;
    // the label checks below depend on this difference.
    EXPECT_EQ(Label(*panel), "0.0%");
    EXPECT_EQ(panel->ProgressBar->value(), 0.0f);
    // The caption names what the next press will do, so an idle panel that is not stopped offers
    // to pause.
    EXPECT_EQ(Caption(*panel), "暂停下载");
    EXPECT_FALSE(panel->isDownloading());
}

TEST_F(PanelTest, APartialFileIsCompletedWithOneRangeRequestForTheRest) {
    // 400 of the 1000 bytes are already on disk, so just the last 600 have to travel.
    WriteText(target, served.substr(0, 400));
    vtest::ScriptedServer scripted([&](const std::string& head) {
        // The HEAD request is how the panel learns the total size; the other request gets the 206
        // with the tail, whatever range it asked for, which is why the range itself is checked
        // below.
        if (head.rfind("HEAD ", 0) == 0) return std::string("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        return vtest::ScriptedServer::Reply("206 Partial Content",
                                            {"Content-Range: bytes 400-999/1000", "Content-Length: 600"},
                                            served.substr(400));
    });
    vtest::LogRecorder log;
    auto* panel = Place(scripted.Url("MP4/test.mp4"));
    auto& r = Download(*panel);
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(OnDisk(), served);
    auto requests = scripted.Requests();
    // An assertion that stops the test, because requests[1] is read next. The two requests are the
    // size query and the range request.
    ASSERT_EQ(requests.size(), 2u);
    // The range ends at the total size, 1000, one past the last byte, 999. HTTP lets a server cut
    // such an end back to the last byte, hence the answer's "400-999/1000".
    EXPECT_NE(requests[1].find("\r\nRange: bytes=400-1000\r\n"), std::string::npos) << requests[1];
    EXPECT_EQ(Label(*panel), "100%");
    EXPECT_EQ(panel->ProgressBar->value(), 1.0f);
    EXPECT_EQ(log.Count(kComplete), 1);
    // The "not complete" line belongs to finding a partial file: it appears once here, and not at
    // all when the file is already whole.
    EXPECT_EQ(log.Count(kNotComplete), 1);
    EXPECT_TRUE(log.Contains("holds 400 of 1000 bytes"));
}

TEST_F(PanelTest, ACompleteFileIsNotFetchedAgainAndDoesNotCallBack) {
    WriteText(target, served);
    vtest::LogRecorder log;
    auto* panel = Place(Url());
    auto& r = Download(*panel);
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    // A file that was whole before the press is told apart by wasComplete alone. The status is
    // Completed as usual, but there is no completion line and the label keeps its start value
    // instead of going to 100%.
    EXPECT_TRUE(r.wasComplete);
    EXPECT_EQ(server->RequestCount("/file.bin"), 1);  // the size request alone
    EXPECT_EQ(log.Count(kComplete), 0);
    EXPECT_EQ(log.Count(kNotComplete), 0);
    EXPECT_EQ(Label(*panel), "0.0%");
}

// Each way the server can get in the way; pressing start again (as a player would) always ends
// with the served file and exactly one "下载完成".
TEST_F(PanelTest, EveryRoadEndsWithTheServedFileAndOneCallBack) {
    struct Case {
        const char* name;
        std::string onDisk;
        std::vector<FaultRule> faults;
        int presses;             // presses of the start button until the file is whole
        const char* warning;     // a warning the road must log, if any
    };
    // Where bytes are on disk beforehand, the final comparison shows how they were treated.
    // Without range support the server sends all 1000 bytes, and appending them to the 400 present
    // would give 1400; the longer file has 1004 bytes and must be replaced, not kept. The dropped
    // connection and the 503 make the first press fail, and the second finishes the job.
    const Case cases[] = {
        {"fresh", "", {}, 1, nullptr},
        {"server without ranges", served.substr(0, 400), {{FaultKind::NoRange, "/file.bin", 0, 0, 1}}, 1,
         "instead of the missing part"},
        {"longer local file", served + "tail", {}, 1, "more than the server's 1000; fetching it again from zero"},
        {"connection dropped mid-body", "", {{FaultKind::Drop, "/file.bin", 0, 0, 1}}, 2, nullptr},
        {"server error, then well", served.substr(0, 10), {{FaultKind::Status, "/file.bin", 503, 0, 1}}, 2, nullptr},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so the target, its transfer record and the server's faults
        // are cleared first; a leftover of one case would otherwise change the starting point of
        // the next.
        fs::remove(target);
        fs::remove(Record());
        if (!c.onDisk.empty()) WriteText(target, c.onDisk);
        server->ClearFaults();
        for (const auto& f : c.faults) server->AddFault(f);
        // A fresh recorder for each case, so the single completion line expected below covers all
        // presses of this case and none of the previous ones.
        vtest::LogRecorder log;
        auto* panel = Place(Url());
        for (int press = 1; press <= c.presses; ++press) {
            auto& r = Download(*panel);
            // Presses before the last must fail, log their own error and not report completion.
            // With presses = 2, press 1 takes this branch and press 2 the other; with presses = 1
            // this branch is not reached.
            if (press < c.presses) {
                EXPECT_EQ(r.status, RangeTransferStatus::Failed) << c.name;
                EXPECT_TRUE(log.Contains(r.error)) << c.name << ": the failure is logged";
                EXPECT_EQ(log.Count(kComplete), 0) << c.name;
            } else {
                EXPECT_EQ(r.status, RangeTransferStatus::Completed) << c.name << ": " << r.error;
            }
        }
        EXPECT_EQ(OnDisk(), served) << c.name;
        EXPECT_EQ(log.Count(kComplete), 1) << c.name;
        EXPECT_EQ(Label(*panel), "100%") << c.name;
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning)) << c.name;
        }
        // Destroyed at once, so the next case starts without this panel still tied to the same
        // file.
        engine::Object::DestroyImmediate(panel->gameObject());
    }
}

TEST_F(PanelTest, AChecksumMismatchDeletesTheFileAndNeverCallsBack) {
    vtest::LogRecorder log;
    auto* panel = Place(Url());
    // The hash of a different text: all the bytes arrive as served, and it is the check after the
    // transfer that fails.
    panel->Sha256 = engine::Sha256Hex("something else");
    auto& bad = Download(*panel);
    EXPECT_EQ(bad.status, RangeTransferStatus::Failed);
    EXPECT_NE(bad.error.find("SHA-256 mismatch"), std::string::npos) << bad.error;
    EXPECT_TRUE(log.Has(bad.error, LogType::Error));
    // Deleting the file matters for the next press: 1000 wrong bytes left on disk would have the
    // served length and could pass for a complete file.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(log.Count(kComplete), 0);

    // The same panel is used again, so the hash has to be read at each start. The one completion
    // line at the end also proves a new download, since a file found complete does not log it.
    panel->Sha256 = engine::Sha256Hex(served);
    auto& good = Download(*panel);
    EXPECT_EQ(good.status, RangeTransferStatus::Completed) << good.error;
    EXPECT_EQ(OnDisk(), served);
    EXPECT_EQ(log.Count(kComplete), 1);
}

TEST_F(PanelTest, OneTransferPerFile) {
    // The size answer is held back half a second, so the first transfer is still running.
    server->AddFault({FaultKind::Stall, "/file.bin", 0, 0.5, 1});
    vtest::LogRecorder log;
    auto* panel = Place(Url());
    auto* other = Place(Url());  // a second panel on the same file
    panel->startButton()->Press();
    // The second press on the same panel is turned away by the panel itself, with a log line and
    // no effect on the running transfer.
    panel->startButton()->Press();
    EXPECT_TRUE(log.Contains("is being downloaded already; this start was ignored"));
    other->startButton()->Press();
    // No frame has run since the press, so the refusal must be recorded within the press itself.
    // The second panel is not downloading, and it is the shared target path that makes it Busy.
    ASSERT_TRUE(other->lastResult());
    EXPECT_EQ(other->lastResult()->status, RangeTransferStatus::Busy);
    EXPECT_TRUE(log.Contains("a second transfer of " + target.string() + " was ignored"));

    // The first transfer must come through both refused starts undisturbed: whole file, one
    // completion line.
    auto& r = WaitForEnd(*panel);
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(OnDisk(), served);
    EXPECT_EQ(log.Count(kComplete), 1);
}

TEST_F(PanelTest, PauseAndContinueInOneFrameNeverMeetASecondWriter) {
    // The held-back answer keeps the transfer unfinished while both presses happen, with no frame
    // between them.
    server->AddFault({FaultKind::Stall, "/file.bin", 0, 0.5, 1});
    vtest::LogRecorder log;
    auto* panel = Place(Url());
    panel->startButton()->Press();
    panel->pauseButton()->Press();  // pause: takes effect at once
    EXPECT_TRUE(panel->isStop());
    EXPECT_EQ(Caption(*panel), "继续下载");
    EXPECT_TRUE(log.Has("暂停下载", LogType::Log));
    // Already false without a frame having run, so pausing does not wait for the routine to notice
    // the stop flag.
    EXPECT_FALSE(panel->isDownloading());
    panel->pauseButton()->Press();  // continue, before the paused routine has run again
    EXPECT_FALSE(panel->isStop());
    EXPECT_EQ(Caption(*panel), "暂停下载");
    EXPECT_TRUE(log.Has("继续下载", LogType::Log));
    EXPECT_TRUE(panel->isDownloading());

    auto& r = WaitForEnd(*panel);
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    // Both refusal messages, the panel's and the transfer's, contain "was ignored". Their absence
    // shows that the pause had given up the file before the continue asked for it.
    EXPECT_FALSE(log.Contains("was ignored"));
    EXPECT_EQ(OnDisk(), served);
    EXPECT_EQ(log.Count(kComplete), 1);
}

TEST_F(PanelTest, DestroyingThePanelMidwayFreesTheFile) {
    server->AddFault({FaultKind::Stall, "/file.bin", 0, 0.3, 1});
    auto* panel = Place(Url());
    panel->startButton()->Press();
    ASSERT_TRUE(panel->isDownloading());
    // The panel goes while its size request is still unanswered. If its claim on the target path
    // outlived it, the new panel below would be refused as Busy instead of completing.
    engine::Object::DestroyImmediate(panel->gameObject());
    auto again = Place(Url());
    auto& r = Download(*again);
    EXPECT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    EXPECT_EQ(OnDisk(), served);
}

TEST_F(PanelTest, ScriptsDriveThePanel) {
    engine::lua::State state;
    state.Register(engine::lua::BuildRegistry());
    Place(Url());
    // The values are passed as Lua globals because the script below is a raw literal. They are
    // placed between single quotes without escaping, so neither may contain a quote or a
    // backslash.
    state.DoString("url, file = '" + Url() + "', '" + target.string() + "'");
    state.DoString(R"lua(
        panel = GameObject.Find("TobrinBreakpointRenewal(Clone)"):GetComponent("TobrinBreakpointRenewal")
        panel.Url = url
        panel.FilePath = file
        panel:OnClickStartDownload()
        started = panel.isDownloading
        target = panel:TargetFile()
    )lua");
    EXPECT_TRUE(state.Global<bool>("started"));
    EXPECT_EQ(state.Global<std::string>("target"), target.string());
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] {
        // `busy` is a plain copy of the property, so it has to be read from the panel again on
        // each step; `started` in the script above stays as it was at the start.
        state.DoString("busy = panel.isDownloading");
        return !state.Global<bool>("busy");
    }));
    EXPECT_EQ(OnDisk(), served);
}

class PanelSettingsTest : public PanelTest {
protected:
    // Extends the base settings rather than replacing them, so the folders the fixture relies on
    // stay in place.
    engine::EngineSettings Settings() override {
        auto s = PanelTest::Settings();
        s.options["download-url"] = "http://127.0.0.1:1/configured.bin";
        return s;
    }
};

TEST_F(PanelSettingsTest, TheAddressIsASettingAndTheFileLivesInThePersistentDataFolder) {
    // Instantiated here and not through Place(), which would overwrite the two fields under test.
    // Nothing is pressed, so the address is not contacted. With FilePath left as the template has
    // it, TargetFile() falls back to a path under the data folder.
    auto* prefab = engine::Resources::Load<engine::GameObject>("Prefabs/TobrinBreakpointRenewal");
    auto* panel = engine::Instantiate(prefab)->GetComponent<TobrinBreakpointRenewal>();
    EXPECT_EQ(panel->Url, "http://127.0.0.1:1/configured.bin");
    EXPECT_EQ(panel->TargetFile(), dataDir.string() + "/MP4/test.mp4");
}

// A real server: nginx, slowed down after the first 64 KB, paused mid-body and continued from
// its fast location; the continue asks only for what is missing.
TEST_F(PanelTest, PauseThenContinueResumesFromTheBytesWrittenWithNginx) {
    if (!vtest::NginxServer::Installed()) GTEST_SKIP() << "nginx is not installed";
    // Larger than the 65536 bytes sent at full speed, so the throttled part is reached: the other
    // 234464 bytes at 8 KB a second take about 28 seconds, which leaves ample time to pause
    // mid-body.
    served = Pattern(300000, 7);
    Serve(served);
    // Both the alias and the location end in a slash, so /slow/file.bin maps to file.bin in the
    // served folder and the two addresses deliver the same bytes.
    std::string alias = "alias " + root.string() + "/;";
    vtest::NginxServer nginx(root, dataDir / "nginx",
                             "location /slow/ { " + alias + " limit_rate_after 64k; limit_rate 8k; }");
    ASSERT_TRUE(nginx.running()) << nginx.ErrorLog();
    engine_->wallClock = true;  // the bytes show as they land
    vtest::LogRecorder log;
    auto* panel = Place(nginx.BaseUrl() + "slow/file.bin");
    panel->startButton()->Press();
    // transfer() is checked first because there is none until the panel's routine has created it.
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return panel->transfer() && panel->transfer()->length() >= 65536; }));
    std::string label = Label(*panel);
    EXPECT_NE(label, "0.0%");
    panel->pauseButton()->Press();
    // Measured right after the pause without stepping. The later check on `fetched` holds only if
    // nothing more is written to the file from here on.
    const uint64_t paused = fs::file_size(target);
    EXPECT_GE(paused, 65536u);
    EXPECT_LT(paused, served.size());
    EXPECT_EQ(served.compare(0, paused, ReadText(target)), 0) << "the bytes on disk are the served ones";
    // The stop is immediate, but the Paused result is looked at after one more frame, which gives
    // the paused routine its turn to end.
    Frames(1);
    ASSERT_TRUE(panel->lastResult());
    EXPECT_EQ(panel->lastResult()->status, RangeTransferStatus::Paused);

    // The address is changed while paused, so the continue must read Url anew and still accept the
    // bytes that came from the other location.
    panel->Url = nginx.BaseUrl() + "file.bin";
    panel->pauseButton()->Press();  // continue
    auto& r = WaitForEnd(*panel);
    ASSERT_EQ(r.status, RangeTransferStatus::Completed) << r.error;
    // A pause at 70000 bytes, for example, must fetch 230000. Together with code 206 this rules
    // out a full download that merely ends in the right file.
    EXPECT_EQ(r.fetched, served.size() - paused);
    EXPECT_EQ(r.httpCode, 206);
    EXPECT_EQ(engine::Sha256HexOfFile(target), engine::Sha256Hex(served));
    EXPECT_EQ(log.Count(kComplete), 1);
}

}  // namespace
