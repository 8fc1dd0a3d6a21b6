// Vehicles and explosives: the controllers' "Stop" and "Run" on every animator, the engine sound
// the creation adds (once per object), the burning wreck, and the explosive prop.
#include <gtest/gtest.h>

#include "NpcFixture.h"
#include "engine/audio/AudioSource.h"

namespace npc_test {
namespace {

// Puts vehicles and an explosive through PlayState and checks what each state leaves on the
// animators, the engine sound, the scene tree and the log. NewCar spawns the template, adds the
// behaviour and calls Init, so a car starts in BORN with Stop set on its animators. Triggers and
// sound can be read right after PlayState, while the animators' current state changes only once
// Frames has run. Heavy pulses are counted from log lines, so Pulses() adds up over a whole test.
class NpcCarsTest : public NpcTest {
protected:
    static engine::AudioSource* Sound(NpcCars* car) { return car->GetComponent<engine::AudioSource>(); }
};

TEST_F(NpcCarsTest, CreationCollectsTheAnimatorsAndAddsOneSilentEngineSound) {
    // Spawn is used instead of NewCar so that the bare object can be checked first, and so that
    // the animators and the sound are seen to come from AddComponent, before Init is called.
    auto* go = Spawn(CAR_KEY);
    ASSERT_FALSE(go->GetComponent<engine::AudioSource>()) << "the template has no audio source";
    NpcCars* car = go->AddComponent<NpcCars>();
    EXPECT_EQ(car->_animators.size(), 2u) << "the wheels' on the root and the springs' on Body";
    engine::AudioSource* sound = Sound(car);
    ASSERT_TRUE(sound);
    EXPECT_EQ(car->_audioSource.get(), sound);
    ASSERT_TRUE(sound->clip());
    EXPECT_EQ(sound->clip()->name(), "carmove");
    EXPECT_TRUE(sound->loop);
    EXPECT_FLOAT_EQ(sound->volume(), 0.2f);
    EXPECT_FLOAT_EQ(sound->spatialBlend(), 1.0f);
    EXPECT_EQ(sound->rolloffMode, engine::AudioRolloffMode::Linear);
    car->Init(3, "Targets/npc_car");
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(car->GetCurState(), State::BORN);

    // A second vehicle behaviour on the same object (a pool that adds a fresh one) finds the
    // sound already there: never two engine sounds.
    engine::Object::DestroyImmediate(car);
    go->AddComponent<NpcCars>()->Init(3, "Targets/npc_car");
    EXPECT_EQ(go->GetComponents<engine::AudioSource>().size(), 1u);
}

TEST_F(NpcCarsTest, RunFiresRunOnEveryControllerAtTheMoveSpeedAndStartsTheEngine) {
    NpcCars* car = NewCar();
    car->SetAnimatorSpeed(0.5f);
    car->PlayState(State::RUN, 0);
    for (const auto& a : car->_animators) {
        EXPECT_FLOAT_EQ(a->speed, 0.5f);
        EXPECT_TRUE(a->GetBool("Run"));
        // NewCar left Stop set and no frame has run since, so Stop reads false here only because
        // playing RUN clears it.
        EXPECT_FALSE(a->GetBool("Stop"));
    }
    EXPECT_TRUE(Sound(car)->isPlaying());
    // The speed of 0.5 goes entirely into the animators' playback; a vehicle's actionSpeed stays
    // at 1. A walking person splits it instead, as NpcLuaTest shows.
    EXPECT_FLOAT_EQ(car->actionSpeed, 1.0f);
    // At speed 0.5 the fade lasts 0.3 / 0.5 = 0.6 s, and the state's name is checked only after
    // that.
    Frames(90);  // past the 0.3 s cross-fade at half speed
    for (const auto& a : car->_animators) EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Run"));

    // The new speed reaches the animators with the next PlayState. IDLE uses the controllers'
    // Stop, and at speed 2 a 0.3 s fade needs only 0.15 s.
    car->SetAnimatorSpeed(2);
    car->PlayState(State::IDLE, 0);
    for (const auto& a : car->_animators) {
        EXPECT_FLOAT_EQ(a->speed, 2.0f);
        EXPECT_TRUE(a->GetBool("Stop"));
        EXPECT_FALSE(a->GetBool("Run"));
    }
    EXPECT_FALSE(Sound(car)->isPlaying());
    Frames(30);
    for (const auto& a : car->_animators) EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Stop"));
}

TEST_F(NpcCarsTest, AWalkReadsAsRunAndRestartsTheEngineSound) {
    NpcCars* car = NewCar();
    car->PlayState(State::RUN, 0);
    // A few frames move the playback off zero but keep it inside the clip. Without that, the zero
    // expected after WALK would not show a restart.
    Frames(3);
    ASSERT_GT(Sound(car)->time(), 0.0f);
    ASSERT_LT(Sound(car)->time(), Sound(car)->clip()->length());
    car->PlayState(State::WALK, 0);
    EXPECT_EQ(car->GetCurState(), State::RUN);
    EXPECT_TRUE(Sound(car)->isPlaying());
    EXPECT_FLOAT_EQ(Sound(car)->time(), 0.0f) << "from the start";
}

TEST_F(NpcCarsTest, ABombLeavesFireAndSmokeAtTheVehicleAlsoWhenDeadButPulsesOnlyWhileAlive) {
    for (bool dead : {false, true}) {
        auto* street = engine::GameObject::Create("Street");
        // With the parent at x = 100 and the vehicle at world x = 105, local and world positions
        // differ, so an effect placed by the wrong one fails the comparison below.
        street->transform()->set_position({100, 0, 0});
        NpcCars* car = NewCar();
        car->transform()->SetParent(street->transform(), false);
        car->transform()->set_position({105, 0, 20});
        car->PlayState(State::RUN, 0);
        if (dead) car->PlayState(State::FALLDOWN, 0);
        // Both passes write to the same log, so the count is taken just before BOMB and only the
        // difference is compared.
        const int before = Pulses();
        car->PlayState(State::BOMB, 0);
        EXPECT_EQ(Pulses(), before + (dead ? 0 : 1));
        EXPECT_EQ(car->GetCurState(), State::BOMB);
        EXPECT_FALSE(Sound(car)->isPlaying());
        for (const char* fx : {"FX_boomb(Clone)", "FX_FireSmoke(Clone)"}) {
            // The effects are looked up on the street, not on the vehicle, so they must be its
            // siblings.
            engine::Transform* t = street->transform()->Find(fx);
            ASSERT_TRUE(t) << fx << " under the vehicle's parent";
            EXPECT_EQ(t->position(), car->transform()->position()) << fx;
        }
        EXPECT_EQ(car->transform()->position(), Vector3(105, 0, 20)) << "the vehicle stays where it is";
    }
}

TEST_F(NpcCarsTest, BornStopsEveryControllerAndIsSilent) {
    NpcCars* car = NewCar();
    for (const auto& a : car->_animators) EXPECT_TRUE(a->GetBool("Stop"));
    car->PlayState(State::RUN, 0);
    // No frame runs between RUN and BORN, so BORN has to replace a Run that is still pending.
    car->PlayState(State::BORN, 0);
    EXPECT_EQ(car->GetCurState(), State::BORN);
    EXPECT_FALSE(Sound(car)->isPlaying());
    for (const auto& a : car->_animators) EXPECT_TRUE(a->GetBool("Stop"));
}

TEST_F(NpcCarsTest, AnExplosiveIsBornAndBlowsUpWithOnePulse) {
    NpcExplosive* item = NewExplosive();
    EXPECT_EQ(item->GetCurState(), State::BORN);
    item->PlayState(State::IDLE, 0);
    EXPECT_EQ(item->GetCurState(), State::IDLE);
    item->PlayState(State::BOMB, 0);
    EXPECT_EQ(item->GetCurState(), State::BOMB);
    // The log covers the whole test, so this also shows that being born and idling gave no pulse.
    EXPECT_EQ(Pulses(), 1);
    // The props and shooting operations do nothing on a vehicle or an explosive.
    NpcCars* car = NewCar();
    for (NpcBase* npc : std::vector<NpcBase*>{item, car}) {
        // The explosive is already in BOMB and the car still in BORN. An unchanged child count
        // shows that no prop, gun or bullet was attached to either.
        const size_t children = npc->transform()->childCount();
        npc->Hat();
        npc->Mask();
        npc->BodyBomb();
        npc->CarryBriefcase(true);
        npc->ShootAtPos({0, 0, 5});
        npc->DoShoot({0, 0, 5}, "Character/Prefabs/npc_bullet");
        npc->SetTexture("Assets/FPS/Res/Targets/SAMcharacter/Textures/npc_01_Body.png");
        EXPECT_EQ(npc->transform()->childCount(), children);
    }
}

}  // namespace
}  // namespace npc_test
