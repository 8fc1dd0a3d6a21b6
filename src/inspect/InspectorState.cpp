/*
 * Guards with locks what the server threads and the main thread share. Requests leave timestamps
 * that lapse after kInterest, and these tell the main thread what is still wanted. Log lines,
 * events, frame times and command results sit in rings that drop their oldest entries when full. A
 * command passes through Push, Drain and Finish, while its entry in the results goes from "queued"
 * to "applied" or "failed". Retired snapshots have a mutex of their own, so handing them over does
 * not hold up the rest.
 */
#include "inspect/InspectorState.h"

#include <algorithm>

namespace inspect {

namespace {

int64_t Now() { return SteadyClock::now().time_since_epoch().count(); }
int64_t Interest() { return std::chrono::duration_cast<SteadyClock::duration>(InspectorState::kInterest).count(); }

// A log line longer than this is cut: the ring stays small whatever the game logs.
constexpr size_t kLogLineLimit = 4000;

template <class T>
void Bound(std::deque<T>& ring, size_t size) {
    while (ring.size() > size) ring.pop_front();
}

// With 250 lines logged the ring holds 51 to 250; `after` 248 yields 249 and 250 with "next" 250,
// which a client can send as its next `after`. The caller must hold mutex_.
Json Since(const std::deque<Json>& ring, long after, long count) {
    Json items = Json::array();
    for (const Json& item : ring)
        if (item["n"].get<long>() > after) items.push_back(item);
    return {{"next", count}, {"items", std::move(items)}};
}

}  // namespace

void InspectorState::Want(Resource r) {
    std::lock_guard lock(mutex_);
    wanted_[static_cast<int>(r)] = anyRequest_ = Now();
}

void InspectorState::Touch() {
    std::lock_guard lock(mutex_);
    anyRequest_ = Now();
}

bool InspectorState::Wanted(Resource r) const {
    std::lock_guard lock(mutex_);
    int64_t at = wanted_[static_cast<int>(r)];
    // Zero means never asked for. The steady clock may count from boot, so without this test a
    // resource nobody wanted could look fresh during the first three seconds.
    return at != 0 && Now() - at < Interest();
}

bool InspectorState::AnyClient() const {
    std::lock_guard lock(mutex_);
    return anyRequest_ != 0 && Now() - anyRequest_ < Interest();
}

void InspectorState::Watch(int id) {
    std::lock_guard lock(mutex_);
    watched_[id] = anyRequest_ = Now();
    while (watched_.size() > kWatched) {
        // The new id is already in, with the latest time, so a 17th object pushes out the one
        // asked for longest ago.
        auto oldest = std::min_element(watched_.begin(), watched_.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
        watched_.erase(oldest);
    }
}

std::vector<int> InspectorState::Watched() {
    std::lock_guard lock(mutex_);
    std::vector<int> ids;
    int64_t now = Now();
    for (auto it = watched_.begin(); it != watched_.end();) {
        if (now - it->second >= Interest()) {
            it = watched_.erase(it);
        } else {
            ids.push_back(it->first);
            ++it;
        }
    }
    return ids;
}

void InspectorState::AddLog(const std::string& type, const std::string& text) {
    std::lock_guard lock(mutex_);
    // Numbers start at 1, so `after` 0 matches every kept line. The cut counts bytes and may split
    // a UTF-8 character; the replacing dump in InspectorApi.cpp still writes such text.
    log_.push_back({{"n", ++logCount_}, {"type", type}, {"text", text.size() > kLogLineLimit ? text.substr(0, kLogLineLimit) : text}});
    Bound(log_, kLogLines);
}

void InspectorState::AddEvent(Json event) {
    std::lock_guard lock(mutex_);
    event["n"] = ++eventCount_;
    events_.push_back(std::move(event));
    Bound(events_, kEvents);
}

void InspectorState::AddFrameTime(long long frame, double milliseconds) {
    std::lock_guard lock(mutex_);
    frameTimes_.emplace_back(frame, milliseconds);
    Bound(frameTimes_, kFrameTimes);
}

Json InspectorState::LogSince(long after) const {
    std::lock_guard lock(mutex_);
    return Since(log_, after, logCount_);
}

Json InspectorState::EventsSince(long after) const {
    std::lock_guard lock(mutex_);
    return Since(events_, after, eventCount_);
}

Json InspectorState::FrameTimes() const {
    std::lock_guard lock(mutex_);
    Json frames = Json::array(), times = Json::array();
    for (const auto& [frame, ms] : frameTimes_) {
        frames.push_back(frame);
        times.push_back(ms);
    }
    return {{"frames", std::move(frames)}, {"milliseconds", std::move(times)}};
}

std::optional<long> InspectorState::Push(std::variant<engine::ObjectEdit, ControlCommand> what, std::string summary) {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= kQueue) return std::nullopt;
    long id = nextCommand_++;
    // Result and command are added under one lock, so Drain cannot hand out a command whose result
    // is not listed yet. `summary` is copied here and moved only afterwards.
    results_.push_back({id, summary, "queued", "", 0});
    Bound(results_, kResults);
    queue_.push_back({id, std::move(what), std::move(summary)});
    return id;
}

std::vector<Command> InspectorState::Drain() {
    std::lock_guard lock(mutex_);
    std::vector<Command> out(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    return out;
}

void InspectorState::Finish(long id, long long frame, const std::string& error) {
    std::lock_guard lock(mutex_);
    for (Result& r : results_) {
        // An id whose result has dropped out of the ring matches nothing, and the call changes
        // nothing.
        if (r.id != id) continue;
        r.status = error.empty() ? "applied" : "failed";
        r.message = error;
        r.frame = frame;
    }
}

Json InspectorState::Results() const {
    std::lock_guard lock(mutex_);
    Json out = Json::array();
    for (const Result& r : results_) {
        Json item = {{"id", r.id}, {"what", r.summary}, {"status", r.status}};
        if (r.status != "queued") item["frame"] = r.frame;
        if (!r.message.empty()) item["message"] = r.message;
        out.push_back(std::move(item));
    }
    return out;
}

void InspectorState::Retire(std::shared_ptr<const void> replaced) {
    if (!replaced) return;
    std::lock_guard lock(retiredMutex_);
    retired_.push_back(std::move(replaced));
}

void InspectorState::FreeRetired() {
    std::vector<std::shared_ptr<const void>> retired;
    {
        std::lock_guard lock(retiredMutex_);
        // The swap holds the lock only for a moment, so Retire on the main thread does not wait
        // for the freeing.
        retired.swap(retired_);
    }
    // Freed here, outside the lock.
}

void InspectorState::Close() {
    // Set before the wakes: a waiter woken earlier would find closed_ still false and sleep on
    // until its timeout. Each Published member needs its Wake below for the same reason.
    closed_ = true;
    tree.Wake();
    map.Wake();
    views.Wake();
    lua.Wake();
    status.Wake();
    details.Wake();
}

}  // namespace inspect
