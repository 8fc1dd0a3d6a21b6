#pragma once
// The sizes an object asks for in layout, from the enabled layout elements on it (an object
// without any asks for nothing: 0 minimum and preferred, 0 flexible).
namespace engine {

class ILayoutElement;
class RectTransform;

struct LayoutUtility {
    // axis 0 is horizontal, 1 vertical.
    static float GetMinSize(const RectTransform& rect, int axis);
    // At least the minimum size.
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);

    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }

    // One property of the object's elements: among the enabled elements with an opinion (a
    // value >= 0), those of the highest priority decide, and of these the largest value wins;
    // `defaultValue` when none has one.
    static float GetLayoutProperty(const RectTransform& rect, float (*property)(const ILayoutElement&),
                                   float defaultValue);
};

}  // namespace engine
