#pragma once
// The animator: plays a controller's states on its object. It holds the parameter values the
// game sets, moves between states on the controller's transitions, calls the clips' animation
// events on the object's behaviours, and writes the clips' bone curves to the transforms below
// it. It is stepped in the frame's animation slot (docs/frame.md), after Update, tweens and
// routines and before LateUpdate, so a LateUpdate that turns a bone relative to its animated
// pose always starts from the pose of this frame: nothing accumulates from frame to frame.
//
// While the animator is disabled (a ragdoll takes over) or its object inactive it neither
// advances nor writes any pose. Re-enabled, it starts again from the default state with the
// default parameter values, unless keepAnimatorStateOnDisable is set.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/resources/AssetRef.h"

namespace engine {

struct AnimatorStateInfo {
    int fullPathHash = 0;
    int shortNameHash = 0;
    int tagHash = 0;
    std::string name;  // the state's name ("" when the animator has no controller)
    // Whole loops done plus the fraction of the current one (keeps rising past 1).
    float normalizedTime = 0;
    // Seconds one pass of the state takes at its own speed.
    float length = 0;
    float speed = 1;
    float speedMultiplier = 1;
    bool loop = false;

    // The short name ("Walk") or the full path ("Base Layer.Walk").
    bool IsName(std::string_view n) const;
    bool IsTag(std::string_view t) const;
};

enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator : public Behaviour {
public:
    static int StringToHash(std::string_view name);

    RuntimeAnimatorController* runtimeAnimatorController() const { return controller_.get(); }
    void set_runtimeAnimatorController(RuntimeAnimatorController* c);

    float speed = 1.0f;
    bool applyRootMotion = false;
    bool keepAnimatorStateOnDisable = false;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

    // Parameters by name or by StringToHash id. A missing parameter, or one of another type,
    // is a warning in the log and changes nothing; the getters then give 0 / false.
    void SetFloat(std::string_view name, float v);
    void SetFloat(int id, float v);
    void SetInteger(std::string_view name, int v);
    void SetInteger(int id, int v);
    void SetBool(std::string_view name, bool v);
    void SetBool(int id, bool v);
    // A trigger stays set until a transition that tests it fires (which resets it) or until
    // ResetTrigger.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    // Also tells whether a trigger is set.
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    int parameterCount() const;
    std::vector<AnimatorControllerParameter> parameters() const;

    // Jumps to a state at once (no cross-fade), by name, full path or id. `normalizedTime`
    // below 0 (the default) keeps a state that is already playing where it is and starts any
    // other one from its beginning. `layer` is 0 or -1 (the one layer). An unknown state is a
    // warning and changes nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1.0f);
    void Play(int stateHash, int layer = -1, float normalizedTime = -1.0f);
    // Cross-fades from the current state over a fraction of its length (CrossFade) or over
    // seconds (CrossFadeInFixedTime). `normalizedTimeOffset` below 0 starts the destination at
    // its beginning.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = -1.0f);
    void CrossFade(int stateHash, float normalizedTransitionDuration, int layer = -1, float normalizedTimeOffset = -1.0f);
    void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                              float normalizedTimeOffset = -1.0f);
    void CrossFadeInFixedTime(int stateHash, float fixedTransitionDuration, int layer = -1,
                              float normalizedTimeOffset = -1.0f);

    // The state playing; during a transition, the state being left.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The state a transition is heading to (an empty info when none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    bool HasState(int layer, int stateHash) const;
    int layerCount() const { return controller_ ? 1 : 0; }
    std::string GetLayerName(int layer) const;

    // Back to the default state and parameter values, bones bound afresh.
    void Rebind();
    // Advances by `deltaTime` seconds (scaled by `speed`), fires the events passed, applies the
    // pose. The animation slot calls it with the frame's game time; a test may call it directly.
    void Update(float deltaTime);
    using Behaviour::Update;

    template <class V>
    void Fields(V& v) {
        v("runtimeAnimatorController", controller_);
        v("speed", speed);
        v("applyRootMotion", applyRootMotion);
        v("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
        v("cullingMode", cullingMode);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playhead {
        int state = -1;
        double time = 0;  // seconds of clip time since the state began (keeps rising while it loops)
    };
    // The curves of one state's clip that move one transform, written to it together, and the
    // key each was last sampled at. A second curve for a property already taken (two rotation
    // curves for one bone) gets a binding of its own after this one, so curves apply in order.
    struct Binding {
        Ref<Transform> target;
        const TransformCurve* position = nullptr;
        const TransformCurve* rotation = nullptr;  // localRotation or localEulerAngles
        const TransformCurve* scale = nullptr;
        uint32_t positionKey = 0, rotationKey = 0, scaleKey = 0;
    };
    struct PendingEvent {
        Ref<AnimationClip> clip;
        size_t event;
    };

    void EnsureReady();
    void ResetState();
    void EnterState(int state, float normalizedTime);
    void StartTransition(int destination, double durationSeconds, float normalizedOffset);
    const AnimatorState* StateAt(int index) const;
    float Rate(const Playhead& p) const;
    double NormalizedTime(const Playhead& p) const;
    AnimatorStateInfo InfoOf(const Playhead& p) const;
    int ResolveState(int hash, std::string_view name, int layer, const char* call) const;
    // The parameter's index, or -1 after a warning naming `call` and the parameter.
    int ParameterIndex(int id, std::string_view name, bool (*fits)(AnimatorControllerParameterType),
                       const char* call) const;
    void SetValue(int id, std::string_view name, bool (*fits)(AnimatorControllerParameterType), const char* call,
                  float f, int i, bool b);
    // The animator with its state made for the controller it refers to now (getters are const).
    Animator& Ready() const;

    // One stretch of animator time without a state change; the events passed are queued.
    void Advance(Playhead& p, double animatorTime);
    void CollectEvents(const AnimatorState& s, double from, double to);
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    // Whether any transition could fire now (false when none can without a trigger and none is set).
    bool MayTransition() const;
    // The first transition due within `animatorTime` from now, and how far into it.
    // Transitions on conditions alone are due at once, and only when `immediate` allows them.
    const AnimatorStateTransition* FindTransition(double animatorTime, bool immediate, double& at) const;
    void Fire(const AnimatorStateTransition& t);
    void ApplyPose();
    void ApplyClip(const AnimatorState& s, const Playhead& p, float weight);
    // The state's bindings, made on its first use.
    std::vector<Binding>& Bind(int state);
    void DispatchEvents();

    AssetRef<RuntimeAnimatorController> controller_;
    // The controller the state below was made for (by instance id: its memory may be reused).
    const RuntimeAnimatorController* bound_ = nullptr;
    int boundId_ = 0;
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    std::vector<Value> values_;  // one per parameter
    int setTriggers_ = 0;        // how many trigger parameters are set
    Playhead current_, next_;
    bool inTransition_ = false;
    double transitionTime_ = 0, transitionDuration_ = 0;
    std::vector<std::vector<Binding>> bindings_;  // per state, made on first use
    std::vector<char> boundStates_;
    std::vector<PendingEvent> events_;
    bool dispatching_ = false;
    bool wasDisabled_ = false;
};

}  // namespace engine
