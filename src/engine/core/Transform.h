#pragma once
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

enum class Space { World, Self };

class Transform;

// Something that follows a transform's world pose (a collider, a rigid body): told when the pose
// may have changed, so it can update itself later instead of checking every transform each frame.
//
// OnTransformChanged runs when the transform (or one above it) moves, turns, scales or changes
// parent while its world pose was up to date. It is not repeated until someone reads the world
// pose again, so a watcher that reads the pose when it updates sees every later change.
class TransformWatch {
public:
    TransformWatch() = default;
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;
    virtual ~TransformWatch();

    void Watch(Transform* t);  // null stops watching
    Transform* watched() const { return watched_; }

protected:
    virtual void OnTransformChanged() = 0;
    // The watched transform, or one above it, got a new parent (told to every watcher below the
    // moved transform, after the move).
    virtual void OnHierarchyChanged() {}

private:
    friend class Transform;
    Transform* watched_ = nullptr;
    TransformWatch* nextWatch_ = nullptr;
};

// Position, rotation and scale of an object relative to its parent, and the hierarchy.
//
// World poses are cached: a change marks the transform and everything below it stale (stopping
// at parts already stale), and the next world query recomputes only the stale chain.
class Transform : public Component {
public:
    ~Transform() override;

    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // Finds a descendant by a slash-separated path of child names ("a/b").
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;

    Vector3 localPosition() const { return localPosition_; }
    // Setting the value a transform already has changes nothing and tells no one: an animation
    // writing the same pose frame after frame (an idle character) costs its bones' colliders
    // and bodies no work, and its kinematic bodies may go to sleep.
    void set_localPosition(Vector3 p) {
        if (Same(p, localPosition_)) return;
        localPosition_ = p;
        MarkChanged();
    }
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion q) {
        // Both before and after normalising: the rotation read back may not normalise to itself.
        if (Same(q, localRotation_) || Same(q = q.normalized(), localRotation_)) return;
        localRotation_ = q;
        MarkChanged();
    }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 s) {
        if (Same(s, localScale_)) return;
        localScale_ = s;
        MarkChanged();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }
    // Both at once, with one change notice (animation writes bones this way).
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
        if (!Same(q, localRotation_)) q = q.normalized();
        if (Same(p, localPosition_) && Same(q, localRotation_)) return;
        localPosition_ = p;
        localRotation_ = q;
        MarkChanged();
    }
    // The same two for a rotation the caller has normalised (`unit` is what `normalized()`
    // gives): an animation normalises a curve's value once for all the bones that play it in step.
    void SetLocalNormalizedRotation(Quaternion unit) {
        if (Same(unit, localRotation_)) return;
        localRotation_ = unit;
        MarkChanged();
    }
    void SetLocalPositionAndNormalizedRotation(Vector3 p, Quaternion unit) {
        if (Same(p, localPosition_) && Same(unit, localRotation_)) return;
        localPosition_ = p;
        localRotation_ = unit;
        MarkChanged();
    }

    // The world pose: read by every collider and body that follows a moved transform, several
    // times a sync, so an up-to-date pose costs one flag test.
    Vector3 position() const {
        Refresh();
        return worldPosition_;
    }
    void set_position(Vector3 p);
    Quaternion rotation() const {
        Refresh();
        return worldRotation_;
    }
    void set_rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const {
        Refresh();
        return worldScale_;
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void set_forward(Vector3 f) { set_rotation(Quaternion::LookRotation(f)); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    void SetPositionAndRotation(Vector3 p, Quaternion q);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void Translate(Vector3 delta, Space relativeTo = Space::Self);

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    const glm::mat4& localToWorldMatrix() const;
    const glm::mat4& worldToLocalMatrix() const;

protected:
    glm::mat4 LocalMatrix() const;
    // Marks this transform and everything below it stale and tells their watchers (a bone
    // below one already written this frame is stale already and costs a flag test).
    void MarkChanged() {
        if (!stale_) MarkStale(this);
    }

private:
    // First, beside the component's object pointer: a change notice reads these and nothing
    // else of the transform, and a crowd of moved bones is bound by such reads.
    TransformWatch* watches_ = nullptr;
    mutable bool stale_ = true;
    mutable bool inverseStale_ = true;

protected:
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();

private:
    friend class TransformWatch;
    void Refresh() const {
        if (stale_) RefreshStale();
    }
    void RefreshStale() const;
    static void MarkStale(Transform* t);
    // The same bits (Vector3's and Quaternion's == allow a small difference, which a slow
    // animation must not lose). Compared as bytes: a few integer compares, where comparing the
    // floats one by one cost a moving bone more than its notice saved on a still one.
    template <class V>
    static bool Same(const V& a, const V& b) {
        static_assert(sizeof(V) == sizeof(float) * (std::is_same_v<V, Quaternion> ? 4 : 3), "no padding");
        return std::memcmp(&a, &b, sizeof(V)) == 0;
    }
    static void TellHierarchyChanged(Transform* t);

    // The world matrix, built from the world pose on first use when `simplePose_`.
    const glm::mat4& WorldMatrix() const;

    // The cached world pose; valid while `stale_` is false. An up-to-date transform always has
    // an up-to-date parent, so a stale one has only stale transforms below it.
    //
    // Most transforms' world matrix is exactly translation * rotation * scale of the world
    // pose (`simplePose_`): every transform above has a uniform scale or sits unturned in its
    // parent. Their pose is composed from the parent's as position, rotation and scale, which
    // is what colliders and bodies read, and the matrix is built only when asked for. Below a
    // non-uniform scale a turned child is sheared, which only the matrix product keeps; there
    // the matrix is worked out with the pose. The inverse, seldom needed, comes last.
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    mutable bool simplePose_ = true;
    mutable bool matrixStale_ = true;
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverse_{1.0f};
};

}  // namespace engine
