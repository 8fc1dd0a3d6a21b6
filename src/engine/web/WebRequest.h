#pragma once
// One HTTP (or file://) request. Transfers run on the web transport's worker thread (libcurl's
// multi interface, a small number of kept-alive connections per host, see Transport.h), so they
// move at the network's pace whatever the frame rate. The game sees a request end at a frame
// start (the engine's completions, see async/Completions.h): with the fixed step on the frame
// after it was sent, with the wall clock as soon as it is finished. Until then the results read
// as in progress. Destroying the request releases its transfer at once, whatever state it is
// in, so a routine stopped early leaves nothing behind.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Awaiters.h"
#include "engine/web/WWWForm.h"

namespace engine {

// How a finished request ended (UnityWebRequest.Result's members).
enum class WebRequestOutcome { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// What the body is for: raw bytes, an image to decode, or an audio clip to decode.
enum class DownloadKind { Buffer, Texture, AudioClip };
enum class AudioType { UNKNOWN, MPEG, WAV, OGGVORBIS };

struct WebTransfer;  // the libcurl side, shared with pending waits so they never dangle

class WebRequest {
public:
    static std::unique_ptr<WebRequest> Get(const std::string& url);
    static std::unique_ptr<WebRequest> Head(const std::string& url);
    static std::unique_ptr<WebRequest> Post(const std::string& url, const WWWForm& form);
    static std::unique_ptr<WebRequest> GetTexture(const std::string& url);
    static std::unique_ptr<WebRequest> GetAudioClip(const std::string& url, AudioType type);

    WebRequest(std::string method, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    DownloadKind downloadKind() const { return kind_; }
    AudioType audioType() const { return audioType_; }

    // Before sending. Seconds for the whole request, from when it really starts (not from when
    // it was queued behind others to the same host); 0 = no limit.
    double timeout = 0;
    // Seconds to establish the connection; 0 = libcurl's default.
    double connectTimeout = 0;
    // Seconds without a byte moving in either direction, from the real start; 0 = no limit.
    double stallTimeout = 0;
    // Hash the body with SHA-256 while it arrives (bodyDigest() once done).
    bool hashBody = false;
    // Transfers at once to one host unless the "web-connections-per-host" setting says
    // otherwise.
    static constexpr int kDefaultConnectionsPerHost = 6;
    // Where a streamed body goes instead of data(): called on the transport's worker thread
    // with each piece as it arrives (in blocks of up to 256 KB), with the status and the headers
    // (lower-case names) of the answer it belongs to, which are complete by then. Returning
    // false stops the transfer; it then ends as a connection error. The sink must not touch
    // game state; whatever it shares with the main thread is the main thread's again once the
    // request is done or destroyed.
    using BodySink =
        std::function<bool(long status, const std::map<std::string, std::string>& headers, std::span<const uint8_t> bytes)>;
    void SetBodySink(BodySink sink);
    void SetRequestHeader(const std::string& name, const std::string& value);
    void SetBody(std::string body, const std::string& contentType);

    struct SendAwaiter {
        std::shared_ptr<WebTransfer> transfer;
        bool await_ready() const;
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            auto t = transfer;
            CurrentScheduler().When(Waiter::Of(h), [t] { return PollDone(t); });
        }
        void await_resume() const noexcept {}
    };
    // Starts the transfer; co_await the result to wait for completion. A second send throws.
    SendAwaiter SendWebRequest();
    // Ends the transfer now; it reads as a connection error "Request aborted".
    void Abort();

    bool isDone() const;
    float downloadProgress() const;
    // Body bytes received (also those handed to a sink); 0 while in flight when progress is
    // hidden.
    uint64_t downloadedBytes() const;
    // With the fixed step a request shows no progress while in flight: what a frame sees must
    // not depend on how fast the bytes came.
    bool progressHidden() const;
    WebRequestOutcome result() const;
    bool isNetworkError() const { return result() == WebRequestOutcome::ConnectionError; }
    bool isHttpError() const { return result() == WebRequestOutcome::ProtocolError; }
    // The HTTP status; 0 before a response and for file:// URLs.
    long responseCode() const;
    // The transport's text for a network error, the status line for an HTTP error, else empty.
    const std::string& error() const;
    // The body as received (bytes), and the same read as text.
    const std::vector<uint8_t>& data() const;
    const std::string& text() const;
    // Lower-case hex SHA-256 of the body when hashBody was set; empty otherwise.
    const std::string& bodyDigest() const;
    // Hands the body over without copying it (large downloads); data() and text() are empty
    // afterwards.
    std::vector<uint8_t> TakeData();
    // A response header by case-insensitive name; empty when absent.
    std::string GetResponseHeader(const std::string& name) const;
    const std::map<std::string, std::string>& responseHeaders() const;

    // Blocks up to `ms` milliseconds until some transfer finishes (tools, benchmarks).
    static void WaitForActivity(int ms);
    // Closes kept-alive connections when no transfer is in flight (a server about to stop).
    static void DropIdleConnections();
    // Requests whose transfer has not been released yet.
    static int LiveTransferCount();

private:
    static int ConnectionsPerHost();
    static void MarkAborted(WebTransfer& t);
    static bool PollDone(const std::shared_ptr<WebTransfer>& t);
    std::string method_;
    std::string url_;
    DownloadKind kind_ = DownloadKind::Buffer;
    AudioType audioType_ = AudioType::UNKNOWN;
    std::shared_ptr<WebTransfer> transfer_;
    mutable std::optional<std::string> text_;
};

}  // namespace engine
