#pragma once
// A download that survives interruptions: one URL fetched into one file with HTTP range
// requests, resumed from the bytes already on disk. It is frame-stepped: Step() does one frame's
// work and never blocks, and `co_await transfer` steps it once per frame until it ends.
//
// The rules it keeps, so that the file is never corrupted:
// - The server's length and validator (ETag, else Last-Modified) come from a HEAD request (or,
//   for a file not begun, optionally from the first range answer: sizeFromAnswer). The
//   range request carries If-Range with the validator the partial file was fetched under, which
//   is recorded beside the file ("FILE.resume.json") so a resume in a later process uses it too.
//   A record that contradicts the server's current validator means the file changed: the
//   partial file starts again from zero.
// - Only a 206 whose Content-Range starts at the file's current length is appended. A 200
//   restarts the file from zero (truncated, then written) and its length becomes the total. Any
//   other answer ends the transfer with its message and keeps the partial file.
// - A local file longer than the server's is truncated (with a warning) and fetched again.
// - The finished file is checked against every SHA-256 known for it: a Repr-Digest or Digest
//   header of the server, and the caller's. A mismatch deletes the file and fails.
// - One transfer per file: the file is locked while a transfer holds it (across processes too);
//   a second start ends at once as Busy, with a warning in the log.
// - Every way out (completion, failure, pause, destruction) writes what has arrived, syncs it to
//   disk and closes the file, so a resume after a kill starts from bytes that are really there.
//
// The body goes straight from the transport to the file on the web transport's worker thread,
// gathered into blocks of 256 KB (written sooner on a slow link): nothing else is held in
// memory, nothing is copied per frame. The main thread sees the length grow (with the fixed step, only when the answer is in).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Awaiters.h"
#include "engine/io/Digest.h"
#include "engine/web/PartialFile.h"

namespace engine {

class WebRequest;

enum class RangeTransferStatus { Running, Completed, Paused, Failed, Busy };
const char* ToString(RangeTransferStatus status);

struct RangeTransferOptions {
    // The SHA-256 the finished file must have, in hex; empty for none.
    std::string expectedSha256;
    // Seconds for the size request, and for connecting.
    double timeout = 30;
    // Seconds the body may go without a byte before the transfer fails.
    double stallTimeout = 30;
    // With nothing on disk yet, skip the size request: the first range request (from byte 0,
    // open-ended) brings the length, the validator and any digest header with its answer, one
    // round trip sooner. onSized is then not called. A file partly on disk is always sized
    // first, since its validator must be checked before anything is appended.
    bool sizeFromAnswer = false;
    // Completed, the whole file is also read back into memory by the worker that flushes and
    // closes it (TakeBody()), for a caller that wants the bytes: one hand-over, not two.
    bool readBackWhenDone = false;
};

struct RangeTransferResult {
    RangeTransferStatus status = RangeTransferStatus::Running;
    std::string error;         // Failed and Busy: why
    long httpCode = 0;         // the status of the last answer
    uint64_t length = 0;       // bytes of the file on disk
    uint64_t total = 0;        // the server's length; 0 until known
    uint64_t fetched = 0;      // bytes this transfer wrote
    bool wasComplete = false;  // Completed without a range request: the file was whole already
};

class RangeTransfer {
public:
    // Opens and locks the file (creating it and its folders) and sends the size request. Never
    // throws: a file that another transfer holds ends at once as Busy, a file that cannot be
    // opened as Failed.
    static std::unique_ptr<RangeTransfer> Start(std::string url, std::filesystem::path file,
                                                RangeTransferOptions options = {});
    // A transfer still running ends as paused.
    ~RangeTransfer();
    RangeTransfer(const RangeTransfer&) = delete;
    RangeTransfer& operator=(const RangeTransfer&) = delete;

    // Called from Step, on the main thread. They may call Pause but must not destroy the
    // transfer.
    // The size is known and the file open; length() is what lies on disk.
    std::function<void(const RangeTransfer&)> onSized;
    // A range request goes out, for the bytes from length() on.
    std::function<void(const RangeTransfer&)> onFetch;
    // New bytes are on disk, or the file went back to zero.
    std::function<void(const RangeTransfer&)> onProgress;

    // One frame's work. Returns true once the transfer has ended.
    bool Step();
    // Ends the transfer now: what has arrived is written and synced, the file closed and
    // unlocked; the result reads Paused. Called from a callback, it takes effect when the step
    // ends. Nothing happens once the transfer has ended, nor while its whole file is being
    // flushed (it then completes).
    void Pause();

    bool isDone() const { return phase_ == Phase::Done; }
    const RangeTransferResult& result() const { return result_; }
    const std::string& url() const { return url_; }
    const std::filesystem::path& file() const { return path_; }
    uint64_t length() const { return result_.length; }
    uint64_t total() const { return result_.total; }
    // length / total; 0 while the total is unknown, 1 for a completed empty file.
    float progress() const;
    // With readBackWhenDone, once Completed: the file's bytes (taken, so once), or nullopt
    // when it could not be read back (readBackError() says why).
    std::optional<std::vector<uint8_t>> TakeBody() { return std::exchange(body_, std::nullopt); }
    const std::string& readBackError() const { return readBackError_; }

    struct Awaiter {
        RangeTransfer* transfer;
        std::weak_ptr<int> alive;
        bool await_ready() const { return transfer->Step(); }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            auto t = transfer;
            auto a = alive;
            CurrentScheduler().When(Waiter::Of(h), [t, a] { return a.expired() || t->Step(); });
        }
        // The result; Paused if the transfer was destroyed while awaited.
        RangeTransferResult await_resume() const;
    };
    // Steps once per frame until the transfer ends; the transfer must stay alive meanwhile.
    Awaiter operator co_await() { return Awaiter{this, alive_}; }

private:
    enum class Phase { Sizing, Fetching, Verifying, Closing, Done };
    struct Closing;  // the whole file's flush and close, on a worker thread
    struct Answer;  // the range answer as the transport's worker thread writes it
    RangeTransfer(std::string url, std::filesystem::path file, RangeTransferOptions options);
    void Begin();
    void SendHead();
    void OnSized();
    void SendRange();
    void FollowRange();
    void EndRange();
    void TakeBackAnswer(bool notify);
    void RestartFromZero();
    void HashSome(size_t budget);
    void BeginVerify();
    void Verify();
    void BeginClosing();
    void EndClosing();
    void Fail(std::string error);
    void Finish(RangeTransferStatus status, std::string error = {});
    void Progress();

    std::string url_;
    std::filesystem::path path_;
    RangeTransferOptions options_;
    RangeTransferResult result_;
    Phase phase_ = Phase::Sizing;
    bool stepping_ = false;
    bool pauseAsked_ = false;
    bool sizedByAnswer_ = false;  // the first range request went out without a size request
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // The file is the worker's while a range request is in flight, the main thread's otherwise;
    // the request is declared after it so that it goes first.
    std::unique_ptr<PartialFile> file_;
    std::unique_ptr<WebRequest> head_;
    std::unique_ptr<WebRequest> request_;
    std::shared_ptr<Answer> answer_;
    std::shared_ptr<Closing> closing_;

    ResourceValidator serverValidator_;          // from the size answer
    std::optional<ResourceValidator> recorded_;  // beside the file
    std::string ifRange_;

    std::vector<std::string> digests_;  // lower-case hex SHA-256s the file must match
    Sha256Stream hasher_;
    uint64_t hashed_ = 0;  // bytes of the file fed to hasher_
    std::optional<std::vector<uint8_t>> body_;
    std::string readBackError_;
};

}  // namespace engine
