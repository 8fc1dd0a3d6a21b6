#pragma once
// The live inspector's main-thread side. It runs at one point of the player's frame loop, between
// two frames (after the destruction slot of one, before the completions of the next;
// docs/frame.md): it applies the commands the server threads queued (field edits, active and
// enabled switches, pause / step / resume / time scale), then publishes what clients asked for
// lately, within a budget per frame. While no client asks, it costs a clock read per frame.
//
// What it builds, and what each costs the frame:
//   tree       the loaded scenes' objects, in slices of at most kSliceBudget per frame, a new one
//              started at most every kTreeInterval, and less often when it costs more than 1%
//              of the frames' time
//   details    the fields of the objects clients asked for (at most InspectorState::kWatched),
//              at most every kDetailInterval
//   map        what the top-down picture shows (engine::SceneSvgGatherer; a server thread draws
//              it), in slices like the tree, a new one started at most every kMapInterval and
//              less often when it costs more than 1% of the frames' time
// The tree's and the map's slices share one budget a frame (kSliceBudget): the tree's go first,
// and each gets at least one object.
//   views, lua the open views' boxes and the loaded Lua modules, at most every kListInterval
// The log lines, analytics events and frame times are kept in rings as they happen.
#include <atomic>
#include <chrono>
#include <map>
#include <memory>

#include "engine/core/Object.h"
#include "engine/inspect/SceneSvgGatherer.h"
#include "inspect/InspectorState.h"
#include "inspect/MapExtras.h"
#include "inspect/TreeBuilder.h"

namespace engine {
class Engine;
class GameObject;
}

namespace inspect {

class Inspector {
public:
    // What the slot spends on the tree's and the map's slices in one frame (beyond it: the object
    // each was at when the time ran out).
    static constexpr std::chrono::microseconds kSliceBudget{500};
    static constexpr std::chrono::milliseconds kTreeInterval{500};
    static constexpr std::chrono::milliseconds kDetailInterval{200};
    static constexpr std::chrono::milliseconds kMapInterval{1000};
    static constexpr std::chrono::milliseconds kListInterval{500};
    // After a tree or a map whose slices took G in all, the next one starts at least kTreeShare * G
    // or kMapShare * G after it began, and not before the frames' own work (FrameTook) since then
    // adds up to as much: on a large scene each takes at most 1% of the time, and at most 1% of
    // what the frames cost however light they are.
    static constexpr int kTreeShare = 100;
    static constexpr int kMapShare = 100;

    // Hooks the log and the analytics events of `engine`'s run until destroyed. The slot's
    // schedule and budgets are read on `now` (a test gives a clock of its own).
    explicit Inspector(engine::Engine& engine, ClockRead now = &SteadyClock::now);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    InspectorState& state() { return *state_; }
    const std::shared_ptr<InspectorState>& sharedState() const { return state_; }

    // The inspector's slot between frames; `frame` is the number of frames run so far.
    void BetweenFrames(long long frame);
    // Records how long the frame just run took (wall clock, its own work: not the wait for its
    // turn at the frame rate).
    void FrameTook(long long frame, double milliseconds);
    // True while paused with no step asked for: the loop runs no frame, only this slot.
    bool Holding() const { return paused_ && steps_ == 0; }
    // Called after each frame the loop ran: a step asked for is used up.
    void FrameRan();
    bool paused() const { return paused_; }
    // The objects the last slot wrote into the tree and gathered for the map (0 for one it did
    // not build).
    struct Slices {
        size_t tree = 0, map = 0;
    };
    Slices lastSlices() const { return lastSlices_; }

private:
    void Apply(const Command& command, long long frame);
    void PublishStatus(long long frame);
    void PublishDetails();

    engine::Engine& engine_;
    ClockRead now_;
    Slices lastSlices_;
    std::shared_ptr<InspectorState> state_ = std::make_shared<InspectorState>();
    TreeBuilder tree_;
    MapExtras mapExtras_;
    engine::SceneSvgGatherer map_{&mapExtras_};
    SteadyClock::duration treeCost_{}, mapCost_{};  // the slices of the tree and map under way, so far
    SteadyClock::duration treeWait_ = kTreeInterval;
    // The frames' own work since the tree and the map under way (or the last ones) began, and
    // what the next ones wait for.
    SteadyClock::duration workSinceTree_{}, workSinceMap_{};
    SteadyClock::duration treeWorkWait_{}, mapWorkWait_{};
    int logHook_ = 0;
    struct EventTap;
    std::shared_ptr<EventTap> tap_;
    std::atomic<long long> frame_{0};
    bool paused_ = false;
    int steps_ = 0;
    std::map<int, engine::Ref<engine::GameObject>> watched_;  // the objects whose details are published
    SteadyClock::time_point lastTree_{}, lastDetails_{}, lastMap_{}, lastViews_{}, lastLua_{};
    SteadyClock::duration mapWait_ = kMapInterval;
};

}  // namespace inspect
