#pragma once
// A picture: a sprite (or a plain rectangle of colour without one), how it fills its rectangle,
// and for filled images how much of it shows (fillAmount, 0..1, as progress bars and cool-down
// rings use it). Nothing is drawn. As a layout element it asks for its sprite's size.
#include <cmath>
#include <cstdint>

#include "engine/resources/AssetRef.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Sprite* sprite() const { return sprite_.get(); }
    void set_sprite(Sprite* s) { sprite_.Set(s); }
    // The content file the sprite came from; empty for one set from code.
    std::string spriteFile() const { return sprite_.file(); }

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Where filling starts: for Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; the radial
    // methods count corners or edges from the bottom (left) clockwise.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;
    // Kept within 0..1 (not a number reads as 0), also when content gives another value.
    float fillAmount() const { return ClampFill(fillAmount_); }
    void set_fillAmount(float value) { fillAmount_ = ClampFill(value); }

    // Sprite pixels per UI unit: the sprite's pixels per unit over its canvas's reference.
    float pixelsPerUnit() const;
    // Sets the rectangle to the sprite's size in UI units (its anchors drawn together at their
    // lower left, so the size is the whole size); nothing without a sprite.
    void SetNativeSize() override;

    float minWidth() const override;
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override;
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("sprite", sprite_);
        v("type", type);
        v("fillMethod", fillMethod);
        v("fillAmount", fillAmount_);
        v("fillOrigin", fillOrigin);
        v("fillClockwise", fillClockwise);
        v("fillCenter", fillCenter);
        v("preserveAspect", preserveAspect);
    }

private:
    static float ClampFill(float v) { return std::isnan(v) ? 0.0f : v < 0 ? 0.0f : v > 1 ? 1.0f : v; }
    // The sprite's size in UI units (0 without a sprite).
    Vector2 NativeSize() const;
    // Left + right, bottom + top borders in UI units, for sliced and tiled images.
    Vector2 BorderSize() const;

    AssetRef<Sprite> sprite_;
    float fillAmount_ = 1.0f;
};

}  // namespace engine
