#pragma once
// Gathers what the picture of engine::SceneSvg shows, a slice at a time, so that a large scene
// never costs one frame much: Begin takes the roots of the loaded scenes, each Continue gathers
// objects in hierarchy order (each object's position, colliders, camera and screen box read at
// once) and lists their children for the slices to come, until its deadline or its number of
// objects. The picture is consistent object by object, not as a whole: an object destroyed
// before its turn is left out with its children, one moved to another parent meanwhile is
// gathered where it is found first or not at all, one made meanwhile may wait for the next
// picture. Gathered in one go, the result is the same as the scenes at that moment.
//
// The game adds what only it knows (its characters) through SceneSvgExtras, called with every
// object as it is gathered. Main thread only.
#include <array>
#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/inspect/SceneSvg.h"
#include "engine/inspect/SceneSvgScene.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class Transform;

class SceneSvgExtras {
public:
    virtual ~SceneSvgExtras() = default;
    // A picture of `engine` begins.
    virtual void Begin(const Engine& engine) { (void)engine; }
    // `go` is being gathered (each object of the loaded scenes at most once, in hierarchy order,
    // the inactive ones too); `active`: whether it is active in the hierarchy.
    virtual void Object(const GameObject& go, bool active, SceneSvgInfo& info) = 0;
    // Every object has been gathered.
    virtual void End(SceneSvgInfo& info) { (void)info; }
};

// A picture as gathered, ready to draw (DrawSceneSvg).
struct SceneSvgGathered {
    std::shared_ptr<const SceneSvgScene> scene;
    SceneSvgInfo info;  // frame and game time at the start and at the end, what the extras added
};

class SceneSvgGatherer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

    // `extras`, when given, must outlive the gathering.
    explicit SceneSvgGatherer(SceneSvgExtras* extras = nullptr) : extras_(extras) {}

    bool gathering() const { return engine_ != nullptr; }
    // Starts a picture of `engine`'s loaded scenes at `frame` (a picture under way is dropped).
    void Begin(const Engine& engine, long long frame);
    // Gathers objects until `deadline` has passed as `now` reads it (the clock is read after each
    // object) or `maxObjects` are gathered, at least one per call; the picture once none is left
    // (`frame`: the frame it ends at), else nothing.
    std::optional<SceneSvgGathered> Continue(long long frame, Clock::time_point deadline,
                                             size_t maxObjects = kNoLimit, Clock::time_point (*now)() = &Clock::now);
    // Drops the picture under way, if any.
    void Cancel();
    // The objects the last Continue gathered.
    size_t lastSlice() const { return lastSlice_; }

    // The whole picture at once.
    static SceneSvgGathered Gather(const Engine& engine, long long frame, SceneSvgExtras* extras = nullptr);

private:
    // An object listed to be gathered. Within the slice that listed it nothing can destroy it, so
    // it is followed by pointer; one still listed when its slice ends is kept by reference
    // (KeepPending) and left out if the game destroys it before its turn.
    struct Pending {
        GameObject* object;
        const GameObject* listedBy;  // its parent when it was listed (null for a root); compared only
        // Whether its parent is active in the hierarchy, known while the slice that listed it runs.
        enum Activity : signed char { kUnknown = -1, kInactive = 0, kActive = 1 } parentActive;
        Ref<GameObject> kept;
    };
    struct Kinds {
        bool collider, camera, rect;
    };
    struct KindSlot {
        const std::type_info* type = nullptr;
        const Kinds* kinds = nullptr;
    };
    std::optional<SceneSvgGathered> Finish(long long frame);
    const Kinds& KindsOf(const Component& c);
    void KeepPending();
    void GatherObject(const GameObject& go, bool active);
    void GatherPoint(const GameObject& go, const Transform& t, bool active);

    SceneSvgExtras* extras_;
    const Engine* engine_ = nullptr;
    std::vector<Pending> pending_;  // a stack: the next object to gather is at the back
    size_t keptUpTo_ = 0;           // pending_[0, keptUpTo_) are kept by reference
    std::shared_ptr<SceneSvgScene> scene_;
    SceneSvgInfo info_;
    size_t lastSlice_ = 0;
    size_t lastPoints_ = 0, lastColliders_ = 0, lastNames_ = 0;  // of the last picture finished
    std::unordered_map<const std::type_info*, Kinds> kinds_;  // by components' types, for this picture
    std::array<KindSlot, 256> kindSlots_{};                    // find most of them without hashing
};

}  // namespace engine
