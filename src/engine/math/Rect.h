/*
 * Defines a 2D rectangle, kept as its minimum corner and size, and a 3D ray whose constructor
 * makes the direction a unit vector.
 */
#pragma once
#include "engine/math/Vector.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // The maximum edges are excluded: with x 0 and width 10, 0 is inside and 10 is not, so
    // adjoining rectangles do not share points.
    constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Compares exactly, unlike the vector types.
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // always normalised
    Ray() = default;
    // A unit direction makes GetPoint's parameter a true distance. Code that assigns direction
    // itself must keep it normalised.
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
