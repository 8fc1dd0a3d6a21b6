// Web requests against a real HTTP server on loopback (cpp-httplib on a thread) and file:// URLs.
#include <httplib.h>

#include <fstream>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "net/tooling/StaticServer.h"
#include "support/EngineFixture.h"
#include "web/WebTestSupport.h"

namespace {

using engine::WebRequest;
using engine::WebRequestOutcome;

class WebRequestTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = vtest::MakeTempDir("web-root");
        std::ofstream(root / "hello.txt") << "hello world";
        server = std::make_unique<vantage::tooling::StaticServer>(root);
        server->Start();
    }
    void TearDown() override {
        WebRequest::DropIdleConnections();
        server.reset();
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
        EXPECT_EQ(WebRequest::LiveTransferCount(), 0);
    }
    std::string Url(const std::string& path) { return server->BaseUrl() + path; }
    void Run(WebRequest& r) {
        r.SendWebRequest();
        ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return r.isDone(); }));
    }

    std::filesystem::path root;
    std::unique_ptr<vantage::tooling::StaticServer> server;
};

TEST_F(WebRequestTest, GetDeliversBodyCodeHeadersAndFullProgress) {
    auto r = WebRequest::Get(Url("hello.txt"));
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->downloadProgress(), 0.0f);
    Run(*r);
    EXPECT_EQ(r->result(), WebRequestOutcome::Success);
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hello world");
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->downloadProgress(), 1.0f);
    EXPECT_EQ(r->GetResponseHeader("content-length"), "11");
    EXPECT_EQ(r->GetResponseHeader("Content-Type"), "text/plain; charset=utf-8");
}

TEST_F(WebRequestTest, HeadHasHeadersButNoBody) {
    auto r = WebRequest::Head(Url("hello.txt"));
    Run(*r);
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_TRUE(r->data().empty());
    EXPECT_EQ(r->GetResponseHeader("Content-Length"), "11");
}

TEST_F(WebRequestTest, RangeAnswersPartialContent) {
    auto r = WebRequest::Get(Url("hello.txt"));
    r->SetRequestHeader("Range", "bytes=6-");
    Run(*r);
    EXPECT_EQ(r->responseCode(), 206);
    EXPECT_EQ(r->text(), "world");
    EXPECT_EQ(r->result(), WebRequestOutcome::Success);
}

TEST_F(WebRequestTest, FailuresSetTheRightFlags) {
    struct Case {
        std::string url;
        WebRequestOutcome outcome;
        long code;
    };
    std::vector<Case> cases = {
        {Url("missing.txt"), WebRequestOutcome::ProtocolError, 404},
        {"http://127.0.0.1:1/nothing", WebRequestOutcome::ConnectionError, 0},
        {"file://" + (root / "absent.bin").string(), WebRequestOutcome::ConnectionError, 0},
        {"ftp://127.0.0.1/x", WebRequestOutcome::ConnectionError, 0},  // protocol not allowed
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = WebRequest::Get(c.url);
        Run(*r);
        EXPECT_EQ(r->result(), c.outcome);
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_FALSE(r->error().empty());
        EXPECT_EQ(r->isHttpError(), c.outcome == WebRequestOutcome::ProtocolError);
        EXPECT_EQ(r->isNetworkError(), c.outcome == WebRequestOutcome::ConnectionError);
    }
    auto r = WebRequest::Get(Url("missing.txt"));
    Run(*r);
    EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
}

TEST_F(WebRequestTest, TimeoutEndsAStalledRequestAsNetworkError) {
    server->AddFault({vantage::tooling::FaultKind::Stall, "/hello.txt", 0, 5, -1});
    auto r = WebRequest::Get(Url("hello.txt"));
    r->timeout = 0.3;
    Run(*r);
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
}

TEST_F(WebRequestTest, FileUrlsReadLocalFiles) {
    auto r = WebRequest::Get("file://" + (root / "hello.txt").string());
    Run(*r);
    EXPECT_EQ(r->result(), WebRequestOutcome::Success);
    EXPECT_EQ(r->text(), "hello world");
}

TEST_F(WebRequestTest, PostSendsTheFormAndHeaders) {
    httplib::Server echo;
    echo.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("X-Test") + "|" + req.get_header_value("Content-Type") + "|" +
                            req.body,
                        "text/plain");
    });
    int port = echo.bind_to_any_port("127.0.0.1");
    std::thread t([&] { echo.listen_after_bind(); });
    while (!echo.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::WWWForm form;
    form.AddField("name", "a b&c");
    form.AddField("n", 5);
    auto r = WebRequest::Post("http://127.0.0.1:" + std::to_string(port) + "/echo", form);
    r->SetRequestHeader("X-Test", "yes");
    Run(*r);
    WebRequest::DropIdleConnections();
    echo.stop();
    t.join();
    EXPECT_EQ(r->text(), "yes|application/x-www-form-urlencoded|name=a+b%26c&n=5");
}

TEST_F(WebRequestTest, HeadersWithLineBreaksAreRefused) {
    auto r = WebRequest::Get(Url("hello.txt"));
    EXPECT_THROW(r->SetRequestHeader("X-Evil", "a\r\nHost: other"), std::invalid_argument);
    EXPECT_THROW(r->SetRequestHeader("X:Evil", "a"), std::invalid_argument);
}

TEST_F(WebRequestTest, AbortEndsTheRequestAtOnce) {
    server->AddFault({vantage::tooling::FaultKind::Stall, "/hello.txt", 0, 5, -1});
    auto r = WebRequest::Get(Url("hello.txt"));
    r->SendWebRequest();
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "Request aborted");
}

// A routine that owns a request and is stopped mid-flight (its object destroyed) releases it.
struct Host : engine::Behaviour {
    bool finished = false;
    engine::Routine Fetch(std::string url) {
        auto r = WebRequest::Get(url);
        co_await r->SendWebRequest();
        finished = true;
    }
};

TEST_F(WebRequestTest, RoutineStoppedEarlyReleasesItsRequest) {
    server->AddFault({vantage::tooling::FaultKind::Stall, "/hello.txt", 0, 5, -1});
    auto* go = engine::GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    host->StartCoroutine(host->Fetch(Url("hello.txt")));
    Frames(3);
    EXPECT_EQ(WebRequest::LiveTransferCount(), 1);
    engine::Object::Destroy(go);
    Frames(2);
    EXPECT_EQ(WebRequest::LiveTransferCount(), 0);
}

TEST_F(WebRequestTest, AwaitingInATaskResumesOnCompletion) {
    auto* go = engine::GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    host->StartCoroutine(host->Fetch(Url("hello.txt")));
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return host->finished; }));
}

}  // namespace
