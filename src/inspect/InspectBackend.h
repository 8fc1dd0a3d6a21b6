#pragma once
// What the player and the inspector's HTTP module (vantage-inspect.so, loaded only by
// `vantage run --inspect`) share: the module turns HTTP requests into InspectRequest and asks the
// player's backend for the answer; the backend answers from what the main thread published and
// never touches the scene. Only virtual calls and header-only types cross between the two, so the
// module links against nothing of the player.
#include <map>
#include <string>

namespace inspect {

struct InspectRequest {
    std::string method;  // "GET", "POST"
    std::string path;    // "/api/tree"
    std::map<std::string, std::string> query;
    std::string body;
    std::string contentType;  // the request's Content-Type header
    std::string host;         // its Host header
};

struct InspectResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

// Answers API requests; called on the server's threads, several at a time.
class InspectBackend {
public:
    virtual ~InspectBackend() = default;
    virtual InspectResponse Handle(const InspectRequest& request) = 0;
};

// The running server, made by the module's entry point.
class InspectServer {
public:
    virtual ~InspectServer() = default;
    // The port it listens on (the one the kernel chose when asked for port 0).
    virtual int port() const = 0;
};

struct InspectListen {
    std::string host = "127.0.0.1";
    int port = 0;
};

// The module's entry point: starts serving the page and `backend`'s API on its own threads.
// Returns null with the reason in `error` when it cannot listen. The backend must outlive the
// server; deleting the server stops it and waits for its threads.
using InspectServeEntry = InspectServer* (*)(InspectBackend& backend, const InspectListen& listen, std::string& error);
inline constexpr const char* kInspectModuleFile = "vantage-inspect.so";
inline constexpr const char* kInspectEntryName = "VantageInspectServe";

}  // namespace inspect
