#pragma once
// Where a UI rectangle is on the screen. A rect transform's place follows from its anchors in
// its parent's rectangle, its anchored position, rotation and scale, up to the screen-space
// canvas above it (Canvas.h), which covers the screen in pixels from the lower left. Rotations
// out of the screen's plane are flattened onto it (nothing is drawn in perspective).
#include <array>
#include <optional>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform;

struct RectTransformUtility {
    // The point of the parent's rectangle the anchored position counts from: the anchors'
    // rectangle at the pivot's fraction, in the parent's local space (relative to its pivot).
    static Vector2 AnchorReference(const RectTransform& rect);

    // The screen point as a point of `rect`'s local space (relative to its pivot); empty when
    // the rect is not under a screen-space canvas or is flattened to nothing.
    static std::optional<Vector2> ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screenPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
    // A local point of `rect` on the screen; empty when the rect is not under a screen-space canvas.
    static std::optional<Vector2> LocalPointToScreenPoint(const RectTransform& rect, Vector2 localPoint);
    // The rect's corners on the screen: lower left, upper left, upper right, lower right.
    static std::optional<std::array<Vector2, 4>> GetScreenCorners(const RectTransform& rect);
    // The smallest screen rectangle that holds the rect's corners (its centre is where a tap
    // lands on the widget); empty when the rect is not under a screen-space canvas.
    static std::optional<Rect> GetScreenRect(const RectTransform& rect);
};

}  // namespace engine
