#pragma once
// The callback of every HTTP request: exactly one success or failure, progress before it.
#include <cstdint>
#include <string>
#include <vector>

namespace Util::Web {

using ByteArray = std::vector<uint8_t>;

class IWebRequestCallback {
public:
    virtual ~IWebRequestCallback() = default;
    virtual void OnSuccess(const std::string& text) = 0;
    virtual void OnSuccess(const ByteArray& bytes) = 0;
    // code: the HTTP status, 0 when no response arrived; message: the transport's error text.
    virtual void OnFail(int code, const std::string& message) = 0;
    virtual void OnProgress(float progress) = 0;
};

}  // namespace Util::Web
