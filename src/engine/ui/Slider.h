#pragma once
// A value between minValue and maxValue that a player drags or a game sets (a progress bar, a
// volume control). The value is always kept within the range (the two ends may be given in
// either order) and, with wholeNumbers, at a whole number. Each change raises onValueChanged
// with the new value, except through SetValueWithoutNotify.
//
// The fill rectangle shows the value: a filled image gets the normalised value as its fill
// amount, any other fill rectangle its anchors along the direction (0..value). The handle's
// anchors sit at the value. Pressing or dragging over the handle's (or else the fill's) parent
// rectangle sets the value from the pointer.
#include <cstdint>

#include "engine/core/RectTransform.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    UiEventOf<float> onValueChanged;

    float minValue() const { return minValue_; }
    void set_minValue(float v);
    float maxValue() const { return maxValue_; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void set_wholeNumbers(bool v);

    // Within the range (and whole, with wholeNumbers), also when content gave another value.
    float value() const { return ClampValue(value_); }
    // Not a number counts as the lower end.
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The value as a fraction of the range: 0 at minValue, 1 at maxValue (0 for an empty range).
    float normalizedValue() const;
    void set_normalizedValue(float v);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void Awake() override;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("fillRect", fillRect);
        v("handleRect", handleRect);
        v("direction", direction);
        v("minValue", minValue_);
        v("maxValue", maxValue_);
        v("wholeNumbers", wholeNumbers_);
        v("value", value_);
        v("onValueChanged", onValueChanged);
    }

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    // After a change of the range or of wholeNumbers: the value moved into it, with a call when
    // it differs from `oldValue`.
    void ChangeRange(float oldValue);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    int Axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    RectTransform* ClickRect() const;

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    // Where in the handle the pointer took hold of it.
    Vector2 grabOffset_;
};

}  // namespace engine
