#pragma once
// The stock request callback: turns the four callbacks into delegates and records the outcome.
#include <functional>
#include <string>

#include "net/IWebRequestCallback.h"

namespace Util::Web {

class WebRequestResult : public IWebRequestCallback {
public:
    using FailAction = std::function<void(int code, const std::string& message)>;
    using StringAction = std::function<void(const std::string& text)>;
    using ByteAction = std::function<void(const ByteArray& bytes)>;
    using ProgressAction = std::function<void(float progress)>;

    WebRequestResult(StringAction success, FailAction fail);
    WebRequestResult(ByteAction success, FailAction fail);
    WebRequestResult(ByteAction success, FailAction fail, ProgressAction progress);
    WebRequestResult(StringAction success, FailAction fail, ProgressAction progress);

    void OnSuccess(const std::string& text) override;
    void OnSuccess(ByteArray bytes) override;
    void OnFail(int code, const std::string& message) override;
    void OnProgress(float progress) override;

    bool done() const { return _done; }
    bool success() const { return _success; }
    // After a byte success, the bytes read as text (made on first use).
    const std::string& content() const;
    int httpCode() const { return _httpCode; }
    const std::string& errMsg() const { return _errMsg; }

    // Hands the recorded body over without a copy (a large download on its way to disk);
    // content() reads empty afterwards.
    ByteArray TakeBytes();

    // "{Done=True, Success=False, Content=, HttpCode=404, ErrMsg=...}"
    std::string ToString() const;

    const FailAction failAction;
    const StringAction successActionString;
    const ByteAction successActionByte;
    const ProgressAction progressAction;

private:
    bool _done = false;
    bool _success = false;
    mutable std::string _content;
    // A byte success keeps its bytes; `content` is made from them only when someone reads it.
    ByteArray _bytes;
    mutable bool _contentFromBytes = false;
    int _httpCode = 0;
    std::string _errMsg;
};

}  // namespace Util::Web
