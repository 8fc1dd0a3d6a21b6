#pragma once
// Plays every active tween once per frame, in the engine's tween slot (after tasks and routines
// resume, before animation and LateUpdate). Each engine owns its manager (Engine::Get), made on
// first use and hooked into that engine's frame; it goes away with the engine, and its tweens
// with it. Tweens made through Tweens:: need a running engine; a benchmark or tool without one
// makes a TweenManager of its own, adds tweens to it and drives it with Update().
//
// Tweens made during the update (in a callback) first play on the next frame. Per frame the
// update allocates nothing: finished tweens are dropped in place. Plain float and vector tweens
// spend the middle of each pass in the lanes (TweenLane.h), stepped from contiguous storage.
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenLane.h"

namespace engine {

class Engine;

class TweenManager {
public:
    // The manager of the current engine (hooked into its frame on first use); throws
    // std::logic_error when no engine runs.
    static TweenManager& Instance();

    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Starts playing `tween` from the next update. Returns it for chaining.
    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
        AddTween(tween);
        return tween;
    }

    // One frame: scaled tweens advance by `scaledDt` (the game's delta time), unscaled ones by
    // `unscaledDt`, each times its own time scale.
    void Update(float scaledDt, float unscaledDt);

    // Kills the active tweens whose target is `target` (not those inside sequences); returns how
    // many. A null target matches nothing.
    int Kill(const Object* target, bool complete = false);
    int KillAll(bool complete = false);
    // Active tweens, and those of one target.
    int ActiveCount() const;
    int CountOf(const Object* target) const;
    std::vector<std::shared_ptr<Tween>> TweensOf(const Object* target) const;
    // Calls `f` with every active tween that is not inside a sequence (inspection tools: one pass
    // instead of a TweensOf per target). `f` must not start or kill tweens.
    template <class F>
    void ForEachActive(F&& f) const {
        ForEachTween([&f](const std::shared_ptr<Tween>& t) {
            if (t->IsActive() && !t->IsInSequence()) f(t);
        });
    }

private:
    void AddTween(std::shared_ptr<Tween> tween);
    void Compact();
    // Every tween played, for kills that may change the lists as they go.
    std::vector<std::shared_ptr<Tween>> Snapshot() const;
    // Calls `f` with every tween the manager plays, in the general list (null entries are ones
    // that moved to a lane) and in the lanes.
    template <class F>
    void ForEachTween(F&& f) const {
        for (const auto& t : tweens_)
            if (t) f(t);
        lanes_.ForEach(f);
    }

    std::vector<std::shared_ptr<Tween>> tweens_;
    TweenLanes lanes_{tweens_};  // after tweens_: its tweens return there
    bool updating_ = false;
    int depth_ = 0;  // loops over tweens_ in progress (callbacks may re-enter)
};

}  // namespace engine
