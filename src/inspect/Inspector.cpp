/*
 * Runs the inspector's slot between frames: queued commands are applied first, then fresh
 * snapshots are built and set on the shared state. Log lines and analytics events reach that state
 * outside the slot, through a log hook and a bridge wrapped around the active one. BetweenFrames
 * stores the frame number those events are stamped with, and FrameTook adds up the work that must
 * pass before another tree or map may begin. A tree or map can take several slots and is published
 * once complete.
 */
#include "inspect/Inspector.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/JavaBridge.h"
#include "engine/device/NativeCallLog.h"
#include "engine/inspect/ObjectEdit.h"
#include "engine/inspect/ObjectJson.h"
#include "inspect/GameLists.h"
#include "inspect/MapExtras.h"

namespace inspect {

namespace {

// Tells whether `interval` has passed since `last` and, if so, restarts the wait from `now`. A
// true answer uses up the turn, so callers test their other conditions first. With 500 ms, a call
// 700 ms after `last` is due, and the next turn comes 500 ms after that call.
bool Due(SteadyClock::time_point& last, SteadyClock::duration interval, SteadyClock::time_point now) {
    if (now - last < interval) return false;
    last = now;
    return true;
}

}  // namespace

// Sees every analytics event on its way to the native side, as the events file records it.
struct Inspector::EventTap final : engine::JavaBridge {
    EventTap(std::shared_ptr<engine::JavaBridge> inner, std::shared_ptr<InspectorState> state,
             const std::atomic<long long>& frame)
        : inner(std::move(inner)), state(std::move(state)), frame(frame) {}
    void CheckClass(const std::string& className, bool instanceField) override {
        inner->CheckClass(className, instanceField);
    }
    engine::JavaResult Invoke(const engine::JavaCall& call, engine::JavaReturn expected) override {
        if (!call.onInstance && call.className == engine::NativeCallLog::EVENT_CLASS &&
            call.method == engine::NativeCallLog::EVENT_METHOD && call.args.size() == 2) {
            auto* name = std::get_if<std::string>(&call.args[0]);
            auto* params = std::get_if<std::string>(&call.args[1]);
            if (name && params) {
                std::string line = engine::NativeCallLog::EventLine(static_cast<int>(frame.load()), *name, *params);
                // The non-throwing parse gives a discarded value for a malformed line, so a bad
                // parameter string raises no parse exception inside the game's call.
                state->AddEvent(Json::parse(line, nullptr, false));
            }
        }
        return inner->Invoke(call, expected);
    }
    std::shared_ptr<engine::JavaBridge> inner;
    std::shared_ptr<InspectorState> state;
    const std::atomic<long long>& frame;
};

Inspector::Inspector(engine::Engine& engine, ClockRead now) : engine_(engine), now_(now) {
    // The hook captures its own shared pointer rather than `this`, so the state it writes to lives
    // as long as the hook does.
    auto state = state_;
    logHook_ = engine::Log::AddThreadedHook([state](const std::string& condition, const std::string& trace,
                                                    engine::LogType type) {
        state->AddLog(engine::LogTypeName(type), trace.empty() ? condition : condition + "\n" + trace);
    });
    tap_ = std::make_shared<EventTap>(engine::JavaBridge::Active(), state_, frame_);
    engine::JavaBridge::Install(tap_);
}

Inspector::~Inspector() {
    engine::Log::RemoveHook(logHook_);
    engine::JavaBridge::Install(tap_->inner);
    state_->Close();
}

void Inspector::FrameTook(long long frame, double milliseconds) {
    state_->AddFrameTime(frame, milliseconds);
    // Written this way to turn away NaN as well as zero and negative times; they are recorded
    // above but add no work.
    if (!(milliseconds > 0)) return;
    auto work = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double, std::milli>(milliseconds));
    workSinceTree_ += work;
    workSinceMap_ += work;
}

void Inspector::FrameRan() {
    if (steps_ > 0) --steps_;
}

void Inspector::Apply(const Command& command, long long frame) {
    std::string error;
    if (const auto* edit = std::get_if<engine::ObjectEdit>(&command.what)) {
        error = engine::ApplyObjectEdit(engine_, *edit);
        if (error.empty()) engine::Log::Info("Inspector: " + command.summary);
        else engine::Log::Warning("Inspector: " + command.summary + " failed: " + error);
        lastDetails_ = {};  // show the change at once
    } else {
        const auto& control = std::get<ControlCommand>(command.what);
        switch (control.action) {
            case ControlCommand::Action::Pause: paused_ = true, steps_ = 0; break;
            case ControlCommand::Action::Resume: paused_ = false, steps_ = 0; break;
            // Steps add up: two Step commands in one slot leave 2 when none were pending, so two
            // frames run before Holding() is true again, as FrameRan takes one off after each.
            case ControlCommand::Action::Step: paused_ = true, ++steps_; break;
            case ControlCommand::Action::TimeScale: engine_.timeScale = control.timeScale; break;
        }
    }
    state_->Finish(command.id, frame, error);
}

void Inspector::PublishStatus(long long frame) {
    Json scenes = Json::array();
    for (engine::Scene* scene : engine_.loadedScenes()) scenes.push_back(scene->name());
    state_->Retire(state_->status.Set(std::make_shared<const Json>(Json{{"frame", frame},
                                                         {"gameTime", engine_.time},
                                                         {"unscaledTime", engine_.unscaledTime},
                                                         {"timeScale", engine_.timeScale},
                                                         {"paused", paused_},
                                                         {"stepsLeft", steps_},
                                                         {"scenes", std::move(scenes)}})));
}

void Inspector::PublishDetails() {
    std::vector<int> ids = state_->Watched();
    if (ids.empty()) return;
    auto details = std::make_shared<std::map<int, Json>>();
    // Objects are looked up in the scenes once, then followed by reference while asked for.
    std::map<int, engine::Ref<engine::GameObject>> found;
    for (int id : ids) {
        auto known = watched_.find(id);
        // A reference that no longer holds its object falls back to the search by id; if that
        // fails too, the id is published as gone.
        engine::GameObject* go = known != watched_.end() && known->second ? known->second.get()
                                                                          : engine::FindObjectById(engine_, id);
        if (go) found.emplace(id, go);
        (*details)[id] = go ? engine::ObjectDetailJson(*go) : Json{{"gone", true}};
    }
    watched_ = std::move(found);
    state_->Retire(state_->details.Set(std::move(details)));
}

void Inspector::BetweenFrames(long long frame) {
    frame_ = frame;
    // Commands are applied before the client check, so a resume still takes effect when no client
    // has asked for anything lately.
    for (const Command& command : state_->Drain()) Apply(command, frame);
    lastSlices_ = {};
    if (!state_->AnyClient()) return;
    auto now = now_();
    // Fixed before the status is published, so the time that takes also comes out of the slices'
    // budget.
    auto slicesEnd = now + kSliceBudget;
    PublishStatus(frame);
    if (state_->Wanted(Resource::Tree)) {
        // A tree under way is continued, not restarted. If nobody wants it for a while it stays
        // half built and resumes here, unlike the map, which is cancelled.
        if (!tree_.building() && workSinceTree_ >= treeWorkWait_ && Due(lastTree_, treeWait_, now)) {
            tree_.Begin(engine_, frame);
            treeCost_ = {};
            workSinceTree_ = {};
        }
        auto start = now_();
        auto done = tree_.Continue(slicesEnd, frame, now_);
        lastSlices_.tree = tree_.lastSlice();
        treeCost_ += now_() - start;
        if (done) {
            state_->Retire(state_->tree.Set(std::shared_ptr<const TreeSnapshot>(std::move(done))));
            // Slices costing 2 ms in all give 200 ms, so the 500 ms interval decides; 20 ms in all
            // makes the next tree wait 2 s from this one's beginning. The frames must also have
            // done 200 ms or 2 s of work since then, which is the longer wait when frames are
            // light.
            treeWait_ = std::max<SteadyClock::duration>(kTreeInterval, treeCost_ * kTreeShare);
            treeWorkWait_ = treeCost_ * kTreeShare;
        }
    }
    if (Due(lastDetails_, kDetailInterval, now)) PublishDetails();
    if (!state_->Wanted(Resource::Map)) {
        map_.Cancel();  // nobody looks: the next one starts afresh when someone does
    } else {
        if (!map_.gathering() && workSinceMap_ >= mapWorkWait_ && Due(lastMap_, mapWait_, now)) {
            map_.Begin(engine_, frame);
            mapCost_ = {};
            workSinceMap_ = {};
        }
        if (map_.gathering()) {
            auto start = now_();
            auto done = map_.Continue(frame, slicesEnd, engine::SceneSvgGatherer::kNoLimit, now_);
            lastSlices_.map = map_.lastSlice();
            mapCost_ += now_() - start;
            if (done) {
                state_->Retire(state_->map.Set(std::make_shared<const MapSnapshot>(std::move(*done))));
                // A large scene's map is gathered less often: never more than 1% of the frames' time.
                mapWait_ = std::max<SteadyClock::duration>(kMapInterval, mapCost_ * kMapShare);
                mapWorkWait_ = mapCost_ * kMapShare;
            }
        }
    }
    // Wanted is tested first so that an unwanted list does not use up its turn, and a request
    // after a quiet time need not wait out a fresh interval.
    if (state_->Wanted(Resource::Views) && Due(lastViews_, kListInterval, now))
        state_->Retire(state_->views.Set(std::make_shared<const Json>(OpenViewsJson())));
    if (state_->Wanted(Resource::Lua) && Due(lastLua_, kListInterval, now))
        state_->Retire(state_->lua.Set(std::make_shared<const Json>(LuaModulesJson())));
}

}  // namespace inspect
