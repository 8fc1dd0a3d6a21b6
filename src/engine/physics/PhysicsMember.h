#pragma once
// The bookkeeping that the physics world keeps on colliders and rigid bodies: which of its
// pending lists they are on. Each list holds a member at most once and forgets it in constant
// time, so moving or destroying thousands of colliders in a frame stays linear.
#include <cstddef>
#include <vector>

#include "engine/core/Transform.h"

namespace engine {

enum class PhysicsPending { Moved, Rejoin, Rebuild, Count };

class PhysicsMember : public TransformWatch {
protected:
    friend class PhysicsWorld;
    // Brings the Bullet side up to date with the transform's world pose.
    virtual void FollowTransform() = 0;

private:
    friend class PendingList;
    int slots_[static_cast<int>(PhysicsPending::Count)] = {-1, -1, -1};
};

class PendingList {
public:
    explicit PendingList(PhysicsPending kind) : kind_(static_cast<int>(kind)) {}

    void Add(PhysicsMember* m) {
        if (m->slots_[kind_] >= 0) return;
        m->slots_[kind_] = static_cast<int>(items_.size());
        items_.push_back(m);
    }
    void Remove(PhysicsMember* m) {
        int slot = m->slots_[kind_];
        if (slot < 0) return;
        items_[static_cast<size_t>(slot)] = nullptr;
        m->slots_[kind_] = -1;
    }
    bool Contains(const PhysicsMember* m) const { return m->slots_[kind_] >= 0; }
    bool empty() const { return items_.empty(); }

    // Takes every member off the list and hands it to `fn`, members added meanwhile included.
    // The list keeps its capacity, so a steady state allocates nothing.
    template <class F>
    void Drain(F&& fn) {
        for (size_t i = 0; i < items_.size(); ++i) {
            PhysicsMember* m = items_[i];
            if (!m) continue;
            items_[i] = nullptr;
            m->slots_[kind_] = -1;
            fn(m);
        }
        items_.clear();
    }

private:
    int kind_;
    std::vector<PhysicsMember*> items_;
};

}  // namespace engine
