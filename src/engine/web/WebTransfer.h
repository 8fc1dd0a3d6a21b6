#pragma once
// The libcurl side of one request, shared between the WebRequest that owns it (main thread) and
// the transport's worker thread that runs it. Internal to src/engine/web.
//
// Who touches what:
//   set-up fields    the main thread, before Submit; read-only afterwards
//   result fields    the worker, until it sets `finished` (release); the main thread reads them
//                    only after it has seen the request done (the completion ticket, or an
//                    acquire of `finished`), or after Cancel returned
//   progress         atomics, written by the worker, read any time
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Completions.h"
#include "engine/io/Digest.h"
#include "engine/web/WebRequest.h"

namespace engine {

struct WebTransfer {
    // --- set-up (main thread, before Submit)
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;
    bool hasBody = false;
    std::string hostKey;     // "http://host:port"; empty for file:// (no connection limit)
    int hostLimit = 0;       // transfers at once to this host; 0 = no limit
    double stallTimeout = 0;  // seconds without a byte in either direction; 0 = none
    bool hashBody = false;
    WebRequest::BodySink sink;  // a streamed body goes here instead of into `body`
    // With the fixed step, progress is not shown while in flight: what a frame sees must not
    // depend on how fast the bytes came.
    bool deterministic = false;

    // --- main thread only
    bool sent = false;
    bool released = false;
    bool aborted = false;
    std::shared_ptr<CompletionTicket> ticket;

    // --- results (worker until `finished`)
    std::atomic<bool> finished{false};
    WebRequestOutcome outcome = WebRequestOutcome::InProgress;
    long code = 0;
    std::string error;
    std::vector<uint8_t> body;
    uint64_t sunk = 0;  // bytes handed to the sink
    std::string statusLine;
    std::map<std::string, std::string> responseHeaders;
    std::optional<Sha256Stream> digest;
    std::string bodyDigest;

    // --- progress
    std::atomic<int64_t> dlTotal{0};
    std::atomic<int64_t> dlNow{0};

    // --- worker only
    std::chrono::steady_clock::time_point lastActivity;
    curl_off_t lastDl = -1, lastUl = -1;
    char errbuf[CURL_ERROR_SIZE] = {0};
};

}  // namespace engine
