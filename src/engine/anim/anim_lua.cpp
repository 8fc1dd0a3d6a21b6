// Animation for scripts: Animator with its parameters, states and cross-fades, the state
// information it reports, clips and controllers.
#include <string>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/lua/Binder.h"

namespace engine {

namespace {

using lua::Names;

// Binds the types an Animator works with or hands out. Plain records go in through Value with
// pointers to their members. The two asset types go in through Class with Object as their base,
// and their properties are given a getter but no setter. The quoted strings are the names scripts
// use, so renaming a C++ member is harmless to scripts as long as its string stays, while changing
// a string breaks the scripts that use it.
void RegisterAssets(lua::Registry& r) {
    // The one record in this function with a constructor, so a script can make an event and fill
    // in its fields. Parameter descriptions and state reports are given none.
    r.Value<AnimationEvent>("AnimationEvent")
        .Constructor<>()
        .Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("stringParameter", &AnimationEvent::stringParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("intParameter", &AnimationEvent::intParameter);
    // These lambdas state no return type, so they return by value: whatever events() yields is
    // copied on the way out, even if it is a reference to the clip's own list.
    r.Class<AnimationClip, Object>("AnimationClip")
        .Property("length", [](const AnimationClip& c) { return c.length; })
        .Property("isLooping", [](const AnimationClip& c) { return c.isLooping; })
        .Property("frameRate", [](const AnimationClip& c) { return c.frameRate; })
        .Property("events", [](const AnimationClip& c) { return c.events(); });
    // Clips shared between states are listed once, so the list can be shorter than the number of
    // states: three states playing clips A, A and B give two entries. The controller's states and
    // transitions are not bound.
    r.Class<RuntimeAnimatorController, Object>("RuntimeAnimatorController")
        .Property("animationClips", &RuntimeAnimatorController::animationClips);
    // Names are tied to enumerators and not to numbers, whose values have gaps (1, 3, 4, 9); code
    // that walks the types must not count from one to the next. An enumerator added in C++ has no
    // script name until it is listed here.
    r.Enum<AnimatorControllerParameterType>("AnimatorControllerParameterType",
                                            {{"Float", AnimatorControllerParameterType::Float},
                                             {"Int", AnimatorControllerParameterType::Int},
                                             {"Bool", AnimatorControllerParameterType::Bool},
                                             {"Trigger", AnimatorControllerParameterType::Trigger}});
    // All three defaults are exposed whatever the type, so a script has to read type first to know
    // which one matters. nameHash is a signed 32-bit number, so a valid id can be negative: a
    // CRC-32 of 0xFFFFFFFF reads as -1. A script should not take a negative id to mean that there
    // is no such parameter.
    r.Value<AnimatorControllerParameter>("AnimatorControllerParameter")
        .Field("name", &AnimatorControllerParameter::name)
        .Field("nameHash", &AnimatorControllerParameter::nameHash)
        .Field("type", &AnimatorControllerParameter::type)
        .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
        .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
        .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
    // normalizedTime keeps growing over the loops: a looping state 2 seconds long that has played
    // for 5 seconds at speed 1 reads 2.5, two whole loops and half of the third. A script that
    // wants the place within the loop takes the fractional part. shortNameHash and fullPathHash
    // differ for the same state, since the full path puts the layer name and a dot before the
    // state's name.
    r.Value<AnimatorStateInfo>("AnimatorStateInfo")
        .Doc("A state's name (our addition), hashes, normalised time (loops done plus the fraction), length in seconds.")
        .Field("name", &AnimatorStateInfo::name)
        .Field("fullPathHash", &AnimatorStateInfo::fullPathHash)
        .Field("shortNameHash", &AnimatorStateInfo::shortNameHash)
        .Field("tagHash", &AnimatorStateInfo::tagHash)
        .Field("normalizedTime", &AnimatorStateInfo::normalizedTime)
        .Field("length", &AnimatorStateInfo::length)
        .Field("speed", &AnimatorStateInfo::speed)
        .Field("speedMultiplier", &AnimatorStateInfo::speedMultiplier)
        .Field("loop", &AnimatorStateInfo::loop)
        .Method("IsName", [](const AnimatorStateInfo& i, const std::string& n) { return i.IsName(n); }, Names{"name"})
        .Method("IsTag", [](const AnimatorStateInfo& i, const std::string& t) { return i.IsTag(t); }, Names{"tag"});
}

// Overloaded methods are wrapped in lambdas because a bare member pointer would be ambiguous and
// carries no default arguments. Each argument count has its own pair, one for an id and one for a
// name, and the shorter forms pass on just what the script gave: Play("Walk") leaves layer and
// start time to Animator, so no default is repeated here. Methods bound by plain pointer, such as
// HasState and Rebind, need no such choice. CrossFade goes up to a start offset, while
// CrossFadeInFixedTime stops at the layer. The state queries have no form without a layer.
void RegisterAnimator(lua::Registry& r) {
    using A = Animator;
    // As with the parameter types, this list is the whole set of script names for the modes, so a
    // mode added in C++ needs an entry here too.
    r.Enum<AnimatorCullingMode>("AnimatorCullingMode", {{"AlwaysAnimate", AnimatorCullingMode::AlwaysAnimate},
                                                        {"CullUpdateTransforms", AnimatorCullingMode::CullUpdateTransforms},
                                                        {"CullCompletely", AnimatorCullingMode::CullCompletely}});
    // Overloads of equal argument count take an id (a number) first, then a name.
    r.Class<A, Behaviour>("Animator")
        .Fields()
        .Doc("Parameters and states by name or by Animator.StringToHash id; stepped in the frame's animation slot.")
        .Static("StringToHash", [](const std::string& name) { return A::StringToHash(name); }, Names{"name"})
        .Property("runtimeAnimatorController", &A::runtimeAnimatorController, &A::set_runtimeAnimatorController)
        .Property("parameterCount", &A::parameterCount)
        .Property("parameters", &A::parameters)
        .Property("layerCount", &A::layerCount)
        .Method("SetFloat", [](A& a, int id, float v) { a.SetFloat(id, v); }, Names{"id", "value"})
        .Method("SetFloat", [](A& a, const std::string& n, float v) { a.SetFloat(n, v); }, Names{"name", "value"})
        .Method("SetInteger", [](A& a, int id, int v) { a.SetInteger(id, v); }, Names{"id", "value"})
        .Method("SetInteger", [](A& a, const std::string& n, int v) { a.SetInteger(n, v); }, Names{"name", "value"})
        .Method("SetBool", [](A& a, int id, bool v) { a.SetBool(id, v); }, Names{"id", "value"})
        .Method("SetBool", [](A& a, const std::string& n, bool v) { a.SetBool(n, v); }, Names{"name", "value"})
        .Method("SetTrigger", [](A& a, int id) { a.SetTrigger(id); }, Names{"id"})
        .Method("SetTrigger", [](A& a, const std::string& n) { a.SetTrigger(n); }, Names{"name"})
        .Method("ResetTrigger", [](A& a, int id) { a.ResetTrigger(id); }, Names{"id"})
        .Method("ResetTrigger", [](A& a, const std::string& n) { a.ResetTrigger(n); }, Names{"name"})
        .Method("GetFloat", [](const A& a, int id) { return a.GetFloat(id); }, Names{"id"})
        .Method("GetFloat", [](const A& a, const std::string& n) { return a.GetFloat(n); }, Names{"name"})
        .Method("GetInteger", [](const A& a, int id) { return a.GetInteger(id); }, Names{"id"})
        .Method("GetInteger", [](const A& a, const std::string& n) { return a.GetInteger(n); }, Names{"name"})
        .Method("GetBool", [](const A& a, int id) { return a.GetBool(id); }, Names{"id"})
        .Method("GetBool", [](const A& a, const std::string& n) { return a.GetBool(n); }, Names{"name"})
        .Method("Play", [](A& a, int h) { a.Play(h); }, Names{"stateNameHash"})
        .Method("Play", [](A& a, const std::string& n) { a.Play(n); }, Names{"stateName"})
        .Method("Play", [](A& a, int h, int layer) { a.Play(h, layer); }, Names{"stateNameHash", "layer"})
        .Method("Play", [](A& a, const std::string& n, int layer) { a.Play(n, layer); }, Names{"stateName", "layer"})
        .Method("Play", [](A& a, int h, int layer, float t) { a.Play(h, layer, t); },
                Names{"stateNameHash", "layer", "normalizedTime"})
        .Method("Play", [](A& a, const std::string& n, int layer, float t) { a.Play(n, layer, t); },
                Names{"stateName", "layer", "normalizedTime"})
        .Method("CrossFade", [](A& a, int h, float d) { a.CrossFade(h, d); }, Names{"stateNameHash", "normalizedTransitionDuration"})
        .Method("CrossFade", [](A& a, const std::string& n, float d) { a.CrossFade(n, d); },
                Names{"stateName", "normalizedTransitionDuration"})
        .Method("CrossFade", [](A& a, int h, float d, int layer) { a.CrossFade(h, d, layer); },
                Names{"stateNameHash", "normalizedTransitionDuration", "layer"})
        .Method("CrossFade", [](A& a, const std::string& n, float d, int layer) { a.CrossFade(n, d, layer); },
                Names{"stateName", "normalizedTransitionDuration", "layer"})
        .Method("CrossFade", [](A& a, int h, float d, int layer, float off) { a.CrossFade(h, d, layer, off); },
                Names{"stateNameHash", "normalizedTransitionDuration", "layer", "normalizedTimeOffset"})
        .Method("CrossFade", [](A& a, const std::string& n, float d, int layer, float off) { a.CrossFade(n, d, layer, off); },
                Names{"stateName", "normalizedTransitionDuration", "layer", "normalizedTimeOffset"})
        .Method("CrossFadeInFixedTime", [](A& a, int h, float d) { a.CrossFadeInFixedTime(h, d); },
                Names{"stateNameHash", "fixedTransitionDuration"})
        .Method("CrossFadeInFixedTime", [](A& a, const std::string& n, float d) { a.CrossFadeInFixedTime(n, d); },
                Names{"stateName", "fixedTransitionDuration"})
        .Method("CrossFadeInFixedTime", [](A& a, int h, float d, int layer) { a.CrossFadeInFixedTime(h, d, layer); },
                Names{"stateNameHash", "fixedTransitionDuration", "layer"})
        .Method("CrossFadeInFixedTime",
                [](A& a, const std::string& n, float d, int layer) { a.CrossFadeInFixedTime(n, d, layer); },
                Names{"stateName", "fixedTransitionDuration", "layer"})
        .Method("GetCurrentAnimatorStateInfo", [](const A& a, int layer) { return a.GetCurrentAnimatorStateInfo(layer); },
                Names{"layerIndex"})
        .Method("GetNextAnimatorStateInfo", [](const A& a, int layer) { return a.GetNextAnimatorStateInfo(layer); },
                Names{"layerIndex"})
        .Method("IsInTransition", [](const A& a, int layer) { return a.IsInTransition(layer); }, Names{"layerIndex"})
        .Method("HasState", &A::HasState, Names{"layerIndex", "stateID"})
        .Method("GetLayerName", &A::GetLayerName, Names{"layerIndex"})
        .Method("Rebind", &A::Rebind)
        .Method("Update", [](A& a, float dt) { a.Update(dt); }, Names{"deltaTime"});
}

}  // namespace

// The way in from outside, as both helpers are local to this source. It keeps nothing itself: all
// results go into the registry passed in. Object and Behaviour, the bases named by the classes,
// are not registered by either call.
void RegisterAnimLua(lua::Registry& r) {
    // Goes first so that the controller and state info types are already in the registry when the
    // Animator methods that take or return them are bound.
    RegisterAssets(r);
    RegisterAnimator(r);
}

}  // namespace engine
