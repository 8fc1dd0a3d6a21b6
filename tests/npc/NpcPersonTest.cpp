// A person from the shipped template: creation (hit zones, kinematic ragdoll, bones), the animator
// parameters each state sets, the variant tables with their natural speeds, the props, the
// ragdoll release, the body bomb and the textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "NpcFixture.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "npc/NpcGun.h"
#include "npc/NpcMarkers.h"

namespace npc_test {
namespace {

using namespace FPS::Scripts::Npc;

// Puts NpcPerson objects through PlayState and their prop, aim and texture calls, then reads the
// result back from the animator, the bones, the physics bodies and the materials. Tests about the
// moment of creation or a template with parts removed instantiate the object and add the component
// themselves; the others start from NewPerson. Frames runs the engine, so a check before it sees
// what a call did at once, and a check after it sees what the animator, physics or delayed
// destruction made of it. The helpers look below a bone, which is how a doubled prop shows.
class NpcPersonTest : public NpcTest {
protected:
    // Counts the markers at or below the bone, inactive ones included. A destroyed object stays in
    // the hierarchy until the frame ends, so those already asked to go are left out; a test can
    // then count right after a removal without running a frame.
    template <class Marker>
    static int CountBelow(engine::Transform* bone) {
        int n = 0;
        for (auto* m : bone->gameObject()->GetComponentsInChildren<Marker>(true))
            n += !m->gameObject()->IsDestroyRequested();
        return n;
    }
    static engine::Animator& Anim(NpcPerson* p) { return *p->animator.get(); }
    // Fails the test unless the right hand holds exactly one gun. EXPECT_EQ does not leave the
    // function, so an empty list still needs a value to return, and the check keeps front() off an
    // empty vector.
    static NpcGunType GunIn(NpcPerson* p) {
        auto guns = p->rightHand->gameObject()->GetComponentsInChildren<NpcGun>(true);
        EXPECT_EQ(guns.size(), 1u);
        return guns.empty() ? NpcGunType(0) : guns.front()->GunType;
    }
};

TEST_F(NpcPersonTest, CreationAddsTheTwelveHitZonesFindsTheBonesAndMakesTheRagdollKinematic) {
    auto* go = Spawn(PERSON_KEY);
    ASSERT_TRUE(go->GetComponentsInChildren<NpcInjuryLevel>(true).empty()) << "the template has no hit zones";
    std::vector<engine::Rigidbody*> bodies = go->GetComponentsInChildren<engine::Rigidbody>();
    ASSERT_GE(bodies.size(), 10u);
    // The template's bodies must start free, or finding them kinematic after AddComponent would
    // prove nothing.
    for (auto* b : bodies) ASSERT_FALSE(b->isKinematic());

    // There is no Init here: the zones, the bone references and the kinematic bodies must all be
    // in place once the component is added.
    auto* npc = go->AddComponent<NpcPerson>();
    // A set of name and level makes the comparison independent of the order in which the search
    // returns the zones.
    std::set<std::pair<std::string, int>> zones;
    for (auto* z : go->GetComponentsInChildren<NpcInjuryLevel>(true)) zones.insert({z->gameObject()->name(), z->Level});
    const std::set<std::pair<std::string, int>> expected{
        {"mixamorig:Hips", 1},      {"mixamorig:LeftUpLeg", 1}, {"mixamorig:LeftLeg", 1},
        {"mixamorig:RightUpLeg", 1}, {"mixamorig:RightLeg", 1},  {"mixamorig:Spine2", 1},
        {"mixamorig:LeftArm", 1},   {"mixamorig:LeftForeArm", 1}, {"mixamorig:RightArm", 1},
        {"mixamorig:RightForeArm", 1}, {"mixamorig:Neck", 2},   {"mixamorig:Head", 2}};
    EXPECT_EQ(zones, expected);
    // The set folds equal pairs, so a bone with two zones of the same level would still match
    // above. The plain count catches that.
    EXPECT_EQ(go->GetComponentsInChildren<NpcInjuryLevel>(true).size(), 12u);
    for (auto* b : bodies) EXPECT_TRUE(b->isKinematic());

    EXPECT_EQ(npc->shadowObj->name(), "shadow");
    EXPECT_EQ(npc->leftHand->gameObject()->name(), "mixamorig:LeftHand");
    EXPECT_EQ(npc->rightHand->gameObject()->name(), "mixamorig:RightHand");
    EXPECT_EQ(npc->head->gameObject()->name(), "mixamorig:Head");
    EXPECT_EQ(npc->headTopEnd->gameObject()->name(), "mixamorig:HeadTop_End");
    EXPECT_EQ(npc->upper->gameObject()->name(), "mixamorig:Spine2");
    EXPECT_EQ(npc->leftShoulder->gameObject()->name(), "mixamorig:LeftShoulder");
    EXPECT_EQ(npc->rightShoulder->gameObject()->name(), "mixamorig:RightShoulder");
    EXPECT_FALSE(npc->aiming);
}

TEST_F(NpcPersonTest, MissingBonesAreSkippedAndTheirPropsAndAimingDoNothing) {
    auto* go = engine::Instantiate(GlobalRes::LoadGameObject(PERSON_KEY));
    // The bone must be gone before AddComponent looks for it, so it is destroyed at once rather
    // than at the end of the frame. Everything below it goes too: arms, hands, neck and head.
    engine::Object::DestroyImmediate(go->transform()->Find(NpcPerson::UPPER_PATH)->gameObject());
    auto* npc = go->AddComponent<NpcPerson>();
    npc->Init(1, "p");
    // Of the twelve zones, seven were on or below the removed bone (Spine2, four on the arms, Neck
    // and Head), which leaves 12 - 7 = 5.
    EXPECT_EQ(go->GetComponentsInChildren<NpcInjuryLevel>().size(), 5u) << "hips and legs only";
    EXPECT_FALSE(npc->upper || npc->rightHand || npc->head);
    // Each of these calls needs a bone that is now missing. They must return quietly, since an
    // exception would fail the test here.
    npc->Hat();
    npc->BodyBomb();
    npc->CarryBriefcase(true);
    npc->ShootAtPos({0, 0, 10});
    // Variant 12 brings a sniper rifle when there is a hand to hold it; here the state must still
    // be playable without one.
    npc->PlayState(State::SHOOT, 12);
    EXPECT_FALSE(npc->aiming);
    EXPECT_FALSE(npc->aimMarker());
    // DoShoot is the exception to the quiet calls above: with no hand to fire from it throws.
    EXPECT_THROW(npc->DoShoot({0, 0, 10}, "Character/Prefabs/npc_bullet"), std::runtime_error) << "needs a right hand";
}

TEST_F(NpcPersonTest, EachStateSetsItsVariantFiresItsTriggerAndResetsTheOthers) {
    // Each row gives the state, the variant asked for, the integer parameter that must receive it
    // and the one trigger that must remain set.
    const struct {
        State state;
        int variant;
        const char* type;
        const char* trigger;
    } cases[] = {{State::IDLE, 5, "IdleType", "IdleTrigger"},   {State::WALK, 3, "WalkType", "WalkTrigger"},
                 {State::RUN, 1, "RunType", "RunTrigger"},      {State::SCARED, 2, "ScaredType", "ScaredTrigger"},
                 {State::SHOOT, 11, "ShootType", "ShootTrigger"}, {State::FALLDOWN, 9, "DeathType", "DeathTrigger"}};
    const char* triggers[] = {"IdleTrigger", "WalkTrigger", "RunTrigger", "ScaredTrigger", "ShootTrigger", "DeathTrigger"};
    for (const auto& c : cases) {
        // A new person for each row, so no parameter written by an earlier row can satisfy a later
        // check.
        NpcPerson* npc = NewPerson();
        engine::Animator& a = Anim(npc);
        // On a new animator the other five triggers would read false anyway. Setting all six first
        // is what makes the reset visible.
        for (const char* t : triggers) a.SetTrigger(t);  // stale triggers from before
        npc->PlayState(c.state, c.variant);
        EXPECT_EQ(a.GetInteger(c.type), c.variant) << c.type;
        // Read before any frame runs, because a transition uses up its trigger. The std::string
        // makes this a comparison of text, not of pointers.
        for (const char* t : triggers) EXPECT_EQ(a.GetBool(t), std::string(t) == c.trigger) << c.type << " " << t;
        EXPECT_EQ(npc->GetCurState(), c.state);
    }
}

TEST_F(NpcPersonTest, BornPlaysIdleVariantZeroWhateverItIsGiven) {
    NpcPerson* npc = NewPerson();
    // Leaves IdleType at 6, so the 0 read below must have been written by BORN and cannot be the
    // parameter's starting value.
    npc->PlayState(State::IDLE, 6);
    npc->PlayState(State::BORN, 5);
    EXPECT_EQ(Anim(npc).GetInteger("IdleType"), 0);
    EXPECT_TRUE(Anim(npc).GetBool("IdleTrigger"));
    // BORN is not kept as a state of its own: the person counts as idle from then on.
    EXPECT_EQ(npc->GetCurState(), State::IDLE);
    Frames(20);
    EXPECT_TRUE(Anim(npc).GetCurrentAnimatorStateInfo().IsName("Idle_0"));
}

TEST_F(NpcPersonTest, WalkAndRunTakeTheVariantsNaturalSpeed) {
    // The last column is the natural speed of the clip. Walk 7 and run 2 have no entry of their
    // own, so a new person stays at its starting 1.
    const struct {
        State state;
        int variant;
        float action;  // after the state, starting from 1
    } cases[] = {{State::WALK, 0, 1.7f}, {State::WALK, 1, 1.7f}, {State::WALK, 2, 0.9f}, {State::WALK, 3, 1.1f},
                 {State::WALK, 4, 0.9f}, {State::WALK, 5, 1.1f}, {State::WALK, 7, 1.0f}, {State::RUN, 0, 4.0f},
                 {State::RUN, 1, 3.0f},  {State::RUN, 2, 1.0f}};
    for (const auto& c : cases) {
        NpcPerson* npc = NewPerson();
        // Set before the state, so PlayState has to work the animator's rate out again from the
        // speed already asked for.
        npc->SetAnimatorSpeed(1.8f);
        npc->PlayState(c.state, c.variant);
        EXPECT_FLOAT_EQ(npc->actionSpeed, c.action) << static_cast<int>(c.state) << "/" << c.variant;
        // The animator's rate is the wanted speed divided by the clip's natural one: run 0 at 1.8
        // gives 1.8 / 4 = 0.45, walk 2 gives 1.8 / 0.9 = 2.
        EXPECT_FLOAT_EQ(Anim(npc).speed, 1.8f / c.action) << static_cast<int>(c.state) << "/" << c.variant;
    }
    // A variant outside the table keeps the speed of the walk before it.
    NpcPerson* npc = NewPerson();
    npc->SetAnimatorSpeed(1.8f);
    npc->PlayState(State::WALK, 2);
    EXPECT_FLOAT_EQ(Anim(npc).speed, 2.0f);
    npc->PlayState(State::WALK, 7);
    // Walk 2 left 0.9 behind, and walk 7 keeps it instead of going back to the 1 a new person has.
    EXPECT_FLOAT_EQ(npc->actionSpeed, 0.9f);
}

TEST_F(NpcPersonTest, RandomVariantsStayWithinEachStatesClips) {
    // The count is the number of variants a random pick may give, so the values run from 0 to
    // count - 1.
    const struct {
        State state;
        const char* type;
        int count;
    } cases[] = {{State::IDLE, "IdleType", 7}, {State::WALK, "WalkType", 6}, {State::RUN, "RunType", 2},
                 {State::SCARED, "ScaredType", 5}, {State::FALLDOWN, "DeathType", 15}};
    NpcPerson* npc = NewPerson();
    for (const auto& c : cases) {
        std::set<int> seen;
        // Enough draws to meet every variant: with 15 even choices, one given variant is missed
        // 300 times running with a chance of (14/15)^300, about one in a billion.
        for (int i = 0; i < 300; ++i) {
            // PlayState(FALLDOWN) marks the person dead; clearing the mark lets each round start
            // from a living one.
            npc->isDeath = false;
            npc->PlayState(c.state, -1);
            seen.insert(Anim(npc).GetInteger(c.type));
            // A random run must take the speed of the variant it picked, not just its number: 0
            // goes with 4 and 1 with 3.
            if (c.state == State::RUN) {
                EXPECT_FLOAT_EQ(npc->actionSpeed, Anim(npc).GetInteger("RunType") == 0 ? 4.0f : 3.0f);
            }
        }
        // Together with the two checks below this proves the whole range was met: five different
        // values with least 0 and greatest 4 can only be 0, 1, 2, 3 and 4.
        EXPECT_EQ(static_cast<int>(seen.size()), c.count) << c.type;
        EXPECT_EQ(*seen.begin(), 0);
        EXPECT_EQ(*seen.rbegin(), c.count - 1);
        // Every variant the NPC can pick has its clip in the controller.
        for (int v : seen) {
            // Turns the parameter's name into the clip's: "IdleType" is cut at "Type" to "Idle",
            // and variant 3 then gives "Idle_3".
            const std::string prefix = std::string(c.type).substr(0, std::string(c.type).find("Type"));
            const std::string state = (prefix == "Death" ? "Death" : prefix) + "_" + std::to_string(v);
            EXPECT_TRUE(Anim(npc).HasState(0, engine::Animator::StringToHash(state))) << state;
        }
    }
    // Shooting is not in the table above because -1 picks no random variant for it, so its
    // seventeen clips, 0 to 16, are looked up one by one.
    for (int v = 0; v <= 16; ++v)
        EXPECT_TRUE(Anim(npc).HasState(0, engine::Animator::StringToHash("Shoot_" + std::to_string(v)))) << v;
}

// The parameter tests stop at what PlayState writes. Here the controller has to act on it and
// reach the right clip, first from the start and then out of a walk that is already playing.
TEST_F(NpcPersonTest, TheAnimatorPlaysTheVariantItWasGiven) {
    NpcPerson* npc = NewPerson();
    npc->PlayState(State::WALK, 4);
    Frames(30);
    EXPECT_TRUE(Anim(npc).GetCurrentAnimatorStateInfo().IsName("Walk_4"));
    npc->PlayState(State::SHOOT, 13);
    Frames(30);
    EXPECT_TRUE(Anim(npc).GetCurrentAnimatorStateInfo().IsName("Shoot_13"));
}

TEST_F(NpcPersonTest, IdleThreeAndFourPutOnePhoneInTheirHand) {
    NpcPerson* npc = NewPerson();
    npc->PlayState(State::IDLE, 4);
    // The same idle again must find the phone already in the hand and not add a second.
    npc->PlayState(State::IDLE, 4);
    EXPECT_EQ(CountBelow<NpcPhone>(npc->leftHand.get()), 1);
    EXPECT_EQ(CountBelow<NpcPhone>(npc->rightHand.get()), 0);
    // Variant 3 uses the right hand where variant 4 used the left, so the phone already in the
    // left one does not count for it.
    npc->PlayState(State::IDLE, 3);
    EXPECT_EQ(CountBelow<NpcPhone>(npc->rightHand.get()), 1);
    npc->PlayState(State::WALK, 0);
    EXPECT_EQ(CountBelow<NpcPhone>(npc->leftHand.get()), 1) << "a phone stays in the hand";
}

TEST_F(NpcPersonTest, APersonKeepsTheFirstGunItWasGiven) {
    NpcPerson* npc = NewPerson();
    npc->PlayState(State::SHOOT, 12);
    EXPECT_EQ(GunIn(npc), NpcGunType::Sniper);
    // Variant 2 gives a handgun to someone who has no gun yet, as the table below shows, but it
    // does not replace the rifle already held.
    npc->PlayState(State::SHOOT, 2);
    EXPECT_EQ(GunIn(npc), NpcGunType::Sniper);
    // Variant 20 has no gun of its own. The animator still receives the number and the trigger,
    // and the hand stays as it was.
    npc->PlayState(State::SHOOT, 20);
    EXPECT_EQ(Anim(npc).GetInteger("ShootType"), 20);
    EXPECT_TRUE(Anim(npc).GetBool("ShootTrigger"));
    EXPECT_EQ(GunIn(npc), NpcGunType::Sniper);
    npc->PlayState(State::SHOOT, -1);
    EXPECT_FALSE(Anim(npc).GetBool("ShootTrigger")) << "-1 only resets the triggers";
    EXPECT_EQ(Anim(npc).GetInteger("ShootType"), 20);

    const struct {
        int variant;
        NpcGunType gun;
    } table[] = {{0, NpcGunType::Rifle},  {9, NpcGunType::Rifle},   {2, NpcGunType::HandGun},
                 {16, NpcGunType::HandGun}, {10, NpcGunType::Sniper}, {15, NpcGunType::Sniper}};
    for (const auto& c : table) {
        // The first gun stays for good, so each variant needs a person who has never held one.
        NpcPerson* fresh = NewPerson();
        fresh->PlayState(State::SHOOT, c.variant);
        EXPECT_EQ(GunIn(fresh), c.gun) << c.variant;
    }
    // GunOf gives an empty result outside the variants that have a gun; 17 comes right after the
    // last clip, Shoot_16.
    for (int none : {17, 20, -2}) EXPECT_FALSE(NpcPerson::GunOf(none)) << none;
}

TEST_F(NpcPersonTest, PropsGoOnceOnTheirBonesAndTheBriefcaseComesAndGoes) {
    NpcPerson* npc = NewPerson();
    // The second round asks for props that are already there, and each count below must still be
    // 1.
    for (int i = 0; i < 2; ++i) {
        npc->Hat();
        npc->Mask();
        npc->BodyBomb();
        npc->CarryBriefcase(true);
    }
    EXPECT_EQ(CountBelow<NpcHat>(npc->headTopEnd.get()), 1);
    EXPECT_EQ(CountBelow<NpcMask>(npc->headTopEnd.get()), 1);
    EXPECT_EQ(CountBelow<NpcBomb>(npc->upper.get()), 1);
    EXPECT_EQ(CountBelow<NpcBriefcase>(npc->rightHand.get()), 1);
    auto* hat = npc->headTopEnd->gameObject()->GetComponentInChildren<NpcHat>();
    EXPECT_EQ(hat->transform()->parent(), npc->headTopEnd.get());
    // The hat keeps the local position stored in its template, so it sits relative to the bone and
    // not where the template would stand in the world.
    EXPECT_EQ(hat->transform()->localPosition(), GlobalRes::LoadGameObject(NpcPerson::strHat)->transform()->localPosition())
        << "the template's own local pose";

    npc->CarryBriefcase(false);
    EXPECT_EQ(CountBelow<NpcBriefcase>(npc->rightHand.get()), 0);
    npc->CarryBriefcase(true);  // in the same frame: the old one is on its way out
    // Two briefcases hang on the hand at this moment, one of them leaving. CarryBriefcase must not
    // take the leaving one for a briefcase still carried, or the hand would be empty after the
    // frame.
    EXPECT_EQ(CountBelow<NpcBriefcase>(npc->rightHand.get()), 1);
    Frames(1);
    // The leaving briefcase is really gone after a frame, so a plain search that does not filter
    // must find just the new one.
    EXPECT_EQ(npc->rightHand->gameObject()->GetComponentsInChildren<NpcBriefcase>().size(), 1u);
}

TEST_F(NpcPersonTest, TheRagdollFallDisablesTheAnimatorReleasesTheBodiesAndHidesTheShadow) {
    NpcPerson* npc = NewPerson();
    // Starts an aim first, so that aiming being false after the fall shows that the fall ended it.
    npc->ShootAtPos({0, 5, 20});
    Frames(5);
    const float hipsBefore = npc->transform()->Find(NpcPerson::HIPS)->position().y;
    npc->PlayState(State::FALLDOWN, NpcPerson::RAGDOLL);
    EXPECT_FALSE(Anim(npc).enabled());
    for (auto* b : npc->gameObject()->GetComponentsInChildren<engine::Rigidbody>()) EXPECT_FALSE(b->isKinematic());
    EXPECT_FALSE(npc->shadowObj->activeSelf());
    EXPECT_FALSE(npc->aiming);
    EXPECT_TRUE(npc->isDeath);
    Frames(30);
    // Thirty frames are half a second, in which a free body drops about 1.2 m under normal
    // gravity. A body still held kinematic would not get near the 0.2 m asked for.
    EXPECT_LT(npc->transform()->Find(NpcPerson::HIPS)->position().y, hipsBefore - 0.2f) << "physics has the body";
}

// The colliders follow the animated bones of a walking person: a shot with the default ray
// settings finds each zone where its bone is now, named with its level and the NPC's id.
TEST_F(NpcPersonTest, ShotsWithTheDefaultRaySettingsFindEveryHitZoneOfAWalkingPerson) {
    NpcPerson* npc = NewPerson();
    // Moved away from the origin, so colliders that stayed behind where the person was made would
    // be missed by the rays.
    npc->transform()->set_position({3, 0, 8});
    npc->SetAnimatorSpeed(1.4f);
    npc->PlayState(State::WALK, 0);
    // Lets the walk pose the limbs, so the bones are no longer where the template has them.
    Frames(12);
    auto colliders = npc->gameObject()->GetComponentsInChildren<engine::Collider>();
    EXPECT_EQ(colliders.size(), 12u);
    for (auto* c : colliders) EXPECT_TRUE(c->inWorld()) << c->name();

    // Straight at each zone's collider, from the side the person walks past.
    for (const NpcPerson::HitZone& zone : NpcPerson::HitZones()) {
        engine::Transform* bone = npc->transform()->Find(zone.path);
        ASSERT_TRUE(bone) << zone.path;
        engine::Collider* collider = bone->gameObject()->GetComponent<engine::Collider>();
        ASSERT_TRUE(collider) << zone.path;
        // The target is the centre of the collider's world bounds, not the bone's own position,
        // which may lie at the edge of the shape.
        engine::Vector3 centre = collider->bounds().center;
        // The eye stands 20 units off along negative x and 0.01 off in y and z, so the ray is not
        // exactly parallel to an axis.
        engine::Vector3 eye = centre + engine::Vector3(-20, 0.01f, 0.01f);
        // Another limb may stand in front of the zone, so all hits are taken and the wanted
        // collider only has to be among them.
        auto hits = engine::Physics::RaycastAll(engine::Ray(eye, (centre - eye).normalized()));
        auto it = std::find_if(hits.begin(), hits.end(), [&](const engine::RaycastHit& h) { return h.collider() == collider; });
        ASSERT_NE(it, hits.end()) << zone.path;
        auto* hit = it->collider()->GetComponent<NpcInjuryLevel>();
        ASSERT_TRUE(hit) << zone.path;
        EXPECT_EQ(hit->Level, zone.level) << zone.path;
        // The zone must name the person it belongs to, whose id is 7 here.
        EXPECT_EQ(hit->NpcId, 7) << zone.path;
    }
}

TEST_F(NpcPersonTest, AReleasedRagdollFallsInOnePieceAndIsHeldWhereItLiesOnTheGround) {
    auto* ground = engine::GameObject::Create("Ground")->AddComponent<engine::BoxCollider>();
    // The box is 1 high and centred at -0.5, which puts its top at y = 0. The heights checked
    // below are therefore heights above the ground.
    ground->transform()->set_position({0, -0.5f, 0});
    ground->set_size({40, 1, 40});
    NpcPerson* npc = NewPerson();
    npc->SetAnimatorSpeed(1.4f);
    npc->PlayState(State::WALK, 0);
    Frames(35);  // released mid-stride, in the pose the walk has then
    npc->PlayState(State::FALLDOWN, NpcPerson::RAGDOLL);
    // One frame passes between the release and the look at the bodies, so what is checked is their
    // state in a running world.
    Frames(1);
    engine::GameObject* go = npc->gameObject();
    auto bodies = go->GetComponentsInChildren<engine::Rigidbody>();
    ASSERT_EQ(bodies.size(), 11u);
    for (auto* b : bodies) {
        EXPECT_TRUE(b->enabled()) << b->name();
        EXPECT_TRUE(b->inWorld()) << b->name();
    }
    for (auto* j : go->GetComponentsInChildren<engine::CharacterJoint>()) EXPECT_TRUE(j->connected()) << j->name();
    // There are twelve colliders but eleven bodies, so a collider may depend on a body further up.
    // One without any would stay behind when the ragdoll falls.
    for (auto* c : go->GetComponentsInChildren<engine::Collider>())
        EXPECT_NE(c->attachedRigidbody(), nullptr) << c->name() << " moves with its body";

    Frames(30);  // half a second: still falling, in physics' hands
    for (auto* b : bodies) EXPECT_FALSE(b->isKinematic()) << b->name();

    // Once it lies still (at the latest ten seconds after the fall) it is held where it lies:
    // kinematic again, so nothing is left simulated, and it stays exactly as it fell.
    Frames(600);
    // By now 631 frames, over ten seconds, have passed since the fall, so even a body that never
    // came to rest must be held.
    std::vector<engine::Vector3> held;
    for (auto* b : bodies) {
        EXPECT_TRUE(b->isKinematic()) << b->name() << " held";
        held.push_back(b->transform()->position());
    }
    Frames(60);
    for (size_t i = 0; i < bodies.size(); ++i) {
        engine::Vector3 p = bodies[i]->transform()->position();
        EXPECT_LT(p.y, 0.7f) << bodies[i]->name() << " fell";
        EXPECT_GT(p.y, 0.0f) << bodies[i]->name() << " above the ground";
        // Exact equality is meant: a body still simulated would creep a little during the extra
        // second, a held one does not move at all.
        EXPECT_EQ(p, held[i]) << bodies[i]->name() << " lies where it was held";
    }
    // The distance from head to hips shows whether the chain of joints held; with a broken one the
    // parts would come to rest independently of each other.
    engine::Vector3 hips = npc->transform()->Find(NpcPerson::HIPS)->position();
    EXPECT_LT(engine::Vector3::Distance(npc->head->position(), hips), 1.0f) << "the joints hold the body together";
    EXPECT_TRUE(errorsFree());
}

TEST_F(NpcPersonTest, AnAnimatedFallKeepsTheAnimatorAndHidesTheShadow) {
    NpcPerson* npc = NewPerson();
    // Variant 3 is an animated clip, where RAGDOLL hands the body to physics. The animator
    // therefore has to keep running and the bodies have to keep following the bones.
    npc->PlayState(State::FALLDOWN, 3);
    EXPECT_TRUE(Anim(npc).enabled());
    EXPECT_EQ(Anim(npc).GetInteger("DeathType"), 3);
    for (auto* b : npc->gameObject()->GetComponentsInChildren<engine::Rigidbody>()) EXPECT_TRUE(b->isKinematic());
    EXPECT_FALSE(npc->shadowObj->activeSelf());
}

TEST_F(NpcPersonTest, ABodyBombExplodesOnTheSpineAndThePersonFalls) {
    NpcPerson* npc = NewPerson();
    npc->BodyBomb();
    auto* bomb = npc->upper->gameObject()->GetComponentInChildren<NpcBomb>();
    ASSERT_TRUE(bomb);
    // Taken before the explosion, because the effect is looked for under the bomb's parent and the
    // bomb itself is about to go.
    engine::Transform* holder = bomb->transform()->parent();
    npc->PlayState(State::BOMB, 6);
    EXPECT_EQ(Pulses(), 1);
    EXPECT_TRUE(bomb->gameObject()->IsDestroyRequested());
    // Instantiate adds "(Clone)" to the name of the template it copies, so that is the name to
    // search for.
    engine::Transform* fx = holder->Find("FX_boomb(Clone)");
    ASSERT_TRUE(fx);
    // With no offset and no rotation of its own, the effect sits exactly on the holder.
    EXPECT_EQ(fx->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(fx->localEulerAngles(), engine::Vector3::zero());
    // The variant given to BOMB is passed on as the fall's variant.
    EXPECT_EQ(Anim(npc).GetInteger("DeathType"), 6);
    EXPECT_TRUE(Anim(npc).GetBool("DeathTrigger"));
    EXPECT_FALSE(npc->isDeath) << "only PlayState(FALLDOWN) marks it dead";

    NpcPerson* plain = NewPerson();  // no bomb: the pulse and the fall only
    plain->PlayState(State::BOMB, 1);
    // The count runs on from the first person, so 2 means one more pulse.
    EXPECT_EQ(Pulses(), 2);
    EXPECT_FALSE(plain->upper->Find("FX_boomb(Clone)"));
}

TEST_F(NpcPersonTest, HeadTexturePathsAreCutAfterTheLastUnderscore) {
    // What follows the last underscore is replaced with "Head.png": "man_02_Body.png" keeps
    // "man_02_". Without an underscore nothing is kept, not even the folders, and an underscore in
    // a folder name counts like one in the file name.
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/FPS/Res/Tex/man_02_Body.png", "Assets/FPS/Res/Tex/man_02_Head.png"},
        {"Assets/FPS/Res/Tex/body.png", "Head.png"},
        {"Assets/FPS/Res/Tex_a/body.png", "Assets/FPS/Res/Tex_Head.png"},
        {"x_", "x_Head.png"}};
    for (const auto& [body, head] : cases) EXPECT_EQ(NpcPerson::HeadTexturePath(body), head) << body;
}

TEST_F(NpcPersonTest, SetTextureGivesBodyAndHeadTheirOwnCopies) {
    NpcPerson* a = NewPerson(1);
    NpcPerson* b = NewPerson(2);
    auto bodyOf = [](NpcPerson* p) { return p->transform()->Find("Body")->GetComponent<engine::SkinnedMeshRenderer>(); };
    auto headOf = [](NpcPerson* p) { return p->transform()->Find("Head")->GetComponent<engine::SkinnedMeshRenderer>(); };
    // Taken from the second person before any texture is set; it stands for the material both
    // started with.
    engine::Material* shared = bodyOf(b)->sharedMaterial();
    const std::string body = "Assets/FPS/Res/Targets/SAMcharacter/Textures/npc_03_Body.png";
    a->SetTexture(body);
    engine::Texture2D* source = GlobalRes::LoadTexture2D(body);
    engine::Texture2D* headSource = GlobalRes::LoadTexture2D("Assets/FPS/Res/Targets/SAMcharacter/Textures/npc_03_Head.png");
    engine::Texture2D* bodyCopy = bodyOf(a)->sharedMaterial()->mainTexture();
    engine::Texture2D* headCopy = headOf(a)->sharedMaterial()->mainTexture();
    ASSERT_TRUE(bodyCopy && headCopy && source && headSource);
    EXPECT_NE(bodyCopy, source) << "a private copy";
    // The pointers differ while the pixels agree, which together make it a copy of the right
    // picture.
    EXPECT_EQ(bodyCopy->GetPixels32(), source->GetPixels32());
    EXPECT_EQ(headCopy->GetPixels32(), headSource->GetPixels32());
    EXPECT_NE(bodyOf(a)->sharedMaterial(), shared) << "the renderer's own material";
    EXPECT_EQ(bodyOf(b)->sharedMaterial(), shared) << "other NPCs keep theirs";

    // A Ref turns false once its object is destroyed, so it can be asked about a texture that a
    // raw pointer could no longer be used for.
    engine::Ref<engine::Texture2D> oldCopy(bodyCopy);
    a->SetTexture("Assets/FPS/Res/Targets/SAMcharacter/Textures/npc_04_Body.png");
    EXPECT_FALSE(oldCopy) << "the copy it replaces is gone";

    engine::Texture2D* before = bodyOf(a)->sharedMaterial()->mainTexture();
    EXPECT_THROW(a->SetTexture("Assets/FPS/Res/Targets/SAMcharacter/Textures/missing_Body.png"), std::runtime_error);
    EXPECT_EQ(bodyOf(a)->sharedMaterial()->mainTexture(), before) << "a failed call changes nothing";

    engine::Ref<engine::Texture2D> last(before);
    // Destroyed at once, so the textures' end can be checked without running a frame.
    engine::Object::DestroyImmediate(a->gameObject());
    EXPECT_FALSE(last) << "the copies end with the NPC";
    b->SetTexture(body);  // and one NPC keeps its copies until the engine ends
}

TEST_F(NpcPersonTest, SetTextureWithoutABodyFails) {
    auto* go = engine::Instantiate(GlobalRes::LoadGameObject(PERSON_KEY));
    // Removed before the component is added, so the person never has a body renderer to find. The
    // path used below has the usual form, which leaves the missing renderer as the reason for the
    // throw.
    engine::Object::DestroyImmediate(go->transform()->Find("Body")->gameObject());
    auto* npc = go->AddComponent<NpcPerson>();
    npc->Init(1, "p");
    EXPECT_THROW(npc->SetTexture("Assets/FPS/Res/Targets/SAMcharacter/Textures/npc_01_Body.png"), std::runtime_error);
}

}  // namespace
}  // namespace npc_test
