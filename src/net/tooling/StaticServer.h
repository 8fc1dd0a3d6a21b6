#pragma once
// A static HTTP server for an asset folder (GET, HEAD, byte ranges honouring If-Range, ETag and
// Last-Modified) with fault injection, so tests and `vantage serve` can play a server that fails,
// drops, stalls, corrupts or ignores ranges on purpose. Runs on its own thread; loopback by
// default.
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantage::tooling {

// Status and Stall hit every request of the path (GET, HEAD and POST, which is otherwise answered
// "not found"); the body faults (Drop, Corrupt, NoRange) hit only GET requests, so a client's
// size request (HEAD) does not use them up. A stall ends early when the server stops.
enum class FaultKind { Status, Drop, Stall, Corrupt, NoRange };

// A stall that lasts until the server stops: holds a request in flight, however slow the
// client's frames are, for as long as a test needs.
inline constexpr double kStallUntilStopped = 1e9;

struct FaultRule {
    FaultKind kind = FaultKind::Status;
    std::string path;        // the request path ("/0.0.3/manifest.json"), or "*" for every path
    int status = 500;        // Status: the answer
    double seconds = 0;      // Stall: how long before anything is sent
    int times = -1;          // how many matching requests it hits; -1 = all
};

// Parses "PATH:STATUS[:TIMES]", "PATH[:TIMES]", "PATH:SECONDS[:TIMES]" for the given kind;
// throws std::invalid_argument for malformed text.
FaultRule ParseFaultRule(FaultKind kind, const std::string& text);

class StaticServer {
public:
    explicit StaticServer(std::filesystem::path root, std::string host = "127.0.0.1");
    ~StaticServer();
    StaticServer(const StaticServer&) = delete;
    StaticServer& operator=(const StaticServer&) = delete;

    void AddFault(FaultRule rule);
    void ClearFaults();
    // Announces each file's SHA-256 in a Repr-Digest header (of the file as stored, so a
    // corrupted body fails a client's check).
    void SetReprDigest(bool on);

    // Binds (port 0 = any free port) and serves on a background thread; returns the port.
    int Start(int port = 0);
    // For the `serve` command: binds the port, or throws std::runtime_error ("port N in use" when
    // another server has it: ports are never shared), then Serve() blocks until Stop().
    void Bind(int port);
    void Serve();
    void Stop();

    int port() const { return port_; }
    std::string BaseUrl() const;
    // Requests seen for a path (every method), faults included.
    int RequestCount(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace vantage::tooling
