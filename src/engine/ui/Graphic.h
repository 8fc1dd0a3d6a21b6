#pragma once
// Base of the visible UI widgets (Image, Text): a colour, whether the widget catches pointer
// rays, and the alpha its renderer shows it with (a toggle shows and hides its check mark by
// it). Nothing is drawn; the pointer input asks Raycast of every graphic under a canvas.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    // Off: pointer rays pass through the widget to what lies below it.
    bool raycastTarget = true;

    // 0..1, multiplied with the colour's alpha when shown; 1 unless a control hides the widget.
    float rendererAlpha() const { return rendererAlpha_; }
    void set_rendererAlpha(float alpha);

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above the widget.
    Canvas* canvas() const;

    // Whether a pointer at `screenPoint` stops at this widget: active and enabled, a raycast
    // target, inside its rectangle, and under no canvas group that lets rays through.
    bool Raycast(Vector2 screenPoint) const;
    // Resizes the rect transform to the widget's own content (an image's sprite); nothing for
    // widgets without one.
    virtual void SetNativeSize() {}

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

private:
    float rendererAlpha_ = 1.0f;
};

// False when an enabled canvas group at or above `go` does not block raycasts (up to a group
// that ignores its parents).
bool CanvasGroupsBlockRaycasts(const GameObject* go);

}  // namespace engine
