#pragma once
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"

namespace engine {

// A transform laid out in its parent's rectangle by anchors, pivot and size, as UI uses it.
class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void set_anchoredPosition(Vector2 p);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);
    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

private:
    Vector2 ParentSize() const;
    Vector2 anchoredPosition_;
};

}  // namespace engine
