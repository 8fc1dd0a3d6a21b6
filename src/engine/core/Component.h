#pragma once
// Components live on a GameObject; Behaviours are the components the frame loop calls.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
struct RoutineHandle;
struct RoutineState;
class Routine;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    void set_name(std::string n) override;
    // The registered type name ("Transform", "NpcPerson"); empty for unregistered types.
    const std::string& typeName() const;

    template <class T>
    T* GetComponent() const;

protected:
    friend class GameObject;
    friend class Engine;
    void DestroyNow() override;
    // Called once the component is attached, before any lifecycle call.
    virtual void OnAttached() {}

    GameObject* gameObject_ = nullptr;
};

// A component with an enabled switch that the frame loop drives:
// Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy, and application events.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return enableState_; }

    // Frame-stepped routines owned by this behaviour. They end when the behaviour is
    // destroyed or its object deactivated; disabling the behaviour alone lets them run.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();
    size_t RunningCoroutineCount() const;

    // Call-by-name: a handler the engine can invoke by method name with one text argument.
    void RegisterMessage(const std::string& method, std::function<void(const std::string&)> handler);
    // Runs the registered handler, else HandleUnregisteredMessage; false when neither took it.
    bool HandleMessage(const std::string& method, const std::string& arg);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // These defaults mark the behaviour as one with nothing to do in that pass, as OnGUI does
    // below: the frame loop calls a behaviour without its own Update or LateUpdate once and
    // then leaves it out of that pass, so a crowd of marker behaviours costs the passes nothing.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // The immediate-mode GUI pass of the render slot (Event::current() tells layout from repaint).
    // This default marks the behaviour as one without a GUI, so later passes skip it: a crowd of
    // behaviours costs the pass a flag test each instead of two calls a frame.
    virtual void OnGUI() { noGui_ = true; }
    bool HasNoGui() const { return noGui_; }
    bool HasNoUpdate() const { return noUpdate_; }
    bool HasNoLateUpdate() const { return noLateUpdate_; }
    // The gizmo pass, run only when the player is asked to draw gizmos (authoring).
    virtual void OnDrawGizmos() {}

protected:
    void DestroyNow() override;
    // Methods a behaviour answers without registering each (a Lua-backed behaviour looks the
    // name up in its script table); true when the method was found and called.
    virtual bool HandleUnregisteredMessage(const std::string& /*method*/, const std::string& /*arg*/) { return false; }

private:
    friend class Engine;
    friend class GameObject;
    friend struct RoutineState;
    // Brings Awake/OnEnable/OnDisable in line with the object's activity and the switch.
    void RefreshState();
    void TearDown();

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableState_ = false;
    bool tornDown_ = false;
    bool noGui_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::map<std::string, std::function<void(const std::string&)>> messages_;
};

}  // namespace engine
