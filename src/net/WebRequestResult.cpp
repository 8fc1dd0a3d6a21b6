/*
 * Records how one request ended and passes the outcome to the delegates given at construction.
 * Each OnSuccess or OnFail writes the whole record first and calls its delegates last, so a
 * delegate may already read the result. A body is kept in the form it arrived in, and the other
 * form is made from it when needed.
 */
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
    _bytes.clear();
    _contentFromBytes = false;
    _done = true;
    _success = true;
    // A success callback carries no status, so both overloads record 200.
    _httpCode = 200;
    _errMsg.clear();
    if (successActionString) successActionString(_content);
    // Text travels as UTF-8 already, so its bytes are the text's own.
    if (successActionByte) successActionByte(BytesOf(_content));
}

void WebRequestResult::OnSuccess(ByteArray bytes) {
    _done = true;
    _success = true;
    _bytes = std::move(bytes);
    _contentFromBytes = true;
    _httpCode = 200;
    _errMsg.clear();
    // content() runs here only when a text delegate is set; with a byte delegate alone, a large
    // body is never copied into a string.
    if (successActionString) successActionString(content());
    if (successActionByte) successActionByte(_bytes);
}

void WebRequestResult::OnFail(int code, const std::string& message) {
    _done = true;
    _success = false;
    _httpCode = code;
    _errMsg = message;
    // An earlier body is dropped, so a failed result reads as empty text.
    _content.clear();
    _bytes.clear();
    _contentFromBytes = false;
    if (failAction) failAction(code, message);
}

const std::string& WebRequestResult::content() const {
    // The flag means that _bytes is newer than _content. The first read converts and clears it, so
    // later reads return the stored string; this is why both members are mutable.
    if (_contentFromBytes) {
        _content = TextOf(_bytes);
        _contentFromBytes = false;
    }
    return _content;
}

ByteArray WebRequestResult::TakeBytes() {
    // Once content() has converted a byte body, the flag is down and the octets are copied back
    // from the text. The move without a copy needs TakeBytes to come before a read of content().
    ByteArray out = _contentFromBytes ? std::move(_bytes) : BytesOf(_content);
    _bytes.clear();
    _content.clear();
    _contentFromBytes = false;
    return out;
}

void WebRequestResult::OnProgress(float progress) {
    if (progressAction) progressAction(progress);
}

std::string WebRequestResult::ToString() const {
    return std::string("{Done=") + BoolText(_done) + ", Success=" + BoolText(_success) + ", Content=" + content() +
           ", HttpCode=" + std::to_string(_httpCode) + ", ErrMsg=" + _errMsg + "}";
}

}  // namespace Util::Web
