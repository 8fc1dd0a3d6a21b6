/*
 * Maps points between a rectangle's local space and screen pixels. LocalToScreen climbs from the
 * rectangle to the enabled root canvas, gathering each level's offset, rotation and scale in one
 * 2D matrix. The public functions apply that matrix to points and corners, or its inverse to a
 * screen point. Where no matrix can be built they return empty, and the containment test returns
 * false.
 */
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include <glm/mat3x3.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// A 2D affine map in homogeneous form.
using Affine = glm::mat3;

// glm matrices are indexed by column, so m[2] is the column that moves a point whose third
// component is 1.
Affine Translation(Vector2 t) {
    Affine m(1.0f);
    m[2] = glm::vec3(t.x, t.y, 1.0f);
    return m;
}

// The rotation and scale of a transform, flattened onto the screen's plane.
Affine RotationScale(const Transform& t) {
    // Dropping the z parts of the x and y axes is what flattens the turn: 60 degrees about the y
    // axis leaves an x axis of length 0.5, so the rectangle looks half as wide. The z scale has no
    // effect.
    glm::mat3 rs = glm::mat3_cast(t.localRotation().glm());
    Vector3 s = t.localScale();
    rs[0] *= s.x;
    rs[1] *= s.y;
    Affine m(1.0f);
    m[0] = glm::vec3(rs[0].x, rs[0].y, 0.0f);
    m[1] = glm::vec3(rs[1].x, rs[1].y, 0.0f);
    return m;
}

// From the rect's local space (relative to its pivot) to screen pixels; empty when no
// screen-space canvas is above it.
std::optional<Affine> LocalToScreen(const RectTransform& rect) {
    Affine m(1.0f);
    const Transform* node = &rect;
    while (node) {
        GameObject* go = node->gameObject();
        Canvas* canvas = go ? go->GetComponent<Canvas>() : nullptr;
        // A disabled canvas is treated like an ordinary node, and the climb goes on above it.
        if (canvas && !canvas->enabled()) canvas = nullptr;
        if (canvas && canvas->isRootCanvas()) {
            if (canvas->renderMode == RenderMode::WorldSpace) return std::nullopt;
            auto* rt = dynamic_cast<const RectTransform*>(node);
            if (!rt) return std::nullopt;
            // The canvas covers the screen: its pivot sits at that fraction of the screen.
            float scale = canvas->appliedScaleFactor();
            Vector2 size = canvas->size();
            // With pivot (0.5, 0.5), size 800 x 600 and scale 2, the canvas's local origin lands
            // on pixel (800, 600), the middle of 1600 x 1200. The canvas's own position, rotation
            // and scale are not used.
            Affine toScreen = Translation({rt->pivot.x * size.x * scale, rt->pivot.y * size.y * scale});
            toScreen[0][0] = scale;
            toScreen[1][1] = scale;
            return toScreen * m;
        }
        auto* rt = dynamic_cast<const RectTransform*>(node);
        Vector2 offset = rt ? RectTransformUtility::AnchorReference(*rt) + rt->anchoredPosition()
                            : Vector2(node->localPosition().x, node->localPosition().y);
        // The parent's step goes on the left, so a point is first scaled and turned about its own
        // pivot and then moved into the parent's space. Another order would turn the offset as
        // well.
        m = Translation(offset) * RotationScale(*node) * m;
        node = node->parent();
    }
    return std::nullopt;
}

}  // namespace

Vector2 RectTransformUtility::AnchorReference(const RectTransform& rect) {
    auto* parent = dynamic_cast<const RectTransform*>(rect.parent());
    // Without a rectangle as parent there are no anchors to resolve, and the anchored position
    // counts from the parent's origin.
    if (!parent) return {};
    Rect pr = parent->rect();
    // Anchors 0 to 1 with pivot 0.25 give the fraction 0.25. In a parent 200 wide with its pivot
    // in the middle, x is -100 + 0.25 * 200 = -50.
    Vector2 a(rect.anchorMin.x + (rect.anchorMax.x - rect.anchorMin.x) * rect.pivot.x,
              rect.anchorMin.y + (rect.anchorMax.y - rect.anchorMin.y) * rect.pivot.y);
    return {pr.x + a.x * pr.width, pr.y + a.y * pr.height};
}

std::optional<Vector2> RectTransformUtility::ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screenPoint) {
    auto m = LocalToScreen(rect);
    if (!m) return std::nullopt;
    float det = (*m)[0][0] * (*m)[1][1] - (*m)[1][0] * (*m)[0][1];
    // A zero scale or a rectangle turned edge-on has no inverse; dividing by such a determinant
    // would give infinite or NaN coordinates.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return std::nullopt;
    glm::vec3 local = glm::inverse(*m) * glm::vec3(screenPoint.x, screenPoint.y, 1.0f);
    return Vector2(local.x, local.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    auto local = ScreenPointToLocalPoint(rect, screenPoint);
    // Testing in local space keeps the answer exact for a rotated rectangle, where the box from
    // GetScreenRect would also take in points beside it.
    return local && rect.rect().Contains(*local);
}

std::optional<Vector2> RectTransformUtility::LocalPointToScreenPoint(const RectTransform& rect, Vector2 localPoint) {
    auto m = LocalToScreen(rect);
    if (!m) return std::nullopt;
    glm::vec3 p = *m * glm::vec3(localPoint.x, localPoint.y, 1.0f);
    return Vector2(p.x, p.y);
}

std::optional<std::array<Vector2, 4>> RectTransformUtility::GetScreenCorners(const RectTransform& rect) {
    auto m = LocalToScreen(rect);
    if (!m) return std::nullopt;
    Rect r = rect.rect();
    std::array<Vector2, 4> local = {Vector2(r.xMin(), r.yMin()), Vector2(r.xMin(), r.yMax()),
                                    Vector2(r.xMax(), r.yMax()), Vector2(r.xMax(), r.yMin())};
    std::array<Vector2, 4> out;
    for (size_t i = 0; i < 4; ++i) {
        glm::vec3 p = *m * glm::vec3(local[i].x, local[i].y, 1.0f);
        out[i] = {p.x, p.y};
    }
    return out;
}

std::optional<Rect> RectTransformUtility::GetScreenRect(const RectTransform& rect) {
    auto corners = GetScreenCorners(rect);
    if (!corners) return std::nullopt;
    // Starting from a real corner rather than from zero keeps the screen origin out of the box. A
    // 100 x 100 square turned by 45 degrees gives a box about 141 on each side.
    Vector2 lo = (*corners)[0], hi = (*corners)[0];
    for (const Vector2& c : *corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

}  // namespace engine
