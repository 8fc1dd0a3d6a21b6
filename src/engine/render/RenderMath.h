#pragma once
// Small geometry shared by renderers, cameras and colliders.
#include <glm/mat4x4.hpp>

#include "engine/math/Bounds.h"

namespace engine {

// The world box around a local box carried by `m` (all eight corners).
inline Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
    Vector3 c = local.center, e = local.extents;
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        glm::vec4 p = m * glm::vec4(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y),
                                    c.z + ((i & 4) ? e.z : -e.z), 1.0f);
        Vector3 w(p.x, p.y, p.z);
        if (first) {
            out = Bounds(w, Vector3());
            first = false;
        } else {
            out.Encapsulate(w);
        }
    }
    return out;
}

}  // namespace engine
