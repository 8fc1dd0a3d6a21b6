#pragma once
// The root of a UI tree. A canvas in screen space covers the screen: its rect transform is kept
// at the screen's size divided by its scale factor, so the widgets below it lay out and take
// pointer input in screen pixels. Nothing is drawn; the draw order that decides which widget is
// on top is the canvas's sorting order, then the order of the hierarchy (later siblings above
// earlier ones, children above their parent).
//
// Root canvases also keep their layout current: at the end of each frame (LateUpdate) the
// layout groups and size fitters below them are rebuilt.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform;

enum class RenderMode : int32_t {
    ScreenSpaceOverlay = 0,
    // Treated as the overlay: the camera's plane fills the screen, so the widgets map to the
    // same screen pixels.
    ScreenSpaceCamera = 1,
    // Placed in the 3D world; it takes no pointer input (nothing projects it to the screen).
    WorldSpace = 2,
};

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Canvases with a higher order are above those with a lower one. A nested canvas uses its
    // own order only with overrideSorting; otherwise it draws within its parent canvas.
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Pixels per UI unit; a CanvasScaler on the same object sets it.
    float scaleFactor() const { return scaleFactor_; }
    // Must be a finite number > 0; other values are refused with std::invalid_argument.
    void set_scaleFactor(float value);
    // The scale factor in use: 1 when the stored one (read from content) is not a finite
    // number > 0.
    float appliedScaleFactor() const;
    // The UI units per sprite unit, for Image::SetNativeSize.
    float referencePixelsPerUnit = 100.0f;

    // A canvas with no enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The nearest enabled canvas at or above `go`.
    static Canvas* Of(const GameObject* go);
    // The order this canvas draws at: its own when it is a root or overrides sorting, else its
    // parent canvas's.
    int renderSortingOrder() const;
    // The screen size this canvas covers, in UI units.
    Vector2 size() const;

    // Brings a root screen-space canvas's rect transform to the screen's size (anchors at the
    // lower left, size = screen / scale factor), after its scaler has run.
    void UpdateRootRect();
    // Updates every root canvas's rect and rebuilds the layouts below it now.
    static void ForceUpdateCanvases();

    void Awake() override { UpdateRootRect(); }
    void OnEnable() override { UpdateRootRect(); }
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("renderMode", renderMode);
        v("sortingOrder", sortingOrder);
        v("overrideSorting", overrideSorting);
        v("scaleFactor", scaleFactor_);
        v("referencePixelsPerUnit", referencePixelsPerUnit);
    }

private:
    float scaleFactor_ = 1.0f;
};

// Sets its canvas's scale factor from the screen size.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode : int32_t {
        ConstantPixelSize = 0,  // scaleFactor as set
        ScaleWithScreenSize = 1,  // the reference resolution fitted to the screen
    };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    // 0 matches the width, 1 the height, between them a blend (in logarithmic scale, so a screen
    // twice as wide and half as high gives 1 at 0.5).
    float matchWidthOrHeight = 0.0f;

    // The scale factor for a screen of `screen` pixels (1 for sizes that give no sensible one).
    float ScaleFor(Vector2 screen) const;
    // Applies the scale to the canvas on the same object.
    void Handle();

    template <class V>
    void Fields(V& v) {
        v("uiScaleMode", uiScaleMode);
        v("scaleFactor", scaleFactor);
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
    }
};

namespace ui_detail {
// The root objects of the loaded scenes: the active scene's, then the surviving ones. Empty
// without a current engine.
std::vector<GameObject*> LoadedRoots();
}  // namespace ui_detail

}  // namespace engine
