// HTTP requests for the scripts. Results arrive later, on the main thread, in the callbacks the
// script passes: `onSuccess(text)` (bytes travel as a Lua string) or `onFail(code, message)`.
// Headers and query pairs are tables with string keys; since a Lua table has no order, they
// are applied in key order.
#include <map>
#include <optional>
#include <string>

#include "engine/lua/Binder.h"
#include "engine/lua/ScriptCallback.h"
#include "engine/resources/Texture2D.h"
#include "engine/web/WWWForm.h"
#include "net/HttpUtil.h"
#include "net/NetModule.h"
#include "net/TobrinBreakpointRenewal.h"
#include "net/WebRequestResult.h"

namespace lua = engine::lua;
using lua::Names;
using Util::Web::Dictionary;
using Util::Web::HttpUtil;
using Util::Web::TobrinBreakpointRenewal;
using Util::Web::WebRequestResult;

namespace {

using ScriptTable = std::map<std::string, std::string>;

// No table and an empty table stay different: the first gives nullopt, the second an empty
// Dictionary.
std::optional<Dictionary> ToDictionary(const std::optional<ScriptTable>& table) {
    if (!table) return std::nullopt;
    return Dictionary(table->begin(), table->end());
}

// The default comes from the HttpUtil constant, not from the number in this name. Only a missing
// timeout is replaced; a script that passes 0 hands 0 on.
double TimeoutOr30(std::optional<double> timeout) { return timeout.value_or(HttpUtil::WEB_REQUEST_TIMEOUT); }

// The returned delegate owns copies of the script function and the label, because it runs after
// the binding that built it has returned. The label is the call and its address, such as
// "HttpUtil.Get " followed by the url, and goes to CallScript with the code and message.
WebRequestResult::FailAction FailTo(lua::Function onFail, std::string what) {
    return [onFail, what](int code, const std::string& message) { lua::CallScript(onFail, what, code, message); };
}

// The result is shared because the request outlives the script's call. The StringAction wrapper
// selects the text constructor, so the script receives the body as a string; both delegates carry
// the same label.
std::shared_ptr<WebRequestResult> TextResult(lua::Function onSuccess, lua::Function onFail, const std::string& what) {
    return std::make_shared<WebRequestResult>(
        WebRequestResult::StringAction([onSuccess, what](const std::string& text) { lua::CallScript(onSuccess, what, text); }),
        FailTo(std::move(onFail), what));
}

}  // namespace

// Each Names list repeats its lambda's parameters in the same order, so a parameter that is added
// or moved must change in both places. The optional parameters are std::optional, and the lambdas
// turn a missing one into a default or nullopt.
void RegisterNetLua(lua::Registry& r) {
    r.Static("HttpUtil")
        .StaticProperty("WEB_REQUEST_TIMEOUT", [] { return HttpUtil::WEB_REQUEST_TIMEOUT; })
        .Static("Get",
                [](const std::string& url, lua::Function onSuccess, lua::Function onFail,
                   std::optional<ScriptTable> headers, std::optional<double> timeout) {
                    HttpUtil::Get(url, TextResult(std::move(onSuccess), std::move(onFail), "HttpUtil.Get " + url),
                                  ToDictionary(headers), TimeoutOr30(timeout));
                },
                Names{"url", "onSuccess", "onFail", "headers", "timeout"})
        .Static("GetZip",
                [](const std::string& url, lua::Function onSuccess, lua::Function onFail, std::optional<double> timeout) {
                    // Built once and copied into both delegates, so success and failure carry the
                    // same label.
                    std::string what = "HttpUtil.GetZip " + url;
                    auto result = std::make_shared<WebRequestResult>(
                        WebRequestResult::ByteAction([onSuccess, what](const Util::Web::ByteArray& bytes) {
                            // TextOf copies the octets with their length, so zero bytes inside the
                            // archive reach the script intact.
                            lua::CallScript(onSuccess, what, Util::Web::TextOf(bytes));
                        }),
                        FailTo(std::move(onFail), what));
                    HttpUtil::GetZip(url, result, TimeoutOr30(timeout));
                },
                Names{"url", "onSuccess", "onFail", "timeout"})
        .Static("Post",
                [](const std::string& url, std::optional<ScriptTable> fields, lua::Function onSuccess,
                   lua::Function onFail, std::optional<ScriptTable> headers, std::optional<double> timeout) {
                    // Without fields the form stays empty, and the request is still sent as a
                    // POST.
                    engine::WWWForm form;
                    if (fields)
                        for (const auto& [name, value] : *fields) form.AddField(name, value);
                    HttpUtil::Post(url, form, TextResult(std::move(onSuccess), std::move(onFail), "HttpUtil.Post " + url),
                                   ToDictionary(headers), TimeoutOr30(timeout));
                },
                Names{"url", "fields", "onSuccess", "onFail", "headers", "timeout"})
        .Static("GetImage",
                [](const std::string& url, lua::Function onImage, lua::Function onFail) {
                    std::string what = "HttpUtil.GetImage " + url;
                    // This binding offers neither headers nor a timeout, and it needs no
                    // WebRequestResult: the texture goes to the script's function directly, and
                    // failures take the same FailTo path as the other requests.
                    HttpUtil::GetImage(
                        url, [onImage, what](engine::Texture2D* texture) { lua::CallScript(onImage, what, texture); },
                        FailTo(std::move(onFail), what));
                },
                Names{"url", "onImage", "onFail"})
        .Static("BuildUrl",
                [](const std::string& url, std::optional<ScriptTable> query) {
                    // The one HttpUtil binding that returns its result at once; it takes no
                    // callbacks.
                    return HttpUtil::BuildUrl(url, ToDictionary(query));
                },
                Names{"url", "query"});

    // The widget properties need lambdas because the fields are engine::Ref: the getter hands out
    // the raw pointer and the setter wraps the given one in a new Ref. The three strings are bound
    // as plain fields, so a script can change them before it calls OnClickStartDownload, which
    // reads them at that moment; a download already running keeps the values it was started with.
    // isStop and isDownloading are bound to const getters.
    r.Class<TobrinBreakpointRenewal, engine::Behaviour>("TobrinBreakpointRenewal")
        .Property("ProgressBar", [](const TobrinBreakpointRenewal& d) { return d.ProgressBar.get(); },
                  [](TobrinBreakpointRenewal& d, engine::Slider* s) { d.ProgressBar = engine::Ref<engine::Slider>(s); })
        .Property("SliderValue", [](const TobrinBreakpointRenewal& d) { return d.SliderValue.get(); },
                  [](TobrinBreakpointRenewal& d, engine::Text* t) { d.SliderValue = engine::Ref<engine::Text>(t); })
        .Property("Url", &TobrinBreakpointRenewal::Url)
        .Property("FilePath", &TobrinBreakpointRenewal::FilePath)
        .Property("Sha256", &TobrinBreakpointRenewal::Sha256)
        .Property("isStop", &TobrinBreakpointRenewal::isStop)
        .Property("isDownloading", &TobrinBreakpointRenewal::isDownloading)
        .Method("TargetFile", &TobrinBreakpointRenewal::TargetFile)
        .Method("OnClickStartDownload", &TobrinBreakpointRenewal::OnClickStartDownload)
        .Method("OnClickStop", &TobrinBreakpointRenewal::OnClickStop)
        .Method("CallBack", &TobrinBreakpointRenewal::CallBack);
}
