#include "engine/web/RangeTransfer.h"

#include <fstream>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>

#include "engine/async/Background.h"
#include "engine/async/Completions.h"
#include "engine/core/Log.h"
#include "engine/web/DigestHeaders.h"
#include "engine/web/WebRequest.h"

namespace engine {

namespace {

// Bytes hashed from disk per step (a resumed prefix, a file found whole).
constexpr size_t kHashBudget = 16u << 20;

std::optional<uint64_t> ParseLength(std::string_view text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

struct ContentRange {
    uint64_t first = 0;
    std::optional<uint64_t> total;  // absent for "*"
};

// "bytes 400-999/1000" or "bytes 400-999/*".
std::optional<ContentRange> ParseContentRange(std::string_view text) {
    if (!text.starts_with("bytes ")) return std::nullopt;
    text.remove_prefix(6);
    size_t dash = text.find('-'), slash = text.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return std::nullopt;
    auto first = ParseLength(text.substr(0, dash));
    auto last = ParseLength(text.substr(dash + 1, slash - dash - 1));
    if (!first || !last || *last < *first) return std::nullopt;
    ContentRange range{*first, std::nullopt};
    std::string_view total = text.substr(slash + 1);
    if (total != "*") {
        // Some servers echo a last position past the end; only the first position and the
        // total matter here, and the body's length is the transport's to check.
        range.total = ParseLength(total);
        if (!range.total) return std::nullopt;
    }
    return range;
}

using Headers = std::map<std::string, std::string>;

std::string HeaderOf(const Headers& headers, const std::string& lowerName) {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

ResourceValidator ValidatorOf(const Headers& headers) {
    return {HeaderOf(headers, "etag"), HeaderOf(headers, "last-modified")};
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return s;
}

}  // namespace

const char* ToString(RangeTransferStatus status) {
    switch (status) {
        case RangeTransferStatus::Running: return "Running";
        case RangeTransferStatus::Completed: return "Completed";
        case RangeTransferStatus::Paused: return "Paused";
        case RangeTransferStatus::Failed: return "Failed";
        case RangeTransferStatus::Busy: return "Busy";
    }
    return "?";
}

// One range answer as the body sink handles it on the transport's worker thread. The main
// thread fills the set-up part before sending and reads the rest once the request is done or
// destroyed; in between only `length` and `written` are shared.
struct RangeTransfer::Answer {
    // Set up by the main thread.
    PartialFile* file = nullptr;
    std::string url;
    uint64_t start = 0;                          // the file's length when the request went out
    std::optional<ResourceValidator> recorded;   // the resume record's validator
    ResourceValidator fallback;                  // the size answer's, for an answer without one
    bool digestKnown = false;
    Sha256Stream hasher;
    uint64_t hashed = 0;

    // Results.
    bool judged = false, accepted = false;
    std::string rejection;       // why the answer was refused
    bool threwAway = false;      // a 200 replaced a partial file
    std::optional<uint64_t> total;
    bool totalFromBody = false;  // a 200 without Content-Length: the total is what arrives
    std::vector<std::string> digests;
    std::string writeError;
    std::atomic<uint64_t> length{0};   // the file's length as written
    std::atomic<uint64_t> written{0};  // bytes of this answer written
    std::atomic<uint64_t> announcedTotal{0};  // the answer's total once judged (0: unknown)

    // Decides on the answer before its first byte is written; false stops the transfer.
    bool Judge(long code, const Headers& headers) {
        judged = true;
        if (code == 206) {
            std::string header = HeaderOf(headers, "content-range");
            auto range = ParseContentRange(header);
            if (!range) {
                rejection = "the partial answer for " + url + " has no usable Content-Range ('" + header + "')";
                return false;
            }
            if (range->first != file->length()) {
                rejection = "the server's range for " + url + " starts at " + std::to_string(range->first) +
                            ", not at the " + std::to_string(file->length()) + " bytes on disk";
                return false;
            }
            total = range->total;
        } else if (code == 200) {
            // The whole file: truncate first, so no byte of it lands after the old ones.
            threwAway = file->length() > 0;
            file->Truncate();
            recorded.reset();
            hasher = Sha256Stream();
            hashed = 0;
            length.store(0, std::memory_order_release);
            total = ParseLength(HeaderOf(headers, "content-length"));
            totalFromBody = !total;
        } else {
            // Not this file's bytes: they are read and dropped, and the answer's own message
            // ends the transfer once it is in.
            return true;
        }
        ResourceValidator validator = ValidatorOf(headers);
        if (validator.empty()) validator = fallback;
        if (!validator.empty() && recorded != validator) {
            file->WriteValidator(validator);
            recorded = validator;
        }
        for (const char* name : {"repr-digest", "digest"})
            if (auto hex = Sha256OfDigestField(HeaderOf(headers, name))) digests.push_back(*hex);
        if (total) announcedTotal.store(*total, std::memory_order_release);
        accepted = true;
        return true;
    }

    // The body sink. The transport hands the body over in pieces of at most 16 KB; they are
    // gathered into blocks of kBlock bytes before they are written, so a large file takes a few
    // hundred writes, not thousands. On a slow link a block would take long to fill: gathered
    // bytes older than kMaxAge are written with the next piece, so the file (and the progress)
    // keeps up with what arrives.
    bool Take(long code, const Headers& headers, std::span<const uint8_t> bytes) {
        if (!judged && !Judge(code, headers)) return false;
        if (!accepted) return true;
        // Caught up with the file: hash the new bytes as they pass.
        if ((digestKnown || !digests.empty()) && hashed == file->length() + pending.size()) {
            hasher.Update(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            hashed += bytes.size();
        }
        const auto now = std::chrono::steady_clock::now();
        if (!pending.empty() && (pending.size() + bytes.size() > kBlock || now - pendingSince > kMaxAge) && !Flush())
            return false;
        if (bytes.size() >= kBlock) {
            if (!Write(bytes.data(), bytes.size())) return false;
        } else {
            if (pending.capacity() < kBlock) pending.reserve(kBlock);
            if (pending.empty()) pendingSince = now;
            pending.insert(pending.end(), bytes.begin(), bytes.end());
        }
        return true;
    }

    // Writes the gathered bytes; false (with writeError set) when the disk refuses.
    bool Flush() {
        if (pending.empty()) return true;
        bool ok = Write(pending.data(), pending.size());
        pending.clear();
        return ok;
    }

private:
    static constexpr size_t kBlock = 256u << 10;
    static constexpr std::chrono::milliseconds kMaxAge{100};
    std::vector<uint8_t> pending;
    std::chrono::steady_clock::time_point pendingSince;

    bool Write(const uint8_t* data, size_t size) {
        try {
            file->Append(data, size);
        } catch (const std::exception& e) {
            if (writeError.empty()) writeError = e.what();
            length.store(file->length(), std::memory_order_release);
            return false;
        }
        written.fetch_add(size, std::memory_order_relaxed);
        length.store(file->length(), std::memory_order_release);
        return true;
    }
};

std::unique_ptr<RangeTransfer> RangeTransfer::Start(std::string url, std::filesystem::path file,
                                                    RangeTransferOptions options) {
    std::unique_ptr<RangeTransfer> t(new RangeTransfer(std::move(url), std::move(file), std::move(options)));
    try {
        t->Begin();
    } catch (const std::exception& e) {
        t->Fail(e.what());
    }
    return t;
}

RangeTransfer::RangeTransfer(std::string url, std::filesystem::path file, RangeTransferOptions options)
    : url_(std::move(url)), path_(std::move(file)), options_(std::move(options)) {}

// The file's flush to disk takes milliseconds for an archive of tens of megabytes, on a busy disk
// tens: it runs on a worker, and the transfer completes once the frame loop hands the result
// over (on the next frame with the fixed step, like every worker's result). Without a running
// engine it runs here.
struct RangeTransfer::Closing {
    std::unique_ptr<PartialFile> file;
    std::shared_ptr<CompletionTicket> ticket;
    uint64_t length = 0;
    std::string error;
    std::filesystem::path readBack;  // read the closed file back into `body` when set
    std::optional<std::vector<uint8_t>> body;
    std::string readBackError;
    void Run() {
        try {
            // Whole and checked: the record of a partial file has no more use.
            file->RemoveValidator();
            length = file->length();
            file->Close();
        } catch (const std::exception& e) {
            error = e.what();
        }
        file.reset();
        if (error.empty() && !readBack.empty()) ReadBack();
    }
    void ReadBack() {
        std::ifstream in(readBack, std::ios::binary);
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        if (in && in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) &&
            in.peek() == std::char_traits<char>::eof()) {
            body = std::move(bytes);
        } else {
            readBackError = "cannot read back " + readBack.string();
        }
    }
};

RangeTransfer::~RangeTransfer() {
    // A close still running finishes on its worker; no frame waits for it any more.
    if (closing_ && closing_->ticket) closing_->ticket->Withdraw();
    try {
        Pause();
    } catch (const std::exception& e) {
        Log::Warning(std::string("RangeTransfer: ") + e.what());
    }
}

void RangeTransfer::Begin() {
    if (!options_.expectedSha256.empty()) {
        auto bytes = FromHex(options_.expectedSha256);
        if (!bytes || bytes->size() != 32)
            return Fail("the expected SHA-256 '" + options_.expectedSha256 + "' is not 64 hexadecimal digits");
        digests_.push_back(Lower(options_.expectedSha256));
    }
    PartialFile::OpenStatus status;
    std::string error;
    file_ = PartialFile::Open(path_, status, error);
    if (!file_) {
        if (status != PartialFile::OpenStatus::Busy) return Fail(error);
        Log::Warning("RangeTransfer: a second transfer of " + path_.string() + " was ignored; one is running already");
        return Finish(RangeTransferStatus::Busy, error);
    }
    result_.length = file_->length();
    if (options_.sizeFromAnswer && result_.length == 0) {
        sizedByAnswer_ = true;
        return SendRange();
    }
    SendHead();
}

void RangeTransfer::SendHead() {
    phase_ = Phase::Sizing;
    head_ = WebRequest::Head(url_);
    head_->timeout = options_.timeout;
    head_->SendWebRequest();
}

bool RangeTransfer::Step() {
    stepping_ = true;
    try {
        switch (phase_) {
            case Phase::Sizing:
                if (head_->isDone()) OnSized();
                break;
            case Phase::Fetching:
                FollowRange();
                break;
            case Phase::Verifying:
                Verify();
                break;
            case Phase::Closing:
                if (closing_->ticket && !closing_->ticket->delivered()) break;
                EndClosing();
                break;
            case Phase::Done:
                break;
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    stepping_ = false;
    if (pauseAsked_) {
        pauseAsked_ = false;
        Pause();
    }
    return isDone();
}

void RangeTransfer::Pause() {
    // A file being closed is whole: the transfer completes (or fails on the flush) as it is.
    if (isDone() || phase_ == Phase::Closing) return;
    if (stepping_) {
        pauseAsked_ = true;
        return;
    }
    if (request_) {
        request_.reset();  // returns once the worker no longer writes
        TakeBackAnswer(false);
    }
    Finish(RangeTransferStatus::Paused);
}

float RangeTransfer::progress() const {
    if (result_.total == 0) return result_.status == RangeTransferStatus::Completed ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(result_.length) / static_cast<double>(result_.total)));
}

void RangeTransfer::OnSized() {
    std::unique_ptr<WebRequest> head = std::move(head_);
    result_.httpCode = head->responseCode();
    if (head->isNetworkError() || head->isHttpError()) return Fail(head->error());
    std::string lengthText = head->GetResponseHeader("Content-Length");
    if (lengthText.empty()) return Fail("the size answer for " + url_ + " has no Content-Length");
    auto total = ParseLength(lengthText);
    if (!total) return Fail("the size answer's Content-Length '" + lengthText + "' is not a number");
    result_.total = *total;
    serverValidator_ = ValidatorOf(head->responseHeaders());
    for (auto& d : AnnouncedSha256(*head)) digests_.push_back(d);
    if (onSized) onSized(*this);

    const uint64_t onDisk = file_->length();
    if (onDisk > *total) {
        Log::Warning("RangeTransfer: " + path_.string() + " holds " + std::to_string(onDisk) +
                     " bytes, more than the server's " + std::to_string(*total) + "; fetching it again from zero");
        RestartFromZero();
    } else if (onDisk > 0) {
        recorded_ = file_->ReadValidator();
        if (recorded_ && recorded_->Contradicts(serverValidator_)) {
            Log::Warning("RangeTransfer: " + url_ + " changed on the server since " + path_.string() +
                         " was partly fetched; fetching it again from zero");
            RestartFromZero();
        } else {
            std::string recorded = recorded_ ? recorded_->IfRangeValue() : std::string();
            ifRange_ = recorded.empty() ? serverValidator_.IfRangeValue() : recorded;
        }
    }
    if (file_->length() == *total) {
        result_.wasComplete = true;
        return BeginVerify();
    }
    SendRange();
}

void RangeTransfer::SendRange() {
    auto answer = std::make_shared<Answer>();
    answer->file = file_.get();
    answer->url = url_;
    answer->start = file_->length();
    answer->recorded = recorded_;
    answer->fallback = serverValidator_;
    answer->digestKnown = !digests_.empty();
    answer->hasher = std::move(hasher_);
    answer->hashed = hashed_;
    answer->length.store(answer->start);

    auto request = WebRequest::Get(url_);
    request->connectTimeout = options_.timeout;
    request->stallTimeout = options_.stallTimeout;
    // The upper bound is the total itself; servers clamp it to the last byte. Unsized, the
    // range is open-ended.
    std::string upTo = result_.total > 0 ? std::to_string(result_.total) : std::string();
    request->SetRequestHeader("Range", "bytes=" + std::to_string(answer->start) + "-" + upTo);
    if (answer->start > 0 && !ifRange_.empty()) request->SetRequestHeader("If-Range", ifRange_);
    request->SetBodySink([answer](long code, const Headers& headers, std::span<const uint8_t> bytes) {
        return answer->Take(code, headers, bytes);
    });
    answer_ = answer;
    request_ = std::move(request);
    phase_ = Phase::Fetching;
    request_->SendWebRequest();
    if (onFetch) onFetch(*this);
}

void RangeTransfer::FollowRange() {
    if (request_->isDone()) return EndRange();
    if (request_->progressHidden()) return;
    if (result_.total == 0) result_.total = answer_->announcedTotal.load(std::memory_order_acquire);
    uint64_t length = answer_->length.load(std::memory_order_acquire);
    if (length == result_.length) return;
    result_.length = length;
    if (onProgress) onProgress(*this);
}

void RangeTransfer::EndRange() {
    std::unique_ptr<WebRequest> done = std::move(request_);
    Answer& a = *answer_;
    a.Flush();  // the worker is done: the last gathered bytes go to disk
    // An answer without a body never reached the sink: judge it now (the worker is done).
    if (!a.judged && !done->isNetworkError() && (done->responseCode() == 200 || done->responseCode() == 206))
        a.Judge(done->responseCode(), done->responseHeaders());
    const uint64_t start = a.start;
    const bool accepted = a.accepted;
    const std::string rejection = a.rejection, writeError = a.writeError;
    const bool totalFromBody = a.totalFromBody;
    result_.httpCode = done->responseCode();
    TakeBackAnswer(true);
    if (sizedByAnswer_ && start == 0 && result_.httpCode == 416) {
        // No byte to send from 0: an empty file on the server (or one that does not take
        // open ranges). Ask for its size as a file partly fetched would.
        sizedByAnswer_ = false;
        return SendHead();
    }
    if (!writeError.empty()) return Fail(writeError);
    if (!rejection.empty()) return Fail(rejection);
    // Whatever arrived before a broken connection is on disk; a later start resumes from it.
    if (done->isNetworkError() || done->isHttpError()) return Fail(done->error());
    if (!accepted)
        return Fail("unexpected answer " + std::to_string(done->responseCode()) + " for " + url_);
    const uint64_t length = file_->length();
    if (totalFromBody) result_.total = length;
    if (length == result_.total) return BeginVerify();
    if (length < result_.total && length > start) {
        // A server may answer a range with less than was asked for: ask for the rest.
        ifRange_ = recorded_ ? recorded_->IfRangeValue() : ifRange_;
        return SendRange();
    }
    Fail("the answer for " + url_ + " ended at " + std::to_string(length) + " of " + std::to_string(result_.total) +
         " bytes");
}

// The main thread's again: what the answer did to the file, its validator, totals and digests.
// `notify`: tell onProgress (not on the way out, where the owner may be going away).
void RangeTransfer::TakeBackAnswer(bool notify) {
    std::shared_ptr<Answer> taken = std::move(answer_);
    Answer& a = *taken;
    if (!a.Flush()) Log::Warning("RangeTransfer: " + a.writeError);
    if (a.threwAway)
        Log::Warning("RangeTransfer: the server sent the whole of " + url_ + " instead of the missing part; " +
                     path_.string() + " started again from zero");
    if (a.accepted) {
        recorded_ = a.recorded;
        if (a.total) result_.total = *a.total;
        for (auto& d : a.digests)
            if (std::find(digests_.begin(), digests_.end(), d) == digests_.end()) digests_.push_back(d);
    }
    hasher_ = std::move(a.hasher);
    hashed_ = a.hashed;
    result_.fetched += a.written.load();
    if (notify) {
        Progress();
    } else {
        result_.length = file_->length();
    }
}

void RangeTransfer::RestartFromZero() {
    file_->Truncate();
    recorded_.reset();
    ifRange_.clear();
    hasher_ = Sha256Stream();
    hashed_ = 0;
    Progress();
}

void RangeTransfer::HashSome(size_t budget) {
    std::vector<uint8_t> block(std::min<uint64_t>(budget, 1u << 20));
    while (budget > 0 && hashed_ < file_->length()) {
        size_t want = static_cast<size_t>(std::min<uint64_t>({block.size(), budget, file_->length() - hashed_}));
        size_t got = file_->ReadAt(hashed_, block.data(), want);
        if (got == 0) throw std::runtime_error("cannot read " + path_.string() + " back to check it");
        hasher_.Update(std::string_view(reinterpret_cast<const char*>(block.data()), got));
        hashed_ += got;
        budget -= got;
    }
}

void RangeTransfer::BeginVerify() {
    phase_ = Phase::Verifying;
    Verify();
}

void RangeTransfer::Verify() {
    if (!digests_.empty()) {
        HashSome(kHashBudget);
        if (hashed_ < file_->length()) return;  // more next frame
        std::string actual = hasher_.FinalHex();
        for (const auto& expected : digests_) {
            if (ConstantTimeEquals(actual, expected)) continue;
            file_->Remove();
            result_.length = 0;
            return Fail("SHA-256 mismatch for " + path_.string() + ": expected " + expected + ", got " + actual +
                        "; the file was deleted");
        }
    }
    BeginClosing();
}

void RangeTransfer::BeginClosing() {
    phase_ = Phase::Closing;
    closing_ = std::make_shared<Closing>();
    closing_->file = std::move(file_);
    if (options_.readBackWhenDone) closing_->readBack = path_;
    Completions* gate = CurrentCompletions();
    if (!gate) {
        closing_->Run();
        return EndClosing();
    }
    closing_->ticket = gate->Issue(CurrentFrame());
    PostToWorker([c = closing_] {
        c->Run();
        c->ticket->MarkReady();
    });
}

void RangeTransfer::EndClosing() {
    std::shared_ptr<Closing> c = std::move(closing_);
    phase_ = Phase::Verifying;  // Finish ends any phase but Done
    result_.length = c->length;
    if (!c->error.empty()) return Fail(c->error);
    body_ = std::move(c->body);
    readBackError_ = std::move(c->readBackError);
    Finish(RangeTransferStatus::Completed);
}

void RangeTransfer::Fail(std::string error) { Finish(RangeTransferStatus::Failed, std::move(error)); }

void RangeTransfer::Finish(RangeTransferStatus status, std::string error) {
    if (isDone()) return;
    phase_ = Phase::Done;
    head_.reset();
    if (request_) {
        request_.reset();
        TakeBackAnswer(false);
    }
    if (file_) {
        result_.length = file_->length();
        try {
            file_->Close();
        } catch (const std::exception& e) {
            if (status != RangeTransferStatus::Failed) {
                status = RangeTransferStatus::Failed;
                error = e.what();
            }
        }
        result_.length = file_->length();
        file_.reset();
    }
    result_.status = status;
    result_.error = std::move(error);
}

void RangeTransfer::Progress() {
    if (!file_) return;
    result_.length = file_->length();
    if (onProgress) onProgress(*this);
}

RangeTransferResult RangeTransfer::Awaiter::await_resume() const {
    if (alive.expired()) return RangeTransferResult{RangeTransferStatus::Paused, "the transfer was destroyed"};
    return transfer->result();
}

}  // namespace engine
