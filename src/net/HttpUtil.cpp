#include "net/HttpUtil.h"

#include "engine/async/Awaiters.h"
#include "engine/core/Log.h"
#include "engine/web/DownloadHandlers.h"
#include "engine/web/WebRequest.h"
#include "net/HttpMgr.h"

namespace Util::Web {

using engine::Log;
using engine::WebRequest;

namespace {

// A transport failure or an HTTP status of 400 or above; anything else that completed succeeded.
bool Failed(const WebRequest& r) { return r.isNetworkError() || r.isHttpError(); }
int Code(const WebRequest& r) { return static_cast<int>(r.responseCode()); }

}  // namespace

void HttpUtil::Get(const std::string& url, CallbackPtr callback, const std::optional<Dictionary>& query,
                   const std::optional<Dictionary>& headers, double timeout) {
    Get(BuildUrl(url, query), std::move(callback), headers, timeout);
}

void HttpUtil::Get(const std::string& url, CallbackPtr callback, const std::optional<Dictionary>& headers,
                   double timeout) {
    HttpMgr::instance()->StartCoroutine(RealGet(url, std::move(callback), headers, timeout));
}

void HttpUtil::Post(const std::string& url, const engine::WWWForm& form, CallbackPtr callback,
                    const std::optional<Dictionary>& headers, double timeout) {
    HttpMgr::instance()->StartCoroutine(RealPost(url, form, std::move(callback), headers, timeout));
}

void HttpUtil::GetImage(const std::string& url, ImageCallback onImage, FailCallback onFail) {
    HttpMgr::instance()->StartCoroutine(RealGetImage(url, std::move(onImage), std::move(onFail)));
}

void HttpUtil::GetZip(const std::string& url, CallbackPtr callback, double timeout) {
    HttpMgr::instance()->StartCoroutine(RealGetZip(url, std::move(callback), timeout));
}

void HttpUtil::AddHeader(WebRequest& request, const std::optional<Dictionary>& headers) {
    if (!headers) return;
    for (const auto& [key, value] : *headers) request.SetRequestHeader(key, value);
}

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

engine::Routine HttpUtil::RealGet(std::string url, CallbackPtr callback, std::optional<Dictionary> headers,
                                  double timeout) {
    Log::Info("HttpUtil =>  Get Start Request url:" + url);
    // Owned by this frame: released on every exit, a routine stopped early included.
    std::unique_ptr<WebRequest> request = WebRequest::Get(url);
    AddHeader(*request, headers);
    request->timeout = timeout;
    request->SendWebRequest();
    while (!request->isDone()) {
        if (callback) callback->OnProgress(request->downloadProgress());
        co_await engine::NextFrame{};
    }
    if (Failed(*request)) {
        Log::Warning("HttpUtil => Get Request fail, url=" + request->url() + ", error=" + request->error());
        if (callback) callback->OnFail(Code(*request), request->error());
    } else {
        Log::Info("HttpUtil => Get Request success, url=" + url);
        if (callback) {
            callback->OnProgress(1.0f);
            callback->OnSuccess(request->text());
        }
    }
}

engine::Routine HttpUtil::RealGetZip(std::string url, CallbackPtr callback, double timeout) {
    co_await engine::WaitForEndOfFrame{};
    std::unique_ptr<WebRequest> request = WebRequest::Get(url);
    request->timeout = timeout;
    request->SendWebRequest();
    while (!request->isDone()) {
        if (callback) callback->OnProgress(request->downloadProgress());
        co_await engine::NextFrame{};
    }
    if (Failed(*request)) {
        if (callback) callback->OnFail(Code(*request), request->error());
        Log::Warning("HttpUtil => Get Zip error:" + request->error());
    } else {
        Log::Info("HttpUtil => Get Zip Request success, url=" + url);
        if (callback) {
            callback->OnProgress(1.0f);
            callback->OnSuccess(request->TakeData());
        }
    }
}

engine::Routine HttpUtil::RealPost(std::string url, engine::WWWForm form, CallbackPtr callback,
                                   std::optional<Dictionary> headers, double timeout) {
    std::unique_ptr<WebRequest> request = WebRequest::Post(url, form);
    AddHeader(*request, headers);
    request->timeout = timeout;
    co_await request->SendWebRequest();
    if (Failed(*request)) {
        Log::Warning("HttpUtil => Post Request fail, url=" + request->url() + ", error=" + request->error());
        if (callback) callback->OnFail(Code(*request), request->error());
    } else {
        Log::Info("HttpUtil => Post Request success, Response=" + request->text());
        if (callback) callback->OnSuccess(request->text());
    }
}

engine::Routine HttpUtil::RealGetImage(std::string url, ImageCallback onImage, FailCallback onFail) {
    co_await engine::WaitForEndOfFrame{};
    std::unique_ptr<WebRequest> request = WebRequest::GetTexture(url);
    co_await request->SendWebRequest();
    std::string error = request->error();
    engine::Texture2D* texture = nullptr;
    // A body that does not decode is reported as a failure rather than as a success with no
    // texture, so the caller never receives a null image.
    if (!Failed(*request)) texture = engine::DownloadHandlerTexture::GetContent(*request, &error);
    if (!texture) {
        if (onFail) onFail(Code(*request), error);
        Log::Warning("GetImage error:" + error);
    } else if (onImage) {
        onImage(texture);
    }
}

}  // namespace Util::Web
