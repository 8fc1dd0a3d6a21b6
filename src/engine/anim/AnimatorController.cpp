/*
 * Turns a controller's JSON text into a RuntimeAnimatorController and answers lookups on the
 * result by name hash. Decode reads the asset's bytes and passes FromJson a loader for the clips
 * that the states name. FromJson then works in a fixed order: parameters, states, transitions,
 * default state, since each step resolves names recorded by an earlier one. Names become list
 * indices along the way, so the order of the parameter and state lists must not change afterwards.
 * Content that breaks a rule is reported through the Node for the place it stands in.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/anim/AnimatorHash.h"
#include "engine/anim/ContentReader.h"
#include "engine/core/ContentError.h"
#include "engine/resources/AssetDatabase.h"
#include "engine/resources/ContentFiles.h"

namespace engine {

using anim_content::Node;
using PType = AnimatorControllerParameterType;

// Linear search that returns the first match, or -1 when no parameter has this hash. ReadParameter
// also uses it to refuse duplicates, and ReadCondition to turn a name into an index.
int RuntimeAnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// One hash may be either the short name or the full path. The first state in list order that
// matches either wins, and -1 means none did.
int RuntimeAnimatorController::FindState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

// Lists each clip once, in the order the states first use it. States without a clip are skipped,
// so two states sharing one clip and a third with none give a single entry.
std::vector<AnimationClip*> RuntimeAnimatorController::animationClips() const {
    std::vector<AnimationClip*> out;
    for (auto& s : states)
        if (AnimationClip* c = s.motion.get(); c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// Rebuilds the lists of transitions that can fire without a trigger being set. They hold indices
// into the transition lists, so after a change to the transitions, the states or a parameter's
// type they are stale until this runs again.
const RuntimeAnimatorController::UntriggeredTransitions& RuntimeAnimatorController::IndexTransitions() const {
    // One If condition on a Trigger parameter is enough to count as waiting, whatever other
    // conditions the transition has. The range check keeps an unresolved parameter index (-1) from
    // being used on the list.
    auto waitsForTrigger = [this](const AnimatorStateTransition& t) {
        for (const AnimatorCondition& c : t.conditions)
            if (c.mode == AnimatorConditionMode::If && c.parameter >= 0 &&
                static_cast<size_t>(c.parameter) < parameters.size() &&
                parameters[static_cast<size_t>(c.parameter)].type == PType::Trigger)
                return true;
        return false;
    };
    // Keeps positions, not copies: for a list of a Bool test, a trigger test and a plain exit
    // time, the result is 0 and 2.
    auto untriggered = [&](const std::vector<AnimatorStateTransition>& list) {
        std::vector<int> out;
        for (size_t i = 0; i < list.size(); ++i)
            if (!waitsForTrigger(list[i])) out.push_back(static_cast<int>(i));
        return out;
    };
    untriggered_.anyState = untriggered(anyStateTransitions);
    // Cleared first because the loop appends. Each state gets an entry, even an empty one, so
    // byState can be indexed by state number.
    untriggered_.byState.clear();
    for (const AnimatorState& s : states) untriggered_.byState.push_back(untriggered(s.transitions));
    untriggeredKnown_ = true;
    return untriggered_;
}

namespace {

const char* TypeText(PType t) {
    switch (t) {
        case PType::Float: return "Float";
        case PType::Int: return "Int";
        case PType::Bool: return "Bool";
        case PType::Trigger: return "Trigger";
    }
    return "?";
}

// Holds what the reading steps share. The checks rely on Fail not returning: the code after them
// uses the index or iterator just tested without testing it again.
struct ControllerReader {
    RuntimeAnimatorController& c;
    // State name to its index in the controller's state list. It must be complete before the first
    // ReadTransition, which looks destinations up here.
    std::map<std::string, int> stateIndex;

    void ReadParameter(const Node& n) {
        n.ExpectObject({"name", "type", "default"});
        AnimatorControllerParameter p;
        std::string type;
        n.Require("name", p.name);
        n.Require("type", type);
        if (p.name.empty()) n.Fail("'name' is empty");
        if (type == "Float") p.type = PType::Float;
        else if (type == "Int") p.type = PType::Int;
        else if (type == "Bool") p.type = PType::Bool;
        else if (type == "Trigger") p.type = PType::Trigger;
        else n.Fail("'type' '" + type + "' is not Float, Int, Bool or Trigger");
        // Must be set before the duplicate check below, which compares hashes.
        p.nameHash = AnimatorStringToHash(p.name);
        if (n.Has("default")) {
            const Json& d = n.json()["default"];
            Node dn = n.Child("default");
            switch (p.type) {
                case PType::Float:
                    // A whole number such as 2 passes here as well, while an Int parameter refuses
                    // a fraction such as 0.5.
                    if (!d.is_number()) dn.Fail("a Float parameter's default must be a number, got " + d.dump());
                    p.defaultFloat = d.get<float>();
                    break;
                case PType::Int:
                    if (!d.is_number_integer()) dn.Fail("an Int parameter's default must be a whole number, got " + d.dump());
                    p.defaultInt = d.get<int>();
                    break;
                case PType::Bool:
                case PType::Trigger:
                    if (!d.is_boolean())
                        dn.Fail(std::string("a ") + TypeText(p.type) + " parameter's default must be true or false, got " + d.dump());
                    p.defaultBool = d.get<bool>();
                    break;
            }
        }
        // Compared by hash because later lookups see only the hash: a second entry with an equal
        // one could never be found. The parameter is added after the check, so it cannot match
        // itself.
        if (c.FindParameter(p.nameHash) >= 0) n.Fail("a second parameter named '" + p.name + "'");
        c.parameters.push_back(std::move(p));
    }

    // Resolves the parameter first, because its type decides which modes are allowed. The
    // parameters must therefore all be read by now.
    void ReadCondition(const Node& n, AnimatorCondition& cond) {
        n.ExpectObject({"parameter", "mode", "threshold"});
        std::string param, mode;
        n.Require("parameter", param);
        n.Require("mode", mode);
        n.Read("threshold", cond.threshold);
        cond.parameter = c.FindParameter(AnimatorStringToHash(param));
        if (cond.parameter < 0) n.Child("parameter").Fail("no parameter named '" + param + "'");
        PType type = c.parameters[static_cast<size_t>(cond.parameter)].type;
        static const std::pair<const char*, AnimatorConditionMode> modes[] = {
            {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
            {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
            {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
        // The match is exact, so "if" or "greater" in lower case is refused.
        auto m = std::find_if(std::begin(modes), std::end(modes), [&](auto& e) { return mode == e.first; });
        if (m == std::end(modes)) n.Child("mode").Fail("'" + mode + "' is not If, IfNot, Greater, Less, Equals or NotEqual");
        cond.mode = m->second;
        bool fits = false;
        // Triggers can only be tested with If, and Floats only with Greater or Less. Equality
        // tests are kept to Int parameters.
        switch (cond.mode) {
            case AnimatorConditionMode::If: fits = type == PType::Bool || type == PType::Trigger; break;
            case AnimatorConditionMode::IfNot: fits = type == PType::Bool; break;
            case AnimatorConditionMode::Greater:
            case AnimatorConditionMode::Less: fits = type == PType::Float || type == PType::Int; break;
            case AnimatorConditionMode::Equals:
            case AnimatorConditionMode::NotEqual: fits = type == PType::Int; break;
        }
        if (!fits)
            n.Child("mode").Fail("'" + mode + "' cannot test the " + TypeText(type) + " parameter '" + param + "'");
    }

    // Fills `t` from one entry; `fromAny` only widens the accepted keys by canTransitionToSelf.
    // For a state's own transition the read of that key finds nothing.
    void ReadTransition(const Node& n, AnimatorStateTransition& t, bool fromAny) {
        if (fromAny)
            n.ExpectObject({"to", "conditions", "hasExitTime", "exitTime", "duration", "hasFixedDuration", "offset",
                            "canTransitionToSelf"});
        else
            n.ExpectObject({"to", "conditions", "hasExitTime", "exitTime", "duration", "hasFixedDuration", "offset"});
        std::string to;
        n.Require("to", to);
        auto it = stateIndex.find(to);
        if (it == stateIndex.end()) n.Child("to").Fail("no state named '" + to + "'");
        t.destination = it->second;
        n.Read("hasExitTime", t.hasExitTime);
        n.Read("exitTime", t.exitTime);
        n.Read("duration", t.duration);
        n.Read("hasFixedDuration", t.hasFixedDuration);
        n.Read("offset", t.offset);
        n.Read("canTransitionToSelf", t.canTransitionToSelf);
        // The finite test is needed besides the range test, as NaN compares false with everything
        // and would pass `< 0`.
        if (!std::isfinite(t.exitTime) || t.exitTime < 0) n.Child("exitTime").Fail("must be 0 or more");
        if (!std::isfinite(t.duration) || t.duration < 0) n.Child("duration").Fail("must be 0 or more");
        if (!std::isfinite(t.offset) || t.offset < 0 || t.offset > 1) n.Child("offset").Fail("must lie in 0 to 1");
        size_t count = n.ListSize("conditions");
        for (size_t i = 0; i < count; ++i) {
            AnimatorCondition cond;
            ReadCondition(n.Item("conditions", i), cond);
            t.conditions.push_back(cond);
        }
        // An exit time of 0 is accepted without conditions; what counts is that hasExitTime is
        // set.
        if (!t.hasExitTime && t.conditions.empty())
            n.Fail("a transition needs conditions or an exit time (it would fire on every frame)");
    }
};

}  // namespace

// `file` and `name` serve messages and the asset's name. `loadClip` may be empty as long as no
// state names a clip; the first that does then fails.
std::unique_ptr<RuntimeAnimatorController> RuntimeAnimatorController::FromJson(const std::string& json,
                                                                               const std::string& file,
                                                                               const std::string& name,
                                                                               const ClipLoader& loadClip) {
    Json doc = ParseContentJson(json, file);
    ReadContext ctx;
    ctx.file = file;
    Node root(doc, ctx, "");
    root.ExpectObject({"parameters", "defaultState", "states", "anyStateTransitions"});
    auto controller = std::make_unique<RuntimeAnimatorController>();
    controller->set_name(name);
    ControllerReader r{*controller, {}};
    for (size_t i = 0, n = root.ListSize("parameters"); i < n; ++i) r.ReadParameter(root.Item("parameters", i));

    size_t stateCount = root.ListSize("states");
    if (stateCount == 0) root.Fail("a controller needs at least one state in \"states\"");
    // States first, so that transitions may name any of them.
    for (size_t i = 0; i < stateCount; ++i) {
        AnimatorState s;
        {
            // The name is read through a Node without a label, since it isn't known yet. The Node
            // made after this block carries it, so later messages can tell which state is meant.
            Node unnamed = root.Item("states", i);
            unnamed.ExpectObject({"name", "clip", "length", "speed", "loop", "tag", "transitions"});
            unnamed.Require("name", s.name);
            if (s.name.empty()) unnamed.Fail("'name' is empty");
        }
        Node n = root.Item("states", i, s.name);
        if (r.stateIndex.count(s.name)) n.Fail("a second state named '" + s.name + "'");
        s.nameHash = AnimatorStringToHash(s.name);
        s.fullPathHash = AnimatorStringToHash(std::string(kLayerName) + "." + s.name);
        n.Read("tag", s.tag);
        s.tagHash = AnimatorStringToHash(s.tag);
        std::string clipFile;
        // The clip supplies length and loop first, and the reads below come after it. So a looping
        // clip of 1.2 seconds with "loop": false gives a state of 1.2 seconds that does not loop,
        // whereas a "length" beside a clip is an error.
        if (n.Read("clip", clipFile)) {
            AnimationClip* clip = loadClip ? loadClip(clipFile, n.where() + " 'clip'") : nullptr;
            if (!clip) n.Child("clip").Fail("the clip '" + clipFile + "' could not be loaded");
            s.motion = Ref<AnimationClip>(clip);
            s.length = clip->length;
            s.loop = clip->isLooping;
            if (n.Has("length")) n.Child("length").Fail("a state with a clip takes the clip's length");
        }
        n.Read("length", s.length);
        n.Read("speed", s.speed);
        n.Read("loop", s.loop);
        // Checks the final value, so a clip whose own length is 0 is refused here too.
        if (!std::isfinite(s.length) || s.length <= 0) n.Child("length").Fail("must be above 0");
        // Only finiteness is required: zero and negative speeds are accepted.
        if (!std::isfinite(s.speed)) n.Child("speed").Fail("must be a finite number");
        // Must come before the move below, which takes the name out of `s`. The index is right
        // because each pass appends exactly one state.
        r.stateIndex[s.name] = static_cast<int>(i);
        controller->states.push_back(std::move(s));
    }
    // Second pass over the same entries, in the same order, so `i` is the state's index in both
    // the file and the list. A transition may thus lead to a later state or back to its own.
    for (size_t i = 0; i < stateCount; ++i) {
        Node n = root.Item("states", i, controller->states[i].name);
        for (size_t t = 0, tn = n.ListSize("transitions"); t < tn; ++t) {
            AnimatorStateTransition tr;
            r.ReadTransition(n.Item("transitions", t), tr, false);
            controller->states[i].transitions.push_back(std::move(tr));
        }
    }
    for (size_t t = 0, tn = root.ListSize("anyStateTransitions"); t < tn; ++t) {
        AnimatorStateTransition tr;
        r.ReadTransition(root.Item("anyStateTransitions", t), tr, true);
        controller->anyStateTransitions.push_back(std::move(tr));
    }
    std::string defaultState;
    // Without the key, defaultState keeps the value it was constructed with.
    if (root.Read("defaultState", defaultState)) {
        auto it = r.stateIndex.find(defaultState);
        if (it == r.stateIndex.end()) root.Child("defaultState").Fail("no state named '" + defaultState + "'");
        controller->defaultState = it->second;
    }
    return controller;
}

std::unique_ptr<RuntimeAnimatorController> RuntimeAnimatorController::Decode(AssetDecodeContext& ctx) {
    std::vector<uint8_t> bytes = ReadContentBytes(ctx.path, ctx.file);
    // The cast gives null when the dependency is missing or is not an AnimationClip, and FromJson
    // reports both as a clip that could not be loaded. Capturing `ctx` by reference is fine
    // because the loader is used only during the call below.
    auto loadClip = [&ctx](const std::string& clipFile, const std::string& where) {
        return dynamic_cast<AnimationClip*>(ctx.Dependency(clipFile, AnimationClip::kTypeName, where));
    };
    return FromJson(std::string(bytes.begin(), bytes.end()), ctx.file, ctx.name, loadClip);
}

}  // namespace engine
