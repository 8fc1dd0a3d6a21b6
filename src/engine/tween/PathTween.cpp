/*
 * Each rendered step turns eased progress into a point on the path, writes it to the transform,
 * then turns the transform if an orientation is set, and finally reports the waypoints passed. The
 * setters choose one orientation at a time, the last call winning. Waypoint reporting carries
 * state from step to step, which a restarting pass resets.
 */
#include "engine/tween/PathTween.h"

#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace engine {

PathTween::PathTween(Transform* target, std::shared_ptr<const TweenPath> path, float duration, bool local)
    : TweenOf<PathTween>(duration, kDefaultEase), path_(std::move(path)), transform_(target), local_(local) {
    if (!target) throw std::invalid_argument("a path tween needs a transform to move");
    if (!path_) throw std::invalid_argument("a path tween needs a path");
    SetTarget(target);
}

PathTween& PathTween::SetPathMode(PathMode mode) {
    if (mode != PathMode::Full3D && mode != PathMode::TopDown2D)
        throw std::invalid_argument("unknown path mode " + std::to_string(static_cast<int>(mode)));
    mode_ = mode;
    return *this;
}

PathTween& PathTween::SetLookAt(Transform* lookAt, Vector3 up) {
    lookAt_ = Ref<Transform>(lookAt);
    up_ = up;
    // A null `lookAt` switches turning off altogether, including an earlier look-ahead.
    orientation_ = lookAt ? PathOrientation::LookAt : PathOrientation::None;
    return *this;
}

PathTween& PathTween::SetLookAhead(float lookAhead, Vector3 up) {
    // Tested before clamping because NaN has no place in a range; finite values are pulled in, so
    // 1.5 becomes 1.
    if (!std::isfinite(lookAhead)) throw std::invalid_argument("look-ahead must be a number from 0 to 1");
    lookAhead_ = Mathf::Clamp01(lookAhead);
    up_ = up;
    orientation_ = PathOrientation::ToPath;
    lookAt_.reset();
    return *this;
}

PathTween& PathTween::OnWaypointChange(std::function<void(int)> fn) {
    onWaypoint_ = std::move(fn);
    return *this;
}

void PathTween::OnPassBegin(int64_t, bool restart) {
    // Starting again from the first waypoint: it will be reached (and reported) anew.
    if (restart) {
        waypoint_ = -1;
        // Left at 1 from the previous pass, the first small progress would read as backward travel
        // and waypoint 0 would not be reported on that step.
        lastPerc_ = 0;
    }
}

void PathTween::Render(float, float eased, bool forward) {
    // Eases that overshoot are held at the path's ends: 1.1 shows the last point.
    float perc = Mathf::Clamp01(eased);
    Vector3 position, direction;
    if (orientation_ == PathOrientation::ToPath)
        path_->Sample(perc, position, direction, &cursor_);
    else
        position = path_->PointAt(perc, &cursor_);
    if (local_)
        transform_->set_localPosition(position);
    else
        transform_->set_position(position);
    // Runs after the move, since looking at another transform measures from the new world
    // position.
    if (orientation_ != PathOrientation::None) Orient(transform_, position, direction, perc, forward);
    CrossWaypoints(perc);
}

void PathTween::Orient(Transform* tr, Vector3 position, Vector3 pathDirection, float perc, bool forward) {
    Vector3 direction;
    if (orientation_ == PathOrientation::LookAt) {
        Transform* other = lookAt_.get();
        if (!other) return;
        direction = other->position() - tr->position();
    } else {
        // At progress 0.5 with a look-ahead of 0.1, this aims at 0.6 going forward and at 0.4
        // going back.
        float sign = forward ? 1.0f : -1.0f;
        if (lookAhead_ > 0) {
            direction = path_->PointAt(perc + sign * lookAhead_) - position;
            // At the end of the path there is nothing ahead: keep the direction of travel.
            if (direction.sqrMagnitude() < 1e-10f) direction = pathDirection * sign;
        } else {
            direction = pathDirection * sign;
        }
        // A local path's directions are in the parent's space, while the rotation set below is in
        // world space.
        if (local_ && tr->parent()) direction = tr->parent()->TransformDirection(direction);
    }
    // Flattened before the length test, so a purely vertical direction leaves the rotation as it
    // was.
    if (mode_ == PathMode::TopDown2D) direction.y = 0;
    if (direction.sqrMagnitude() < 1e-10f) return;
    tr->set_rotation(Quaternion::LookRotation(direction, up_));
}

void PathTween::CrossWaypoints(float perc) {
    int last = path_->waypointCount() - 1;
    // Judged from progress, not from the direction of play, so an ease that swings back within a
    // pass counts waypoints down too. With waypoints at 0, 0.4, 0.7 and 1, going from 0.1 to 0.8
    // reports 1 and 2; dropping from 1 to 0.5 reports 2.
    bool backward = perc < lastPerc_;
    lastPerc_ = perc;
    // Forward: every waypoint at or behind the new point that we had not reached yet.
    while (!backward && waypoint_ < last && path_->WaypointPercentage(waypoint_ + 1) <= perc) {
        ++waypoint_;
        if (onWaypoint_) {
            onWaypoint_(waypoint_);
            // The callback may have killed the tween, and no further waypoints are reported after
            // that.
            if (killed()) return;
        }
    }
    // Backward: every waypoint we passed again on the way back.
    while (backward && waypoint_ > 0 && path_->WaypointPercentage(waypoint_ - 1) >= perc) {
        --waypoint_;
        if (onWaypoint_) {
            onWaypoint_(waypoint_);
            if (killed()) return;
        }
    }
}

}  // namespace engine
