// The live inspector's HTTP side, built as the module vantage-inspect.so and loaded only by
// `vantage run --inspect`: serves the page (built in) and hands every /api/ request to the
// player's backend. It holds no game state; plain HTTP only.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "app/inspect/PageFiles.h"
#include "inspect/InspectBackend.h"

namespace {

using inspect::InspectBackend;
using inspect::InspectListen;
using inspect::InspectRequest;
using inspect::InspectResponse;

// Small requests only: the API's bodies are edits and controls.
constexpr size_t kMaxBody = 64 * 1024;
// Threads answering requests. A browser keeps up to six connections open to a host, each holding
// a thread while it waits for its next request, and the page polls about as many resources.
constexpr size_t kThreads = 8;

// Chooses by suffix, and a name with another ending is sent as plain bytes.
std::string ContentType(const std::string& path) {
    auto ends = [&path](const char* suffix) {
        std::string s = suffix;
        // The length test must come first: for a path shorter than the suffix the subtraction
        // would wrap around and compare would throw. For "/app.js" it compares the 3 characters
        // from index 4.
        return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
    };
    if (ends(".html")) return "text/html; charset=utf-8";
    if (ends(".js")) return "text/javascript; charset=utf-8";
    if (ends(".css")) return "text/css; charset=utf-8";
    return "application/octet-stream";
}

// Every handler answers through here, so each reply carries both headers. Without no-store a
// polling page could be shown an old state of the game.
void Answer(httplib::Response& res, int status, const std::string& body, const std::string& type) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(body, type);
}

// Handlers run on the pool's threads, so the backend's Handle can be entered by several at once,
// and not on the thread that called Start.
class HttpInspectServer final : public inspect::InspectServer {
public:
    // The order of registration matters: the first matching pattern answers, so the catch-all
    // patterns must stay after the page's files and /api/.
    explicit HttpInspectServer(InspectBackend& backend) : backend_(backend) {
        // The server takes ownership of the pool.
        server_.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
        server_.set_payload_max_length(kMaxBody);
        server_.set_read_timeout(5, 0);
        server_.set_write_timeout(5, 0);
        // An idle browser connection gives its thread back after two seconds.
        server_.set_keep_alive_timeout(2);
        server_.Get("/", [](const httplib::Request&, httplib::Response& res) { Page("/index.html", res); });
        for (const auto& file : inspect::PageFiles()) {
            // Captured by value, because the handler outlives this loop.
            std::string path = file.path;
            server_.Get(path, [path](const httplib::Request&, httplib::Response& res) { Page(path, res); });
        }
        auto api = [this](const httplib::Request& req, httplib::Response& res) { Api(req, res); };
        server_.Get(R"(/api/.*)", api);
        server_.Post(R"(/api/.*)", api);
        auto unknown = [](const httplib::Request& req, httplib::Response& res) {
            Answer(res, 404, R"({"error":"no such page: )" + Quote(req.path) + R"("})", "application/json");
        };
        server_.Get(R"(.*)", unknown);
        server_.Post(R"(.*)", unknown);
        auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Allow", "GET, POST");
            Answer(res, 405, R"({"error":"the inspector answers GET and POST only"})", "application/json");
        };
        server_.Put(R"(.*)", notAllowed);
        server_.Delete(R"(.*)", notAllowed);
        server_.Patch(R"(.*)", notAllowed);
    }

    ~HttpInspectServer() override {
        // Joinable only after a successful Start; a server that failed to bind has nothing to
        // stop.
        if (thread_.joinable()) {
            // stop() before the listening thread has started would be lost; wait for either.
            while (!server_.is_running() && !done_) std::this_thread::yield();
            // Stopping makes listen_after_bind return, so the join can finish. done_ covers a
            // listener that ended by itself, where is_running would stay false and the wait would
            // never end.
            server_.stop();
            thread_.join();
        }
    }

    bool Start(const InspectListen& listen, std::string& error) {
        // Binds on the caller's thread, so a port in use is reported through `error` at once and
        // port() is final before the thread starts. For port 0 the bind itself returns the number
        // chosen.
        port_ = listen.port == 0 ? server_.bind_to_any_port(listen.host) : (server_.bind_to_port(listen.host, listen.port) ? listen.port : -1);
        if (port_ <= 0) {
            error = "cannot listen on " + listen.host + ":" + std::to_string(listen.port) +
                    " (address not available or port in use)";
            return false;
        }
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            done_ = true;
        });
        return true;
    }

    int port() const override { return port_; }

private:
    // Escapes quotes and backslashes and drops control characters, adding no outer quotes.
    static std::string Quote(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            // Without the cast, bytes of UTF-8 text could count as negative and be dropped.
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
        return out;
    }

    static void Page(const std::string& path, httplib::Response& res) {
        for (const auto& file : inspect::PageFiles()) {
            if (path == file.path) {
                // Built with the explicit size, so a zero byte in a file does not cut it short.
                Answer(res, 200, std::string(file.data, file.size), ContentType(path));
                return;
            }
        }
        Answer(res, 404, "not found", "text/plain");
    }

    void Api(const httplib::Request& req, httplib::Response& res) {
        InspectRequest request;
        request.method = req.method;
        request.path = req.path;
        // A repeated key keeps its last value: "?id=1&id=2" leaves 2.
        for (const auto& [key, value] : req.params) request.query[key] = value;
        request.body = req.body;
        request.contentType = req.get_header_value("Content-Type");
        request.host = req.get_header_value("Host");
        InspectResponse response = backend_.Handle(request);
        Answer(res, response.status, response.body, response.contentType);
    }

    // Held by reference, so the backend must outlive this server.
    InspectBackend& backend_;
    httplib::Server server_;
    std::thread thread_;
    // Written by the listening thread and read by the destructor, hence atomic.
    std::atomic<bool> done_{false};
    int port_ = -1;
};

}  // namespace

// C linkage keeps the name unmangled, so it can be looked up in the loaded module. The caller owns
// the returned server, and deleting it stops the listener; null means `error` holds the reason.
extern "C" inspect::InspectServer* VantageInspectServe(InspectBackend& backend, const InspectListen& listen,
                                                       std::string& error) {
    auto server = std::make_unique<HttpInspectServer>(backend);
    if (!server->Start(listen, error)) return nullptr;
    return server.release();
}
