#include "net/WebRequestResult.h"

namespace Util::Web {

namespace {
const char* BoolText(bool b) { return b ? "True" : "False"; }
}  // namespace

WebRequestResult::WebRequestResult(StringAction success, FailAction fail)
    : failAction(std::move(fail)), successActionString(std::move(success)) {}
WebRequestResult::WebRequestResult(ByteAction success, FailAction fail)
    : failAction(std::move(fail)), successActionByte(std::move(success)) {}
WebRequestResult::WebRequestResult(ByteAction success, FailAction fail, ProgressAction progress)
    : failAction(std::move(fail)), successActionByte(std::move(success)), progressAction(std::move(progress)) {}
WebRequestResult::WebRequestResult(StringAction success, FailAction fail, ProgressAction progress)
    : failAction(std::move(fail)), successActionString(std::move(success)), progressAction(std::move(progress)) {}

void WebRequestResult::OnSuccess(const std::string& text) {
    _content = text;
    _done = true;
    _success = true;
    _httpCode = 200;
    _errMsg.clear();
    if (successActionString) successActionString(_content);
    // Text travels as UTF-8 already, so its bytes are the text's own.
    if (successActionByte) successActionByte(BytesOf(_content));
}

void WebRequestResult::OnSuccess(const ByteArray& bytes) {
    _done = true;
    _success = true;
    _content = TextOf(bytes);
    _httpCode = 200;
    _errMsg.clear();
    if (successActionString) successActionString(_content);
    if (successActionByte) successActionByte(bytes);
}

void WebRequestResult::OnFail(int code, const std::string& message) {
    _done = true;
    _success = false;
    _httpCode = code;
    _errMsg = message;
    _content.clear();
    if (failAction) failAction(code, message);
}

void WebRequestResult::OnProgress(float progress) {
    if (progressAction) progressAction(progress);
}

std::string WebRequestResult::ToString() const {
    return std::string("{Done=") + BoolText(_done) + ", Success=" + BoolText(_success) + ", Content=" + _content +
           ", HttpCode=" + std::to_string(_httpCode) + ", ErrMsg=" + _errMsg + "}";
}

}  // namespace Util::Web
