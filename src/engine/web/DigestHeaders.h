#pragma once
// The SHA-256 a server announces for the whole file it serves, in a Repr-Digest header
// ("sha-256=:BASE64:", possibly beside other algorithms) or the older Digest header
// ("SHA-256=BASE64"). Both describe the complete representation, so they hold for a 206 answer
// too.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class WebRequest;

// The SHA-256 member of one such header value, as lower-case hex; nullopt when the value has
// no SHA-256 member or it is not 32 bytes of base64.
std::optional<std::string> Sha256OfDigestField(std::string_view value);

// Every SHA-256 a response announces (Repr-Digest, then Digest). A header that names SHA-256
// but cannot be read is logged and skipped.
std::vector<std::string> AnnouncedSha256(const WebRequest& response);

}  // namespace engine
