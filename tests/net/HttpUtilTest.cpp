// HttpUtil's callback order, log lines and result record, against the static server on loopback.
#include <fstream>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/resources/RuntimeAssets.h"
#include "engine/resources/Texture2D.h"
#include "net/HttpMgr.h"
#include "net/HttpUtil.h"
#include "net/NetModule.h"
#include "net/WebRequestResult.h"
#include "net/tooling/StaticServer.h"
#include "support/EngineFixture.h"
#include "web/WebTestSupport.h"

namespace {

using namespace Util::Web;

// Records every callback in order.
struct Recorder : IWebRequestCallback {
    // One list for all kinds of callback, each entry tagged with its kind, so the order between
    // progress and result can be checked.
    std::vector<std::string> calls;
    void OnSuccess(const std::string& t) override { calls.push_back("text:" + t); }
    void OnSuccess(ByteArray b) override { calls.push_back("bytes:" + std::string(b.begin(), b.end())); }
    // Keeps the code and drops the message; a cancelled request shows up as "fail:0".
    void OnFail(int code, const std::string&) override { calls.push_back("fail:" + std::to_string(code)); }
    void OnProgress(float p) override {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
        // Exactly 1 gets its own tag, so a test can count it. Partial values share one tag,
        // because how many arrive depends on timing.
        calls.push_back(p == 1.0f ? "progress:1" : "progress");
    }
    // True once the latest entry is a text, bytes or fail entry. An empty list or a last entry of
    // "progress:1" still counts as running.
    bool done() const { return !calls.empty() && calls.back().rfind("progress", 0) != 0; }
};

class HttpUtilTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = vtest::MakeTempDir("http-root");
        // The temporary stream closes at the end of the statement, so the three bytes are written
        // before the server starts.
        std::ofstream(root / "a.txt") << "abc";
        std::filesystem::copy_file(std::filesystem::path(VANTAGE_CONTENT_DIR) / "resources/Textures/white.png",
                                   root / "white.png");
        server = std::make_unique<vantage::tooling::StaticServer>(root);
        server->Start();
    }
    // Undoes SetUp in reverse: idle connections to the server go first, then the server, then the
    // folder it serves, and the engine last.
    void TearDown() override {
        engine::WebRequest::DropIdleConnections();
        server.reset();
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
    }
    // Paths are given without a leading slash, unlike the "/a.txt" that the server's own fault and
    // request count use.
    std::string Url(const std::string& p) { return server->BaseUrl() + p; }
    std::filesystem::path root;
    std::unique_ptr<vantage::tooling::StaticServer> server;
};

TEST(HttpUtilBuildUrl, AppendsPairsInOrderWithoutEscaping) {
    // The "?" is part of the address passed in; the pairs are joined with "&" in the order given.
    EXPECT_EQ(HttpUtil::BuildUrl("http://h/x?", Dictionary{{"a", "1"}, {"b", "2"}}), "http://h/x?a=1&b=2");
    EXPECT_EQ(HttpUtil::BuildUrl("http://h/x", Dictionary{}), "http://h/x");
    EXPECT_EQ(HttpUtil::BuildUrl("http://h/x", std::nullopt), "http://h/x");
}

TEST_F(HttpUtilTest, GetReportsProgressThenOneThenSuccessAndLogs) {
    // Has to exist before the request, because the start line is checked as well.
    vtest::LogRecorder log;
    auto rec = std::make_shared<Recorder>();
    HttpUtil::Get(Url("a.txt"), rec, std::nullopt, 30);
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return rec->done(); }));
    // Guards the index below: with fewer than two entries, size() - 2 would wrap around, as the
    // size is unsigned.
    ASSERT_GE(rec->calls.size(), 2u);
    EXPECT_EQ(rec->calls[rec->calls.size() - 2], "progress:1");
    EXPECT_EQ(rec->calls.back(), "text:abc");
    EXPECT_EQ(std::count(rec->calls.begin(), rec->calls.end(), "progress:1"), 1);
    // The start line has two spaces after the arrow and the success line one; both are matched as
    // they stand.
    EXPECT_TRUE(log.Has("HttpUtil =>  Get Start Request url:" + Url("a.txt"), engine::LogType::Log));
    EXPECT_TRUE(log.Has("HttpUtil => Get Request success, url=" + Url("a.txt"), engine::LogType::Log));
}

TEST_F(HttpUtilTest, NotFoundFailsWith404AndTheRecordSaysSo) {
    vtest::LogRecorder log;
    std::vector<int> codes;
    auto result = std::make_shared<WebRequestResult>(
        WebRequestResult::StringAction([](const std::string&) { ADD_FAILURE() << "success on a 404"; }),
        WebRequestResult::FailAction([&](int c, const std::string&) { codes.push_back(c); }));
    HttpUtil::Get(Url("missing"), result, std::nullopt, 30);
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return result->done(); }));
    // Comparing the whole vector checks the count too: a second failure call would make it {404,
    // 404}.
    EXPECT_EQ(codes, std::vector<int>{404});
    EXPECT_FALSE(result->success());
    EXPECT_EQ(result->content(), "");
    EXPECT_EQ(result->httpCode(), 404);
    EXPECT_EQ(result->ToString(), "{Done=True, Success=False, Content=, HttpCode=404, ErrMsg=HTTP/1.1 404 Not Found}");
    EXPECT_TRUE(log.Has("HttpUtil => Get Request fail, url=" + Url("missing") + ", error=HTTP/1.1 404 Not Found",
                        engine::LogType::Warning));
}

TEST_F(HttpUtilTest, GetZipDeliversBytesAndTextToBothDelegates) {
    std::string text, bytes;
    auto result = std::make_shared<WebRequestResult>(
        WebRequestResult::ByteAction([&](const ByteArray& b) { bytes.assign(b.begin(), b.end()); }),
        WebRequestResult::FailAction([](int, const std::string&) {}), WebRequestResult::ProgressAction([](float) {}));
    HttpUtil::GetZip(Url("a.txt"), result, 30);
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return result->done(); }));
    EXPECT_EQ(bytes, "abc");
    // The record keeps the body as text even though only a byte action was given.
    EXPECT_EQ(result->content(), "abc");
    EXPECT_EQ(result->httpCode(), 200);
}

TEST_F(HttpUtilTest, AbsentCallbackIsLegal) {
    HttpUtil::Get(Url("a.txt"), nullptr, std::nullopt, 30);
    // No callback can signal the end here, so the wait is on the number of live transfers.
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return engine::WebRequest::LiveTransferCount() == 0; }));
}

// A request whose host goes away mid-download tells its callback "cancelled", exactly once,
// whichever routine ran it and however far it got; an awaiting task ends with that reason.
TEST_F(HttpUtilTest, AStoppedHostReportsCancelledExactlyOnce) {
    engine_->wallClock = true;  // keeps the stalled transfers in flight across frames
    // Added before the first request, so that all of them are held and none can finish before the
    // host is destroyed.
    server->AddFault({vantage::tooling::FaultKind::Stall, "/a.txt", 0, vantage::tooling::kStallUntilStopped, -1});
    std::vector<std::shared_ptr<Recorder>> recs;
    for (int i = 0; i < 3; ++i) recs.push_back(std::make_shared<Recorder>());
    HttpUtil::Get(Url("a.txt"), recs[0], std::nullopt, 30);
    HttpUtil::GetZip(Url("a.txt"), recs[1], 30);
    HttpUtil::Post(Url("a.txt"), engine::WWWForm{}, recs[2], std::nullopt, 30);
    std::vector<std::string> imageFails;
    HttpUtil::GetImage(Url("a.txt"), [](engine::Texture2D*) { ADD_FAILURE() << "image on a cancel"; },
                       [&](int code, const std::string& m) { imageFails.push_back(std::to_string(code) + ":" + m); });
    // An awaiting task, as the update service's list download awaits its bytes.
    struct Pending {
        bool done = false;
        std::string why;
    };
    // Shared by value between the fail action and the waiting task, so it lives as long as either
    // needs it.
    auto pending = std::make_shared<Pending>();
    auto awaited = std::make_shared<WebRequestResult>(
        WebRequestResult::StringAction([](const std::string&) {}),
        WebRequestResult::FailAction([pending](int, const std::string& m) {
            pending->done = true;
            pending->why = m;
        }));
    HttpUtil::Get(Url("a.txt"), awaited, std::nullopt, 30);
    // The lambda is called at once and captures nothing. A coroutine keeps copies of its
    // parameters in its frame, but captures would stay in the lambda object, which is gone after
    // this statement while the task still waits.
    auto waiter = [](std::shared_ptr<Pending> p) -> engine::Task<std::string> {
        auto finished = [p] { return p->done; };
        co_await engine::WaitUntil(finished);
        co_return p->why;
    }(pending);
    // Every request has reached the server, which holds it: all five are in flight.
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return server->RequestCount("/a.txt") == 5; }));
    // Three recorders, the image request and the awaited one make five.
    EXPECT_EQ(engine::WebRequest::LiveTransferCount(), 5);
    vtest::LogRecorder log;
    engine::Object::Destroy(HttpMgr::INSTANCE->gameObject());
    // Gives the engine frames to carry out the destruction and the waiting task a chance to see
    // that done is set.
    Frames(2);
    EXPECT_EQ(engine::WebRequest::LiveTransferCount(), 0);
    for (auto& rec : recs) {
        ASSERT_FALSE(rec->calls.empty());
        // With the count below, this shows that the cancellation came once and that nothing
        // followed it.
        EXPECT_EQ(rec->calls.back(), "fail:0");
        EXPECT_EQ(std::count(rec->calls.begin(), rec->calls.end(), "fail:0"), 1);
    }
    EXPECT_EQ(imageFails, std::vector<std::string>{"0:cancelled"});
    EXPECT_TRUE(awaited->done());
    EXPECT_EQ(awaited->errMsg(), HttpUtil::CANCELLED);
    // Stops the test here if the task is still waiting, so Result() is read only from a finished
    // one.
    ASSERT_TRUE(waiter.IsCompleted());
    EXPECT_EQ(waiter.Result(), "cancelled");
    EXPECT_TRUE(log.Has("HttpUtil => Request cancelled, url=" + Url("a.txt"), engine::LogType::Warning));
    EXPECT_NE(HttpMgr::instance(), nullptr);  // made anew on the next use
}

TEST_F(HttpUtilTest, GetImageDecodesTheTextureOrReportsWhyNot) {
    // The code is the HTTP status expected with a failure. For a.txt it is 200: the download
    // works, but its text doesn't decode as an image. The row that decodes doesn't use it.
    struct Case {
        std::string path;
        bool decodes;
        int code;
    };
    for (const Case& c : {Case{"white.png", true, 0}, Case{"a.txt", false, 200}, Case{"missing.png", false, 404}}) {
        SCOPED_TRACE(c.path);
        vtest::LogRecorder log;
        engine::Ref<engine::Texture2D> image;
        std::vector<int> fails;
        std::string error;
        HttpUtil::GetImage(
            Url(c.path), [&](engine::Texture2D* t) { image = t; },
            [&](int code, const std::string& e) {
                fails.push_back(code);
                error = e;
            });
        // Either callback ends the wait, so an unexpected outcome reaches the checks below instead
        // of running into the wait's limit.
        ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return image || !fails.empty(); }));
        if (c.decodes) {
            EXPECT_TRUE(fails.empty());
            EXPECT_GT(image->width(), 0);
            EXPECT_EQ(image->name(), "white");
            EXPECT_EQ(image->GetPixel32(0, 0), (engine::Color32{255, 255, 255, 255}));
            // The engine owns it until it is destroyed; then its memory goes at the next collection.
            size_t held = engine::RuntimeAssets::Count();
            // The count was taken just before, so the check is on the difference and other assets
            // held by the engine don't matter.
            engine::Object::DestroyImmediate(image.get());
            engine::RuntimeAssets::Collect();
            EXPECT_EQ(engine::RuntimeAssets::Count(), held - 1);
        } else {
            EXPECT_FALSE(image);
            EXPECT_EQ(fails, std::vector<int>{c.code});
            EXPECT_TRUE(log.Has("GetImage error:" + error, engine::LogType::Warning)) << error;
        }
    }
}

TEST_F(HttpUtilTest, ScriptsRequestWithCallbacks) {
    // Has to come before BuildRegistry(), whose registry is what gives this state HttpUtil.
    engine::lua::AddRegistration("net", &RegisterNetLua);
    engine::lua::State state;
    state.Register(engine::lua::BuildRegistry());
    state.DoString("base = '" + server->BaseUrl() + "'");
    // Nil stands for a callback the script doesn't want. The url and timeout fields are set while
    // the script runs; text, bytes and code arrive later, as the engine steps.
    state.DoString(R"(
        got = {}
        HttpUtil.Get(base .. "a.txt", function(text) got.text = text end, nil)
        HttpUtil.GetZip(base .. "a.txt", function(bytes) got.bytes = bytes end, nil, 5)
        HttpUtil.Get(base .. "missing", nil, function(code, message) got.code = code end, {Accept = "text/plain"})
        got.url = HttpUtil.BuildUrl("http://h/x?", {b = "2", a = "1"})
        got.timeout = HttpUtil.WEB_REQUEST_TIMEOUT
    )");
    // Refers to the script's own table, so fields that callbacks set later are visible through it.
    auto got = state.Global<engine::lua::Table>("got");
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return got.TryGet<int>("code") && got.TryGet<std::string>("bytes"); }));
    // The three requests may finish in any order, so text needs its own wait after code and bytes.
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return got.TryGet<std::string>("text").has_value(); }));
    EXPECT_EQ(got.Get<std::string>("text"), "abc");
    EXPECT_EQ(got.Get<std::string>("bytes"), "abc");
    EXPECT_EQ(got.Get<int>("code"), 404);
    EXPECT_EQ(got.Get<std::string>("url"), "http://h/x?a=1&b=2");  // a Lua table's pairs go in key order
    EXPECT_EQ(got.Get<int>("timeout"), 30);
}

}  // namespace
