#include "engine/web/DownloadHandlers.h"

#include <cstdio>
#include <vector>

#include "engine/resources/AudioClip.h"
#include "engine/resources/RuntimeAssets.h"
#include "engine/resources/Texture2D.h"

namespace engine {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The last path segment of a URL without query, fragment or extension ("a/b/icon.png?x" -> "icon").
std::string NameFromUrl(const std::string& url) {
    // The query goes first, since it may hold slashes of its own: "a/icon.png?p=x/y" must give
    // "icon", not "y".
    std::string path = url.substr(0, url.find_first_of("?#"));
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole
    // string.
    std::string file = path.substr(path.find_last_of('/') + 1);
    auto dot = file.find_last_of('.');
    // A leading dot is not taken for an extension, so ".png" stays ".png" instead of becoming
    // empty.
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// The asset that `decode(bytes, name, &why)` makes of a successful request's body, adopted by
// the engine; null with the reason when the request was not made for `kind`, has not
// succeeded, or its body does not decode.
template <class Decode>
auto DecodeBody(const WebRequest& r, DownloadKind kind, const char* what, std::string* error, Decode decode)
    -> decltype(decode(std::vector<uint8_t>(), std::string(), nullptr).get()) {
    // The kind is tested before the outcome, so a request of the wrong kind gets this message even
    // while it is still running.
    if (r.downloadKind() != kind) {
        SetError(error, std::string("the request to ") + r.url() + " was not made for " + what);
        return nullptr;
    }
    if (r.result() != WebRequestOutcome::Success) {
        SetError(error, r.isDone() ? "the request to " + r.url() + " failed: " + r.error()
                                   : "the request to " + r.url() + " has not finished");
        return nullptr;
    }
    std::string why;
    auto asset = decode(r.data(), NameFromUrl(r.url()), &why);
    if (!asset) {
        SetError(error, "the body of " + r.url() + " cannot be decoded: " + why);
        return nullptr;
    }
    return RuntimeAssets::Adopt(std::move(asset));
}

}  // namespace

Texture2D* DownloadHandlerTexture::GetContent(const WebRequest& request, std::string* error) {
    return DecodeBody(request, DownloadKind::Texture, "a texture", error, &Texture2D::FromImage);
}

AudioClip* DownloadHandlerAudioClip::GetContent(const WebRequest& request, std::string* error) {
    // Requests of another kind skip this test and get DecodeBody's message about the kind instead.
    if (request.downloadKind() == DownloadKind::AudioClip && request.audioType() != AudioType::MPEG) {
        SetError(error, "the audio type of " + request.url() + " is not one the engine decodes (MPEG only)");
        return nullptr;
    }
    return DecodeBody(request, DownloadKind::AudioClip, "an audio clip", error, &AudioClip::FromMp3);
}

std::string FileUrl(const std::filesystem::path& file) {
    std::string path = std::filesystem::absolute(file).lexically_normal().generic_string();
    std::string url = "file://";
    for (unsigned char c : path) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~' || c == '/';
        if (keep) {
            url += static_cast<char>(c);
        } else {
            // Exactly enough for "%", two hex digits and the terminator; the unsigned loop
            // variable keeps bytes above 0x7F at two digits.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            url += hex;
        }
    }
    return url;
}

}  // namespace engine
