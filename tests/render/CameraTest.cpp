// Cameras: conversions between world, viewport and screen at known values, and Camera.main.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Cameras : public vtest::WorldTest {
protected:
    Camera* Make(const char* name, Vector3 pos = {}, Vector3 euler = {}) {
        auto* go = GameObject::Create(name);
        go->transform()->set_position(pos);
        go->transform()->set_eulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

void ExpectVec(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Cameras, WorldToScreenAtKnownValues) {
    // The default screen is 1920 x 1080; a 60 degree view sees tan(30) * distance above the axis.
    Camera* cam = Make("cam");
    float half = std::tan(30.0f * 3.14159265f / 180.0f) * 10.0f;
    struct Case {
        Vector3 world, screen;
    } cases[] = {
        {{0, 0, 10}, {960, 540, 10}},
        {{0, half, 10}, {960, 1080, 10}},
        {{half * 16 / 9, -half, 10}, {1920, 0, 10}},
        {{0, 0, -10}, {960, 540, -10}},  // behind: z tells
    };
    for (const auto& c : cases) ExpectVec(cam->WorldToScreenPoint(c.world), c.screen);
    ExpectVec(cam->WorldToViewportPoint({0, half, 10}), {0.5f, 1, 10});
    // The right half of the screen: the same view in half the pixels.
    cam->set_rect(Rect(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(cam->pixelRect(), Rect(960, 0, 960, 1080));
    EXPECT_NEAR(cam->aspect(), 960.0f / 1080.0f, 1e-5);
    ExpectVec(cam->WorldToScreenPoint({0, 0, 10}), {1440, 540, 10});
}

TEST_F(Cameras, ScreenAndWorldRoundTripForAMovedTurnedCamera) {
    Camera* cam = Make("cam", {3, 2, -5}, {10, 35, 0});
    cam->fieldOfView = 40;
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(5, 1, 7), Vector3(-2, 4, 20)}) {
        Vector3 s = cam->WorldToScreenPoint(p);
        ExpectVec(cam->ScreenToWorldPoint(s), p);
        // The ray through that screen point passes through p.
        Ray ray = cam->ScreenPointToRay(s);
        Vector3 toP = p - ray.origin;
        EXPECT_NEAR(Vector3::Dot(toP.normalized(), ray.direction), 1.0f, 1e-5);
    }
    Ray centre = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectVec(centre.direction, cam->transform()->forward(), 1e-5f);
    ExpectVec(centre.origin, cam->transform()->position() + cam->transform()->forward() * 0.3f, 1e-5f);
    // Orthographic: parallel rays along the view, the size spanning the height.
    cam->orthographic = true;
    cam->orthographicSize = 2;
    Ray top = cam->ViewportPointToRay({0.5f, 1, 0});
    ExpectVec(top.direction, cam->transform()->forward(), 1e-5f);
    ExpectVec(cam->WorldToViewportPoint(top.origin + top.direction * 50), {0.5f, 1, 50.3f});
}

TEST_F(Cameras, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* ui = Make("ui");
    Camera* a = Make("a");
    Camera* b = Make("b");
    a->gameObject()->tag = "MainCamera";
    b->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), a);
    a->set_enabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{ui});
    a->set_enabled(true);
    EXPECT_EQ(Camera::main(), a);
    Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
