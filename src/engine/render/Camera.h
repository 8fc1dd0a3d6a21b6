#pragma once
// A camera: projection, viewport and clear settings, and the conversions between world, viewport
// (0..1 across the camera's rect) and screen (pixels) that aiming and UI code ask of it.
// Cameras left-handed like everything else: they look along their transform's +Z.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
public:
    // The first enabled camera tagged "MainCamera" (in the order they were enabled), or null.
    static Camera* main();
    // The camera being rendered during the render pass, else null.
    static Camera* current();
    // Every enabled camera, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Cameras render in rising depth order.
    float depth = 0.0f;
    bool orthographic = false;
    // Half the vertical size of the view in world units, when orthographic.
    float orthographicSize = 5.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0};
    int cullingMask = -1;

    // The viewport as fractions of the screen (x, y from the lower left). Kept as set; the pixel
    // rectangle below follows it.
    Rect rect() const { return rect_; }
    void set_rect(Rect r) { rect_ = r; }
    Rect pixelRect() const;
    void set_pixelRect(Rect r);
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the pixel rectangle, unless set.
    float aspect() const;
    void set_aspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }

    // Viewport and screen points carry the distance in front of the camera in z.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // Rays from the near plane through a point (z is ignored).
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    // Frames this camera has been rendered in the render pass.
    int renderedFrames() const { return renderedFrames_; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("depth", depth);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("clearFlags", clearFlags);
        v("backgroundColor", backgroundColor);
        v("cullingMask", cullingMask);
        v("rect", rect_);
    }

private:
    friend class RenderState;
    // The camera-space point (x right, y up, z forward) at a viewport point and depth.
    Vector3 ViewportToCamera(Vector3 viewport) const;
    float HalfHeightAt(float distance) const;

    Rect rect_{0, 0, 1, 1};
    float aspect_ = 0;
    int renderedFrames_ = 0;
};

}  // namespace engine
