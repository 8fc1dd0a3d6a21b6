// The NPCs as the level scripts see them: every declared field as a property, the state
// enumeration, a missing player's error, and a reaction whose script raises an error.
#include <gtest/gtest.h>

#include "NpcFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/lua/ClassInfo.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/Registry.h"
#include "engine/lua/State.h"
#include "npc/NpcGun.h"
#include "npc/NpcMarkers.h"

namespace npc_test {
namespace {

namespace lua = engine::lua;

// Runs small Lua scripts against real NPCs and reads the results back through the state's globals.
// SetUp builds the engine, registers the modules and only then creates a state from the resulting
// registry. The first test compares the components' declared fields with the registered Lua
// properties; the others call NPC methods from a script and check the NPC on the C++ side. Errors
// are expected in two places: one caught by the script, one logged from a timer.
class NpcLua : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        // Registrations outlive a test, so they are cleared before the modules register again.
        // BuildRegistry must come after the last of them, since it builds from what is registered
        // by then.
        lua::ClearRegistrations();
        engine::RegisterRenderModule();
        engine::RegisterAnimModule();
        engine::RegisterAudioModule();
        engine::RegisterTweenModule();
        engine::RegisterPhysicsModule();
        RegisterNpcModule();
        state = std::make_unique<lua::State>();
        state->Register(lua::BuildRegistry());
    }
    void TearDown() override {
        // The state's globals refer to NPCs, so it is destroyed while the engine and its objects
        // still exist.
        state.reset();
        NpcTest::TearDown();
    }
    // The fields the component declares that its Lua class (or a base) has no property for.
    std::vector<std::string> FieldsWithoutProperty(engine::Component* c) {
        const auto* type = engine::ComponentRegistry::Instance().Find(*c);
        // A failed lookup returns a marker text instead of an empty list, so the caller's
        // comparison with an empty list fails and shows the reason.
        if (!type) return {"<not registered>"};
        const lua::ClassInfo* cls = state->registry()->FindObjectClass(c);
        if (!cls) return {"<no Lua class>"};
        // This is EXPECT and not ASSERT because a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_EQ(cls->name, type->name) << "the Lua class is named as the component";
        engine::FieldInspector fields;
        type->inspect(*c, fields);
        // Without any inspected field the loop below would report nothing missing and the check
        // would pass unnoticed.
        EXPECT_FALSE(fields.out.empty());
        std::vector<std::string> missing;
        for (const auto& [name, value] : fields.out.items()) {
            bool found = false;
            // The search climbs from the class through its bases, so a property registered on
            // NpcBase also covers a field of NpcPerson. It stops at the first class that has the
            // name.
            for (const lua::ClassInfo* k = cls; k && !found; k = k->base)
                for (const auto& p : k->properties) found = found || p.name == name;
            if (!found) missing.push_back(type->name + "." + name);
        }
        return missing;
    }
    std::unique_ptr<lua::State> state;
};

TEST_F(NpcLua, EveryDeclaredFieldIsAPropertyOfItsClass) {
    NpcPerson* person = NewPerson();
    NpcCars* car = NewCar();
    NpcExplosive* item = NewExplosive();
    person->PlayState(State::SHOOT, 3);  // a rifle in the hand
    // The gun is there only because SHOOT was played above; the injury zone comes with the
    // person's behaviour. Both are checked before their fields are inspected.
    auto* gun = person->gameObject()->GetComponentInChildren<FPS::Scripts::Npc::NpcGun>();
    auto* zone = person->gameObject()->GetComponentInChildren<FPS::Scripts::Npc::NpcInjuryLevel>();
    ASSERT_TRUE(gun && zone);
    for (engine::Component* c : std::vector<engine::Component*>{person, car, item, gun, zone})
        EXPECT_EQ(FieldsWithoutProperty(c), std::vector<std::string>{});
}

TEST_F(NpcLua, ScriptsPlayStatesAndGetTheMissingPlayersError) {
    NpcPerson* person = NewPerson(11);
    state->SetGlobal("npc", person);
    // The script collects its results in one table. PlayState is passed to pcall with npc as its
    // explicit self, so the ESCAPE error becomes a return value; uncaught, it would end the script
    // before the later entries were set. The first entry expects IDLE, because a person is idle
    // after Init where a vehicle is in BORN.
    state->DoString(R"~(
        got = {}
        got.born = npc:GetCurState() == NpcBase.NpcState.IDLE
        npc:SetAnimatorSpeed(1.8)
        npc:PlayState(NpcBase.NpcState.WALK, 2)
        got.action = npc.actionSpeed
        got.playback = npc.animator.speed
        local ok, err = pcall(npc.PlayState, npc, NpcBase.NpcState.ESCAPE, 0)
        got.ok = ok
        got.err = tostring(err)
        got.escape = npc:GetCurState() == NpcBase.NpcState.ESCAPE
        got.person = NpcBase.NpcType.PERSON == 0 and NpcBase.NpcLocate.PASSERBY == 1 and NpcBase.TextureType.RANDOM == 2
        got.gunTypes = NpcGunType.Sniper == 3
        got.key = NpcPerson.strSniper
    )~");
    auto got = state->Global<lua::Table>("got");
    EXPECT_TRUE(got.Get<bool>("born"));
    // The requested speed of 1.8 is split into an action speed of 0.9 and a playback speed of 2.0,
    // and 0.9 * 2.0 = 1.8.
    EXPECT_FLOAT_EQ(got.Get<float>("action"), 0.9f);
    EXPECT_FLOAT_EQ(got.Get<float>("playback"), 2.0f);
    EXPECT_FALSE(got.Get<bool>("ok"));
    EXPECT_NE(got.Get<std::string>("err").find("ESCAPE"), std::string::npos) << got.Get<std::string>("err");
    // The call failed, yet the state has changed: ESCAPE is set before the error about the player
    // is raised.
    EXPECT_TRUE(got.Get<bool>("escape"));
    EXPECT_TRUE(got.Get<bool>("person"));
    EXPECT_TRUE(got.Get<bool>("gunTypes"));
    EXPECT_EQ(got.Get<std::string>("key"), "Assets/FPS/Res/Character/Prefabs/sniper.prefab");
}

TEST_F(NpcLua, AReactionWhoseScriptFailsIsLoggedAndTheNpcGoesOn) {
    NpcCars* car = NewCar();
    state->SetGlobal("npc", car);
    // The counter goes up before the error is raised, so it shows that the callback ran even
    // though it never finished. While the reaction is pending, respTimerId holds a positive id.
    state->DoString(R"~(
        calls = 0
        npc:ExceptRespTimer(0.1, function() calls = calls + 1; error("the script broke") end)
        scheduled = npc.respTimerId
    )~");
    EXPECT_GT(state->Global<int>("scheduled"), 0);
    // Ten frames of 0.02 s make 0.2 s, twice the delay of 0.1 s, so a timer that repeated would
    // have had time to call again.
    Frames(10, 0.02f);
    EXPECT_EQ(state->Global<int>("calls"), 1);
    EXPECT_TRUE(LoggedError("the script broke"));
    // The id returns to 0 although the callback raised an error, so the failed reaction no longer
    // counts as pending.
    EXPECT_EQ(car->respTimerId, 0);
    car->PlayState(State::RUN, 0);
    EXPECT_EQ(car->GetCurState(), State::RUN);
}

}  // namespace
}  // namespace npc_test
