#pragma once
// Runs every web transfer on one worker thread over a libcurl multi handle, so transfers move
// at the network's pace whatever the frame rate, and the main thread never waits for a socket.
//
// - Per host, at most `hostLimit` transfers run at once; the rest wait in a queue in the order
//   they were sent and start as others end. Connections are kept alive and reused.
// - A transfer's limits (connect, no progress, total) count from when it really starts, not
//   from when it was queued.
// - A finished transfer marks its completion ticket ready; the frame loop hands it to the game.
// Internal to src/engine/web.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

namespace engine {

struct WebTransfer;

class Transport {
public:
    static Transport& Instance();
    ~Transport();

    // Main thread: queues a transfer whose set-up is complete. Never blocks on the network.
    void Submit(std::shared_ptr<WebTransfer> t);
    // Main thread: takes the transfer out (running or queued); returns when the worker no
    // longer touches it.
    void Cancel(WebTransfer* t);
    // Closes kept-alive connections when nothing is in flight; returns when done.
    void DropIdleConnections();
    // Waits up to `ms` milliseconds for some transfer to finish.
    void WaitForFinish(int ms);

    // "http://host:port" for http(s) URLs (lower case, without user info); empty otherwise.
    static std::string HostKey(const std::string& url);

private:
    Transport();
    void Run();
    void Post(std::unique_lock<std::mutex>& lock);
    void ApplyCommands();
    void StartQueued();
    void ReadFinished();
    void CheckStalls();
    void Finish(const std::shared_ptr<WebTransfer>& t, CURLcode result, const std::string& ownError = "");
    bool Detach(WebTransfer& t);

    std::mutex mutex_;
    std::condition_variable changed_;
    // Commands from the main thread, taken by the worker (guarded by mutex_).
    std::vector<std::shared_ptr<WebTransfer>> submitted_;
    std::vector<WebTransfer*> cancels_;
    bool dropRequested_ = false;
    bool stop_ = false;
    uint64_t posted_ = 0, applied_ = 0, finishedCount_ = 0;
    int inflight_ = 0;  // submitted and neither finished nor cancelled
    CURLM* multi_ = nullptr;  // replaced only under mutex_, used by the worker
    std::thread worker_;

    // Worker only.
    struct Host {
        int running = 0;
        std::deque<std::shared_ptr<WebTransfer>> queue;
    };
    std::map<std::string, Host> hosts_;
    std::unordered_map<CURL*, std::shared_ptr<WebTransfer>> active_;
    size_t queued_ = 0;
};

}  // namespace engine
