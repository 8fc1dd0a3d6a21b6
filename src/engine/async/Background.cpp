#include "engine/async/Background.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

// Two threads: background jobs are few and mostly wait on the disk; more would only compete
// with the frame for cores on a phone.
class Workers {
public:
    static Workers& Instance() {
        static Workers w;
        return w;
    }
    void Post(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        wake_.notify_one();
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

private:
    Workers() {
        for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { Run(); });
    }
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;  // stopping, and nothing left to finish
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void PostToWorker(std::function<void()> job) { Workers::Instance().Post(std::move(job)); }

}  // namespace engine
