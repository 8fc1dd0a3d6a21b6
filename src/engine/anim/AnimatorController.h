#pragma once
// An animation controller: the parameters an animator holds, its states (each playing a clip or
// standing for a length of time) and the transitions between them. Loaded from a ".controller"
// file (docs/animation.md); validated whole when it loads, so an animator never meets a
// transition to a missing state or a condition on a parameter of the wrong type.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/resources/Asset.h"

namespace engine {

class AssetDecodeContext;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0;
};

struct AnimatorStateTransition {
    int destination = -1;  // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state
    // Cross-fade length: seconds when hasFixedDuration, else a fraction of the source state.
    float duration = 0;
    bool hasFixedDuration = true;
    float offset = 0;  // normalised start time in the destination
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;      // Animator.StringToHash(name)
    int fullPathHash = 0;  // Animator.StringToHash("Base Layer." + name)
    std::string tag;
    int tagHash = 0;
    Ref<AnimationClip> motion;  // may be null: the state then only counts its length
    float length = 1.0f;        // seconds at speed 1 (the clip's length when it has one)
    float speed = 1.0f;
    bool loop = false;
    std::vector<AnimatorStateTransition> transitions;
};

class RuntimeAnimatorController final : public Asset {
public:
    static constexpr const char* kTypeName = "RuntimeAnimatorController";
    const char* assetTypeName() const override { return kTypeName; }

    static constexpr const char* kLayerName = "Base Layer";

    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    int defaultState = 0;

    // Index of the parameter or state with this name hash, or -1.
    int FindParameter(int nameHash) const;
    // By short name hash or by full path hash.
    int FindState(int hash) const;
    // Every clip its states play, each once.
    std::vector<AnimationClip*> animationClips() const;

    // The transitions that can fire without a trigger (those with no If condition on a trigger
    // parameter), as indices in their lists, in list order: while an animator has no trigger set
    // it need look at no others (a person's 52 any-state transitions all wait for one). Worked
    // out on first use and again when the number of states changes; the lists are otherwise
    // fixed once the controller is loaded.
    struct UntriggeredTransitions {
        std::vector<int> anyState;
        std::vector<std::vector<int>> byState;
    };
    const UntriggeredTransitions& untriggeredTransitions() const {
        return untriggeredKnown_ && untriggered_.byState.size() == states.size() ? untriggered_ : IndexTransitions();
    }

    // Reads a ".controller" file. `loadClip` loads a clip file it names (and keeps it loaded);
    // every error is a ContentError naming `file` and the bad value.
    using ClipLoader = std::function<AnimationClip*(const std::string& clipFile, const std::string& where)>;
    static std::unique_ptr<RuntimeAnimatorController> FromJson(const std::string& json, const std::string& file,
                                                               const std::string& name, const ClipLoader& loadClip);
    static std::unique_ptr<RuntimeAnimatorController> Decode(AssetDecodeContext& ctx);

private:
    const UntriggeredTransitions& IndexTransitions() const;
    mutable UntriggeredTransitions untriggered_;
    mutable bool untriggeredKnown_ = false;
};

}  // namespace engine
