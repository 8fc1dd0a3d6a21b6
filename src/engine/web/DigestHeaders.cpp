/*
 * Extracts the SHA-256 values that a response announces in its digest headers and returns them as
 * hex text. AnnouncedSha256 fetches each header and hands its text to Sha256OfDigestField, which
 * walks the comma-separated members until it meets one for SHA-256. Nothing is kept between calls.
 */
#include "engine/web/DigestHeaders.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/Digest.h"
#include "engine/web/WebRequest.h"

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return out;
}

}  // namespace

std::optional<std::string> Sha256OfDigestField(std::string_view value) {
    while (!value.empty()) {
        size_t comma = value.find(',');
        std::string_view member = Trim(value.substr(0, comma));
        // The rest is cut off before any `continue`, so each pass consumes one member and the loop
        // ends.
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        // Structured-field parameters (";...") carry nothing a digest check needs.
        member = Trim(member.substr(0, member.find(';')));
        size_t eq = member.find('=');
        if (eq == std::string_view::npos || Lower(Trim(member.substr(0, eq))) != "sha-256") continue;
        // The split was at the first "=", so base64 padding at the end stays in the value.
        std::string_view encoded = Trim(member.substr(eq + 1));
        // Repr-Digest wraps the bytes in colons; Digest does not.
        if (encoded.size() >= 2 && encoded.front() == ':' && encoded.back() == ':')
            encoded = encoded.substr(1, encoded.size() - 2);
        auto bytes = Base64Decode(encoded);
        // The first SHA-256 member decides: if it is malformed, later ones are not tried.
        if (!bytes || bytes->size() != 32) return std::nullopt;
        return ToHex(*bytes);
    }
    return std::nullopt;
}

std::vector<std::string> AnnouncedSha256(const WebRequest& response) {
    std::vector<std::string> out;
    for (const char* name : {"Repr-Digest", "Digest"}) {
        std::string value = response.GetResponseHeader(name);
        if (value.empty()) continue;
        if (auto hex = Sha256OfDigestField(value)) {
            // Duplicates are kept: the same hash in both headers is listed twice.
            out.push_back(*hex);
        } else if (Lower(value).find("sha-256") != std::string::npos) {
            Log::Warning(std::string("RangeTransfer: ignoring the unreadable ") + name + " header '" + value + "'");
        }
    }
    return out;
}

}  // namespace engine
