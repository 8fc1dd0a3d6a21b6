#include "net/HttpUtil.h"

#include <filesystem>
#include <fstream>

#include "engine/async/Awaiters.h"
#include "engine/async/Background.h"
#include "engine/core/Log.h"
#include "engine/web/DownloadHandlers.h"
#include "engine/web/PartialFile.h"
#include "engine/web/RangeTransfer.h"
#include "engine/web/WebRequest.h"
#include "net/HttpMgr.h"

namespace Util::Web {

using engine::Log;
using engine::WebRequest;

namespace {

// A transport failure or an HTTP status of 400 or above; anything else that completed succeeded.
bool Failed(const WebRequest& r) { return r.isNetworkError() || r.isHttpError(); }
int Code(const WebRequest& r) { return static_cast<int>(r.responseCode()); }

// The system's timeout is for a stalled or unreachable server, not for a slow link.
void SetLimits(WebRequest& r, double timeout) {
    // One value feeds two separate limits: with 30, a connection made after 29 seconds may still
    // go up to 30 seconds without progress.
    r.connectTimeout = timeout;
    r.stallTimeout = timeout;
}

}  // namespace

// Lives in the request routine's frame and makes sure the callback hears exactly once how the
// request ended: the routine's own report, or "cancelled" when the frame is destroyed first.
class RequestReport {
public:
    // A report holds either a callback object or, for images, a bare failure function. The other
    // member stays empty, hence the checks on both.
    RequestReport(std::string url, CallbackPtr callback) : url_(std::move(url)), callback_(std::move(callback)) {}
    RequestReport(std::string url, HttpUtil::FailCallback onFail) : url_(std::move(url)), onFail_(std::move(onFail)) {}
    // Moved into the routine's frame: a frame destroyed before its first step still reports.
    RequestReport(RequestReport&& o) noexcept
        : url_(std::move(o.url_)), callback_(std::move(o.callback_)), onFail_(std::move(o.onFail_)), reported_(o.reported_) {
        // Silences the moved-from object. Otherwise the temporaries passed into the routine would
        // log a cancellation on destruction while the request goes on.
        o.reported_ = true;
    }
    // A copy would report the same request a second time.
    RequestReport(const RequestReport&) = delete;
    RequestReport& operator=(const RequestReport&) = delete;
    ~RequestReport() {
        if (reported_) return;
        reported_ = true;
        Log::Warning("HttpUtil => Request cancelled, url=" + url_);
        // Destructors are noexcept by default, so an exception escaping from a callback here would
        // terminate the process.
        try {
            if (callback_) callback_->OnFail(0, HttpUtil::CANCELLED);
            if (onFail_) onFail_(0, HttpUtil::CANCELLED);
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Error("HttpUtil => a cancelled request's callback failed");
        }
    }
    // The callback for progress; null when there is none.
    IWebRequestCallback* operator->() const { return callback_.get(); }
    // Looks at callback_ alone, so it is false for an image request even when that has a failure
    // function.
    explicit operator bool() const { return callback_ != nullptr; }
    // Marks the request as reported before the callback runs, so a callback that throws is not
    // told twice.
    IWebRequestCallback* Final() {
        // Set even without a callback, so the destructor stays quiet about a finished request
        // nobody listens to.
        reported_ = true;
        return callback_.get();
    }
    void Fail(int code, const std::string& error) {
        reported_ = true;
        if (callback_) callback_->OnFail(code, error);
        if (onFail_) onFail_(code, error);
    }
    // For a success delivered outside this object, as RealGetImage does with onImage.
    void Settle() { reported_ = true; }
    bool WantsDigest() const { return callback_ && callback_->WantsBodyDigest(); }

private:
    std::string url_;
    CallbackPtr callback_;
    HttpUtil::FailCallback onFail_;
    bool reported_ = false;
};

void HttpUtil::Get(const std::string& url, CallbackPtr callback, const std::optional<Dictionary>& query,
                   const std::optional<Dictionary>& headers, double timeout) {
    Get(BuildUrl(url, query), std::move(callback), headers, timeout);
}

void HttpUtil::Get(const std::string& url, CallbackPtr callback, const std::optional<Dictionary>& headers,
                   double timeout) {
    // The routine takes its parameters by value because it outlives this call; references to the
    // caller's strings could dangle after the first suspension.
    HttpMgr::instance()->StartCoroutine(RealGet(url, RequestReport(url, std::move(callback)), headers, timeout));
}

void HttpUtil::Post(const std::string& url, const engine::WWWForm& form, CallbackPtr callback,
                    const std::optional<Dictionary>& headers, double timeout) {
    HttpMgr::instance()->StartCoroutine(RealPost(url, form, RequestReport(url, std::move(callback)), headers, timeout));
}

void HttpUtil::GetImage(const std::string& url, ImageCallback onImage, FailCallback onFail) {
    HttpMgr::instance()->StartCoroutine(RealGetImage(url, std::move(onImage), RequestReport(url, std::move(onFail))));
}

void HttpUtil::GetZip(const std::string& url, CallbackPtr callback, double timeout) {
    HttpMgr::instance()->StartCoroutine(RealGetZip(url, RequestReport(url, std::move(callback)), timeout));
}

void HttpUtil::GetZip(const std::string& url, const std::string& partFile, CallbackPtr callback, double timeout) {
    HttpMgr::instance()->StartCoroutine(RealGetZipResumed(url, partFile, RequestReport(url, std::move(callback)), timeout));
}

void HttpUtil::RemovePartFile(const std::string& partFile) {
    std::error_code ec;
    std::filesystem::remove(partFile, ec);
    std::filesystem::remove(engine::PartialFile::RecordPath(partFile), ec);
}

void HttpUtil::AddHeader(WebRequest& request, const std::optional<Dictionary>& headers) {
    if (!headers) return;
    for (const auto& [key, value] : *headers) request.SetRequestHeader(key, value);
}

// Appends the pairs in their given order: "list?" with page=2 and size=10 becomes
// "list?page=2&size=10". The "?" comes from the url passed in. An absent or empty query returns
// the url unchanged.
std::string HttpUtil::BuildUrl(const std::string& url, const std::optional<Dictionary>& query) {
    if (!query) return url;
    std::string out = url;
    bool first = true;
    for (const auto& [key, value] : *query) {
        if (!first) out += "&";
        out += key + "=" + value;
        first = false;
    }
    return out;
}

engine::Routine HttpUtil::RealGet(std::string url, RequestReport report, std::optional<Dictionary> headers,
                                  double timeout) {
    Log::Info("HttpUtil =>  Get Start Request url:" + url);
    // Owned by this frame: released on every exit, a routine stopped early included.
    std::unique_ptr<WebRequest> request = WebRequest::Get(url);
    AddHeader(*request, headers);
    SetLimits(*request, timeout);
    request->hashBody = report.WantsDigest();
    request->SendWebRequest();
    // Named: GCC 12 mishandles lambda temporaries inside a co_await expression.
    engine::NextFrameOr answered{[r = request.get()] { return r->isDone(); }};
    while (!request->isDone()) {
        if (report) report->OnProgress(request->downloadProgress());
        co_await answered;
    }
    if (Failed(*request)) {
        Log::Warning("HttpUtil => Get Request fail, url=" + request->url() + ", error=" + request->error());
        report.Fail(Code(*request), request->error());
    } else {
        Log::Info("HttpUtil => Get Request success, url=" + url);
        if (IWebRequestCallback* cb = report.Final()) {
            cb->OnProgress(1.0f);
            if (request->hashBody) cb->OnBodyDigest(request->bodyDigest());
            cb->OnSuccess(request->text());
        }
    }
}

engine::Routine HttpUtil::RealGetZip(std::string url, RequestReport report, double timeout) {
    co_await engine::WaitForEndOfFrame{};
    std::unique_ptr<WebRequest> request = WebRequest::Get(url);
    SetLimits(*request, timeout);
    request->hashBody = report.WantsDigest();
    request->SendWebRequest();
    // Named: GCC 12 mishandles lambda temporaries inside a co_await expression.
    engine::NextFrameOr answered{[r = request.get()] { return r->isDone(); }};
    while (!request->isDone()) {
        if (report) report->OnProgress(request->downloadProgress());
        co_await answered;
    }
    if (Failed(*request)) {
        report.Fail(Code(*request), request->error());
        Log::Warning("HttpUtil => Get Zip error:" + request->error());
    } else {
        Log::Info("HttpUtil => Get Zip Request success, url=" + url);
        if (IWebRequestCallback* cb = report.Final()) {
            cb->OnProgress(1.0f);
            if (request->hashBody) cb->OnBodyDigest(request->bodyDigest());
            cb->OnSuccess(request->TakeData());
        }
    }
}

engine::Routine HttpUtil::RealGetZipResumed(std::string url, std::string partFile, RequestReport report,
                                            double timeout) {
    // Started at once, not at the end of the frame: the archive is the largest item of an
    // update, and a request sent now goes ahead of the small ones started after it.
    engine::RangeTransferOptions options;
    options.timeout = timeout;
    options.stallTimeout = timeout;
    // A fresh archive needs no separate size request: the first answer tells the size.
    options.sizeFromAnswer = true;
    // The archive is tens of megabytes: read back on the worker that closes it, not inside a
    // frame, and handed over with the close (with the fixed step on the next frame).
    options.readBackWhenDone = true;
    // Owned by this frame: a routine stopped early pauses it, with what arrived synced to disk.
    std::unique_ptr<engine::RangeTransfer> transfer = engine::RangeTransfer::Start(url, partFile, options);
    transfer->onFetch = [url](const engine::RangeTransfer& t) {
        if (t.length() > 0)
            Log::Info("HttpUtil => Get Zip resumes at " + std::to_string(t.length()) + " of " + std::to_string(t.total()) +
                      " bytes, url=" + url);
    };
    // With the wall clock the transfer is stepped as soon as its answers are handed over, so
    // the range request follows the size answer in the same frame.
    engine::NextFrameOr stepped{[t = transfer.get()] { return t->Step(); }};
    while (!transfer->Step()) {
        if (report) report->OnProgress(transfer->progress());
        co_await stepped;
    }
    const engine::RangeTransferResult& result = transfer->result();
    std::string error = result.error;
    std::optional<ByteArray> bytes;
    if (result.status == engine::RangeTransferStatus::Completed) {
        bytes = transfer->TakeBody();
        if (!bytes) error = transfer->readBackError();
    } else if (error.empty()) {
        error = std::string("the transfer ended ") + engine::ToString(result.status);
    }
    if (!bytes) {
        report.Fail(static_cast<int>(result.httpCode), error);
        Log::Warning("HttpUtil => Get Zip error:" + error);
        co_return;
    }
    Log::Info("HttpUtil => Get Zip Request success, url=" + url);
    if (IWebRequestCallback* cb = report.Final()) {
        cb->OnProgress(1.0f);
        cb->OnSuccess(std::move(*bytes));
    }
}

engine::Routine HttpUtil::RealPost(std::string url, engine::WWWForm form, RequestReport report,
                                   std::optional<Dictionary> headers, double timeout) {
    std::unique_ptr<WebRequest> request = WebRequest::Post(url, form);
    AddHeader(*request, headers);
    SetLimits(*request, timeout);
    // Suspends until the request ends, so OnProgress is never called for a post.
    co_await request->SendWebRequest();
    if (Failed(*request)) {
        Log::Warning("HttpUtil => Post Request fail, url=" + request->url() + ", error=" + request->error());
        report.Fail(Code(*request), request->error());
    } else {
        Log::Info("HttpUtil => Post Request success, Response=" + request->text());
        if (IWebRequestCallback* cb = report.Final()) cb->OnSuccess(request->text());
    }
}

engine::Routine HttpUtil::RealGetImage(std::string url, ImageCallback onImage, RequestReport report) {
    co_await engine::WaitForEndOfFrame{};
    std::unique_ptr<WebRequest> request = WebRequest::GetTexture(url);
    co_await request->SendWebRequest();
    // Starts as the transport or status error; GetContent gets its address to describe a decoding
    // failure. A 404 thus fails with code 404 and the request's error, an undecodable body under
    // status 200 with code 200.
    std::string error = request->error();
    engine::Texture2D* texture = nullptr;
    // A body that does not decode is reported as a failure rather than as a success with no
    // texture, so the caller never receives a null image.
    if (!Failed(*request)) texture = engine::DownloadHandlerTexture::GetContent(*request, &error);
    if (!texture) {
        report.Fail(Code(*request), error);
        Log::Warning("GetImage error:" + error);
    } else {
        // Settled before onImage runs, so an exception thrown there is not followed by a
        // "cancelled" report.
        report.Settle();
        if (onImage) onImage(texture);
    }
}

}  // namespace Util::Web
