#pragma once
// What the inspector's main-thread side and its server threads share, and nothing else: the
// snapshots the main thread published (the server threads only read them), the bounded queue of
// commands the server threads add (the main thread drains it between frames), the rings of log
// lines, analytics events and frame times, and which resources a client asked for lately (so the
// main thread builds only what someone looks at). Every member is safe to use from any thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/inspect/ObjectEdit.h"
#include "engine/inspect/SceneSvg.h"
#include "engine/inspect/SceneSvgGatherer.h"
#include "inspect/JsonTextBuffer.h"

namespace inspect {

using Json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;
// How the main thread's side reads the time for its budgets (a test gives a clock of its own).
using ClockRead = SteadyClock::time_point (*)();

// A published value and its generation; readers may wait for a newer one.
template <class T>
class Published {
public:
    // Publishes `value`; returns the value it replaces, for the caller to free where it likes.
    [[nodiscard]] std::shared_ptr<const T> Set(std::shared_ptr<const T> value) {
        {
            std::lock_guard lock(mutex_);
            value.swap(value_);
            ++generation_;
        }
        changed_.notify_all();
        return value;
    }
    std::shared_ptr<const T> Get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    uint64_t generation() const {
        std::lock_guard lock(mutex_);
        return generation_;
    }
    // The value once its generation passes `after`, or what there is when `timeout` runs out or
    // the state closes.
    std::shared_ptr<const T> WaitNewer(uint64_t after, std::chrono::milliseconds timeout,
                                       const std::atomic<bool>& closed) const {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return generation_ > after || closed; });
        return value_;
    }
    void Wake() const {
        { std::lock_guard lock(mutex_); }  // a waiter between its check and its sleep still hears this
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::shared_ptr<const T> value_;
    uint64_t generation_ = 0;
};

// The parts of the game a client can ask for; each is built only while someone asks.
enum class Resource { Tree, Map, Views, Lua, Count };

struct ControlCommand {
    enum class Action { Pause, Resume, Step, TimeScale };
    Action action = Action::Pause;
    float timeScale = 1.0f;
};

struct Command {
    long id = 0;
    std::variant<engine::ObjectEdit, ControlCommand> what;
    std::string summary;  // "field 'fontSize' of object 42 component 1", for the results list
};

// The map as gathered on the main thread; it is drawn (engine::DrawSceneSvg) by the first request
// that reads it, on that request's thread, once.
class MapSnapshot {
public:
    explicit MapSnapshot(engine::SceneSvgGathered gathered) : gathered_(std::move(gathered)) {}
    const engine::SceneSvgInfo& info() const { return gathered_.info; }
    // The SVG document /api/map answers.
    const std::string& svg() const {
        std::call_once(drawn_, [this] { svg_ = engine::DrawSceneSvg(*gathered_.scene, gathered_.info); });
        return svg_;
    }

private:
    engine::SceneSvgGathered gathered_;
    mutable std::once_flag drawn_;
    mutable std::string svg_;
};

// The tree of the loaded scenes as published, with the ids in it (to answer "unknown object").
// The main thread writes the scenes' part of the document, object by object as its slices go;
// the document is completed around it (the frames, the number of objects) and the ids sorted the
// first time someone reads them, on that reader's thread. The text lies in one buffer and the ids
// in one array, so that the main thread, which may drop the tree this one replaces, frees a few
// blocks however large the scene.
class TreeSnapshot {
public:
    JsonTextBuffer scenesJson;  // "scenes":[...]
    std::vector<std::string> scenes;
    std::vector<int> ids;  // as written
    long long frame = 0, completedAtFrame = 0;

    // The JSON document /api/tree answers.
    const std::string& text() const {
        std::call_once(joined_, [this] { text_ = Join(); });
        return text_;
    }
    // Whether object `id` is in the tree.
    bool Contains(int id) const;
    // The ids in the tree, in order, each once.
    const std::vector<int>& SortedIds() const;

private:
    std::string Join() const;
    mutable std::once_flag joined_, sorted_;
    mutable std::string text_;
    mutable std::vector<int> sortedIds_;
};

class InspectorState {
public:
    static constexpr size_t kLogLines = 200;
    static constexpr size_t kEvents = 200;
    static constexpr size_t kFrameTimes = 300;
    static constexpr size_t kQueue = 64;
    static constexpr size_t kResults = 50;
    // Objects whose details are kept up to date at once; the longest unasked drops out.
    static constexpr size_t kWatched = 16;
    // How long a request keeps its resource (or object) being built.
    static constexpr std::chrono::seconds kInterest{3};

    // --- What clients ask for (server threads) and whether anyone does (main thread) ------
    void Want(Resource r);
    bool Wanted(Resource r) const;
    bool AnyClient() const;
    // Notes a request that wants no resource in particular (the status, the log).
    void Touch();
    // Keeps an object's details published while it is asked for.
    void Watch(int id);
    // The objects asked for lately; forgets the others.
    std::vector<int> Watched();

    // --- Snapshots: the main thread publishes, server threads read ------------------------
    Published<TreeSnapshot> tree;
    Published<MapSnapshot> map;
    Published<Json> views;
    Published<Json> lua;
    Published<Json> status;
    // Object details by id; a destroyed object's entry says so ({"gone": true}).
    Published<std::map<int, Json>> details;

    // Snapshots the main thread replaced, freed by the next request on its server thread: a
    // large scene's tree is megabytes in a few blocks, and giving them back to the system costs
    // about a millisecond. (A snapshot a request still holds is freed by that request.)
    void Retire(std::shared_ptr<const void> replaced);
    // Frees what was retired (server threads).
    void FreeRetired();

    // --- Rings, filled from hooks on any thread ---------------------------------------------
    void AddLog(const std::string& type, const std::string& text);
    void AddEvent(Json event);
    void AddFrameTime(long long frame, double milliseconds);
    // Log lines and events numbered above `after` (all kept when 0), with the next number.
    Json LogSince(long after) const;
    Json EventsSince(long after) const;
    Json FrameTimes() const;

    // --- Commands: server threads queue, the main thread drains ------------------------------
    // The command's id, or nullopt when the queue is full.
    std::optional<long> Push(std::variant<engine::ObjectEdit, ControlCommand> what, std::string summary);
    std::vector<Command> Drain();
    void Finish(long id, long long frame, const std::string& error);
    Json Results() const;

    // Wakes every waiting request and makes later waits return at once (the server stops).
    void Close();
    const std::atomic<bool>& closed() const { return closed_; }

private:
    mutable std::mutex mutex_;
    int64_t wanted_[static_cast<int>(Resource::Count)] = {};
    int64_t anyRequest_ = 0;
    std::map<int, int64_t> watched_;
    std::deque<Json> log_, events_;
    long logCount_ = 0, eventCount_ = 0;
    std::deque<std::pair<long long, double>> frameTimes_;
    std::deque<Command> queue_;
    long nextCommand_ = 1;
    struct Result {
        long id;
        std::string summary, status, message;
        long long frame = 0;
    };
    std::deque<Result> results_;
    std::atomic<bool> closed_{false};
    std::mutex retiredMutex_;
    std::vector<std::shared_ptr<const void>> retired_;
};

}  // namespace inspect
