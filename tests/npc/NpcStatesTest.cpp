// The state machine every NPC shares: what Init leaves, FALLDOWN marking the NPC dead, BOMB's
// haptic pulse only while alive, ESCAPE without a player, a second Init, and the movement speed
// that waits for the next locomotion state.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "NpcFixture.h"
#include "npc/NpcMarkers.h"

namespace npc_test {
namespace {

using FPS::Scripts::Npc::NpcInjuryLevel;

class NpcStates : public NpcTest {
protected:
    // One of each kind, by name, for the table tests.
    NpcBase* Make(const std::string& kind) {
        // A name other than these two falls through to an explosive, so a misspelt kind does not
        // fail here.
        if (kind == "person") return NewPerson();
        if (kind == "car") return NewCar();
        return NewExplosive();
    }
};

TEST_F(NpcStates, InitLeavesAPersonIdleAndVehiclesAndExplosivesBorn) {
    // Init plays BORN on every kind. A person's player for it moves on to IDLE, while the other
    // two stay in BORN.
    const struct {
        const char* kind;
        State after;
    } cases[] = {{"person", State::IDLE}, {"car", State::BORN}, {"explosive", State::BORN}};
    for (const auto& c : cases) {
        NpcBase* npc = Make(c.kind);
        EXPECT_EQ(npc->GetCurState(), c.after) << c.kind;
        EXPECT_FALSE(npc->isDeath) << c.kind;
        EXPECT_EQ(npc->stateDict.size(), 8u) << c.kind << ": every state but ESCAPE has a player";
        EXPECT_EQ(npc->stateDict.count(State::ESCAPE), 0u);
    }
    // Making the three NPCs must not give a haptic pulse; the bomb test counts pulses from that
    // base.
    EXPECT_EQ(Pulses(), 0);
}

TEST_F(NpcStates, InitStoresTheIdentityResetsTheCountersAndNumbersTheHitZones) {
    // The component is added by hand, not through NewPerson, so that the fields can be given stale
    // values before Init runs and the resets below mean something.
    auto* npc = Spawn(PERSON_KEY)->AddComponent<NpcPerson>();
    npc->CurrentWaypointIndex = 4;
    npc->TotalWayPointIndex = 9;
    npc->isDeath = true;
    npc->Init(42, "Targets/SAMcharacter/npc_person");
    EXPECT_EQ(npc->Id, 42);
    EXPECT_EQ(npc->Path, "Targets/SAMcharacter/npc_person");
    EXPECT_EQ(npc->CurrentWaypointIndex, 0);
    EXPECT_EQ(npc->TotalWayPointIndex, 0);
    EXPECT_FALSE(npc->isDeath);
    EXPECT_EQ(npc->animator.get(), npc->GetComponent<engine::Animator>());
    auto zones = npc->gameObject()->GetComponentsInChildren<NpcInjuryLevel>();
    ASSERT_EQ(zones.size(), 12u);
    // Each of the 12 hit zones carries the NPC's id, so a hit on a zone can be led back to its
    // owner.
    for (auto* z : zones) EXPECT_EQ(z->NpcId, 42);
}

TEST_F(NpcStates, FallingDownMarksTheNpcDeadAndLaterStatesAreOnlyStored) {
    for (const char* kind : {"person", "car", "explosive"}) {
        NpcBase* npc = Make(kind);
        npc->PlayState(State::FALLDOWN, 0);
        EXPECT_TRUE(npc->isDeath) << kind;
        EXPECT_EQ(npc->GetCurState(), State::FALLDOWN) << kind;
        // PlayState stores the state before the player is run, and a dead NPC still takes the new
        // value. The death mark is separate from the state, and Init is what clears it.
        npc->PlayState(State::IDLE, 0);
        EXPECT_TRUE(npc->isDeath) << kind << ": stays dead";
        EXPECT_EQ(npc->GetCurState(), State::IDLE) << kind << ": stored by PlayState";
        npc->PlayState(State::RUN, 0);
        EXPECT_EQ(npc->GetCurState(), State::RUN) << kind;
    }
}

TEST_F(NpcStates, BombPulsesOnceWhileAliveAndNeverOnceDead) {
    for (const char* kind : {"person", "car", "explosive"}) {
        NpcBase* alive = Make(kind);
        // The pulse count keeps growing through the loop, so each kind is measured against its own
        // starting value.
        int before = Pulses();
        alive->PlayState(State::BOMB, 0);
        EXPECT_EQ(Pulses(), before + 1) << kind;
        // A person's bomb ends in its fall-down player, which (alive) sets FALLDOWN; it does not
        // mark the person dead, only PlayState(FALLDOWN) does.
        EXPECT_EQ(alive->GetCurState(), std::string(kind) == "person" ? State::FALLDOWN : State::BOMB) << kind;
        EXPECT_FALSE(alive->isDeath) << kind;

        NpcBase* dead = Make(kind);
        dead->PlayState(State::FALLDOWN, 1);
        // Read again after the fall, so that only a pulse from the bomb itself could change it.
        before = Pulses();
        // A dead person stays in BOMB, unlike the living one above, because its fall-down player
        // no longer moves the state on.
        dead->PlayState(State::BOMB, 0);
        EXPECT_EQ(Pulses(), before) << kind << ": a dead NPC gives no pulse";
        EXPECT_EQ(dead->GetCurState(), State::BOMB) << kind << ": stored by PlayState";
    }
}

TEST_F(NpcStates, EscapeIsStoredAndThenFailsWithAMissingKey) {
    NpcBase* npc = NewCar();
    // Written as try and catch because the message is checked too: it has to name the missing
    // state.
    try {
        npc->PlayState(State::ESCAPE, 0);
        FAIL() << "ESCAPE has no player";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("ESCAPE"), std::string::npos) << e.what();
    }
    // The state is stored before its player is looked up, so the failed call has still changed it.
    EXPECT_EQ(npc->GetCurState(), State::ESCAPE);
}

TEST_F(NpcStates, BeforeInitNoStateHasAPlayer) {
    auto* npc = Spawn(CAR_KEY)->AddComponent<NpcCars>();
    // Init fills the table of players, so until it has run even IDLE finds nothing and throws.
    EXPECT_THROW(npc->PlayState(State::IDLE, 0), std::out_of_range);
    EXPECT_EQ(npc->GetCurState(), State::IDLE);
}

TEST_F(NpcStates, ASecondInitRebuildsTheTableAndPlaysBornAgain) {
    NpcPerson* npc = NewPerson(3);
    // The person is put in RUN first, so that IDLE after the second Init can only come from BORN
    // being played again.
    npc->PlayState(State::RUN, 0);
    npc->Init(4, "Targets/SAMcharacter/npc_person");
    EXPECT_EQ(npc->Id, 4);
    EXPECT_EQ(npc->stateDict.size(), 8u);
    EXPECT_EQ(npc->GetCurState(), State::IDLE);
    npc->PlayState(State::WALK, 1);
    EXPECT_EQ(npc->GetCurState(), State::WALK);
}

TEST_F(NpcStates, TheMovementSpeedWaitsForTheNextLocomotionState) {
    NpcPerson* npc = NewPerson();
    engine::Animator* a = npc->animator.get();
    ASSERT_TRUE(a);
    // A known starting value, so that the check after SetAnimatorSpeed can tell a stored speed
    // from an applied one.
    a->speed = 1;
    npc->SetAnimatorSpeed(2);
    EXPECT_FLOAT_EQ(npc->moveSpeed, 2);
    EXPECT_FLOAT_EQ(a->speed, 1) << "not changed at once";
    npc->PlayState(State::WALK, 0);  // natural speed 1.7
    EXPECT_FLOAT_EQ(npc->actionSpeed, 1.7f);
    // The animator gets the wanted speed divided by the action's natural speed, here 2 / 1.7, or
    // about 1.18. The division needs the natural speed of a locomotion state, which is why the
    // request waits for one.
    EXPECT_FLOAT_EQ(a->speed, 2 / 1.7f);
    npc->ResetAnimatorSpeed();
    EXPECT_FLOAT_EQ(a->speed, 1);
}

TEST_F(NpcStates, WithoutAnAnimatorResettingTheSpeedDoesNothingAndAPersonsPlayersFail) {
    auto* go = engine::GameObject::Create("Bare");
    auto* npc = go->AddComponent<NpcPerson>();
    EXPECT_THROW(npc->Init(1, "bare"), std::runtime_error) << "Born drives the animator";
    // Init threw halfway, yet the component is still there without an animator, and the reset must
    // accept that.
    npc->ResetAnimatorSpeed();
    auto* car = engine::GameObject::Create("BareCar")->AddComponent<NpcCars>();
    car->Init(2, "bare");  // a vehicle without animators still plays its states
    car->PlayState(State::RUN, 0);
    EXPECT_EQ(car->GetCurState(), State::RUN);
    car->ResetAnimatorSpeed();
}

}  // namespace
}  // namespace npc_test
