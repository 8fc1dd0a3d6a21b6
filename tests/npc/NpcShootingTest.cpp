// A person's aiming and shots: one aim marker per NPC, the upper body's pitch after the
// animation, targets that go away, and DoShoot's bullet with the delayed work around it (the
// 0.02 s delay, the flash's hide, the flight and the destroy), also when its objects go first.
#include <gtest/gtest.h>

#include "NpcFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "npc/NpcGun.h"

namespace npc_test {
namespace {

using FPS::Scripts::Npc::NpcGun;
using engine::Vector3;

constexpr const char* BULLET = "Character/Prefabs/npc_bullet";

class NpcShooting : public NpcTest {
protected:
    // An armed person (a rifle) at the origin facing +z, under a parent as the NPC system's
    // objects are.
    NpcPerson* Shooter() {
        // SetParent with false keeps the local pose, and the new parent stands at the origin, so
        // the person does not move. Bullets released from the gun end up under this parent, which
        // the flight test checks.
        NpcPerson* npc = NewPerson();
        parent = engine::GameObject::Create("Npcs");
        npc->transform()->SetParent(parent->transform(), false);
        // Playing SHOOT is what puts the gun in the right hand, so the lookup has to come after
        // it; a person fresh from NewPerson has none and shoots nothing.
        npc->PlayState(State::SHOOT, 3);
        gun = npc->rightHand->gameObject()->GetComponentInChildren<NpcGun>();
        // An ASSERT macro cannot be used here because it returns void from a function that returns
        // a value. With no gun found the test goes on and gun stays null.
        EXPECT_TRUE(gun);
        return npc;
    }
    // Euler angles are read as 0 to 360, so a lean back of 45 degrees comes out as 315; taking off
    // 360 gives -45 and lets values around zero be compared with a tolerance.
    static float SpinePitch(NpcPerson* npc) {
        float x = npc->upper->localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    // Counts scene roots whose name starts with the prefix; rfind with position 0 can match only
    // at the start. Objects already asked to be destroyed are left out, although they may still be
    // in the scene.
    int RootsNamed(const std::string& prefix) {
        int n = 0;
        for (auto* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            n += root->name().rfind(prefix, 0) == 0 && !root->IsDestroyRequested();
        return n;
    }
    // Shooter sets both of these and a second call replaces them. They are plain pointers, so a
    // test that destroys the gun must fetch the new one before using it again.
    engine::GameObject* parent = nullptr;
    NpcGun* gun = nullptr;
};

TEST_F(NpcShooting, ShootAtPosReusesOneAimMarkerAndTurnsTheNpcToThePoint) {
    NpcPerson* npc = NewPerson();
    npc->ShootAtPos({10, 3, 0});
    engine::GameObject* marker = npc->aimMarker();
    ASSERT_TRUE(marker);
    npc->ShootAtPos({0, 3, 10});
    npc->ShootAtPos({-10, 0, 0});
    EXPECT_EQ(npc->aimMarker(), marker);
    EXPECT_EQ(RootsNamed("AimMarker_"), 1) << "one marker, not one per call";
    // The marker sits at the point of the last call, so each call moves it instead of adding
    // another.
    EXPECT_EQ(marker->transform()->position(), Vector3(-10, 0, 0));
    EXPECT_TRUE(npc->aiming);
    EXPECT_EQ(npc->aimTransform.get(), marker->transform());
    EXPECT_NEAR(npc->transform()->forward().x, -1, 1e-4f);
    EXPECT_NEAR(npc->transform()->forward().y, 0, 1e-4f) << "turned about the vertical only";

    engine::Object::Destroy(npc->gameObject());
    // Destroy takes effect with the frame, so one has to run before the roots are counted.
    Frames(1);
    EXPECT_EQ(RootsNamed("AimMarker_"), 0) << "the marker ends with its NPC";
}

TEST_F(NpcShooting, TheUpperBodyLeansBackByTheElevationAboveOrBelowWithoutAddingUp) {
    // A point 10 away and 10 up or down has an elevation of 45 or -45 degrees, and both must give
    // a pitch of -45: the lean uses the size of the angle, not its sign.
    for (float height : {10.0f, -10.0f}) {
        NpcPerson* npc = NewPerson();
        npc->ShootAtPos({0, height, 10});
        Frames(1);
        EXPECT_NEAR(SpinePitch(npc), -45, 0.1f) << height;
        // If the pitch were added to the previous frame's result, ten more frames would carry it
        // far past -45.
        Frames(10);
        EXPECT_NEAR(SpinePitch(npc), -45, 0.1f) << height << ": the animation rewrites the spine every frame";
        npc->PlayState(State::SHOOT, 11);
        Frames(1);
        EXPECT_TRUE(npc->aiming) << "shooting keeps the aim";
        // IDLE drops the aim at once, both the flag and the target, but the spine is straight only
        // after the next frame has posed it.
        npc->PlayState(State::IDLE, 0);
        EXPECT_FALSE(npc->aiming);
        EXPECT_FALSE(npc->aimTransform);
        Frames(1);
        EXPECT_NEAR(SpinePitch(npc), 0, 0.1f);
        engine::Object::DestroyImmediate(npc->gameObject());
    }
}

TEST_F(NpcShooting, AnAimTargetThatIsDestroyedOrParkedEndsTheAim) {
    NpcPerson* shooter = NewPerson(1);
    NpcPerson* target = NewPerson(2);
    target->transform()->set_position({0, 0, 20});
    shooter->ShootAtNpc(target->transform());
    EXPECT_EQ(shooter->aimTransform.get(), target->transform());
    Frames(2);
    EXPECT_TRUE(shooter->aiming);
    target->gameObject()->SetActive(false);  // parked by the pool
    Frames(1);
    EXPECT_FALSE(shooter->aiming);

    // The target is switched on again so that the second half tests its destruction and not its
    // parking.
    target->gameObject()->SetActive(true);
    shooter->ShootAtCamera(target->transform());
    engine::Object::DestroyImmediate(target->gameObject());
    Frames(2);
    EXPECT_FALSE(shooter->aiming);
    EXPECT_THROW(shooter->ShootAtNpc(nullptr), std::invalid_argument);
}

TEST_F(NpcShooting, ABulletFliesAtAHundredUnitsASecondAndIsGoneAfterTwentyFlightTimes) {
    NpcPerson* npc = Shooter();
    // The target is 50 units ahead of the person, but speed and lifetime are worked out below from
    // the muzzle, where the bullet starts.
    const Vector3 target = npc->transform()->position() + Vector3(0, 1.4f, 50);
    npc->DoShoot(target, BULLET);
    ASSERT_EQ(npc->LiveBullets().size(), 1u);
    engine::GameObject* bullet = npc->LiveBullets().front();
    // The Ref turns false once the object is destroyed, which the plain pointer beside it cannot
    // show.
    engine::Ref<engine::GameObject> ref(bullet);
    EXPECT_EQ(bullet->transform()->parent(), gun->Fire->transform());
    EXPECT_EQ(bullet->transform()->localPosition(), Vector3::zero());
    EXPECT_FALSE(gun->Fire->activeSelf());
    // Read before any frame runs, while the bullet still sits at the muzzle.
    const Vector3 muzzle = bullet->transform()->position();

    Frames(1, 0.01f);
    EXPECT_FALSE(gun->Fire->activeSelf()) << "the shot waits 0.02 s";
    // The clock goes from 0.01 to 0.03 s, clearly past the 0.02 s delay.
    Frames(2, 0.01f);
    EXPECT_TRUE(gun->Fire->activeSelf()) << "the flash shows as it fires";
    Frames(1, 0.01f);
    EXPECT_EQ(bullet->transform()->parent(), parent->transform()) << "it no longer follows the gun";
    const float distance = (target - muzzle).magnitude();
    // At 100 units a second a flight of 50 units takes 0.5 s, or 50 frames of 0.01 s. The cast
    // drops the fraction, so two frames are added.
    Frames(static_cast<int>(distance / 100 / 0.01f) + 2, 0.01f);
    EXPECT_LT((bullet->transform()->position() - target).magnitude(), 0.5f) << "arrived, with a little spread";
    // A bullet sent to the exact target would end at distance 0, so this lower bound is what shows
    // the spread.
    EXPECT_GT((bullet->transform()->position() - target).magnitude(), 0.0f);
    Frames(60, 0.01f);
    EXPECT_FALSE(gun->Fire->activeSelf()) << "hidden a second after the shot";

    // Destroyed distance / 100 * 20 seconds after it fired: just under 10 s for 50 units.
    const float life = distance / 100 * 20;
    while (engine::Time::time() < 0.03f + life - 0.1f) Frames(1, 0.05f);
    // The loop stops less than 0.1 s before the bullet is due, so it must still exist here; the
    // next five frames add 0.25 s and pass that moment.
    EXPECT_TRUE(ref);
    Frames(5, 0.05f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(npc->LiveBullets().empty());
}

TEST_F(NpcShooting, WithoutAGunNothingIsShotAndAMissingBulletTemplateIsAnError) {
    NpcPerson* npc = NewPerson();
    npc->DoShoot({0, 0, 10}, BULLET);
    EXPECT_TRUE(npc->LiveBullets().empty());
    npc->PlayState(State::SHOOT, 2);
    EXPECT_THROW(npc->DoShoot({0, 0, 10}, "Character/Prefabs/no_such_bullet"), std::runtime_error);
}

TEST_F(NpcShooting, AShotAbortedByAFallRemovesItsBullet) {
    NpcPerson* npc = Shooter();
    npc->DoShoot({0, 1, 30}, BULLET);
    engine::Ref<engine::GameObject> bullet(npc->LiveBullets().front());
    // No frame has run since DoShoot, so the fall comes inside the 0.02 s delay, and the five
    // frames after it go past the moment of firing.
    npc->PlayState(State::FALLDOWN, 0);
    Frames(5, 0.01f);
    EXPECT_FALSE(bullet) << "removed, not left on the gun";
    EXPECT_FALSE(gun->Fire->activeSelf()) << "a dead shooter does not fire";
}

TEST_F(NpcShooting, DelayedWorkWhoseObjectsWentFirstDoesNothing) {
    // The shooter goes before its shot fires.
    NpcPerson* npc = Shooter();
    npc->DoShoot({0, 1, 30}, BULLET);
    engine::Ref<engine::GameObject> bullet(npc->LiveBullets().front());
    engine::Object::DestroyImmediate(npc->gameObject());
    Frames(5, 0.01f);
    EXPECT_FALSE(bullet);

    // The gun goes before the shot fires, then before its flash is hidden.
    npc = Shooter();
    npc->DoShoot({0, 1, 30}, BULLET);
    // The waiting bullet hangs under the gun's Fire object, so destroying the gun takes the bullet
    // with it.
    engine::Object::DestroyImmediate(gun->gameObject());
    Frames(5, 0.01f);
    EXPECT_TRUE(npc->LiveBullets().empty());
    npc->PlayState(State::SHOOT, 3);
    // SHOOT has armed the person again, and the old pointer refers to a destroyed gun, so it is
    // looked up anew.
    gun = npc->rightHand->gameObject()->GetComponentInChildren<NpcGun>();
    npc->DoShoot({0, 1, 30}, BULLET);
    Frames(5, 0.01f);
    engine::Ref<engine::GameObject> flying(npc->LiveBullets().front());
    // After 0.05 s the shot has fired and the bullet has left the gun, so this time it survives
    // the gun.
    engine::Object::DestroyImmediate(gun->gameObject());
    Frames(120, 0.01f);  // past the hide and the flight

    // The bullet goes before its destroy falls due.
    ASSERT_TRUE(flying);
    engine::Object::DestroyImmediate(flying.get());
    // A shot of about 30 units lives for 30 / 100 * 20 = 6 s, and these frames cover 15 s, so the
    // due destroy meets a bullet that is already gone.
    Frames(300, 0.05f);

    // The shooter is parked before its shot fires.
    NpcPerson* parked = Shooter();
    parked->DoShoot({0, 1, 30}, BULLET);
    engine::Ref<engine::GameObject> parkedBullet(parked->LiveBullets().front());
    // Parking leaves the shooter alive but must still cancel the shot and remove its bullet.
    parked->gameObject()->SetActive(false);
    Frames(5, 0.01f);
    EXPECT_FALSE(parkedBullet);
    EXPECT_TRUE(errorsFree());
}

}  // namespace
}  // namespace npc_test
