#pragma once
// Box, sphere and capsule colliders. Sizes are in the transform's local units; the world scale
// stretches them (a sphere by its largest scale, a capsule's radius by the larger of the two
// scales across its axis). Negative sizes are refused: content loading names the file and
// field, setters throw std::invalid_argument.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vector3 center() const override { return center_; }
    void set_center(Vector3 c);
    Vector3 size() const { return size_; }
    void set_size(Vector3 s);

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("center", center_);
        v("size", size_);
    }
    void CheckFields(ReadContext& ctx) const;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

class SphereCollider final : public Collider {
public:
    Vector3 center() const override { return center_; }
    void set_center(Vector3 c);
    float radius() const { return radius_; }
    void set_radius(float r);

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("center", center_);
        v("radius", radius_);
    }
    void CheckFields(ReadContext& ctx) const;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

// A cylinder with half-sphere ends along one local axis (`direction`: 0 X, 1 Y, 2 Z). `height`
// is the whole length, ends included; below twice the radius the capsule is a sphere.
class CapsuleCollider final : public Collider {
public:
    Vector3 center() const override { return center_; }
    void set_center(Vector3 c);
    float radius() const { return radius_; }
    void set_radius(float r);
    float height() const { return height_; }
    void set_height(float h);
    int direction() const { return direction_; }
    void set_direction(int d);

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("center", center_);
        v("radius", radius_);
        v("height", height_);
        v("direction", direction_);
    }
    void CheckFields(ReadContext& ctx) const;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
