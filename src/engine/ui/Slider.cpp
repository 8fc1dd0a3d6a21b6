/*
 * Keeps a slider's number, draws it and turns pointer positions into it. Presses and drags go
 * through UpdateDrag to a fraction of the range, then through set_normalizedValue to Set, which
 * clamps, stores, redraws and raises the event in that order. Changes of the range go through
 * ChangeRange instead. The visuals are driven by moving the anchors of the fill and the handle, or
 * by an image's fill amount.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {
float& Along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

float Slider::ClampValue(float v) const {
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    // std::clamp needs ordered bounds, which a NaN end cannot give, so the value passes through
    // unchanged.
    if (std::isnan(lo) || std::isnan(hi)) return v;
    if (std::isnan(v)) v = minValue_;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) {
        // The nearest whole number within the range (halves to even), if the range holds one.
        v = std::nearbyint(v);
        // Rounding can leave the range: with a lower end of 1.4, the value 1.4 rounds to 1 and is
        // brought back up to 2.
        if (v < lo) v = std::ceil(lo);
        if (v > hi) v = std::floor(hi);
    }
    return v;
}

void Slider::Set(float v, bool notify) {
    float old = value();
    float next = ClampValue(v);
    // Compares with the stored number, which may lie outside the range, while `old` is the clamped
    // one. With 5 stored in a range of 0 to 1, Set(1) stores 1 and redraws but raises no event,
    // since value() was 1 before.
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify && next != old) onValueChanged.Invoke(next);
}

void Slider::ChangeRange(float oldValue) {
    value_ = value();
    UpdateVisuals();
    if (value_ != oldValue) onValueChanged.Invoke(value_);
}

void Slider::set_minValue(float v) {
    if (v == minValue_) return;
    // Read before the field changes, because value() clamps with the current range. With 3 in a
    // range of 0 to 10, a new minimum of 5 moves the value to 5 and raises the event; a minimum of
    // 2 raises none.
    float old = value();
    minValue_ = v;
    ChangeRange(old);
}

void Slider::set_maxValue(float v) {
    if (v == maxValue_) return;
    float old = value();
    maxValue_ = v;
    ChangeRange(old);
}

void Slider::set_wholeNumbers(bool v) {
    if (v == wholeNumbers_) return;
    float old = value();
    wholeNumbers_ = v;
    ChangeRange(old);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::set_normalizedValue(float v) {
    if (std::isnan(v)) v = 0;
    set_value(Mathf::Lerp(minValue_, maxValue_, v));
}

void Slider::Awake() {
    // Fields exposes value_ without clamping, so the stored number is brought into the range here,
    // with no event.
    value_ = value();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int axis = Axis();
    float at = Reversed() ? 1.0f - n : n;
    if (RectTransform* fill = fillRect.get()) {
        Image* image = fill->GetComponent<Image>();
        if (image && image->type == Image::Type::Filled) {
            image->set_fillAmount(n);
        } else {
            Vector2 lo(0, 0), hi(1, 1);
            // Only the ends along the axis move; the other axis stays stretched from 0 to 1. At
            // 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
            if (Reversed())
                Along(lo, axis) = at;
            else
                Along(hi, axis) = at;
            fill->anchorMin = lo;
            fill->anchorMax = hi;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo(0, 0), hi(1, 1);
        Along(lo, axis) = Along(hi, axis) = at;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

RectTransform* Slider::ClickRect() const {
    // The handle and fill move with the value, so their parent serves as the fixed scale to
    // measure the pointer against.
    RectTransform* inner = handleRect ? handleRect.get() : fillRect.get();
    return inner ? dynamic_cast<RectTransform*>(inner->parent()) : nullptr;
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* area = ClickRect();
    if (!area) return;
    Rect r = area->rect();
    int axis = Axis();
    float length = axis == 0 ? r.width : r.height;
    if (!(length > 0)) return;
    auto local = RectTransformUtility::ScreenPointToLocalPoint(*area, eventData.position);
    if (!local) return;
    // Makes the point relative to the area's lower left corner and takes off the grip. In an area
    // 200 wide with a central pivot, local x 20 and a grip of 10 give (20 + 100 - 10) / 200 =
    // 0.55.
    Vector2 p = *local - r.position() - grabOffset_;
    float t = Mathf::Clamp01(Along(p, axis) / length);
    set_normalizedValue(Reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    // Cleared on each accepted press, or the grip of an earlier handle drag would shift this one.
    grabOffset_ = {};
    // Taking hold of the handle keeps the value where it is; elsewhere the value jumps there.
    if (RectTransform* handle = handleRect.get();
        handle && RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position)) {
        // Measured from the handle's pivot; later drags subtract it, so the handle does not jump
        // to centre itself under the pointer.
        if (auto local = RectTransformUtility::ScreenPointToLocalPoint(*handle, eventData.position)) grabOffset_ = *local;
        return;
    }
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (!IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    UpdateDrag(eventData);
}

// Without the threshold, the value follows even small pointer movements.
void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

}  // namespace engine
