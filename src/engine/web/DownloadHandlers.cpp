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

// The request's body when it succeeded and was made for `kind`; else null with the reason.
const std::string* FinishedBody(const WebRequest& r, DownloadKind kind, const char* what, std::string* error) {
    if (r.downloadKind() != kind) {
        SetError(error, std::string("the request to ") + r.url() + " was not made for " + what);
        return nullptr;
    }
    if (r.result() != WebRequestOutcome::Success) {
        SetError(error, r.isDone() ? "the request to " + r.url() + " failed: " + r.error()
                                   : "the request to " + r.url() + " has not finished");
        return nullptr;
    }
    return &r.data();
}

// The last path segment of a URL without query, fragment or extension ("a/b/icon.png?x" -> "icon").
std::string NameFromUrl(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    std::string file = path.substr(path.find_last_of('/') + 1);
    auto dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

Texture2D* DownloadHandlerTexture::GetContent(const WebRequest& request, std::string* error) {
    const std::string* body = FinishedBody(request, DownloadKind::Texture, "a texture", error);
    if (!body) return nullptr;
    std::string why;
    auto texture = Texture2D::FromImage(std::vector<uint8_t>(body->begin(), body->end()), NameFromUrl(request.url()), &why);
    if (!texture) {
        SetError(error, "the body of " + request.url() + " cannot be decoded: " + why);
        return nullptr;
    }
    return RuntimeAssets::Adopt(std::move(texture));
}

AudioClip* DownloadHandlerAudioClip::GetContent(const WebRequest& request, std::string* error) {
    const std::string* body = FinishedBody(request, DownloadKind::AudioClip, "an audio clip", error);
    if (!body) return nullptr;
    if (request.audioType() != AudioType::MPEG) {
        SetError(error, "the audio type of " + request.url() + " is not one the engine decodes (MPEG only)");
        return nullptr;
    }
    std::string why;
    auto clip = AudioClip::FromMp3(std::vector<uint8_t>(body->begin(), body->end()), NameFromUrl(request.url()), &why);
    if (!clip) {
        SetError(error, "the body of " + request.url() + " cannot be decoded: " + why);
        return nullptr;
    }
    return RuntimeAssets::Adopt(std::move(clip));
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
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            url += hex;
        }
    }
    return url;
}

}  // namespace engine
