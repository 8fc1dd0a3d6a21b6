#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "engine/async/AsyncOperation.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Read from any thread (HasCurrent); changed only by the main thread, under `currentMutex` so
// that a post from another thread (PostToCurrent) never reaches an engine that is going away.
std::atomic<Engine*> current{nullptr};
std::mutex currentMutex;

std::vector<void (*)(Engine&)>& StartupHooks() {
    static std::vector<void (*)(Engine&)> hooks;
    return hooks;
}
}  // namespace

void Engine::AddStartupHook(void (*hook)(Engine&)) {
    auto& hooks = StartupHooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void StartApplicationState(Engine& engine);  // Application.cpp

Engine::Engine(EngineSettings settings) : settings_(std::move(settings)) {
    {
        std::lock_guard lock(currentMutex);
        previous_ = current.load();
        current = this;
        SetRunningLoop(this);
    }
    // Failures of asynchronous work nobody awaits reach the log.
    SetFailureReporter([](std::exception_ptr e) { Log::Exception(e); });
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    StartApplicationState(*this);  // the data folder exists from the start
    PlayerPrefs::Load();
    ComponentRegistry::Instance();  // registers the engine's own types
    for (auto hook : StartupHooks()) hook(*this);
}

Engine::~Engine() {
    // Tear down every object the way a quit does, then the tasks nobody owns, then the engine's
    // own state.
    for (Scene* scene : {active_.get(), persistent_.get(), pendingScene_.get()}) {
        if (!scene) continue;
        for (GameObject* root : scene->GetRootGameObjects()) root->DestroyNow();
    }
    pendingScene_.reset();
    active_.reset();
    persistent_.reset();
    graveyard_.clear();
    scheduler_.DestroyDetached();
    // Last, while the engine is still current: what the objects and tasks used goes after them.
    services_.Clear();
    std::lock_guard lock(currentMutex);
    current = previous_;
    SetRunningLoop(previous_);
}

Engine& Engine::Current() {
    Engine* e = current.load();
    if (!e) throw std::logic_error("no engine is running");
    return *e;
}

bool Engine::HasCurrent() { return current.load() != nullptr; }

bool Engine::PostToCurrent(std::function<void()> fn) {
    std::lock_guard lock(currentMutex);
    Engine* e = current.load();
    if (!e) return false;
    e->scheduler().Post(std::move(fn));
    return true;
}

std::vector<Scene*> Engine::loadedScenes() const {
    // Empty once the engine's destructor has let its scenes go (finalizers of scripts may
    // still ask).
    std::vector<Scene*> scenes;
    for (Scene* s : {active_.get(), persistent_.get()})
        if (s) scenes.push_back(s);
    return scenes;
}

Scene* Engine::SceneForNewObjects() {
    // Late callers (a script's finalizer closing with its state) get an error, not a scene
    // that is gone.
    if (!active_) throw std::logic_error("the engine is shutting down: no scene takes new objects");
    return active_.get();
}

double Engine::RealtimeSinceStartup() const {
    if (!wallClock) return realtime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

int Engine::AddHook(FrameSlot slot, std::function<void()> fn) {
    int id = nextHookId_++;
    hooks_.push_back({id, slot, std::move(fn), false});
    return id;
}

void Engine::RemoveHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) {
            h.fn = nullptr;  // erased after the slot runs; safe from inside a hook
            h.removed = true;
        }
}

void Engine::RunHooks(FrameSlot slot) {
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].slot != slot || !hooks_[i].fn) continue;
        // Moved out rather than copied (a copy may allocate every frame), so that the hook can
        // remove itself or add others while it runs; it goes back unless it was removed.
        auto fn = std::move(hooks_[i].fn);
        hooks_[i].fn = nullptr;
        try {
            fn();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
        if (!hooks_[i].removed) hooks_[i].fn = std::move(fn);
    }
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.fn; }), hooks_.end());
}

void Engine::RegisterBehaviour(Behaviour* b) {
    Ref<Behaviour> ref(b);
    behaviours_.push_back(ref);
    unstarted_.push_back(ref);
    updaters_.push_back(ref);
    lateUpdaters_.push_back(ref);
    guiCandidates_.push_back(std::move(ref));
}

void Engine::Compact(std::vector<Ref<Behaviour>>& list, bool (*done)(const Behaviour&)) {
    std::erase_if(list, [done](const Ref<Behaviour>& r) {
        const Behaviour* b = r.get();
        return !b || done(*b);
    });
}

std::vector<Behaviour*> Engine::LiveBehaviours() {
    std::vector<Behaviour*> out;
    LiveBehaviours(out);
    return out;
}

void Engine::LiveBehaviours(std::vector<Behaviour*>& out) {
    out.clear();
    for (auto& r : behaviours_)
        if (r) out.push_back(r.get());
}

void Engine::GuiBehaviours(std::vector<Behaviour*>& out) {
    out.clear();
    bool stale = false;
    for (auto& r : guiCandidates_) {
        Behaviour* b = r.get();
        if (!b || b->HasNoGui()) stale = true;
        else out.push_back(b);
    }
    if (stale) Compact(guiCandidates_, [](const Behaviour& b) { return b.HasNoGui(); });
}

void Engine::Step(float dt) {
    const auto frameStart = std::chrono::steady_clock::now();
    ++frameCount;
    // 0. work finished off the main thread (web transfers, file loads, worker jobs)
    completions_.Deliver(frameCount, !wallClock);
    // 1. scene switch
    SwitchScene();
    // 2. time
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    unscaledTime += dt;
    time += deltaTime;
    realtime += dt;
    // 3. Start, 4. fixed steps, 5. Update
    RunStarts();
    RunFixedSteps();
    RunUpdates(false);
    // 6. tasks and routines
    scheduler_.RunResumptions(frameCount, time, RealtimeSinceStartup());
    if (wallClock) HandOverWithinBudget(frameStart);
    // 7. tweens, 8. animation
    RunHooks(FrameSlot::Tween);
    RunHooks(FrameSlot::Animation);
    // 9. LateUpdate, 10. render
    RunUpdates(true);
    RunHooks(FrameSlot::Render);
    // 11. end of frame
    scheduler_.RunEndOfFrame();
    RunHooks(FrameSlot::EndOfFrame);
    // 12. destruction
    RunDestruction();
}

void Engine::HandOverWithinBudget(std::chrono::steady_clock::time_point frameStart) {
    // A resumed task's condition may hold only after another one's resumption in this slot.
    constexpr int kPasses = 8;
    // Handed over a few at a time, so that a burst of finished work (a hundred small downloads
    // at once) overruns the budget by a few handovers' work at most; the rest waits for the
    // next frame start, as without a budget.
    constexpr size_t kBatch = 8;
    scheduler_.ResumeWoken(kPasses);
    if (!(completionBudget > 0)) return;
    const auto deadline = frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(completionBudget));
    while (std::chrono::steady_clock::now() < deadline && completions_.WaitForReady(frameCount, deadline)) {
        completions_.Deliver(frameCount, false, kBatch);
        scheduler_.ResumeWoken(kPasses);
    }
}

void Engine::RunFixedSteps() {
    if (!(fixedDeltaTime > 0)) return;
    // A slow frame catches up on at most maximumDeltaTime of steps; the backlog beyond that is
    // dropped, so one long frame never turns into an ever longer run of steps.
    int budget = std::max(1, static_cast<int>(std::ceil(maximumDeltaTime / fixedDeltaTime - 1e-4f)));
    while (fixedTime + fixedDeltaTime <= time + 1e-7) {
        if (budget-- == 0) {
            fixedTime = time;
            break;
        }
        fixedTime += fixedDeltaTime;
        RunHooks(FrameSlot::FixedStep);
    }
}

void Engine::RunStarts() {
    // Behaviours enabled by now start before their first Update; those added during this
    // frame's Update start in the next frame. One that is inactive or disabled waits its turn.
    const size_t count = unstarted_.size();
    bool stale = false;
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = unstarted_[i].get();
        if (!b || b->started_) {
            stale = true;
            continue;
        }
        if (!b->isActiveAndEnabled()) continue;
        b->started_ = true;
        stale = true;
        GuardedCall(*b, "Start", [b] { b->Start(); });
    }
    if (stale) Compact(unstarted_, [](const Behaviour& b) { return b.started_; });
}

void Engine::RunUpdates(bool late) {
    // By index over the behaviours present when the pass began: one added during it (which
    // has not started yet) waits for the next frame.
    std::vector<Ref<Behaviour>>& list = late ? lateUpdaters_ : updaters_;
    const size_t count = list.size();
    bool stale = false;
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i].get();
        if (!b) {
            stale = true;
            continue;
        }
        if (!b->started_ || !b->isActiveAndEnabled()) continue;
        if (late) GuardedCall(*b, "LateUpdate", [b] { b->LateUpdate(); });
        else GuardedCall(*b, "Update", [b] { b->Update(); });
        // Read through the list again: the call may have destroyed the behaviour.
        const Behaviour* after = list[i].get();
        stale = stale || !after || (late ? after->noLateUpdate_ : after->noUpdate_);
    }
    if (!stale) return;
    if (late) Compact(list, [](const Behaviour& b) { return b.noLateUpdate_; });
    else Compact(list, [](const Behaviour& b) { return b.noUpdate_; });
}

void Engine::SendApplicationPause(bool paused) {
    for (Behaviour* b : LiveBehaviours())
        if (Ref<Behaviour>(b)) GuardedCall(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
}

void Engine::SendApplicationQuit() {
    for (Behaviour* b : LiveBehaviours())
        if (Ref<Behaviour>(b)) GuardedCall(*b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    PlayerPrefs::Save();
}

bool Engine::SendMessageTo(const std::string& objectName, const std::string& method, const std::string& arg) {
    GameObject* target = GameObject::Find(objectName);
    if (!target) {
        Log::Warning("SendMessage: no active object named '" + objectName + "' for " + method);
        return false;
    }
    if (!target->SendMessage(method, arg)) {
        Log::Warning("SendMessage " + method + " has no receiver on '" + objectName + "'");
        return false;
    }
    return true;
}

void Engine::RequestDestroy(Object* obj, float delay) {
    if (!obj || obj->IsDead()) return;
    if (delay <= 0) obj->destroyRequested_ = true;
    pendingDestroy_.push_back({Ref<Object>(obj), time + std::max(0.0f, delay)});
}

void Engine::Bury(std::unique_ptr<Object> obj) {
    if (obj) graveyard_.push_back(std::move(obj));
}

void Engine::DestroyImmediate(Object* obj) {
    if (!obj || obj->IsDead()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        go->DestroyNow();
        Bury(go->DetachFromOwner());
        return;
    }
    auto* c = dynamic_cast<Component*>(obj);
    if (!c) {
        obj->DestroyNow();
        return;
    }
    GameObject* owner = c->gameObject();
    if (owner && owner->transform() == c) {
        Log::Error("Destroying the Transform of '" + owner->name() + "' is not allowed; destroy the object instead");
        return;
    }
    c->DestroyNow();
    if (owner) {
        auto& list = owner->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        if (it != list.end()) {
            Bury(std::move(*it));
            list.erase(it);
        }
    }
}

void Engine::RunDestruction() {
    // Due requests are taken out first: OnDestroy may ask for more destruction.
    std::vector<Ref<Object>> due;
    for (auto it = pendingDestroy_.begin(); it != pendingDestroy_.end();) {
        if (!it->obj) {
            it = pendingDestroy_.erase(it);
        } else if (it->due <= time) {
            due.push_back(it->obj);
            it = pendingDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& r : due)
        if (r) DestroyImmediate(r.get());
    graveyard_.clear();
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), [](const Ref<Behaviour>& r) { return !r; }),
                      behaviours_.end());
}

void Engine::KeepAcrossLoads(GameObject* root) {
    if (root->scene_ == persistent_.get() || root->parentObject_) return;
    Scene* from = root->scene_;
    if (!from) return;
    auto owned = from->TakeRoot(root);
    if (owned) persistent_->AddRoot(std::move(owned));
}

void Engine::RequestSceneSwitch(std::unique_ptr<Scene> scene, std::shared_ptr<AsyncOperation> op) {
    if (pendingScene_) {
        for (GameObject* root : pendingScene_->GetRootGameObjects()) root->DestroyNow();
    }
    pendingScene_ = std::move(scene);
    pendingSceneOp_ = std::move(op);
}

void Engine::SwitchScene() {
    if (!pendingScene_) return;
    if (pendingSceneOp_ && !pendingSceneOp_->allowSceneActivation) return;
    // Single mode: everything not kept across loads goes.
    for (GameObject* root : active_->GetRootGameObjects()) root->DestroyNow();
    active_ = std::move(pendingScene_);
    auto op = std::move(pendingSceneOp_);
    for (GameObject* root : active_->GetRootGameObjects()) root->AwakeTree();
    for (GameObject* root : active_->GetRootGameObjects()) root->RefreshActivity();
    if (op) {
        op->SetProgress(1.0f);
        op->Complete();
    }
}

}  // namespace engine
