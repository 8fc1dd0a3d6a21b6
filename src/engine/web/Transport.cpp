/*
 * Runs libcurl transfers on one worker thread, with a queue and a running count per host. Callers
 * only append to command lists under the mutex and wake the worker. The worker moves the commands
 * into the host queues, starts what each host's limit allows, drives the pool, and finishes
 * transfers that ended or stalled. The active set, host queues and pool handles belong to the
 * worker while it runs, so they are used mostly without the lock. Two counters, posted and
 * applied, let a caller block until its command has taken effect.
 */
#include "engine/web/Transport.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/web/WebTransfer.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return s;
}

// How often the worker looks at stalled transfers when the network is quiet.
constexpr int kPollMs = 20;

}  // namespace

Transport& Transport::Instance() {
    static Transport t;
    return t;
}

// The thread starts last because Run uses multi_ from its first pass.
Transport::Transport() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("web: cannot create the transfer pool");
    worker_ = std::thread([this] { Run(); });
}

Transport::~Transport() {
    {
        std::unique_lock lock(mutex_);
        stop_ = true;
        Post(lock);
    }
    // The join comes first: after it nothing else touches active_ or multi_, so both are used here
    // without the lock. Transfers still active are removed but not marked finished.
    worker_.join();
    for (auto& [easy, t] : active_) curl_multi_remove_handle(multi_, easy);
    curl_multi_cleanup(multi_);
}

std::string Transport::HostKey(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    std::string s = Lower(url.substr(0, scheme));
    if (s != "http" && s != "https") return "";
    size_t start = scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    return s + "://" + Lower(authority);
}

// The lock parameter shows that the caller holds mutex_. Both wake-ups are needed, since the
// worker may be sleeping in curl_multi_poll or on changed_.
void Transport::Post(std::unique_lock<std::mutex>&) {
    ++posted_;
    curl_multi_wakeup(multi_);
    changed_.notify_all();
}

void Transport::Submit(std::shared_ptr<WebTransfer> t) {
    std::unique_lock lock(mutex_);
    submitted_.push_back(std::move(t));
    ++inflight_;
    Post(lock);
}

// Blocks until the worker has let go of the transfer, so the raw pointer must stay valid until
// this returns. Calling it on the worker thread would deadlock, as only that thread advances
// applied_.
void Transport::Cancel(WebTransfer* t) {
    std::unique_lock lock(mutex_);
    cancels_.push_back(t);
    Post(lock);
    uint64_t mine = posted_;
    changed_.wait(lock, [&] { return applied_ >= mine; });
}

void Transport::DropIdleConnections() {
    std::unique_lock lock(mutex_);
    dropRequested_ = true;
    Post(lock);
    uint64_t mine = posted_;
    changed_.wait(lock, [&] { return applied_ >= mine; });
}

// Returns after the next finish or after ms, whichever is first. A cancellation does not count as
// a finish.
void Transport::WaitForFinish(int ms) {
    std::unique_lock lock(mutex_);
    if (inflight_ == 0) return;
    uint64_t seen = finishedCount_;
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return finishedCount_ != seen; });
}

void Transport::Run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Idle: sleep until the main thread has something for us.
            changed_.wait(lock, [&] { return stop_ || posted_ != applied_ || !active_.empty() || queued_ > 0; });
            if (stop_) return;
        }
        ApplyCommands();
        StartQueued();
        int running = 0;
        curl_multi_perform(multi_, &running);
        ReadFinished();
        CheckStalls();
        // A second pass fills the slots that finished or stalled transfers have just freed.
        StartQueued();
        if (!active_.empty()) {
            int fds = 0;
            curl_multi_poll(multi_, nullptr, 0, kPollMs, &fds);
        }
    }
}

void Transport::ApplyCommands() {
    std::vector<std::shared_ptr<WebTransfer>> submitted;
    std::vector<WebTransfer*> cancels;
    bool drop = false;
    uint64_t upTo = 0;
    {
        std::unique_lock lock(mutex_);
        if (posted_ == applied_) return;
        submitted.swap(submitted_);
        cancels.swap(cancels_);
        drop = std::exchange(dropRequested_, false);
        // Commands posted after this point wait for the next pass. If posted_ is 6 here and a
        // Submit makes it 7 meanwhile, applied_ becomes 6, which releases a Cancel waiting for 6
        // and keeps Run from sleeping.
        upTo = posted_;
    }
    for (auto& t : submitted) {
        hosts_[t->hostKey].queue.push_back(t);
        ++queued_;
    }
    int cancelled = 0;
    for (WebTransfer* t : cancels) {
        // A transfer submitted in the same batch is in its queue by now.
        if (Detach(*t)) ++cancelled;
    }
    {
        std::unique_lock lock(mutex_);
        // Only transfers that Detach really removed are subtracted; one that had already finished
        // was counted down in Finish.
        inflight_ -= cancelled;
        if (drop && active_.empty() && queued_ == 0 && submitted_.empty()) {
            // A fresh pool drops every kept-alive connection (a server about to stop).
            curl_multi_cleanup(multi_);
            // The swap happens under mutex_ because Post uses multi_ from other threads.
            multi_ = curl_multi_init();
        }
        applied_ = upTo;
        changed_.notify_all();
    }
}

// Takes a transfer out of the pool or its queue without finishing it; false when it is in
// neither (finished already).
bool Transport::Detach(WebTransfer& t) {
    if (auto it = active_.find(t.easy); it != active_.end()) {
        curl_multi_remove_handle(multi_, t.easy);
        // This drops the pool's reference while t is still read below, so the caller must keep the
        // transfer alive.
        active_.erase(it);
        hosts_[t.hostKey].running -= 1;
        return true;
    }
    auto& queue = hosts_[t.hostKey].queue;
    auto it = std::find_if(queue.begin(), queue.end(), [&](auto& q) { return q.get() == &t; });
    if (it == queue.end()) return false;
    queue.erase(it);
    --queued_;
    return true;
}

void Transport::StartQueued() {
    for (auto& [key, host] : hosts_) {
        while (!host.queue.empty()) {
            const auto& next = host.queue.front();
            // A limit of 0 or less means none. The front transfer's limit decides, and those
            // behind it wait too: with a limit of 2 and 2 running, the host is skipped.
            if (next->hostLimit > 0 && host.running >= next->hostLimit) break;
            std::shared_ptr<WebTransfer> t = next;
            host.queue.pop_front();
            --queued_;
            // The stall clock starts here, so time spent in the queue does not count.
            t->lastActivity = Clock::now();
            CURLMcode rc = curl_multi_add_handle(multi_, t->easy);
            if (rc != CURLM_OK) {
                std::snprintf(t->errbuf, sizeof t->errbuf, "web: %s", curl_multi_strerror(rc));
                Finish(t, CURLE_FAILED_INIT);
                continue;
            }
            active_[t->easy] = t;
            host.running += 1;
        }
    }
}

void Transport::ReadFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active_.find(msg->easy_handle);
        if (it == active_.end()) continue;
        std::shared_ptr<WebTransfer> t = it->second;
        // Copied before Detach, because removing the handle from the pool invalidates msg.
        CURLcode result = msg->data.result;
        Detach(*t);
        Finish(t, result);
    }
}

void Transport::CheckStalls() {
    auto now = Clock::now();
    // Collected first, since Detach erases from active_ and would break the loop over it.
    std::vector<std::shared_ptr<WebTransfer>> stalled;
    for (auto& [easy, t] : active_)
        if (t->stallTimeout > 0 && std::chrono::duration<double>(now - t->lastActivity).count() > t->stallTimeout)
            stalled.push_back(t);
    for (auto& t : stalled) {
        Detach(*t);
        char text[96];
        std::snprintf(text, sizeof text, "Operation timed out: no data received for %g seconds", t->stallTimeout);
        Finish(t, CURLE_OPERATION_TIMEDOUT, text);
    }
}

// Records the outcome and publishes it. The caller must already have taken the transfer out of the
// pool and queue. A 404 that arrives intact is a ProtocolError; ConnectionError is for transfers
// that curl or the stall check ended.
void Transport::Finish(const std::shared_ptr<WebTransfer>& t, CURLcode result, const std::string& ownError) {
    WebTransfer& w = *t;
    curl_easy_getinfo(w.easy, CURLINFO_RESPONSE_CODE, &w.code);
    if (result != CURLE_OK) {
        w.outcome = WebRequestOutcome::ConnectionError;
        w.error = !ownError.empty() ? ownError
                  : w.errbuf[0]     ? std::string(w.errbuf)
                                    : std::string(curl_easy_strerror(result));
    } else if (w.code >= 400) {
        w.outcome = WebRequestOutcome::ProtocolError;
        w.error = w.statusLine.empty() ? "HTTP/1.1 " + std::to_string(w.code) : w.statusLine;
    } else {
        w.outcome = WebRequestOutcome::Success;
    }
    if (w.digest) w.bodyDigest = w.digest->FinalHex();
    w.digest.reset();
    // The release store comes after the outcome, error and digest are written, so a thread that
    // reads true with acquire sees them complete.
    w.finished.store(true, std::memory_order_release);
    if (w.ticket) w.ticket->MarkReady();
    std::unique_lock lock(mutex_);
    ++finishedCount_;
    --inflight_;
    changed_.notify_all();
}

}  // namespace engine
