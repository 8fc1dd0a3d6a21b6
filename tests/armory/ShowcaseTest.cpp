// The gun showcase: the part's animation, the background camera's glide to the part's viewpoint,
// the pulsing highlight on the part's own overlay copies, and the errors of a model that is not
// as expected.
#include <cmath>

#include "armory/ArmoryFixture.h"
#include "armory/WeaponPf.h"
#include "assets/GlobalRes.h"
#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Addressables.h"
#include "launch/LaunchModule.h"
#include "launch/UIManager.h"

namespace armory_test {
namespace {

using FPS::Scripts::GameEnum::WeaponPart;
using FPS::Scripts::UI::Armory::WeaponPf;

// Each test starts with a fresh launcher UI root, whose background camera the showcase moves, and
// a fresh M14 model. Init is left to the test, because SwitchPart before Init is itself an error
// under test.
class Showcase : public ArmoryTest {
public:
    void SetUp() override {
        // The modules are registered before the scene below is built, since its template names its
        // component only by the string "UIManager".
        ArmoryTest::SetUp();
        engine::RegisterRenderModule();
        engine::RegisterAnimModule();
        RegisterLaunchModule();
        engine::Addressables::Initialize(VANTAGE_CONTENT_DIR);
        // The UI root as the launcher scene has it: at the origin, unrotated and unscaled.
        auto tpl = engine::SceneLoader::ParseTemplate(engine::Json::parse(R"({"root": {
            "name": "UIRoot", "rect": true, "components": [{"type": "UIManager"}], "children": [
              {"name": "LaunchCanvas", "rect": true}, {"name": "ViewCanvas", "rect": true},
              {"name": "BgCanvas", "rect": true}, {"name": "BgCamera", "position": [0, 1.6, -10]}]}})"),
                                                      "UIRoot", "UIRoot.prefab");
        engine::SceneLoader::Build(*tpl, nullptr);
        // Camera() goes through this instance without a check of its own, so a root that failed to
        // build must end the setup here.
        ASSERT_NE(UIManager::Instance(), nullptr);
        model = Spawn3D("Weapon_M14_Showcase");
        showcase = model->GetComponent<WeaponPf>();
    }
    void TearDown() override {
        engine::Addressables::Shutdown();
        ArmoryTest::TearDown();
    }
    // Loads the prefab record and returns a separate instance of it. The record is kept in the
    // fixture's templates list, and the instance carries the "(Clone)" suffix that the expected
    // error texts contain.
    engine::GameObject* Spawn3D(const std::string& name) {
        auto record = engine::AssetDatabase::Instance().Load("addressables/FPS/Res/Guns_Action_All/M14/" + name + ".prefab",
                                                             "GameObject");
        templates.push_back(record);
        return engine::Instantiate(static_cast<engine::GameObject*>(record->object()));
    }
    engine::Transform* Camera() const { return UIManager::Instance()->bgCamera(); }
    // The animator sits on the child Guns_Upgrade, not on the model's root. The tests read the
    // state right after SwitchPart, with no frame between, so the switch has to show at once.
    std::string Playing() const {
        return model->transform()->Find("Guns_Upgrade")->gameObject()->GetComponent<engine::Animator>()
            ->GetCurrentAnimatorStateInfo().name;
    }
    // One material means the part shows only its own; two means an overlay copy has been added at
    // index 1. Only the part's first renderer is looked at.
    int MaterialCount(WeaponPart part) const { return showcase->RenderersOf(part).front()->materialCount(); }
    // Adds one for each running pulse over the listed parts. A pulse that is still in a list but
    // has stopped adds nothing.
    size_t Pulses() const {
        size_t n = 0;
        for (auto part : FPS::Scripts::GameEnum::kWeaponParts)
            for (auto& t : showcase->PulsesOf(part)) n += t->IsActive();
        return n;
    }
    static void ExpectNear(engine::Vector3 a, engine::Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }

    // Set by SetUp and destroyed by the pulse test itself, which uses neither pointer afterwards.
    engine::GameObject* model = nullptr;
    WeaponPf* showcase = nullptr;
};

TEST_F(Showcase, InitReadsTheModelAndPutsTheCameraAtTheWholeGunsViewpoint) {
    showcase->Init();
    EXPECT_EQ(showcase->weaponName(), "M14");
    // The position in this list is the part number SwitchPart takes. M14_Upgrade_01 stands at 2
    // and at 4, which is why those two parts play the same animation.
    EXPECT_EQ(showcase->animList(),
              (std::vector<std::string>{"M14_Upgrade_00", "M14_Upgrade_Ammo", "M14_Upgrade_01", "M14_Upgrade_Muzzle",
                                        "M14_Upgrade_01", "M14_Upgrade_Scope", "M14_Upgrade_Magazine"}));
    EXPECT_EQ(showcase->viewpointCount(), 7);
    // These three renderers are the reason part 1 runs three pulses, while the scope, with one,
    // runs a single pulse.
    EXPECT_EQ(showcase->RenderersOf(WeaponPart::Ammo).size(), 3u);
    EXPECT_EQ(showcase->RenderersOf(WeaponPart::Grid), showcase->RenderersOf(WeaponPart::Body));
    // Both values are copied before the glide starts, so the later comparison is with the pose
    // Init left and not with the moving camera.
    engine::Vector3 atInit = Camera()->position(), turnAtInit = Camera()->eulerAngles();
    ExpectNear(atInit, showcase->Viewpoint(0)->position());
    // Gliding to viewpoint 0 ends where Init put the camera.
    showcase->SwitchPart(0);
    // 40 frames of 1/60 s are about 0.67 s, a little more than the 0.6 s the glide takes.
    Frames(40, 1.0f / 60);
    ExpectNear(Camera()->position(), atInit);
    ExpectNear(Camera()->eulerAngles(), turnAtInit);
}

TEST_F(Showcase, EachPartPlaysItsAnimationGlidesTheCameraAndPulses) {
    showcase->Init();
    showcase->SwitchPart(0);
    EXPECT_EQ(Playing(), "M14_Upgrade_00");
    // The cartridges are shown only while part 1 is picked; the checks after parts 1 and 4 follow
    // them on and off again.
    EXPECT_FALSE(model->transform()->Find("Guns_Upgrade/Ammo")->gameObject()->activeSelf());
    // Part 0 is the whole gun: it plays an animation and moves the camera, but nothing is
    // highlighted, so the body keeps its single material.
    EXPECT_EQ(Pulses(), 0u);
    EXPECT_EQ(MaterialCount(WeaponPart::Body), 1);

    showcase->SwitchPart(1);
    EXPECT_EQ(Playing(), "M14_Upgrade_Ammo");
    EXPECT_TRUE(model->transform()->Find("Guns_Upgrade/Ammo")->gameObject()->activeSelf());
    EXPECT_EQ(Pulses(), 3u) << "every cartridge pulses";
    for (auto* r : showcase->RenderersOf(WeaponPart::Ammo)) EXPECT_EQ(r->materialCount(), 2);
    // 36 frames of 1/60 s add up to just the length of the glide; the tolerance in ExpectNear
    // absorbs what float steps leave over.
    Frames(36, 1.0f / 60);  // the 0.6 s glide
    ExpectNear(Camera()->position(), showcase->Viewpoint(1)->position());

    // The body and the grip play one animation on one renderer, with different overlays.
    showcase->SwitchPart(2);
    auto* body = showcase->RenderersOf(WeaponPart::Body).front();
    std::string bodyOverlay = body->materials()[1]->shaderName() + body->materials()[1]->name();
    // The colour is copied now because part 4 puts another overlay into the same slot of the same
    // renderer.
    auto bodyColor = body->materials()[1]->GetColor("_Color");
    showcase->SwitchPart(4);
    EXPECT_EQ(Playing(), "M14_Upgrade_01");
    // Two and not three: the body's overlay is taken off before the handle's is put on, so
    // overlays do not pile up on a shared renderer.
    EXPECT_EQ(body->materialCount(), 2);
    EXPECT_NE(body->materials()[1]->GetColor("_Color").r, bodyColor.r) << "the handle overlay, not the body's";
    EXPECT_FALSE(model->transform()->Find("Guns_Upgrade/Ammo")->gameObject()->activeSelf());
}

TEST_F(Showcase, ThePulseSwingsTheOverlaysAlphaAndStopsWhenAnotherPartIsPicked) {
    showcase->Init();
    showcase->SwitchPart(3);
    auto* muzzle = showcase->RenderersOf(WeaponPart::Muzzle).front();
    // This is the muzzle's own overlay copy, and the pointer is used only while part 3 is still
    // picked.
    engine::Material* overlay = muzzle->materials()[1];
    engine::Color start = overlay->GetColor("_Color");
    // One long frame of 0.5 s covers the rise from 0 to 150/255, about 0.588; the next one covers
    // the fall back to 0, so a full swing takes 1 s.
    Frames(1, 0.5f);  // the top of the swing
    EXPECT_NEAR(overlay->GetColor("_Color").a, 150.0f / 255.0f, 1e-3f);
    EXPECT_EQ(overlay->GetColor("_Color").r, start.r) << "only the alpha changes";
    Frames(1, 0.5f);  // back down
    EXPECT_NEAR(overlay->GetColor("_Color").a, 0.0f, 1e-3f);
    // A copy of the pulse's handle is kept because the switch empties the part's list, and the
    // test still has to ask whether that pulse stopped.
    auto muzzlePulse = showcase->PulsesOf(WeaponPart::Muzzle).front();

    showcase->SwitchPart(5);
    EXPECT_FALSE(muzzlePulse->IsActive());
    EXPECT_TRUE(showcase->PulsesOf(WeaponPart::Muzzle).empty());
    EXPECT_EQ(muzzle->materialCount(), 1) << "the muzzle shows its own material again";
    EXPECT_EQ(Pulses(), 1u);
    // The shared overlay asset never pulses: each renderer has its own copy.
    auto* shared = GlobalRes::Load<engine::Material>("Guns_Action_All/Materials_Upgrade/Guns_g_all");
    EXPECT_NE(showcase->RenderersOf(WeaponPart::Scope).front()->materials()[1], shared);

    auto scopePulse = showcase->PulsesOf(WeaponPart::Scope).front();
    engine::Object::Destroy(model);
    // Destroy does its work with the frame, not at the call, so one frame has to pass before the
    // pulse is checked.
    Frames(1);
    EXPECT_FALSE(scopePulse->IsActive()) << "no pulse left on a destroyed model";
    // The camera belongs to the UI root and not to the model, so its glide outlives the model and
    // has to run out by itself before the count of tweens can reach 0.
    Frames(40);  // the camera's glide ends too
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(Showcase, ModelsAndIndexesThatDoNotFitAreErrorsNamingThem) {
    showcase->Init();
    // 7 and -1 are the first values outside the range on either side.
    EXPECT_EQ(ErrorOf([&] { showcase->SwitchPart(7); }), "WeaponPf 'Weapon_M14_Showcase(Clone)': part 7 is not 0..6");
    EXPECT_EQ(ErrorOf([&] { showcase->SwitchPart(-1); }), "WeaponPf 'Weapon_M14_Showcase(Clone)': part -1 is not 0..6");
    // Fewer viewpoints than parts: the animation has played, the camera cannot follow.
    auto* cameras = model->transform()->Find("Camera_Guns_All");
    // Child 6 is the last viewpoint, so 0 to 5 keep their numbers. Init runs again to read the
    // shorter list; part 6 then passes the range check and fails only when its viewpoint is looked
    // up.
    engine::Object::DestroyImmediate(cameras->GetChild(6)->gameObject());
    showcase->Init();
    EXPECT_EQ(ErrorOf([&] { showcase->SwitchPart(6); }),
              "WeaponPf 'Weapon_M14_Showcase(Clone)': part 6 has no viewpoint (there are 6)");
    EXPECT_EQ(Playing(), "M14_Upgrade_Magazine");

    // Each case damages a new model before Init sees it and gives the whole message expected, so
    // the wording and the object's name are both fixed.
    struct Case {
        const char* name;
        std::function<void(engine::GameObject*)> spoil;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a root name without a gun", [](engine::GameObject* m) { m->set_name("Showcase"); },
         "WeaponPf 'Showcase': the model's name has no \"_\" before the gun's name"},
        {"no scope",
         [](engine::GameObject* m) {
             // The child must be gone before Init runs in this same frame, which calls for
             // DestroyImmediate.
             engine::Object::DestroyImmediate(m->transform()->Find("Guns_Upgrade/Scope")->gameObject());
         },
         "WeaponPf 'Weapon_M14_Showcase(Clone)': has no child \"Guns_Upgrade/Scope\""},
        {"no viewpoints",
         [](engine::GameObject* m) {
             // The loop takes child 0 until none is left, and it ends only because
             // DestroyImmediate lowers childCount at once.
             auto* c = m->transform()->Find("Camera_Guns_All");
             while (c->childCount() > 0) engine::Object::DestroyImmediate(c->GetChild(0)->gameObject());
         },
         "WeaponPf 'Weapon_M14_Showcase(Clone)': \"Camera_Guns_All\" has no viewpoint 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* spoilt = Spawn3D("Weapon_M14_Showcase");
        c.spoil(spoilt);
        EXPECT_EQ(ErrorOf([&] { spoilt->GetComponent<WeaponPf>()->Init(); }), c.error);
    }
    // This model is never given an Init call. Only a part of the message is compared here.
    EXPECT_NE(ErrorOf([&] { Spawn3D("Weapon_M14_Showcase")->GetComponent<WeaponPf>()->SwitchPart(1); })
                  .find("SwitchPart before Init"),
              std::string::npos);
}

TEST_F(Showcase, ScriptsSwitchParts) {
    // The script gets the same component the C++ side holds, so Playing() can check what the
    // script's calls did.
    state->SetGlobal("showcase", showcase);
    Run("showcase:Init() showcase:SwitchPart(WeaponPart.Scope)");
    EXPECT_EQ(Playing(), "M14_Upgrade_Scope");
    EXPECT_EQ(Run("return showcase.weaponName").As<std::string>(), "M14");
    // The component's error has to come back out through the script call; it is searched for and
    // not compared whole, since the script layer may add text around it.
    EXPECT_NE(ErrorOf([&] { Run("showcase:SwitchPart(9)"); }).find("part 9 is not 0..6"), std::string::npos);
}

}  // namespace
}  // namespace armory_test
