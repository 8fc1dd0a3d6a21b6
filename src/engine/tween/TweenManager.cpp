#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Managers by engine. The engine's tween hook holds the only strong reference, so a manager
// dies with its engine's hooks; an expired entry for a reused engine address is simply replaced.
std::map<const Engine*, std::weak_ptr<TweenManager>>& Registry() {
    static std::map<const Engine*, std::weak_ptr<TweenManager>> registry;
    return registry;
}

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

TweenManager& FreeStanding() {
    static TweenManager manager;
    return manager;
}

}  // namespace

TweenManager& TweenManager::Instance() {
    if (!Engine::HasCurrent()) return FreeStanding();
    Engine& engine = Engine::Current();
    auto& registry = Registry();
    if (auto it = registry.find(&engine); it != registry.end())
        if (auto manager = it->second.lock()) return *manager;
    auto manager = std::make_shared<TweenManager>();
    Engine* e = &engine;
    engine.AddHook(FrameSlot::Tween, [manager, e] { manager->Update(e->deltaTime, e->unscaledDeltaTime); });
    registry[&engine] = manager;
    // Forget engines that are gone so the table does not grow over many engines (tests).
    for (auto it = registry.begin(); it != registry.end();)
        it = it->second.expired() ? registry.erase(it) : std::next(it);
    return *manager;
}

TweenManager::~TweenManager() = default;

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
        // Tweens added by callbacks land past `count` and wait for the next frame.
        size_t count = tweens_.size();
        for (size_t i = 0; i < count; ++i) {
            Tween* t = tweens_[i].get();
            if (!t->IsActive() || t->IsInSequence()) {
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
            if (!t->IsActive()) ++finished;
        }
        updating_ = false;
    }
    // Counted on the way, so that a frame where nothing finished does not walk the list again.
    if (finished > 0) Compact();
}

void TweenManager::Compact() {
    // Never while a loop over the list is running further up the stack.
    if (depth_ > 0) return;
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->IsActive() || t->IsInSequence(); });
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    {
        DepthGuard guard(depth_);
        // By index: completing a tween may start others, which are not killed by this call.
        size_t count = tweens_.size();
        for (size_t i = 0; i < count; ++i) {
            Tween* t = tweens_[i].get();
            if (t->IsActive() && !t->IsInSequence() && t->target() == target) {
                t->Kill(complete);
                ++n;
            }
        }
    }
    Compact();
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    {
        DepthGuard guard(depth_);
        size_t count = tweens_.size();
        for (size_t i = 0; i < count; ++i) {
            Tween* t = tweens_[i].get();
            if (t->IsActive() && !t->IsInSequence()) {
                t->Kill(complete);
                ++n;
            }
        }
    }
    Compact();
    return n;
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const std::shared_ptr<Tween>& t) {
        return t->IsActive() && !t->IsInSequence() && !t->targetDestroyed();
    }));
}

int TweenManager::CountOf(const Object* target) const { return static_cast<int>(TweensOf(target).size()); }

std::vector<std::shared_ptr<Tween>> TweenManager::TweensOf(const Object* target) const {
    std::vector<std::shared_ptr<Tween>> out;
    if (!target) return out;
    for (const auto& t : tweens_)
        if (t->IsActive() && !t->IsInSequence() && t->target() == target) out.push_back(t);
    return out;
}

}  // namespace engine
