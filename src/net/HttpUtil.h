#pragma once
// The one place the game issues HTTP requests. Every request runs as a frame-stepped routine
// on HttpMgr and reports through its callback on the main thread; nothing is thrown to callers.
// Every request reports exactly once: success, failure, or, when its routine ends before the
// request does (the host destroyed, the routine stopped), a failure with code 0 and the
// message CANCELLED.
//
// The timeout is a connect limit and a no-progress limit, not a limit on the whole transfer: a
// large file on a slow link arrives as long as bytes keep coming. Both count from when the
// transfer really starts (requests to one host wait for a free connection first).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/web/WWWForm.h"
#include "net/IWebRequestCallback.h"

namespace engine {
class Texture2D;
class WebRequest;
}

namespace Util::Web {

// A dictionary in insertion order (headers, query pairs).
using Dictionary = std::vector<std::pair<std::string, std::string>>;
using CallbackPtr = std::shared_ptr<IWebRequestCallback>;
class RequestReport;  // tells a request's callback exactly once how it ended

class HttpUtil {
public:
    static constexpr int WEB_REQUEST_TIMEOUT = 30;
    // The failure message of a request whose routine ended before the request did.
    static constexpr const char* CANCELLED = "cancelled";

    static void Get(const std::string& url, CallbackPtr callback, const std::optional<Dictionary>& query,
                    const std::optional<Dictionary>& headers, double timeout);
    static void Get(const std::string& url, CallbackPtr callback, const std::optional<Dictionary>& headers,
                    double timeout);
    static void Post(const std::string& url, const engine::WWWForm& form, CallbackPtr callback,
                     const std::optional<Dictionary>& headers, double timeout);
    // The image callback receives the decoded texture, which the engine owns until it is
    // destroyed. A body that is not an image is a failure (code = the response code).
    using ImageCallback = std::function<void(engine::Texture2D* texture)>;
    using FailCallback = std::function<void(int code, const std::string& message)>;
    static void GetImage(const std::string& url, ImageCallback onImage, FailCallback onFail);
    static void GetZip(const std::string& url, CallbackPtr callback, double timeout);
    // GetZip with resume support: the body is fetched into `partFile` with range requests, so an
    // attempt that breaks off (a failed request, a run that ended) keeps what arrived there,
    // beside the server's validator, and the next call for the same file asks only for the rest
    // ("Range" with "If-Range"; a server whose file changed sends it whole again). The callback
    // hears what GetZip's hears: progress, then the whole body as bytes, or the failure. The
    // file stays after success too: the caller checks the body and removes the file
    // (RemovePartFile) once the body is used or refused, so a file that fails its check is
    // fetched anew.
    static void GetZip(const std::string& url, const std::string& partFile, CallbackPtr callback, double timeout);
    // Deletes a part file of GetZip and its validator record; a missing one is no error.
    static void RemovePartFile(const std::string& partFile);

    static void AddHeader(engine::WebRequest& request, const std::optional<Dictionary>& headers);
    static std::string BuildUrl(const std::string& url, const std::optional<Dictionary>& query);

private:
    static engine::Routine RealGet(std::string url, RequestReport report, std::optional<Dictionary> headers,
                                   double timeout);
    static engine::Routine RealGetZip(std::string url, RequestReport report, double timeout);
    static engine::Routine RealGetZipResumed(std::string url, std::string partFile, RequestReport report,
                                             double timeout);
    static engine::Routine RealPost(std::string url, engine::WWWForm form, RequestReport report,
                                    std::optional<Dictionary> headers, double timeout);
    static engine::Routine RealGetImage(std::string url, ImageCallback onImage, RequestReport report);
};

}  // namespace Util::Web
