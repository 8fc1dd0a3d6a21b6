/*
 * Walks and edits the object hierarchy, and works out world poses from local ones on demand. The
 * links live in GameObject: a parent pointer and a list of owned children, so Transform reaches
 * its relatives through gameObject_. Setters turn a world value into a local one through the
 * parent, store it and mark the subtree stale; a later read climbs to the nearest fresh ancestor
 * and recomputes on the way down. Watchers hang on each transform in a linked list threaded
 * through the watchers themselves, so watching allocates nothing.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject_ ? gameObject_->parentObject_ : nullptr;
    return p ? p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(gameObject_->children_.size()); }

Transform* Transform::GetChild(int index) const {
    auto& list = gameObject_->children_;
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)]->transform();
}

// Each round takes one name off the front: "a/b" looks for child "a" with "b" left, then for "b"
// below it. An empty path gives this transform. The first living child of a matching name is taken
// with no way back, so a second child called "a" is not searched when the first lacks "b".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (auto& child : current->gameObject_->children_)
            if (child->name() == part && !child->IsDead()) {
                next = child->transform();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// Roots have no parent list, so their index comes from the scene's root order. An object with
// neither parent nor scene gives 0.
int Transform::GetSiblingIndex() const {
    GameObject* p = gameObject_->parentObject_;
    if (p) {
        auto& list = p->children_;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == gameObject_) return static_cast<int>(i);
    } else if (Scene* s = gameObject_->scene_) {
        auto roots = s->GetRootGameObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == gameObject_) return static_cast<int>(i);
    }
    return 0;
}

// Roots are left alone. The index counts places after the removal: in A, B, C, D, moving A to 2
// first leaves B, C, D, then gives B, C, A, D. That is why the clamp to size - 1 is still a valid
// insert position on the shortened list.
void Transform::SetSiblingIndex(int index) {
    GameObject* p = gameObject_->parentObject_;
    if (!p) return;
    auto& list = p->children_;
    int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto item = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(item));
}

void Transform::SetAsLastSibling() {
    if (gameObject_->parentObject_) SetSiblingIndex(static_cast<int>(gameObject_->parentObject_->children_.size()) - 1);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent()) return;
    // IsChildOf counts a transform as its own child, so this also refuses making it its own
    // parent. A cycle would make the walks up the parents endless.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Transform::SetParent: '" + name() + "' cannot become a child of its own descendant '" +
                   newParent->name() + "'");
        return;
    }
    // Read before the move, while the old parent still applies. Reading also leaves this transform
    // fresh, so MarkChanged further down does pass the notice on to the watchers.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Scene* oldScene = gameObject_->scene();

    // The new owner first: when there is none, the object stays where it is.
    Scene* targetScene = newParent ? nullptr : (oldScene ? oldScene : Engine::Current().SceneForNewObjects());
    std::unique_ptr<GameObject> self = gameObject_->DetachFromOwner();
    if (!self) return;
    if (newParent) {
        gameObject_->parentObject_ = newParent->gameObject_;
        newParent->gameObject_->children_.push_back(std::move(self));
    } else {
        targetScene->AddRoot(std::move(self));
    }
    // The new link must be in place first: the setters below convert through parent(), and
    // watchers that read the pose must see the new one.
    MarkChanged();
    if (worldPositionStays) {
        set_position(worldPos);
        set_rotation(worldRot);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // World scale is the product along the chain, so the local one is a quotient: world scale
        // 2 under a parent of 4 becomes 0.5. An axis where the parent's scale is 0 keeps the world
        // value instead of dividing by zero.
        auto safe = [](float a, float b) { return b != 0.0f ? a / b : a; };
        set_localScale({safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)});
    }
    TellHierarchyChanged(this);
    gameObject_->RefreshActivity();
}

void Transform::TellHierarchyChanged(Transform* t) {
    for (TransformWatch* w = t->watches_; w; w = w->nextWatch_) w->OnHierarchyChanged();
    if (!t->gameObject_) return;
    for (auto& child : t->gameObject_->children_) TellHierarchyChanged(child->transform());
}

// --- The world-pose cache ---------------------------------------------------------------

Transform::~Transform() {
    // Watchers may outlive the transform. Clearing their links keeps their own destructor from
    // walking the list of a destroyed transform.
    for (TransformWatch* w = watches_; w;) {
        TransformWatch* next = w->nextWatch_;
        w->watched_ = nullptr;
        w->nextWatch_ = nullptr;
        w = next;
    }
}

void Transform::MarkStale(Transform* t) {
    // Set before the watchers run, so one that reads the pose at once gets the new value.
    t->stale_ = true;
    for (TransformWatch* w = t->watches_; w; w = w->nextWatch_) w->OnTransformChanged();
    if (!t->gameObject_) return;
    // A stale transform has only stale transforms below it, whose watchers have been told.
    for (auto& child : t->gameObject_->children_) {
        Transform* c = child->transform();
        if (!c->stale_) MarkStale(c);
    }
}

void Transform::RefreshStale() const {
    const Transform* p = parent();
    if (!p) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        simplePose_ = true;
        matrixStale_ = true;
    } else {
        // The parent comes first, recursively up to the first fresh ancestor, since everything
        // below builds on its world pose.
        p->Refresh();
        glm::quat parentRotation = p->worldRotation_.glm();
        Vector3 ps = p->worldScale_;
        worldRotation_ = Quaternion(parentRotation * localRotation_.glm());
        // Multiplied axis by axis whatever the rotations, so under a sheared parent it only
        // approximates the true scale.
        worldScale_ = Vector3(ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z);
        // A uniform scale turns with the child's rotation, and an unturned child's scale lines
        // up with the parent's axes: either way the product is again position, rotation, scale.
        bool uniform = ps.x == ps.y && ps.y == ps.z;
        bool unturned = localRotation_.x == 0.0f && localRotation_.y == 0.0f && localRotation_.z == 0.0f;
        if (p->simplePose_ && (uniform || unturned)) {
            // The parent's scale applies before its rotation: an unturned parent at (10, 0, 0)
            // with scale 2 puts a child at local (3, 0, 0) at world (16, 0, 0).
            glm::vec3 scaled(ps.x * localPosition_.x, ps.y * localPosition_.y, ps.z * localPosition_.z);
            worldPosition_ = Vector3(p->worldPosition_.glm() + parentRotation * scaled);
            simplePose_ = true;
            matrixStale_ = true;
        } else {
            world_ = p->WorldMatrix() * LocalMatrix();
            worldPosition_ = Vector3(world_[3].x, world_[3].y, world_[3].z);
            simplePose_ = false;
            matrixStale_ = false;
        }
    }
    stale_ = false;
    inverseStale_ = true;
}

const glm::mat4& Transform::WorldMatrix() const {
    if (matrixStale_) {
        glm::mat4 m = glm::mat4_cast(worldRotation_.glm());
        // glm matrices are stored by column, so scaling the first three columns gives rotation *
        // scale, and the fourth holds the translation.
        m[0] *= worldScale_.x;
        m[1] *= worldScale_.y;
        m[2] *= worldScale_.z;
        m[3] = glm::vec4(worldPosition_.glm(), 1.0f);
        world_ = m;
        matrixStale_ = false;
    }
    return world_;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::mat4_cast(localRotation_.glm());
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_.glm(), 1.0f);
    return m;
}

const glm::mat4& Transform::localToWorldMatrix() const {
    Refresh();
    return WorldMatrix();
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    // Must precede the flag test, because a refresh is what marks the inverse stale.
    Refresh();
    if (inverseStale_) {
        inverse_ = glm::inverse(WorldMatrix());
        inverseStale_ = false;
    }
    return inverse_;
}

void Transform::set_position(Vector3 pos) {
    Transform* p = parent();
    set_localPosition(p ? p->InverseTransformPoint(pos) : pos);
}

void Transform::set_rotation(Quaternion q) {
    Transform* p = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    set_localRotation(p ? Quaternion::Inverse(p->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    set_position(p);
    set_rotation(q);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 dir = worldPosition - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays.
    if (dir.sqrMagnitude() < 1e-12f) return;
    set_rotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self)
        set_localRotation(localRotation_ * q);
    else
        set_rotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self)
        set_localRotation(localRotation_ * q);
    else
        set_rotation(q * rotation());
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    // Only the rotation is applied to a Self delta, so a scaled object still moves by the delta's
    // full length.
    set_position(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    glm::vec4 w = localToWorldMatrix() * glm::vec4(p.glm(), 1.0f);
    return {w.x, w.y, w.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    glm::vec4 l = worldToLocalMatrix() * glm::vec4(p.glm(), 1.0f);
    return {l.x, l.y, l.z};
}

Vector3 Transform::TransformVector(Vector3 v) const {
    // With w = 0 the translation column drops out; rotation and scale remain.
    glm::vec4 w = localToWorldMatrix() * glm::vec4(v.glm(), 0.0f);
    return {w.x, w.y, w.z};
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    glm::vec4 l = worldToLocalMatrix() * glm::vec4(v.glm(), 0.0f);
    return {l.x, l.y, l.z};
}

// --- Watchers ---------------------------------------------------------------------------

TransformWatch::~TransformWatch() { Watch(nullptr); }

void TransformWatch::Watch(Transform* t) {
    if (t == watched_) return;
    if (watched_) {
        // Walking the links rather than the watchers lets the head and a middle entry be removed
        // the same way.
        for (TransformWatch** link = &watched_->watches_; *link; link = &(*link)->nextWatch_)
            if (*link == this) {
                *link = nextWatch_;
                break;
            }
        nextWatch_ = nullptr;
    }
    watched_ = t;
    // Joining sends no notice, and a transform that is already stale sends no pose notice until
    // its pose has been read.
    if (t) {
        nextWatch_ = t->watches_;
        t->watches_ = this;
    }
}

}  // namespace engine
