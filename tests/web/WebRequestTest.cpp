// Web requests against a real HTTP server on loopback (cpp-httplib on a thread) and file:// URLs.
#include <httplib.h>

#include <fstream>
#include <set>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/io/Digest.h"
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
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the server starts. Tests rely on its exact 11 bytes, for the content length and for the
        // range from offset 6.
        std::ofstream(root / "hello.txt") << "hello world";
        server = std::make_unique<vantage::tooling::StaticServer>(root);
        server->Start();
    }
    void TearDown() override {
        // The order matters: idle client connections go before the server they lead to, and the
        // folder goes after the server that reads it. The live count comes last, once the engine
        // is down, so a transfer that is still held fails the test.
        WebRequest::DropIdleConnections();
        server.reset();
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
        EXPECT_EQ(WebRequest::LiveTransferCount(), 0);
    }
    std::string Url(const std::string& path) { return server->BaseUrl() + path; }
    // Sends the request and steps frames until it is done, for at most the 10 seconds StepUntil
    // allows by default. A failed ASSERT returns from this helper alone, so the calling test still
    // runs its own checks.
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
    // Header lookup ignores case: this name is written in lower case here and as Content-Length in
    // the HEAD test, and both find the value.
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
    // Offset 6 is the "w" of "hello world", so the open-ended range yields the last five bytes. A
    // 206 counts as Success just as a 200 does.
    r->SetRequestHeader("Range", "bytes=6-");
    Run(*r);
    EXPECT_EQ(r->responseCode(), 206);
    EXPECT_EQ(r->text(), "world");
    EXPECT_EQ(r->result(), WebRequestOutcome::Success);
}

TEST_F(WebRequestTest, ASinkReceivesTheBodyPieceByPieceWithItsAnswer) {
    std::string big(3u << 20, 'x');
    // The values repeat every 251 bytes, and 1000 is not a multiple of 251, so a body sent from
    // the wrong start shows. Byte 1000 is 229 (131000 % 251), while byte 0 is 0.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
    std::ofstream(root / "big.bin", std::ios::binary) << big;
    struct Seen {
        std::string body;
        std::vector<long> codes;
        std::string range;
        int pieces = 0;
    };
    auto seen = std::make_shared<Seen>();  // the worker's until the request is done
    auto r = WebRequest::Get(Url("big.bin"));
    r->SetRequestHeader("Range", "bytes=1000-");
    // The status and headers come with every piece, so the sink can judge the answer before it
    // keeps any bytes. The map is an ordinary case-sensitive one, and the header is found under
    // its lower-case name. Returning true lets the transfer go on.
    r->SetBodySink([seen](long code, const std::map<std::string, std::string>& headers, std::span<const uint8_t> bytes) {
        seen->codes.push_back(code);
        seen->range = headers.count("content-range") ? headers.at("content-range") : "";
        seen->body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ++seen->pieces;
        return true;
    });
    Run(*r);
    EXPECT_EQ(r->result(), WebRequestOutcome::Success);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of about 3 MB.
    EXPECT_TRUE(seen->body == big.substr(1000));
    EXPECT_GT(seen->pieces, 1);
    EXPECT_EQ(seen->codes.front(), 206);
    // For 3 << 20 = 3145728 bytes this is "bytes 1000-3145727/3145728": the end offset is
    // inclusive, hence the minus one.
    EXPECT_EQ(seen->range, "bytes 1000-" + std::to_string(big.size() - 1) + "/" + std::to_string(big.size()));
    // Bytes handed to a sink still count as downloaded, but the request keeps no copy, so data()
    // stays empty.
    EXPECT_EQ(r->downloadedBytes(), big.size() - 1000);
    EXPECT_TRUE(r->data().empty());
}

TEST_F(WebRequestTest, ASinkThatRefusesStopsTheTransfer) {
    auto r = WebRequest::Get(Url("hello.txt"));
    // Refusing a piece ends the request as a network error, even though the server itself answered
    // properly.
    r->SetBodySink([](long, const std::map<std::string, std::string>&, std::span<const uint8_t>) { return false; });
    Run(*r);
    EXPECT_TRUE(r->isNetworkError());
}

TEST_F(WebRequestTest, FailuresSetTheRightFlags) {
    struct Case {
        std::string url;
        WebRequestOutcome outcome;
        // Stays 0 where no HTTP answer was received; only the 404 case has a status to report.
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
        // The two flags follow from the outcome and exclude each other: an HTTP error means the
        // server did answer, a network error that the transfer itself failed.
        EXPECT_EQ(r->isHttpError(), c.outcome == WebRequestOutcome::ProtocolError);
        EXPECT_EQ(r->isNetworkError(), c.outcome == WebRequestOutcome::ConnectionError);
    }
    auto r = WebRequest::Get(Url("missing.txt"));
    Run(*r);
    EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
}

// The stalled answers below never come (the stall lasts until the server stops), so the limit
// under test ends the request however slowly the machine runs.
TEST_F(WebRequestTest, TimeoutEndsAStalledRequestAsNetworkError) {
    server->AddFault({vantage::tooling::FaultKind::Stall, "/hello.txt", 0, vantage::tooling::kStallUntilStopped, -1});
    auto r = WebRequest::Get(Url("hello.txt"));
    // Limits the whole request, in seconds, and is far below the 10 seconds Run waits, so the
    // request ends by its own limit and not by the helper's.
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
    // Echoes the custom header, the content type and the raw body joined by "|", so one string
    // comparison checks all three.
    echo.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("X-Test") + "|" + req.get_header_value("Content-Type") + "|" +
                            req.body,
                        "text/plain");
    });
    // Binding first makes the port known here; listen_after_bind then blocks, so it needs a thread
    // of its own.
    int port = echo.bind_to_any_port("127.0.0.1");
    std::thread t([&] { echo.listen_after_bind(); });
    while (!echo.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::WWWForm form;
    form.AddField("name", "a b&c");
    form.AddField("n", 5);
    auto r = WebRequest::Post("http://127.0.0.1:" + std::to_string(port) + "/echo", form);
    r->SetRequestHeader("X-Test", "yes");
    Run(*r);
    // Idle client connections are closed before the server stops. The join must come before echo
    // goes out of scope, because the thread uses it by reference.
    WebRequest::DropIdleConnections();
    echo.stop();
    t.join();
    // In the form encoding a space becomes "+" and the "&" inside the value becomes "%26", so it
    // cannot be taken for the separator before the next field.
    EXPECT_EQ(r->text(), "yes|application/x-www-form-urlencoded|name=a+b%26c&n=5");
}

TEST_F(WebRequestTest, HeadersWithLineBreaksAreRefused) {
    auto r = WebRequest::Get(Url("hello.txt"));
    // A line break in a value would start a second header line, and a colon in a name would end
    // the name early. Both throw when the header is set, before anything is sent.
    EXPECT_THROW(r->SetRequestHeader("X-Evil", "a\r\nHost: other"), std::invalid_argument);
    EXPECT_THROW(r->SetRequestHeader("X:Evil", "a"), std::invalid_argument);
}

TEST_F(WebRequestTest, AbortEndsTheRequestAtOnce) {
    server->AddFault({vantage::tooling::FaultKind::Stall, "/hello.txt", 0, 5, -1});
    auto r = WebRequest::Get(Url("hello.txt"));
    r->SendWebRequest();
    // No frame is stepped between the abort and the checks: the request must be done as soon as
    // Abort returns. The stall keeps a real answer from getting in first.
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "Request aborted");
}

// A routine that owns a request and is stopped mid-flight (its object destroyed) releases it.
struct Host : engine::Behaviour {
    bool finished = false;
    // The URL is taken by value so the coroutine frame holds its own copy; callers pass a
    // temporary that is gone by the time the routine resumes. The request lives in that frame too,
    // so destroying the frame releases it.
    engine::Routine Fetch(std::string url) {
        auto r = WebRequest::Get(url);
        co_await r->SendWebRequest();
        finished = true;
    }
};

TEST_F(WebRequestTest, RoutineStoppedEarlyReleasesItsRequest) {
    // With the wall clock a stalled request stays in flight across frames (the fixed step would
    // hold the next frame until it ends).
    engine_->wallClock = true;
    server->AddFault({vantage::tooling::FaultKind::Stall, "/hello.txt", 0, vantage::tooling::kStallUntilStopped, -1});
    auto* go = engine::GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    host->StartCoroutine(host->Fetch(Url("hello.txt")));
    Frames(3);
    // The request must really be in flight here, or the zero below would prove nothing. The server
    // is still stalling at that point, so only stopping the routine can bring the count down.
    EXPECT_EQ(WebRequest::LiveTransferCount(), 1);
    engine::Object::Destroy(go);
    Frames(2);
    EXPECT_EQ(WebRequest::LiveTransferCount(), 0);
}

// A server on its own thread that answers every request after `delay`, and counts how many it
// serves at once and over how many connections.
class SlowServer {
public:
    explicit SlowServer(std::chrono::milliseconds delay) {
        http_.Get("/.*", [this, delay](const httplib::Request& req, httplib::Response& res) {
            int now = ++running_;
            {
                std::lock_guard lock(mutex_);
                // Handlers run on several server threads, so the peak is updated under the lock.
                // It uses the value this handler got from its own increment, since running_ may
                // have changed since.
                maxRunning_ = std::max(maxRunning_, now);
                // Connections open at the same time from one address have different client ports,
                // so requests that reuse a connection add nothing new to the set.
                ports_.insert(req.remote_port);
            }
            std::this_thread::sleep_for(delay);
            // Lowered before the answer can leave. Otherwise the client could send its next
            // request while this one still counted, and the peak could read one too high.
            --running_;
            res.set_content("slow " + req.path, "text/plain");
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowServer() {
        WebRequest::DropIdleConnections();
        http_.stop();
        thread_.join();
    }
    // Here the path must bring its own leading slash.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int maxRunning() {
        std::lock_guard lock(mutex_);
        return maxRunning_;
    }
    size_t connections() {
        std::lock_guard lock(mutex_);
        return ports_.size();
    }

private:
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> running_{0};
    std::mutex mutex_;
    int maxRunning_ = 0;
    std::set<int> ports_;
};

class WebRequestLimits : public WebRequestTest {
protected:
    engine::EngineSettings Settings() override {
        auto s = WebRequestTest::Settings();
        s.options["web-connections-per-host"] = "2";
        return s;
    }
};

// Many requests at once share a few kept-alive connections, and a request waiting for one is
// not timed out for the wait: its limits start when it does.
TEST_F(WebRequestLimits, RequestsToOneHostQueueForAFewReusedConnections) {
    SlowServer slow(std::chrono::milliseconds(60));
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (int i = 0; i < 10; ++i) {
        requests.push_back(WebRequest::Get(slow.Url("/f" + std::to_string(i))));
        // Ten requests, two at a time, take five rounds. The last pair waits about 240 ms and ends
        // near 300 ms, past the 250 ms limit, so it succeeds only if the wait in the queue is not
        // counted.
        requests.back()->stallTimeout = 0.25;  // shorter than the queue (5 rounds of 60 ms)
        requests.back()->SendWebRequest();
    }
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] {
        return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->isDone(); });
    }));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i]->result(), WebRequestOutcome::Success) << requests[i]->error();
        // Each answer names its own path, which shows that requests sharing a connection do not
        // get each other's bodies.
        EXPECT_EQ(requests[i]->text(), "slow /f" + std::to_string(i));
    }
    // Exactly 2 shows both that the limit holds and that requests do run side by side.
    EXPECT_EQ(slow.maxRunning(), 2);
    EXPECT_LE(slow.connections(), 2u);
}

TEST_F(WebRequestTest, NoProgressForTheStallTimeoutEndsTheRequest) {
    server->AddFault({vantage::tooling::FaultKind::Stall, "/hello.txt", 0, vantage::tooling::kStallUntilStopped, -1});
    auto r = WebRequest::Get(Url("hello.txt"));
    // Set instead of timeout: this limit runs out when nothing arrives for that long, whatever the
    // total time.
    r->stallTimeout = 0.2;
    Run(*r);
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
}

// With the fixed step a request is seen done exactly on the frame after it was sent, however
// long the server takes; progress shows nothing in between, so every run sees the same frames.
TEST_F(WebRequestTest, WithTheFixedStepARequestEndsOnTheNextFrame) {
    SlowServer slow(std::chrono::milliseconds(80));
    auto first = WebRequest::Get(slow.Url("/a"));
    first->SendWebRequest();
    EXPECT_FALSE(first->isDone());
    EXPECT_EQ(first->downloadProgress(), 0.0f);
    // The server needs 80 ms and a frame stands for about 17 ms, so this single step has to wait
    // for the answer. Frames are counted by hand because StepUntil would hide an extra one.
    Frames(1);
    auto second = WebRequest::Get(slow.Url("/b"));
    second->SendWebRequest();
    EXPECT_TRUE(first->isDone());
    EXPECT_EQ(first->text(), "slow /a");
    EXPECT_FALSE(second->isDone());
    Frames(1);
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(second->text(), "slow /b");
}

TEST_F(WebRequestTest, TheBodyCanBeHashedWhileItArrives) {
    auto r = WebRequest::Get(Url("hello.txt"));
    // Has to be set before sending, as the digest is built from the arriving bytes. Without it
    // bodyDigest stays empty, as the second request shows.
    r->hashBody = true;
    Run(*r);
    EXPECT_EQ(r->bodyDigest(), engine::Sha256Hex("hello world"));
    auto plain = WebRequest::Get(Url("hello.txt"));
    Run(*plain);
    EXPECT_EQ(plain->bodyDigest(), "");
}

TEST_F(WebRequestTest, AwaitingInATaskResumesOnCompletion) {
    auto* go = engine::GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    host->StartCoroutine(host->Fetch(Url("hello.txt")));
    // The flag is set after the co_await, so it turns true only if the routine was resumed. It
    // says nothing of whether the request succeeded.
    ASSERT_TRUE(vtest::StepUntil(*engine_, [&] { return host->finished; }));
}

}  // namespace
