#pragma once
// The engine instance: loaded scenes, the clock, the behaviours the frame loop drives, and
// Step(), which runs one frame in a fixed order (docs/frame.md):
//   0 I/O completions handed over (see Completions.h)
//   1 scene switch   2 time   3 Start   4 fixed steps (physics)   5 Update
//   6 task and routine resumption   7 tweens   8 animation   9 LateUpdate
//   10 render (cameras, OnGUI, gizmos)   11 end of frame   12 destruction
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/async/Completions.h"
#include "engine/async/FrameLoop.h"
#include "engine/async/Scheduler.h"
#include "engine/core/EngineServices.h"
#include "engine/core/Object.h"

namespace engine {

class Behaviour;
class GameObject;
class Scene;
class AsyncOperation;
class SceneLoader;

// Open slots of the frame where subsystems hook in. FixedStep hooks run once per fixed step
// (none, one or several per frame), the others once per frame.
enum class FrameSlot { FixedStep, Tween, Animation, Render, EndOfFrame };

struct EngineSettings {
    std::filesystem::path contentRoot = "content";
    std::filesystem::path persistentDataPath = "data";
    uint32_t seed = 1;
    int screenWidth = 1920;
    int screenHeight = 1080;
    // Named settings from the player's command line or a test ("asset-url", "events",
    // "native-log", "scene", any "--set key=value"); subsystems read what they need.
    std::map<std::string, std::string> options;
    std::string Option(const std::string& key, const std::string& fallback = "") const {
        auto it = options.find(key);
        return it == options.end() ? fallback : it->second;
    }
};

class Engine final : public FrameLoop {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that the static facades (Time, SceneManager, Object::Destroy ...) act on.
    static Engine& Current();
    // Whether an engine is running; safe to ask from any thread.
    static bool HasCurrent();
    // Hands `fn` to the running engine's main thread (its next resumption slot); false, and
    // `fn` dropped, when no engine runs. Safe from any thread, also while engines come and go.
    static bool PostToCurrent(std::function<void()> fn);

    const EngineSettings& settings() const { return settings_; }

    // Runs one frame of `dt` unscaled seconds.
    void Step(float dt);
    // Code that sets up a subsystem's part of every engine (its render pass, its physics world)
    // when the engine is made, so it runs from the first frame. Registered once at start-up, as
    // component types are; engines made before the registration do not get it.
    static void AddStartupHook(void (*hook)(Engine&));

    // Registers a per-frame hook in one of the open slots; returns an id for RemoveHook.
    int AddHook(FrameSlot slot, std::function<void()> fn);
    void RemoveHook(int id);

    // Application events, delivered to every live behaviour.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    // Call-by-name: invokes `method` on the first active object named `objectName`.
    bool SendMessageTo(const std::string& objectName, const std::string& method, const std::string& arg);

    // The engine's own object of type T, made on first use and destroyed with the engine after
    // its scenes (EngineServices.h): the tween manager, the physics world, the assets made at
    // run time. A T with a frame slot is hooked into that slot when it is made.
    template <class T>
    T& Get() {
        if (T* found = services_.Find<T>()) return *found;
        return Make<T>();
    }
    const EngineServices& services() const { return services_; }

    Scheduler& scheduler() override { return scheduler_; }
    // Work finished off the main thread, handed over at the start of a frame: on deterministic
    // frames with the fixed step, as soon as ready with the wall clock.
    Completions& completions() override { return completions_; }
    Scene* activeScene() const { return active_.get(); }
    Scene* persistentScene() const { return persistent_.get(); }
    std::vector<Scene*> loadedScenes() const;

    // --- Clock -------------------------------------------------------------------------
    float deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, unscaledTime = 0, realtime = 0;
    float timeScale = 1.0f;
    int frameCount = 0;
    // The fixed step: game time between two physics steps, the game time the steps have
    // reached, and the most game time one frame may catch up on (the rest is dropped).
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    // When set, realtimeSinceStartup follows the wall clock instead of the stepped clock, and
    // I/O completions are handed over as soon as they are ready instead of on a fixed frame.
    bool wallClock = false;
    // With the wall clock: seconds from a frame's start during which the frame, after its
    // resumption slot, keeps handing over I/O completions as they become ready (waiting for
    // work started in this frame), so that the tasks awaiting them go on in the same frame; 0
    // hands them over only at frame starts. Waiting stops at the budget's end, so a frame that
    // is long already (its own work past the budget) waits for nothing, and work started in
    // earlier frames is never waited for. Unused with the fixed step.
    double completionBudget = kDefaultCompletionBudget;
    static constexpr double kDefaultCompletionBudget = 0.003;
    double RealtimeSinceStartup() const;
    // The clock as asynchronous work reads it (FrameLoop).
    int FrameNumber() const override { return frameCount; }
    double GameTime() const override { return time; }
    double Realtime() const override { return RealtimeSinceStartup(); }
    bool WallClock() const override { return wallClock; }

    // --- Internals used by the object model -------------------------------------------
    void RegisterBehaviour(Behaviour* b);
    void RequestDestroy(Object* obj, float delay);
    void DestroyImmediate(Object* obj);
    void KeepAcrossLoads(GameObject* root);
    // Memory of objects torn down during a frame is freed at its destruction slot.
    void Bury(std::unique_ptr<Object> obj);
    void RequestSceneSwitch(std::unique_ptr<Scene> scene, std::shared_ptr<AsyncOperation> op);
    Scene* SceneForNewObjects();
    // Every behaviour that has woken and is not destroyed, in wake order.
    std::vector<Behaviour*> LiveBehaviours();
    // The same into `out` (cleared first), so that a pass run every frame can keep one buffer.
    void LiveBehaviours(std::vector<Behaviour*>& out);
    // The live behaviours that may have a GUI, in wake order, into `out` (cleared first): those
    // whose OnGUI is the default have marked themselves and are left out for good.
    void GuiBehaviours(std::vector<Behaviour*>& out);

private:
    template <class T>
    T& Make() {
        std::unique_ptr<T> made;
        if constexpr (std::is_constructible_v<T, Engine&>) {
            made = std::make_unique<T>(*this);
        } else {
            made = std::make_unique<T>();
        }
        T& kept = services_.Keep(std::move(made));
        if constexpr (requires { T::kSlot; }) AddHook(T::kSlot, [&kept] { kept.OnFrameSlot(); });
        return kept;
    }

    void SwitchScene();
    void RunStarts();
    void RunUpdates(bool late);
    // Drops destroyed behaviours, and those `done` says have no more use for the pass, keeping
    // the order of the rest.
    static void Compact(std::vector<Ref<Behaviour>>& list, bool (*done)(const Behaviour&));
    void RunFixedSteps();
    void RunHooks(FrameSlot slot);
    void RunDestruction();
    void HandOverWithinBudget(std::chrono::steady_clock::time_point frameStart);

    EngineSettings settings_;
    EngineServices services_;
    Completions completions_;
    Scheduler scheduler_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Ref<Behaviour>> behaviours_;
    // The passes' own lists, in wake order: the behaviours not started yet, and those that may
    // have an Update, a LateUpdate or an OnGUI of their own. A behaviour leaves a list once it
    // is destroyed, has started, or turns out to keep the default callback, so a frame visits
    // only the behaviours with work in it (a crowd of NPCs is mostly parts that have none).
    std::vector<Ref<Behaviour>> unstarted_;
    std::vector<Ref<Behaviour>> updaters_;
    std::vector<Ref<Behaviour>> lateUpdaters_;
    std::vector<Ref<Behaviour>> guiCandidates_;
    struct PendingDestroy {
        Ref<Object> obj;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    struct Hook {
        int id;
        FrameSlot slot;
        std::function<void()> fn;
        bool removed = false;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    std::unique_ptr<Scene> pendingScene_;
    std::shared_ptr<AsyncOperation> pendingSceneOp_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    Engine* previous_ = nullptr;
};

}  // namespace engine
