#pragma once
// Moves a transform along a TweenPath (its world or its local position), at even speed along
// the path's length, optionally turning it to look at another transform or along the path,
// and reports each waypoint it reaches.
//
// The path starts at its first waypoint: the transform is put there when the tween starts.
// Waypoint events carry the zero-based index of the waypoint just reached: 0 at the start of
// each pass, then 1, 2, ... in order, none skipped even when a frame passes several. On a
// backward (yoyo) pass they count down again.
#include <functional>
#include <memory>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

namespace engine {

enum class PathMode : int32_t {
    Full3D = 0,     // turn freely in every direction
    TopDown2D = 1,  // turn about the vertical axis only (walkers stay upright on slopes)
};

enum class PathOrientation : int32_t {
    None = 0,
    ToPath = 1,    // face the direction of travel, or a point a little ahead on the path
    LookAt = 2,    // keep facing another transform
};

class PathTween final : public TweenOf<PathTween> {
public:
    // `local` moves the local position (the path is in the parent's space), otherwise the
    // world position. The transform becomes the tween's target.
    PathTween(Transform* target, std::shared_ptr<const TweenPath> path, float duration, bool local);

    PathTween& SetPathMode(PathMode mode);
    // Keeps facing `lookAt` (nothing happens once it is destroyed); `up` is the preferred up.
    PathTween& SetLookAt(Transform* lookAt, Vector3 up = Vector3::up());
    // Faces along the path: with `lookAhead` 0 the direction of travel, otherwise the point that
    // lies that fraction of the path's length ahead (0..1).
    PathTween& SetLookAhead(float lookAhead, Vector3 up = Vector3::up());
    PathTween& OnWaypointChange(std::function<void(int)> fn);

    const TweenPath& path() const { return *path_; }
    bool isLocal() const { return local_; }
    PathMode pathMode() const { return mode_; }
    PathOrientation orientation() const { return orientation_; }
    float lookAhead() const { return lookAhead_; }
    Transform* lookAtTarget() const { return lookAt_.get(); }
    // Index of the waypoint reached last; -1 before the tween starts.
    int currentWaypoint() const { return waypoint_; }

protected:
    void Render(float t, float eased, bool forward) override;
    void OnPassBegin(int64_t pass, bool restart) override;

private:
    void Orient(Transform* tr, Vector3 position, Vector3 pathDirection, float perc, bool forward);
    void CrossWaypoints(float perc);

    std::shared_ptr<const TweenPath> path_;
    Transform* transform_;  // valid while the target lives; the manager checks that first
    bool local_;
    PathMode mode_ = PathMode::Full3D;
    PathOrientation orientation_ = PathOrientation::None;
    float lookAhead_ = 0;
    Vector3 up_ = Vector3::up();
    Ref<Transform> lookAt_;
    std::function<void(int)> onWaypoint_;
    int waypoint_ = -1;
    float lastPerc_ = 0;
    TweenPath::Cursor cursor_;  // where on the path the last frame was
};

}  // namespace engine
