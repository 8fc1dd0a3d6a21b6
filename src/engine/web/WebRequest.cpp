/*
 * Sets up a libcurl handle for one request, hands it to the transport and shows the game how it
 * ended. SendWebRequest fixes the options and the completion ticket before Submit, because from
 * then on the worker may run the callbacks, which fill the shared WebTransfer with headers, body
 * and progress. The result getters ask Visible first and give an empty or in-progress value until
 * it agrees. Abort and the destructor take a transfer that may still be running away from the
 * worker before they change or free its fields.
 */
#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/Transport.h"
#include "engine/web/WebTransfer.h"

namespace engine {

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

std::atomic<int> liveTransfers{0};

// --- libcurl callbacks: run on the transport's worker thread ----------------------------

void Touch(WebTransfer& t) { t.lastActivity = std::chrono::steady_clock::now(); }

size_t OnBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<WebTransfer*>(user);
    size_t len = size * n;
    Touch(*t);
    if (t->sink) {
        long code = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        t->sunk += len;
        // libcurl takes a return value other than `len` as a write error and ends the transfer,
        // which is how a sink's false stops it.
        return t->sink(code, t->responseHeaders, {reinterpret_cast<const uint8_t*>(data), len}) ? len : 0;
    }
    // On the first piece, reserves the announced length so that the body does not regrow as it
    // fills. An unknown length is reported as -1 and skipped; the reservation stops at 256 MB,
    // though the body itself may grow past that.
    if (t->body.empty()) {
        curl_off_t expected = 0;
        if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) == CURLE_OK && expected > 0)
            t->body.reserve(static_cast<size_t>(std::min<curl_off_t>(expected, curl_off_t(256) << 20)));
    }
    t->body.insert(t->body.end(), reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + len);
    // Hashed as it arrives, so the digest is ready when the body is.
    if (t->digest) t->digest->Update(std::string_view(data, len));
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
        // "Content-Type: text/html" is stored as "content-type" with "text/html". The split is at
        // the first colon, so a value may hold more of them; a repeated header keeps its last
        // value.
        t->responseHeaders[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    Touch(*t);
    return len;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<WebTransfer*>(user);
    // Relaxed order is enough: no other data is published through these two counters.
    t->dlTotal.store(dltotal, std::memory_order_relaxed);
    t->dlNow.store(dlnow, std::memory_order_relaxed);
    // libcurl also calls this while nothing moves, so only a changed count, up or down, renews the
    // activity time. Both last counts start at -1, so the first call counts as activity.
    if (dlnow != t->lastDl || ulnow != t->lastUl) {
        t->lastDl = dlnow;
        t->lastUl = ulnow;
        Touch(*t);
    }
    return 0;
}

// What the main thread may read: the results once the game has seen the request end.
bool Visible(const WebTransfer& t) {
    // Holds for a destroyed request too, so a wait that still shares the transfer can end.
    if (t.aborted) return true;
    if (!t.sent) return false;
    // A transfer may be finished and still read as in progress here, until the frame loop delivers
    // its ticket.
    if (t.ticket) return t.ticket->delivered();
    return t.finished.load(std::memory_order_acquire);
}

// The getters return references, so the value shown while in progress must be an object that
// outlives the call.
const std::vector<uint8_t>& NoBytes() {
    static const std::vector<uint8_t> none;
    return none;
}
const std::string& NoText() {
    static const std::string none;
    return none;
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
    // The kind changes nothing in the transfer: the body arrives as plain bytes, as with Get.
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
    // Counted only once the handle exists: if the constructor throws, no destructor runs to count
    // it back down.
    ++liveTransfers;
}

WebRequest::~WebRequest() {
    WebTransfer& t = *transfer_;
    // A transfer the worker has finished is no longer touched by it; any other is taken out.
    if (t.sent && !t.aborted && !t.finished.load(std::memory_order_acquire)) Transport::Instance().Cancel(&t);
    if (t.ticket) t.ticket->Withdraw();
    // The handle goes before the header list, because libcurl keeps a pointer to that list and not
    // a copy.
    curl_easy_cleanup(t.easy);
    curl_slist_free_all(t.headers);
    t.easy = nullptr;
    t.headers = nullptr;
    t.released = true;
    --liveTransfers;
    // A wait still pending on this request ends as aborted rather than hanging.
    if (!Visible(t)) MarkAborted(t);
}

// Writes result fields that belong to the worker while it runs, so callers first make sure,
// through Cancel or `finished`, that it is done with the transfer.
void WebRequest::MarkAborted(WebTransfer& t) {
    t.aborted = true;
    t.outcome = WebRequestOutcome::ConnectionError;
    t.error = "Request aborted";
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (transfer_->sent) throw std::logic_error("web: headers must be set before sending");
    // A line break would start another header: the value "a\r\nX: 1" would add a header X. A colon
    // in the name would move the point where name and value split.
    if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("web: invalid header " + name);
    transfer_->headers = curl_slist_append(transfer_->headers, (name + ": " + value).c_str());
}

void WebRequest::SetBodySink(BodySink sink) {
    if (transfer_->sent) throw std::logic_error("web: a body sink must be set before sending");
    transfer_->sink = std::move(sink);
}

void WebRequest::SetBody(std::string body, const std::string& contentType) {
    transfer_->requestBody = std::move(body);
    transfer_->hasBody = true;
    // Without a type here, libcurl labels a POST body as application/x-www-form-urlencoded by
    // itself.
    if (!contentType.empty()) SetRequestHeader("Content-Type", contentType);
}

int WebRequest::ConnectionsPerHost() {
    if (Engine::HasCurrent()) {
        const std::string v = Engine::Current().settings().Option("web-connections-per-host");
        if (!v.empty()) {
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            // The text must be a number to its end and lie in 1..1000. "8" gives 8; "8x" stops at
            // the x and "0" is out of range, so both log the warning and fall back to 6.
            if (end && *end == '\0' && n > 0 && n <= 1000) return static_cast<int>(n);
            Log::Warning("web: ignoring the web-connections-per-host setting \"" + v + "\"");
        }
    }
    return kDefaultConnectionsPerHost;
}

WebRequest::SendAwaiter WebRequest::SendWebRequest() {
    WebTransfer& t = *transfer_;
    if (t.sent) throw std::logic_error("web: a request can be sent only once");
    t.sent = true;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    // Keeps libcurl from using signals for its timeouts, which act on the whole process and do not
    // suit a worker thread.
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
    // Progress calls are off by default in libcurl; without this OnProgress would not run.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    if (timeout > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    if (connectTimeout > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
    if (method_ == "HEAD") {
        // Tells libcurl that no body follows; with only the verb changed it would wait for the
        // bytes that Content-Length announces.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method_ == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes, so requestBody must stay unchanged until the transfer
        // ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.requestBody.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
    } else if (method_ != "GET") {
        // This changes only the verb; it is POSTFIELDS that makes libcurl send a body. A PUT given
        // a body through SetBody therefore carries it, while a DELETE without one sends none.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_.c_str());
        if (t.hasBody) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.requestBody.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
        }
    }
    if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    // Streamed bodies are large: fewer, bigger pieces than the default 16 KB.
    if (t.sink) curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024);
    t.hostKey = Transport::HostKey(url_);
    t.hostLimit = t.hostKey.empty() ? 0 : ConnectionsPerHost();
    // Copied because the worker works from the transfer alone; changing the request's field after
    // sending has no effect.
    t.stallTimeout = stallTimeout;
    if (hashBody) t.digest.emplace();
    // Without a gate there is no ticket, and the request reads as done as soon as the worker sets
    // `finished`.
    if (Completions* gate = CurrentCompletions()) {
        t.ticket = gate->Issue(Engine::Current().frameCount);
        t.deterministic = !Engine::Current().wallClock;
    }
    Transport::Instance().Submit(transfer_);
    return SendAwaiter{transfer_};
}

void WebRequest::Abort() {
    WebTransfer& t = *transfer_;
    // Once the game can see the end, an abort must not rewrite it. A transfer that has finished
    // but is not yet delivered can still be aborted, and its result is then lost.
    if (!t.sent || Visible(t)) return;
    Transport::Instance().Cancel(&t);
    if (t.ticket) t.ticket->Withdraw();
    MarkAborted(t);
}

// Takes the shared transfer and not the request, so a waiting routine can keep asking after the
// request is destroyed.
bool WebRequest::PollDone(const std::shared_ptr<WebTransfer>& t) { return Visible(*t); }

bool WebRequest::SendAwaiter::await_ready() const { return PollDone(transfer); }

bool WebRequest::isDone() const { return Visible(*transfer_); }

float WebRequest::downloadProgress() const {
    const WebTransfer& t = *transfer_;
    if (!t.sent) return 0.0f;
    // Done means 1 however the request ended, even after a failure or an abort.
    if (Visible(t)) return 1.0f;
    if (t.deterministic) return 0.0f;
    int64_t total = t.dlTotal.load(std::memory_order_relaxed), now = t.dlNow.load(std::memory_order_relaxed);
    // The total stays 0 while the length is unknown, which also avoids a division by zero. With 50
    // of 200 bytes received the result is 0.25.
    if (total <= 0) return 0.0f;
    return std::clamp(static_cast<float>(static_cast<double>(now) / static_cast<double>(total)), 0.0f, 1.0f);
}

bool WebRequest::progressHidden() const { return transfer_->deterministic; }

uint64_t WebRequest::downloadedBytes() const {
    const WebTransfer& t = *transfer_;
    if (Visible(t)) return t.sink ? t.sunk : t.body.size();
    if (t.deterministic) return 0;
    return static_cast<uint64_t>(std::max<int64_t>(0, t.dlNow.load(std::memory_order_relaxed)));
}

WebRequestOutcome WebRequest::result() const {
    return Visible(*transfer_) ? transfer_->outcome : WebRequestOutcome::InProgress;
}
long WebRequest::responseCode() const { return Visible(*transfer_) ? transfer_->code : 0; }
const std::string& WebRequest::error() const { return Visible(*transfer_) ? transfer_->error : NoText(); }
const std::vector<uint8_t>& WebRequest::data() const { return Visible(*transfer_) ? transfer_->body : NoBytes(); }
const std::string& WebRequest::bodyDigest() const { return Visible(*transfer_) ? transfer_->bodyDigest : NoText(); }

std::vector<uint8_t> WebRequest::TakeData() {
    if (!Visible(*transfer_)) return {};
    // Drops the cached copy so that text() cannot return the text of a body already handed over.
    // The move leaves the vector empty, so a second call returns no bytes.
    text_.reset();
    return std::move(transfer_->body);
}

const std::string& WebRequest::text() const {
    if (!Visible(*transfer_)) return NoText();
    // Made on first use: most bodies are only ever wanted as bytes.
    if (!text_ || text_->size() != transfer_->body.size()) {
        const auto& b = transfer_->body;
        text_ = std::string(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return *text_;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    if (!Visible(*transfer_)) return {};
    // OnHeader stores names in lower case, so "ETag" has to be looked up as "etag".
    auto it = transfer_->responseHeaders.find(Lower(name));
    return it == transfer_->responseHeaders.end() ? std::string() : it->second;
}
const std::map<std::string, std::string>& WebRequest::responseHeaders() const {
    static const std::map<std::string, std::string> none;
    return Visible(*transfer_) ? transfer_->responseHeaders : none;
}

void WebRequest::WaitForActivity(int ms) { Transport::Instance().WaitForFinish(ms); }
void WebRequest::DropIdleConnections() { Transport::Instance().DropIdleConnections(); }
int WebRequest::LiveTransferCount() { return liveTransfers.load(); }

}  // namespace engine
