/*
 * Converts a sprite's pixel size and borders to UI units through pixelsPerUnit, for use as layout
 * sizes and by SetNativeSize.
 */
#include "engine/ui/Image.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace engine {

float Image::pixelsPerUnit() const {
    float spritePpu = sprite() ? sprite()->pixelsPerUnit() : 100.0f;
    Canvas* c = canvas();
    float reference = c ? c->referencePixelsPerUnit : 100.0f;
    // Callers divide by the result, so a zero, negative or NaN input falls back to 1. Otherwise a
    // sprite at 200 under a reference of 100 gives 2, and 400 pixels become 200 units.
    if (!(spritePpu > 0) || !(reference > 0)) return 1.0f;
    return spritePpu / reference;
}

Vector2 Image::NativeSize() const {
    Sprite* s = sprite();
    if (!s) return {};
    return s->rect().size() / pixelsPerUnit();
}

Vector2 Image::BorderSize() const {
    Sprite* s = sprite();
    if (!s) return {};
    Vector4 b = s->border();
    return Vector2(b.x + b.z, b.y + b.w) / pixelsPerUnit();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite()) return;
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = NativeSize();
}

// Sliced and tiled images need room for at least their borders; the other types can shrink to
// nothing.
float Image::minWidth() const { return type == Type::Sliced || type == Type::Tiled ? BorderSize().x : 0; }
float Image::minHeight() const { return type == Type::Sliced || type == Type::Tiled ? BorderSize().y : 0; }
float Image::preferredWidth() const { return NativeSize().x; }
float Image::preferredHeight() const { return NativeSize().y; }

}  // namespace engine
