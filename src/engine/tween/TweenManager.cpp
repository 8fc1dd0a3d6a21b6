#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// An engine's manager with its hook in the tween slot.
struct EngineTweens {
    static constexpr FrameSlot kSlot = FrameSlot::Tween;
    explicit EngineTweens(Engine& e) : engine(e) {}
    void OnFrameSlot() { manager.Update(engine.deltaTime, engine.unscaledDeltaTime); }
    Engine& engine;
    TweenManager manager;
};

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

TweenManager& TweenManager::Instance() { return Engine::Current().Get<EngineTweens>().manager; }

TweenManager::~TweenManager() = default;

std::vector<std::shared_ptr<Tween>> TweenManager::Snapshot() const {
    std::vector<std::shared_ptr<Tween>> all;
    ForEachTween([&](const std::shared_ptr<Tween>& t) { all.push_back(t); });
    return all;
}

void TweenManager::AddTween(std::shared_ptr<Tween> tween) {
    if (!tween) throw std::invalid_argument("TweenManager::Add: no tween");
    tweens_.push_back(std::move(tween));
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    if (updating_) return;  // a callback that updates again would play its frame twice
    size_t finished = 0;
    {
        updating_ = true;
        DepthGuard guard(depth_);
        // Tweens added by callbacks, and those a lane hands back after playing their frame, land
        // past `count` and wait for the next frame.
        size_t count = tweens_.size();
        lanes_.Update(scaledDt, unscaledDt);
        for (size_t i = 0; i < count; ++i) {
            Tween* t = tweens_[i].get();
            if (!t || !t->IsActive() || t->IsInSequence()) {
                ++finished;
                continue;
            }
            if (t->targetDestroyed()) {
                t->EndForLostTarget();
                ++finished;
                continue;
            }
            try {
                t->Advance(t->clock() == TweenClock::Unscaled ? unscaledDt : scaledDt);
            } catch (...) {
                // A failing callback ends its own tween, like any background work, and the
                // error goes to the log; the other tweens play on.
                t->EndForLostTarget();
                Log::Exception(std::current_exception());
            }
            if (!t->IsActive()) {
                ++finished;
            } else if (t->JoinLane(lanes_, tweens_[i])) {
                ++finished;  // its entry here is empty now
            }
        }
        updating_ = false;
    }
    lanes_.Compact();
    // Counted on the way, so that a frame where nothing finished does not walk the list again.
    if (finished > 0) Compact();
}

void TweenManager::Compact() {
    // Never while a loop over the list is running further up the stack.
    if (depth_ > 0) return;
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t || !t->IsActive() || t->IsInSequence(); });
    lanes_.Compact();
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    {
        DepthGuard guard(depth_);
        // From a snapshot: completing a tween may start others, which are not killed by this call.
        for (const auto& t : Snapshot())
            if (t->IsActive() && !t->IsInSequence() && t->target() == target) {
                t->Kill(complete);
                ++n;
            }
    }
    Compact();
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    {
        DepthGuard guard(depth_);
        for (const auto& t : Snapshot())
            if (t->IsActive() && !t->IsInSequence()) {
                t->Kill(complete);
                ++n;
            }
    }
    Compact();
    return n;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    ForEachTween([&](const std::shared_ptr<Tween>& t) {
        if (t->IsActive() && !t->IsInSequence() && !t->targetDestroyed()) ++n;
    });
    return n;
}

int TweenManager::CountOf(const Object* target) const { return static_cast<int>(TweensOf(target).size()); }

std::vector<std::shared_ptr<Tween>> TweenManager::TweensOf(const Object* target) const {
    std::vector<std::shared_ptr<Tween>> out;
    if (!target) return out;
    ForEachTween([&](const std::shared_ptr<Tween>& t) {
        if (t->IsActive() && !t->IsInSequence() && t->target() == target) out.push_back(t);
    });
    return out;
}

}  // namespace engine
