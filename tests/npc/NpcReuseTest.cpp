// A pooled NPC brought back with ResetForReuse and Init behaves exactly like a new one: no
// second set of hit zones or engine sound, its animator and shadow back, bodies kinematic in the
// pose they were made in, no props, textures, timers, tweens, shots or aim of its previous life.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "NpcFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "npc/NpcGun.h"
#include "npc/NpcMarkers.h"
#include "util/TimerHelper.h"

namespace npc_test {
namespace {

using namespace FPS::Scripts::Npc;

// Everything observable about an NPC object, as text, so two NPCs compare in one line and a
// difference shows where it is.
std::string Snapshot(NpcBase* npc) {
    std::ostringstream out;
    // The id is part of the text, so two NPCs only compare equal when both were given the same
    // one.
    out << "state " << static_cast<int>(npc->GetCurState()) << " dead " << npc->isDeath << " id " << npc->Id << " action "
        << npc->actionSpeed << " move " << npc->moveSpeed << " resp " << npc->respTimerId << " pending "
        << npc->PendingReactionCount() << " table " << npc->stateDict.size() << " wp " << npc->CurrentWaypointIndex << "/"
        << npc->TotalWayPointIndex << " tweening " << engine::Tweens::IsTweening(npc->transform()) << "\n";
    engine::GameObject* go = npc->gameObject();
    // A std::function rather than auto, because the lambda has to call itself for the children.
    std::function<void(engine::Transform*, const std::string&)> walk = [&](engine::Transform* t, const std::string& path) {
        out << path << " active " << t->gameObject()->activeSelf() << " pos " << engine::ToString(t->localPosition())
            << " rot " << engine::ToString(t->localEulerAngles()) << "\n";
        for (auto& c : t->gameObject()->components()) {
            // A removed component can still be in the list; a new NPC has none, so listing it
            // would show a difference that does not matter.
            if (c->IsDead()) continue;
            // Components are written in the order the object holds them, so a different order
            // counts as a difference too.
            out << "  " << engine::TypeNameOf(c.get());
            if (auto* z = dynamic_cast<NpcInjuryLevel*>(c.get())) out << " level " << z->Level << " npc " << z->NpcId;
            if (auto* b = dynamic_cast<engine::Rigidbody*>(c.get()))
                out << " kinematic " << b->isKinematic() << " enabled " << b->enabled() << " in world " << b->inWorld();
            if (auto* col = dynamic_cast<engine::Collider*>(c.get()))
                out << " in world " << col->inWorld() << " with a body " << (col->attachedRigidbody() != nullptr);
            if (auto* r = dynamic_cast<engine::Renderer*>(c.get()))
                for (auto* m : r->sharedMaterials()) out << " material " << (m ? m->name() : "-");
            if (auto* a = dynamic_cast<engine::Animator*>(c.get())) {
                out << " enabled " << a->enabled() << " speed " << a->speed << " playing "
                    << a->GetCurrentAnimatorStateInfo().name;
                // Each parameter is read both as an integer and as a bool whatever its type, which
                // also shows triggers still waiting.
                for (const auto& p : a->parameters())
                    out << " " << p.name << "=" << a->GetInteger(p.nameHash) << "/" << a->GetBool(p.nameHash);
            }
            if (auto* s = dynamic_cast<engine::AudioSource*>(c.get())) out << " playing " << s->isPlaying();
            out << "\n";
        }
        for (int i = 0; i < t->childCount(); ++i) {
            engine::Transform* child = t->GetChild(i);
            // Children about to be destroyed are left out, so a reset NPC can be compared in the
            // frame in which its props were removed.
            if (!child->gameObject()->IsDestroyRequested()) walk(child, path + "/" + child->gameObject()->name());
        }
    };
    walk(go->transform(), go->name());
    if (auto* person = dynamic_cast<NpcPerson*>(npc)) {
        out << "aiming " << person->aiming << " aim " << (person->aimTransform ? "set" : "none") << " bullets "
            << person->LiveBullets().size() << " marker active "
            << (person->aimMarker() ? person->aimMarker()->activeSelf() : false) << "\n";
    }
    return out.str();
}

class NpcReuse : public NpcTest {
protected:
    // A full life: props, texture, aim, a pending shot and reaction, a path tween, a ragdoll fall.
    NpcPerson* LivedPerson() {
        NpcPerson* npc = NewPerson(1);
        npc->SetTexture("Assets/FPS/Res/Targets/SAMcharacter/Textures/npc_02_Body.png");
        npc->Hat();
        npc->Mask();
        npc->BodyBomb();
        npc->CarryBriefcase(true);
        npc->PlayState(State::IDLE, 4);
        npc->PlayState(State::IDLE, 3);
        npc->PlayState(State::SHOOT, 12);
        // The aim is set after the gun is in the hand and before the shot, so aim target, marker
        // and bullet all exist when this life ends.
        npc->ShootAtPos({5, 2, 30});
        npc->DoShoot({5, 2, 30}, "Character/Prefabs/npc_bullet");
        // Five seconds outlast the 50 frames of this life, so the reaction is still waiting when
        // the person is parked.
        npc->ExceptRespTimer(5, std::function<void()>([this] { ++staleReactions; }));
        // Loops without end, so the reset has a running tween to stop.
        engine::Tweens::Path(npc->transform(), {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 20)->SetLoops(-1);
        npc->CurrentWaypointIndex = 2;
        npc->SetAnimatorSpeed(3);
        npc->PlayState(State::WALK, 1);
        // The walk moves the bones away from the pose they were made in, which the reset has to
        // bring back.
        Frames(10);
        npc->PlayState(State::BOMB, 2);
        // Played after the bomb's own animated fall, so physics takes over a body that was already
        // falling.
        npc->PlayState(State::FALLDOWN, NpcPerson::RAGDOLL);
        Frames(40);
        return npc;
    }
    static void Park(NpcBase* npc) { npc->gameObject()->SetActive(false); }
    // The order matters: ResetForReuse refuses an inactive object, and Init gives the new id and
    // path to an NPC already cleared of its old life.
    static void Reuse(NpcBase* npc, int id, const std::string& path) {
        npc->gameObject()->SetActive(true);
        npc->ResetForReuse();
        npc->Init(id, path);
    }
    // The NPC system names and places every NPC it makes, new or reused.
    static void Place(NpcBase* a, NpcBase* b) {
        // Name and root transform are part of the snapshot, so both NPCs get the same ones;
        // otherwise they would differ just by where they were made.
        for (NpcBase* npc : {a, b}) {
            npc->gameObject()->set_name("npc");
            npc->transform()->set_position({3, 0, 4});
            npc->transform()->set_eulerAngles({0, 90, 0});
            npc->transform()->set_localScale({1, 1, 1});
        }
    }
    int staleReactions = 0;
};

TEST_F(NpcReuse, AReusedPersonIsExactlyANewOne) {
    NpcPerson* reused = LivedPerson();
    Park(reused);
    Frames(2);
    // The id must be the one the new person below gets, since the hit zones carry it as well.
    Reuse(reused, 2, "Targets/SAMcharacter/npc_person");
    NpcPerson* fresh = NewPerson(2);
    Place(reused, fresh);
    EXPECT_EQ(Snapshot(reused), Snapshot(fresh));
    EXPECT_EQ(reused->gameObject()->GetComponentsInChildren<NpcInjuryLevel>().size(), 12u) << "one set of hit zones";
    EXPECT_TRUE(Framework::Utilities::TimerHelper::Instance()->handlers().empty()) << "no timer of its previous life";

    // Both then live the same life, from the same random state.
    for (NpcPerson* npc : {reused, fresh}) {
        // Seeded again for each of the two, so the -1 variants below draw the same numbers for
        // both.
        engine::Random::InitState(99);
        npc->Hat();
        npc->PlayState(State::IDLE, -1);
        npc->PlayState(State::WALK, -1);
        npc->PlayState(State::SHOOT, 5);
        npc->ShootAtPos({0, 3, 12});
        // Due after 0.1 s, well within the frames that follow, so the comparison also covers a
        // reaction that fired and changed the state.
        npc->ExceptRespTimer(0.1f, std::function<void()>([npc] { npc->PlayState(State::RUN, 1); }));
    }
    Frames(30);
    EXPECT_EQ(Snapshot(reused), Snapshot(fresh));
    // The old reaction would not come due in so few frames; the empty timer list checked above is
    // what shows it was cancelled.
    EXPECT_EQ(staleReactions, 0);
    EXPECT_TRUE(errorsFree());
}

TEST_F(NpcReuse, AReusedVehicleIsExactlyANewOneWithOneEngineSound) {
    NpcCars* reused = NewCar(1);
    reused->SetAnimatorSpeed(2);
    reused->PlayState(State::RUN, 0);
    Frames(20);
    reused->PlayState(State::BOMB, 0);
    // Scheduled after the explosion, so it is still waiting when the car is parked and only the
    // reset can end it.
    reused->ExceptRespTimer(3, std::function<void()>([this] { ++staleReactions; }));
    Park(reused);
    Reuse(reused, 4, "Targets/npc_car");
    NpcCars* fresh = NewCar(4);
    Place(reused, fresh);
    EXPECT_EQ(Snapshot(reused), Snapshot(fresh));
    // Counted apart from the snapshots, which would agree even if both cars had two sounds.
    EXPECT_EQ(reused->gameObject()->GetComponents<engine::AudioSource>().size(), 1u);
    for (NpcCars* car : {reused, fresh}) car->PlayState(State::WALK, 0);
    Frames(30);
    EXPECT_EQ(Snapshot(reused), Snapshot(fresh));
    // 200 steps of 0.05 s are 10 s, well past the 3 s after which the old reaction would fire.
    Frames(200, 0.05f);
    EXPECT_EQ(staleReactions, 0);
}

TEST_F(NpcReuse, AParkedNpcMustBeActivatedBeforeItIsReset) {
    NpcPerson* npc = NewPerson(1);
    // The hat is the witness: it must survive the refused reset and be gone after the accepted
    // one.
    npc->Hat();
    Park(npc);
    EXPECT_THROW(npc->ResetForReuse(), std::logic_error);
    npc->gameObject()->SetActive(true);
    EXPECT_EQ(npc->headTopEnd->gameObject()->GetComponentsInChildren<NpcHat>().size(), 1u) << "refused, unchanged";
    npc->ResetForReuse();
    // Searched without running a frame and without a filter, so the reset has to remove props at
    // once and not at the end of the frame.
    EXPECT_TRUE(npc->headTopEnd->gameObject()->GetComponentsInChildren<NpcHat>().empty());
}

TEST_F(NpcReuse, AnNpcThatTargetedAReusedOneLetsItGo) {
    NpcPerson* shooter = NewPerson(1);
    NpcPerson* target = NewPerson(2);
    // The aim follows the target's transform, and that object stays the same through parking and
    // reuse.
    shooter->ShootAtNpc(target->transform());
    Park(target);
    Frames(1);
    EXPECT_FALSE(shooter->aiming) << "a parked target ends the aim";
    // The same transform is active again under a new id. The shooter must not take up its old aim
    // at what is now another person.
    Reuse(target, 3, "Targets/SAMcharacter/npc_person");
    Frames(1);
    EXPECT_FALSE(shooter->aiming);
}

}  // namespace
}  // namespace npc_test
