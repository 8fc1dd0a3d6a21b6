// The weapon rig's presentation helpers: the flare kept at its distance, the flare switch, the
// screenshot aid, the clear of the weapon camera, and the scope's breathing.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/GL.h"
#include "engine/render/LensFlareEmitter.h"
#include "presentation/CameraClear.h"
#include "presentation/ConstantDistance.h"
#include "presentation/EmitterCtrl.h"
#include "presentation/FlareInjection.h"
#include "presentation/KoFps/Player.h"
#include "presentation/PresentationModule.h"
#include "support/EngineFixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Each test puts one component on a bare object built in code, with no prefab or packaged content,
// then activates it or runs a few frames. The outcome is read from transforms, the screen's clear
// counters, the flare's update counter or a callback. The presentation module is registered before
// the base SetUp, which makes the engine.
class WeaponRigTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        RegisterPresentationModule();
        EngineTest::SetUp();
    }
};

TEST_F(WeaponRigTest, TheFlareKeepsItsDistanceAndDirectionFromTheTarget) {
    auto* target = engine::GameObject::Create("Target");
    auto* flare = engine::GameObject::Create("Flare");
    flare->transform()->set_position({3, 4, 0});  // direction (0.6, 0.8, 0) from the target
    auto* keep = flare->AddComponent<ConstantDistance>();
    keep->Target = engine::Ref<engine::Transform>(target->transform());
    Frames(1);
    // The flare starts 5 units away but ends up 10 away: the starting direction is kept and the
    // length becomes the component's own default, so 10 * (0.6, 0.8, 0) = (6, 8, 0).
    const Vector3 expected{6, 8, 0};
    EXPECT_LT(Vector3::Distance(flare->transform()->position(), expected), 1e-4f);
    struct Step {
        Vector3 euler;
        Vector3 position;
    };
    // The offset is fixed in world space. Turning the target must not swing the flare around it,
    // and moving the target carries the flare along: at (5, -2, 1) the flare belongs at (11, 6,
    // 1).
    for (const Step& s : {Step{{0, 90, 0}, {0, 0, 0}}, Step{{30, 45, 10}, {0, 0, 0}}, Step{{30, 45, 10}, {5, -2, 1}},
                          Step{{0, 0, 0}, {-1, 0, 0}}}) {
        target->transform()->set_rotation(Quaternion::Euler(s.euler));
        target->transform()->set_position(s.position);
        Frames(1);
        EXPECT_LT(Vector3::Distance(flare->transform()->position(), s.position + expected), 1e-3f)
            << s.euler.x << "," << s.euler.y << "," << s.euler.z;
        EXPECT_NEAR(Vector3::Distance(flare->transform()->position(), target->transform()->position()), 10, 1e-3f);
    }
    // The test never sets this field; the component fills in its own transform.
    EXPECT_EQ(keep->FlareEmitter.get(), flare->transform());
}

TEST_F(WeaponRigTest, TheFlareSwitchSetsItsCameraAndClosesIt) {
    auto* obj = engine::GameObject::Create("Scope");
    // Inactive until both components are there, because the switch looks up the emitter on its own
    // object by itself; nothing here assigns it.
    obj->SetActive(false);
    auto* emitter = obj->AddComponent<engine::LensFlareEmitter>();
    auto* ctrl = obj->AddComponent<EmitterCtrl>();
    obj->SetActive(true);
    ASSERT_EQ(ctrl->emittter.get(), emitter);
    auto* cam = engine::GameObject::Create("Weapon Camera")->AddComponent<engine::Camera>();
    ctrl->SetCamera(cam);
    EXPECT_EQ(emitter->renderCamera.get(), cam);
    ctrl->Close();
    EXPECT_FALSE(emitter->enabled());
}

TEST_F(WeaponRigTest, ThePKeyTakesAScreenshotWithTheFlareUpdatedOnTwoRepaints) {
    auto* obj = engine::GameObject::Create("Flare");
    auto* emitter = obj->AddComponent<engine::LensFlareEmitter>();
    auto* inject = obj->AddComponent<FlareInjection>();
    inject->Flare = engine::Ref<engine::LensFlareEmitter>(emitter);
    Frames(1);
    EXPECT_EQ(inject->path, dataDir.string() + "/screenshot.png");
    engine::Input::SetKey(engine::KeyCode::P, true);
    // Taken after the first frame, so only updates from the key press onwards are counted.
    const int before = emitter->updateCount();
    Frames(1);
    engine::Input::SetKey(engine::KeyCode::P, false);
    // The key is already up, yet the request stays pending until the picture has been taken.
    EXPECT_TRUE(inject->renderScreenshot);
    Frames(3);
    EXPECT_FALSE(inject->renderScreenshot);
    // No camera renders here, so the updates are the aid's: one per repaint while it waits for
    // the picture, FLAREFRAMES of them.
    EXPECT_EQ(emitter->updateCount() - before, FlareInjection::FLAREFRAMES);
    EXPECT_TRUE(std::filesystem::exists(inject->path));
    // Key state is static, so it is cleared for whatever test runs next.
    engine::Input::Reset();
}

TEST_F(WeaponRigTest, TheWeaponCameraClearsColourButNotDepthWhenEnabled) {
    auto* obj = engine::GameObject::Create("Weapon Camera");
    obj->SetActive(false);
    obj->AddComponent<CameraClear>();
    // A copy of the counters, to be compared once the live ones have moved on.
    const auto before = engine::GL::screen();
    obj->SetActive(true);
    // The clear happens on activation itself; no frame has run.
    EXPECT_EQ(engine::GL::screen().colorClears, before.colorClears + 1);
    EXPECT_EQ(engine::GL::screen().depthClears, before.depthClears);
    EXPECT_EQ(engine::GL::screen().color, engine::Color::black());
}

TEST_F(WeaponRigTest, BreathingCallsOnlyWhileOn) {
    auto* player = engine::GameObject::Create("Player")->AddComponent<FPS::Scripts::KoFps::Player>();
    int calls = 0;
    player->onBreath = [&] { ++calls; };
    Frames(5);
    EXPECT_EQ(calls, 0);
    player->breath = true;
    Frames(5);
    // One call per frame while the switch is on: five frames, five calls.
    EXPECT_EQ(calls, 5);
    player->onBreath = nullptr;
    Frames(2);  // on, but nothing to call
    EXPECT_EQ(calls, 5);
}

}  // namespace
