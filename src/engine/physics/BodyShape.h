#pragma once
// A rigid body's shape: Bullet's compound of its colliders' shapes, with the broadphase box at a
// pose worked out inline. Bullet's own (the virtual getAabb through the collision world) costs a
// moved kinematic bone some 200 instructions in every sync; this gives the same box.
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace engine::physics {

class BodyShape : public btCompoundShape {
public:
    // The box around the shape at `pose`, as btCompoundShape::getAabb gives it.
    void BoxAt(const btTransform& pose, btVector3& lo, btVector3& hi) const {
        btVector3 half(0, 0, 0), centre(0, 0, 0);
        if (m_children.size() > 0) {
            half = btScalar(0.5) * (m_localAabbMax - m_localAabbMin);
            centre = btScalar(0.5) * (m_localAabbMax + m_localAabbMin);
        }
        half += btVector3(m_collisionMargin, m_collisionMargin, m_collisionMargin);
        btMatrix3x3 turn = pose.getBasis().absolute();
        btVector3 at = pose(centre);
        btVector3 extent = half.dot3(turn[0], turn[1], turn[2]);
        lo = at - extent;
        hi = at + extent;
    }
};

}  // namespace engine::physics
