/*
 * Keeps a camera listed with the current RenderState while it is enabled, and converts points
 * between world, viewport and screen space. Viewport space is the hub: world and screen points
 * reach each other through it, and rays start from it. Both directions size the view with
 * HalfHeightAt and aspect, so a change to either affects projecting and unprojecting alike.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderState.h"

namespace engine {

Camera* Camera::main() { return RenderState::Current().MainCamera(); }
Camera* Camera::current() { return RenderState::Current().currentCamera.get(); }
std::vector<Camera*> Camera::allCameras() { return RenderState::Current().Cameras(); }

void Camera::OnEnable() { RenderState::Current().AddCamera(this); }
void Camera::OnDisable() { RenderState::Current().RemoveCamera(this); }

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

void Camera::set_pixelRect(Rect r) {
    // At least one pixel is assumed, so that a screen of zero size does not cause a division by
    // zero.
    float w = static_cast<float>(std::max(1, Screen::width())), h = static_cast<float>(std::max(1, Screen::height()));
    rect_ = {r.x / w, r.y / h, r.width / w, r.height / h};
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

float Camera::HalfHeightAt(float distance) const {
    // In perspective the view widens with distance: at 60 degrees and distance 10 this is 10 *
    // tan(30°), about 5.77. An orthographic view has the same size at each distance.
    return orthographic ? orthographicSize : distance * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Transform* t = transform();
    Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    float halfH = HalfHeightAt(local.z), halfW = halfH * aspect();
    // A perspective camera has no view size at its own plane, so a point there maps to the
    // viewport's centre instead of dividing by zero.
    if (halfH == 0.0f) return {0.5f, 0.5f, local.z};
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width != 0 ? (s.x - r.x) / r.width : 0.0f, r.height != 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToCamera(Vector3 v) const {
    float halfH = HalfHeightAt(v.z), halfW = halfH * aspect();
    return {(2.0f * v.x - 1.0f) * halfW, (2.0f * v.y - 1.0f) * halfH, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Transform* t = transform();
    return t->position() + t->rotation() * ViewportToCamera(v);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Transform* t = transform();
    Vector3 onNear = ViewportToCamera({v.x, v.y, nearClipPlane});
    Vector3 origin = t->position() + t->rotation() * onNear;
    // Perspective rays fan out from the camera's position through the near-plane point;
    // orthographic rays all run parallel to forward.
    Vector3 dir = orthographic ? t->forward() : t->rotation() * onNear;
    return Ray(origin, dir);
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace engine
