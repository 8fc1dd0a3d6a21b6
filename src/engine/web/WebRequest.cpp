#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

struct WebTransfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;
    bool hasBody = false;
    bool sent = false;
    bool done = false;
    bool released = false;
    WebRequestOutcome outcome = WebRequestOutcome::InProgress;
    long code = 0;
    std::string error;
    std::vector<uint8_t> body;
    std::string statusLine;
    std::map<std::string, std::string> responseHeaders;
    curl_off_t dlTotal = 0;
    curl_off_t dlNow = 0;
    char errbuf[CURL_ERROR_SIZE] = {0};
};

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return s;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// The one multi handle all requests share. Main thread only.
class Transport {
public:
    static Transport& Instance() {
        static Transport t;
        return t;
    }
    ~Transport() {
        for (auto& [easy, t] : active_) curl_multi_remove_handle(multi_, easy);
        curl_multi_cleanup(multi_);
    }

    void Add(const std::shared_ptr<WebTransfer>& t) {
        CURLMcode rc = curl_multi_add_handle(multi_, t->easy);
        if (rc != CURLM_OK) throw std::runtime_error(std::string("web: ") + curl_multi_strerror(rc));
        active_[t->easy] = t;
        // Kick the transfer off now so the connection is under way before the next frame.
        Pump();
    }
    void Remove(WebTransfer* t) {
        auto it = active_.find(t->easy);
        if (it == active_.end()) return;
        curl_multi_remove_handle(multi_, t->easy);
        active_.erase(it);
    }

    // Pumps unless this frame of the current engine has been pumped already.
    void PumpIfDue() {
        if (Engine::HasCurrent()) {
            Engine& e = Engine::Current();
            if (&e == lastEngine_ && e.frameCount == lastFrame_) return;
            lastEngine_ = &e;
            lastFrame_ = e.frameCount;
        }
        Pump();
    }

    void Pump() {
        if (active_.empty()) return;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active_.find(msg->easy_handle);
            if (it == active_.end()) continue;
            std::shared_ptr<WebTransfer> t = it->second;
            Finish(*t, msg->data.result);
            curl_multi_remove_handle(multi_, t->easy);
            active_.erase(it);
        }
    }

    // Closes pooled keep-alive connections once nothing is in flight.
    void DropIdleConnections() {
        if (!active_.empty()) return;
        curl_multi_cleanup(multi_);
        multi_ = curl_multi_init();
    }

    void Wait(int ms) {
        if (active_.empty()) return;
        int numfds = 0;
        curl_multi_poll(multi_, nullptr, 0, ms, &numfds);
    }

    static void Finish(WebTransfer& t, CURLcode result) {
        t.done = true;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.code);
        if (result != CURLE_OK) {
            t.outcome = WebRequestOutcome::ConnectionError;
            t.error = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(result));
        } else if (t.code >= 400) {
            t.outcome = WebRequestOutcome::ProtocolError;
            t.error = t.statusLine.empty() ? "HTTP/1.1 " + std::to_string(t.code) : t.statusLine;
        } else {
            t.outcome = WebRequestOutcome::Success;
        }
    }

private:
    Transport() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }
    CURLM* multi_ = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<WebTransfer>> active_;
    const Engine* lastEngine_ = nullptr;
    int lastFrame_ = -1;
};

std::atomic<int> liveTransfers{0};

size_t OnBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<WebTransfer*>(user);
    size_t len = size * n;
    if (t->body.empty()) {
        curl_off_t expected = 0;
        if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) == CURLE_OK && expected > 0)
            t->body.reserve(static_cast<size_t>(std::min<curl_off_t>(expected, curl_off_t(256) << 20)));
    }
    t->body.insert(t->body.end(), reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + len);
    return len;
}

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<WebTransfer*>(user);
    size_t len = size * n;
    std::string_view line(data, len);
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect or a 100 Continue) replaces the previous headers.
        t->statusLine = Trim(line);
        t->responseHeaders.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        t->responseHeaders[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    return len;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<WebTransfer*>(user);
    t->dlTotal = dltotal;
    t->dlNow = dlnow;
    return 0;
}

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url) { return std::make_unique<WebRequest>("GET", url); }
std::unique_ptr<WebRequest> WebRequest::Head(const std::string& url) {
    return std::make_unique<WebRequest>("HEAD", url);
}
std::unique_ptr<WebRequest> WebRequest::Post(const std::string& url, const WWWForm& form) {
    auto r = std::make_unique<WebRequest>("POST", url);
    r->SetBody(form.Encoded(), "application/x-www-form-urlencoded");
    return r;
}
std::unique_ptr<WebRequest> WebRequest::GetTexture(const std::string& url) {
    auto r = Get(url);
    r->kind_ = DownloadKind::Texture;
    return r;
}
std::unique_ptr<WebRequest> WebRequest::GetAudioClip(const std::string& url, AudioType type) {
    auto r = Get(url);
    r->kind_ = DownloadKind::AudioClip;
    r->audioType_ = type;
    return r;
}

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)), transfer_(std::make_shared<WebTransfer>()) {
    Transport::Instance();  // curl_global_init before the first easy handle
    transfer_->easy = curl_easy_init();
    if (!transfer_->easy) throw std::runtime_error("web: cannot create a request");
    ++liveTransfers;
}

WebRequest::~WebRequest() {
    WebTransfer& t = *transfer_;
    if (!t.released) {
        Transport::Instance().Remove(&t);
        curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
        t.released = true;
        --liveTransfers;
    }
    if (!t.done) {
        // A wait still pending on this request ends as aborted rather than hanging.
        t.done = true;
        t.outcome = WebRequestOutcome::ConnectionError;
        t.error = "Request aborted";
    }
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (transfer_->sent) throw std::logic_error("web: headers must be set before sending");
    if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("web: invalid header " + name);
    transfer_->headers = curl_slist_append(transfer_->headers, (name + ": " + value).c_str());
}

void WebRequest::SetBody(std::string body, const std::string& contentType) {
    transfer_->requestBody = std::move(body);
    transfer_->hasBody = true;
    if (!contentType.empty()) SetRequestHeader("Content-Type", contentType);
}

WebRequest::SendAwaiter WebRequest::SendWebRequest() {
    WebTransfer& t = *transfer_;
    if (t.sent) throw std::logic_error("web: a request can be sent only once");
    t.sent = true;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server may redirect to another HTTP address, never to a local file.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    if (timeout > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    if (connectTimeout > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
    if (method_ == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method_ == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.requestBody.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
    } else if (method_ != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_.c_str());
        if (t.hasBody) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.requestBody.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
        }
    }
    if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    Transport::Instance().Add(transfer_);
    return SendAwaiter{transfer_};
}

void WebRequest::Abort() {
    WebTransfer& t = *transfer_;
    if (t.done) return;
    Transport::Instance().Remove(&t);
    t.done = true;
    t.outcome = WebRequestOutcome::ConnectionError;
    t.error = "Request aborted";
}

bool WebRequest::PollDone(const std::shared_ptr<WebTransfer>& t) {
    if (!t->done && t->sent && !t->released) Transport::Instance().PumpIfDue();
    return t->done;
}

bool WebRequest::SendAwaiter::await_ready() const { return PollDone(transfer); }

bool WebRequest::isDone() const { return PollDone(transfer_); }

float WebRequest::downloadProgress() const {
    if (!transfer_->sent) return 0.0f;
    if (PollDone(transfer_)) return 1.0f;
    const WebTransfer& t = *transfer_;
    if (t.dlTotal <= 0) return 0.0f;
    return std::clamp(static_cast<float>(static_cast<double>(t.dlNow) / static_cast<double>(t.dlTotal)), 0.0f, 1.0f);
}

uint64_t WebRequest::downloadedBytes() const { return transfer_->body.size(); }
WebRequestOutcome WebRequest::result() const { return transfer_->outcome; }
long WebRequest::responseCode() const { return transfer_->code; }
const std::string& WebRequest::error() const { return transfer_->error; }
const std::vector<uint8_t>& WebRequest::data() const { return transfer_->body; }

std::vector<uint8_t> WebRequest::TakeData() {
    text_.reset();
    return std::move(transfer_->body);
}

const std::string& WebRequest::text() const {
    // Made on first use (and again if more arrived since): most bodies are only ever wanted as
    // bytes.
    if (!text_ || text_->size() != transfer_->body.size()) {
        const auto& b = transfer_->body;
        text_ = std::string(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return *text_;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    auto it = transfer_->responseHeaders.find(Lower(name));
    return it == transfer_->responseHeaders.end() ? std::string() : it->second;
}
const std::map<std::string, std::string>& WebRequest::responseHeaders() const { return transfer_->responseHeaders; }

void WebRequest::PumpAll() { Transport::Instance().Pump(); }
void WebRequest::WaitForActivity(int ms) { Transport::Instance().Wait(ms); }
void WebRequest::DropIdleConnections() { Transport::Instance().DropIdleConnections(); }
int WebRequest::LiveTransferCount() { return liveTransfers.load(); }

}  // namespace engine
