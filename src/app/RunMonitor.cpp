/*
 * Gathers a run's statistics from three sources: a bridge wrapped around the active one counts
 * native calls, a log hook counts problems, and AfterFrame samples the active scene. The bridge
 * and hook counters are atomic because calls and log lines may come from other threads. The scene
 * list has no lock, so AfterFrame and its readers belong on one thread.
 */
#include "app/RunMonitor.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/device/JavaBridge.h"
#include "engine/device/NativeCallLog.h"

namespace app {

// Counts what passes on to the bridge that answers the game (the simulated SDK in this build).
struct RunMonitor::Bridge final : engine::JavaBridge {
    explicit Bridge(std::shared_ptr<engine::JavaBridge> inner) : inner(std::move(inner)) {}
    void CheckClass(const std::string& className, bool instanceField) override {
        inner->CheckClass(className, instanceField);
    }
    engine::JavaResult Invoke(const engine::JavaCall& call, engine::JavaReturn expected) override {
        // Counted before forwarding, so a call that throws is still in the total; events are
        // counted only once the inner bridge has returned.
        ++calls;
        engine::JavaResult result = inner->Invoke(call, expected);
        if (!call.onInstance && call.className == engine::NativeCallLog::EVENT_CLASS &&
            call.method == engine::NativeCallLog::EVENT_METHOD && !call.args.empty()) {
            ++events;
            // get_if yields null when the first argument is not a string; such a call still counts
            // as an event.
            if (auto* name = std::get_if<std::string>(&call.args[0]); name && *name == "zav_error") ++errorEvents;
        }
        return result;
    }
    std::shared_ptr<engine::JavaBridge> inner;
    std::atomic<long> calls{0}, events{0}, errorEvents{0};
};

RunMonitor::RunMonitor() : bridge_(std::make_shared<Bridge>(engine::JavaBridge::Active())) {
    engine::JavaBridge::Install(bridge_);
    hook_ = engine::Log::AddThreadedHook([this](const std::string& condition, const std::string& trace,
                                                engine::LogType type) {
        if (type == engine::LogType::Warning) {
            ++warnings_;
        } else if (type == engine::LogType::Error || type == engine::LogType::Exception) {
            ++errors_;
            // Script errors are a subset of errors_, not an addition to it.
            if (trace.find("stack traceback:") != std::string::npos) ++scriptErrors_;
            // The lock ends with this branch, so onProblem runs without it and may call
            // firstError().
            std::lock_guard lock(mutex_);
            if (firstError_.empty()) firstError_ = condition;
        } else {
            return;
        }
        if (onProblem) onProblem(type, condition);
    });
}

RunMonitor::~RunMonitor() {
    // The hook captures this, so it must be gone before the members are destroyed.
    engine::Log::RemoveHook(hook_);
    engine::JavaBridge::Install(nullptr);
}

void RunMonitor::AfterFrame() {
    engine::Scene* scene = engine::Engine::Current().activeScene();
    if (!scene) return;
    // Only a change of name is recorded: frames in A, A, B, A give A, B, A.
    if (scenes_.empty() || scenes_.back() != scene->name()) scenes_.push_back(scene->name());
}

long RunMonitor::nativeCalls() const { return bridge_->calls; }
long RunMonitor::events() const { return bridge_->events; }
long RunMonitor::errorEvents() const { return bridge_->errorEvents; }

bool RunMonitor::Visited(const std::string& scene) const {
    return std::find(scenes_.begin(), scenes_.end(), scene) != scenes_.end();
}

std::string RunMonitor::firstError() const {
    std::lock_guard lock(mutex_);
    return firstError_;
}

}  // namespace app
