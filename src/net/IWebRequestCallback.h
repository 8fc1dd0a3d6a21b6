#pragma once
// The callback of every HTTP request: exactly one success or failure, progress before it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Util::Web {

using ByteArray = std::vector<uint8_t>;

// Text and bytes are the same octets (text travels as UTF-8). Both copy as one block: bodies
// can be tens of megabytes, and an element-wise copy between char and uint8_t is far slower.
inline ByteArray BytesOf(std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    return ByteArray(p, p + text.size());
}
inline std::string TextOf(const ByteArray& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class IWebRequestCallback {
public:
    virtual ~IWebRequestCallback() = default;
    virtual void OnSuccess(const std::string& text) = 0;
    // By value, so that a large body can be handed over without a copy.
    virtual void OnSuccess(ByteArray bytes) = 0;
    // code: the HTTP status, 0 when no response arrived; message: the transport's error text.
    virtual void OnFail(int code, const std::string& message) = 0;
    virtual void OnProgress(float progress) = 0;
    // A callback that checks what it receives can have the body hashed while it arrives:
    // OnBodyDigest(lower-case hex SHA-256 of the body) then comes just before OnSuccess.
    virtual bool WantsBodyDigest() const { return false; }
    virtual void OnBodyDigest(const std::string& sha256Hex) { (void)sha256Hex; }
};

}  // namespace Util::Web
