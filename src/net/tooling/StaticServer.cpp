/*
 * Serves the files below one folder over HTTP and spoils chosen answers on request, so that a
 * client's retry, resume and checksum paths can be exercised. A text rule becomes a FaultRule
 * through ParseFaultRule and is queued with AddFault; each GET is counted, resolved to a file,
 * given validators and then meets at most one matching rule before the body goes out. The rule
 * list and the request counts are shared between the library's handler threads and the caller, so
 * both are touched under one mutex. A caller either uses Start, which listens on its own thread,
 * or Bind followed by Serve, which blocks the calling thread. Stop ends either way of running.
 */
#include "net/tooling/StaticServer.h"

#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/io/Digest.h"

namespace vantage::tooling {
namespace fs = std::filesystem;

namespace {
// The whole text as a number ("3x" is no number).
template <class T>
T NumberIn(const std::string& text) {
    // from_chars accepts neither leading spaces nor a plus sign, and a value too large for T sets
    // ec, so both are refused like trailing text.
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) throw std::invalid_argument(text);
    return value;
}
}  // namespace

// The fields are split at colons, so a path cannot contain one. With kind Status, "a.zip:503:2"
// gives path "/a.zip", status 503 and times 2; with kind Drop, which has no value field, "a.zip:2"
// gives times 2 directly. Without a count, times keeps the default of FaultRule.
FaultRule ParseFaultRule(FaultKind kind, const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream ss(text);
    for (std::string p; std::getline(ss, p, ':');) parts.push_back(p);
    FaultRule rule;
    rule.kind = kind;
    if (parts.empty() || parts[0].empty()) throw std::invalid_argument("fault rule without a path: " + text);
    rule.path = parts[0];
    // TakeFault compares this with the request path, which begins with a slash, so a bare name
    // would never match. "*" stays as it is because it stands for every path.
    if (rule.path != "*" && rule.path.front() != '/') rule.path = "/" + rule.path;
    size_t next = 1;
    // The empty messages thrown inside this block never reach the caller: the catch replaces them,
    // and the number parser's errors, with one that quotes the whole rule.
    try {
        if (kind == FaultKind::Status || kind == FaultKind::Stall) {
            if (parts.size() < 2) throw std::invalid_argument("");
            if (kind == FaultKind::Status) {
                rule.status = NumberIn<int>(parts[1]);
                if (rule.status < 100 || rule.status > 599) throw std::invalid_argument("");
            } else {
                rule.seconds = NumberIn<double>(parts[1]);
                if (rule.seconds < 0) throw std::invalid_argument("");
            }
            // Index of the optional count: 2 after a status or a number of seconds, otherwise 1.
            next = 2;
        }
        if (parts.size() > next) rule.times = NumberIn<int>(parts[next]);
        if (parts.size() > next + 1) throw std::invalid_argument("");
    } catch (const std::exception&) {
        throw std::invalid_argument("malformed fault rule: " + text);
    }
    return rule;
}

// The mutex guards faults and counts. The two atomics are read by handlers without it, so a
// sleeping or hashing request never holds up the others.
struct StaticServer::Impl {
    fs::path root;
    std::string host;
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<FaultRule> faults;
    std::map<std::string, int> counts;
    std::atomic<bool> stopping{false};
    std::atomic<bool> reprDigest{false};

    // The file a request path names, or empty when it would leave the root.
    fs::path Resolve(const std::string& path) const {
        // A textual check before the disk is consulted; it also refuses harmless names that merely
        // contain two dots, such as "/a..b".
        if (path.empty() || path.front() != '/' || path.find("..") != std::string::npos ||
            path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
            return {};
        fs::path target = root / fs::path(path.substr(1));
        std::error_code ec;
        // Symbolic links are resolved on both sides before comparing, so a link inside the root
        // that points outside is refused too. So is "//etc/x": its remainder is absolute and
        // replaces the root in the join, and the relative path then begins with "..".
        fs::path canon = fs::weakly_canonical(target, ec);
        fs::path canonRoot = fs::weakly_canonical(root, ec);
        auto rel = canon.lexically_relative(canonRoot);
        if (ec || rel.empty() || *rel.begin() == "..") return {};
        return canon;
    }

    // Takes the first rule that matches and still has uses left.
    bool TakeFault(const httplib::Request& req, FaultRule& out) {
        std::lock_guard lock(mutex);
        const bool get = req.method == "GET";
        for (auto& rule : faults) {
            // The library also sends HEAD requests to the GET handler. Skipping body faults for
            // them keeps a HEAD from using up a Drop or Corrupt meant for the download that
            // follows.
            bool bodyFault = rule.kind != FaultKind::Status && rule.kind != FaultKind::Stall;
            if (!get && bodyFault) continue;
            if ((rule.path == "*" || rule.path == req.path) && rule.times != 0) {
                // Counting down under the lock keeps two simultaneous requests from taking the
                // same last use. A negative count is never lowered and so never runs out; a rule
                // at 0 stays in the list but is passed over.
                if (rule.times > 0) --rule.times;
                out = rule;
                return true;
            }
        }
        return false;
    }

    // Sleeps in 10 ms slices so that Stop, which joins the server thread, need not wait out a long
    // stall.
    void SleepUnlessStopping(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!stopping && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    static std::string ContentType(const fs::path& p) {
        auto ext = p.extension().string();
        if (ext == ".json") return "application/json";
        if (ext == ".txt" || ext == ".lua") return "text/plain; charset=utf-8";
        if (ext == ".zip") return "application/zip";
        return "application/octet-stream";
    }

    // The validators nginx would send: an entity tag of the modification time and the size, and
    // the modification date.
    static void SetValidators(const fs::path& file, size_t size, httplib::Response& res, std::string& etag,
                              std::string& lastModified) {
        struct stat st {};
        // Both strings then stay empty and no validator is sent; an If-Range with a value matches
        // neither, so the client gets the whole file.
        if (::stat(file.c_str(), &st) != 0) return;
        char tag[64];
        // The quotes belong to the tag, since If-Range is compared with them included. The
        // nanoseconds tell apart two files of equal size written within the same second.
        std::snprintf(tag, sizeof tag, "\"%llx-%zx-%lx\"", static_cast<unsigned long long>(st.st_mtim.tv_sec), size,
                      static_cast<long>(st.st_mtim.tv_nsec));
        etag = tag;
        char date[64];
        std::tm tm{};
        gmtime_r(&st.st_mtim.tv_sec, &tm);
        std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &tm);
        lastModified = date;
        res.set_header("ETag", etag);
        res.set_header("Last-Modified", lastModified);
    }

    // Serves the whole file with 200 whatever the Range header asks. The library applies
    // req.ranges when it writes the answer and hands handlers the request as const, so the
    // parsed ranges are cleared on the request object it owns.
    static void IgnoreRanges(const httplib::Request& req, httplib::Response& res) {
        const_cast<httplib::Request&>(req).ranges.clear();
        res.status = 200;
    }

    // Counts the request before any fault, so failed attempts show in RequestCount. Body faults
    // cannot arrive here because TakeFault passes them over for anything but GET.
    void HandlePost(const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            ++counts[req.path];
        }
        FaultRule fault;
        if (TakeFault(req, fault)) {
            if (fault.kind == FaultKind::Status) {
                res.status = fault.status;
                res.set_content("injected failure\n", "text/plain");
                return;
            }
            if (fault.kind == FaultKind::Stall) SleepUnlessStopping(fault.seconds);
        }
        res.status = 404;
        res.set_content("not found\n", "text/plain");
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            ++counts[req.path];
        }
        fs::path file = Resolve(req.path);
        std::error_code ec;
        // This comes before the faults, so a GET for a missing file is answered 404 without using
        // up a rule.
        if (file.empty() || !fs::is_regular_file(file, ec)) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        std::ifstream in(file, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The buffer iterators leave the stream's state flags alone, so this catches a file that
        // could not be opened.
        if (!in.good() && !in.eof()) {
            res.status = 500;
            return;
        }
        std::string etag, lastModified;
        SetValidators(file, body.size(), res, etag, lastModified);
        // Hashed over the whole file, even when a range is asked for, and before any Corrupt
        // fault, so a client that checks the digest can notice the damage.
        if (reprDigest) {
            auto digest = engine::Sha256(body);
            res.set_header("Repr-Digest", "sha-256=:" +
                                              engine::Base64Encode(std::string_view(
                                                  reinterpret_cast<const char*>(digest.data()), digest.size())) +
                                              ":");
        }
        // If-Range: a range of another version of the file would corrupt the client's copy.
        if (req.has_header("If-Range")) {
            std::string condition = req.get_header_value("If-Range");
            // Compared as plain text: a date that means the same moment but is written differently
            // counts as another version.
            if (condition != etag && condition != lastModified) IgnoreRanges(req, res);
        }
        FaultRule fault;
        if (TakeFault(req, fault)) {
            switch (fault.kind) {
                case FaultKind::Status:
                    res.status = fault.status;
                    res.set_content("injected failure\n", "text/plain");
                    return;
                case FaultKind::Stall:
                    SleepUnlessStopping(fault.seconds);
                    break;
                case FaultKind::NoRange:
                    IgnoreRanges(req, res);
                    break;
                case FaultKind::Corrupt:
                    // Flips bits in up to 16 bytes from the middle on: bytes 50 to 65 of 100, or 5
                    // to 9 of 10. Length and headers stay as they were, so only a check of the
                    // content reveals it.
                    if (!body.empty())
                        for (size_t i = body.size() / 2; i < body.size() && i < body.size() / 2 + 16; ++i)
                            body[i] = static_cast<char>(body[i] ^ 0x5a);
                    break;
                case FaultKind::Drop: {
                    // Announce the whole length, send half, then close the connection.
                    auto shared = std::make_shared<std::string>(std::move(body));
                    size_t total = shared->size();
                    res.set_content_provider(
                        total, ContentType(file).c_str(),
                        [shared, total](size_t offset, size_t, httplib::DataSink& sink) {
                            // Of 1000 bytes the first call sends 500; the next arrives with offset
                            // 500 and returns false, which makes the library break off the
                            // connection. A range starting at 500 or later gets no body at all.
                            size_t half = total / 2;
                            if (offset < half) {
                                sink.write(shared->data() + offset, half - offset);
                                return true;
                            }
                            return false;
                        });
                    return;
                }
            }
        }
        // The status stays unset so that the library answers a Range header with 206 (or 416).
        res.set_content(std::move(body), ContentType(file).c_str());
    }
};

StaticServer::StaticServer(fs::path root, std::string host) : impl_(std::make_unique<Impl>()) {
    impl_->root = std::move(root);
    impl_->host = std::move(host);
    // The handlers keep `this`, so the object must stay at its address while the server can run.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->Handle(req, res); };
    impl_->server.Get(".*", handler);
    // Nothing is posted to a static folder, but a POST meets the path's Status and Stall faults
    // like any request (a test can hold one in flight) before it is answered "not found".
    impl_->server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { impl_->HandlePost(req, res); });
    // Short keep-alive so that stopping never waits long on an idle client connection.
    impl_->server.set_keep_alive_timeout(1);
    // The library's default also sets SO_REUSEPORT, with which a second server binds the same
    // port and the two share its requests. Only SO_REUSEADDR (a restart may bind a port whose
    // old connections linger) is kept.
    impl_->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
}

// Joins the thread before Impl goes away; destroying a joinable std::thread would end the program.
StaticServer::~StaticServer() { Stop(); }

void StaticServer::AddFault(FaultRule rule) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.push_back(std::move(rule));
}

void StaticServer::SetReprDigest(bool on) { impl_->reprDigest = on; }

// A request that has already taken its rule works on a copy and still carries it out. The request
// counts are kept.
void StaticServer::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

// Binds on the calling thread, so a failure is thrown here and not lost in the background. Port 0
// lets the system choose a free one, and the return value is the port really bound.
int StaticServer::Start(int port) {
    if (port == 0) {
        port_ = impl_->server.bind_to_any_port(impl_->host);
    } else {
        port_ = impl_->server.bind_to_port(impl_->host, port) ? port : -1;
    }
    if (port_ <= 0) throw std::runtime_error("serve: cannot bind " + impl_->host + ":" + std::to_string(port));
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void StaticServer::Bind(int port) {
    // The library reports only true or false, so errno supplies the reason; it is cleared first so
    // that an older error is not taken for this one.
    errno = 0;
    if (impl_->server.bind_to_port(impl_->host, port)) {
        port_ = port;
        return;
    }
    if (errno == EADDRINUSE) throw std::runtime_error("port " + std::to_string(port) + " in use");
    throw std::runtime_error("cannot listen on " + impl_->host + ":" + std::to_string(port) +
                             (errno ? std::string(": ") + std::strerror(errno) : std::string()));
}

// Needs a successful Bind first and returns once the server has stopped.
void StaticServer::Serve() { impl_->server.listen_after_bind(); }

void StaticServer::Stop() {
    // Set before the join so that a stalled handler wakes up. It is never reset, so stalls after a
    // Stop end at once.
    impl_->stopping = true;
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

// Meaningful once Start or Bind has set the port. It ends in a slash, so a path is appended
// without its leading one.
std::string StaticServer::BaseUrl() const {
    return "http://" + impl_->host + ":" + std::to_string(port_) + "/";
}

// Takes the path with its leading slash, as requests carry it. GET, HEAD and POST share one count,
// and looking up an unknown path adds no entry.
int StaticServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->counts.find(path);
    return it == impl_->counts.end() ? 0 : it->second;
}

}  // namespace vantage::tooling
