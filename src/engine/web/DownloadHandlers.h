#pragma once
// What a finished texture or audio request's body becomes: a texture or a clip decoded from
// it, owned by the engine (RuntimeAssets) until it is destroyed. Decoding happens on the main
// thread when the content is asked for, once per call.
#include <filesystem>
#include <string>

#include "engine/web/WebRequest.h"

namespace engine {

class AudioClip;
class Texture2D;

class DownloadHandlerTexture {
public:
    // The texture of a successful request made with WebRequest::GetTexture, named after the
    // URL's file. Null, with the reason in `error`, when the request has not succeeded, was not
    // a texture request, or its body is not an image.
    static Texture2D* GetContent(const WebRequest& request, std::string* error = nullptr);
};

class DownloadHandlerAudioClip {
public:
    // The clip of a successful request made with WebRequest::GetAudioClip (MPEG bodies are
    // decoded; other audio types are refused). Null, with the reason in `error`, otherwise.
    static AudioClip* GetContent(const WebRequest& request, std::string* error = nullptr);
};

// The file:// URL of a local file, with every byte outside the unreserved set and "/"
// percent-escaped so that spaces, "#" or "?" in a path cannot change what is read.
std::string FileUrl(const std::filesystem::path& file);

}  // namespace engine
