// The NPC factory and its pool on the shipped templates: descriptions from Lua (props, types,
// pose, the failures and when they strike), parking and taking, and a reused NPC that behaves
// like a new one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/AddressableUtils.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "npc/NpcCars.h"
#include "npc/NpcPerson.h"
#include "npc/NpcSystem.h"
#include "NpcModules.h"
#include "support/EngineFixture.h"
#include "util/TimerHelper.h"
#include "util/script/ExtendFunction.h"

namespace {

using namespace FPS::Scripts::Npc;
using engine::GameObject;
using engine::Vector3;
using State = NpcBase::NpcState;

constexpr const char* kPerson = "Targets/SAMcharacter/npc_person";
constexpr const char* kCar = "Targets/npc_car";

class NpcSystemTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        npc_test::RegisterNpcModules();
        EngineTest::SetUp();
        // Every message goes into lines, and errors and exceptions go into errors as well. The
        // callback holds this, so it has to be removed in TearDown before the fixture ends.
        hook_ = engine::Log::AddMainThreadHook([this](const std::string& msg, const std::string&, engine::LogType type) {
            lines.push_back(msg);
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(msg);
        });
        // The system has to exist before a test's script asks for NpcSystem.Instance.
        system = GameObject::Create("NpcSystem")->AddComponent<NpcSystem>();
        // Gives the Lua state the engine's bindings; the scripts below use NpcSystem and Vector3
        // from it.
        lua.Register(engine::lua::BuildRegistry());
    }
    void TearDown() override {
        engine::Log::RemoveHook(hook_);
        EngineTest::TearDown();
        AddressableUtils::ResetForNewProcess();
    }

    // A valid description with no props. The type keeps its default, which yields a person, and
    // tests change only the fields they are about.
    NpcDescription Person(int id) {
        NpcDescription d;
        d.id = id;
        d.path = kPerson;
        d.position = {1, 0, 2};
        d.eulerAngles = {0, 90, 0};
        d.scale = Vector3::one();
        return d;
    }

    // What can be seen of an NPC from outside, to tell a reused one from a new one.
    struct Look {
        // The position is left out on purpose: the reuse test compares two NPCs that stand in
        // different places.
        bool active, root, animatorOn, shadowOn, kinematic;
        State state;
        int id, hitZones, hats, masks, bombs, phones, guns, briefcases, sounds, pendingReactions;
        bool tweening;
        std::string path;
        // The defaulted comparison covers every member, so a field added here is compared without
        // further work, provided LookOf fills it.
        bool operator==(const Look&) const = default;
    };
    static Look LookOf(NpcBase* npc) {
        GameObject* g = npc->gameObject();
        // The null pointer argument only carries the type to count. Passing true includes inactive
        // children, so a prop that was merely switched off still shows up as a leftover.
        auto count = [g]<class T>(T*) { return static_cast<int>(g->GetComponentsInChildren<T>(true).size()); };
        auto* person = dynamic_cast<NpcPerson*>(npc);
        // Starts true and is cleared by the first body that is not kinematic, such as one left
        // over from a ragdoll. An NPC without bodies counts as kinematic.
        bool kinematic = true;
        for (auto* body : g->GetComponentsInChildren<engine::Rigidbody>(true)) kinematic &= body->isKinematic();
        // The values are matched to the members by position, so this list must keep the order of
        // the declaration; two swapped counts would still compile.
        return Look{g->activeSelf(),
                    g->transform()->parent() == nullptr,
                    npc->animator ? npc->animator->enabled() : false,
                    person && person->shadowObj ? person->shadowObj->activeSelf() : false,
                    kinematic,
                    npc->GetCurState(),
                    npc->Id,
                    count(static_cast<NpcInjuryLevel*>(nullptr)),
                    count(static_cast<NpcHat*>(nullptr)),
                    count(static_cast<NpcMask*>(nullptr)),
                    count(static_cast<NpcBomb*>(nullptr)),
                    count(static_cast<NpcPhone*>(nullptr)),
                    count(static_cast<NpcGun*>(nullptr)),
                    count(static_cast<NpcBriefcase*>(nullptr)),
                    count(static_cast<engine::AudioSource*>(nullptr)),
                    static_cast<int>(npc->PendingReactionCount()),
                    engine::Tweens::IsTweening(g->transform()),
                    npc->Path};
    }

    int RootCount() const { return engine_->activeScene()->rootCount(); }
    // Compares the start of the message only, so callers can leave out the part that varies.
    bool Logged(const std::string& prefix) const {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    NpcSystem* system = nullptr;
    engine::lua::State lua;
    std::vector<std::string> lines, errors;

private:
    int hook_ = 0;
};

TEST_F(NpcSystemTest, InstanceIsTheLiveSystemAndNothingOnceItsObjectIsGone) {
    EXPECT_EQ(NpcSystem::Instance(), system);
    EXPECT_TRUE(lua.DoString("return NpcSystem.Instance ~= nil").As<bool>());
    // Destroy is deferred, so the instance is checked only after a frame has run.
    engine::Object::Destroy(system->gameObject());
    Frames(1);
    EXPECT_EQ(NpcSystem::Instance(), nullptr);
    // Lua must see plain nil here, not a handle to a destroyed object, so that scripts can test
    // for it.
    EXPECT_TRUE(lua.DoString("return NpcSystem.Instance == nil").As<bool>());
}

// Descriptions from a script: the kind, the props, the pose, the texture.
TEST_F(NpcSystemTest, ADescriptionMakesAPersonOrAVehicleWithItsPropsAndPose) {
    // The ids 7.0 and "8" show that a whole float and numeric text are both accepted, and the
    // blank texturePath must not fail. Both results are Lua globals, without local, so that the
    // C++ side can read them afterwards.
    lua.DoString(R"(
        local s = NpcSystem.Instance
        person = s:GenerateNpcByConfig({id = 7.0, path = "Targets/SAMcharacter/npc_person", type = 0,
            position = Vector3(1, 0, 2), eulerAngles = Vector3(0, 90, 0), scale = Vector3(1, 1, 1),
            hat = true, bomb = false, texturePath = "   "})
        car = s:GenerateNpcByConfig({id = "8", path = "Targets/npc_car", type = 2, position = Vector3(5, 0, 0),
            eulerAngles = Vector3(0, 0, 0), scale = Vector3(2, 2, 2), hat = true})
    )");
    // The cast gives null for an NPC of the wrong kind, so the assertion below checks that type 0
    // made a person and type 2 a vehicle, and prints the first logged error if not.
    auto* person = dynamic_cast<NpcPerson*>(lua.Global<NpcBase*>("person"));
    auto* car = dynamic_cast<NpcCars*>(lua.Global<NpcBase*>("car"));
    ASSERT_TRUE(person && car) << (errors.empty() ? "" : errors[0]);
    Look p = LookOf(person);
    EXPECT_EQ(p.id, 7);
    EXPECT_EQ(p.path, kPerson);
    EXPECT_EQ(p.state, State::IDLE);
    EXPECT_EQ(p.hitZones, 12);
    EXPECT_EQ(p.hats, 1);
    EXPECT_EQ(p.bombs, 0);
    EXPECT_EQ(person->transform()->position(), Vector3(1, 0, 2));
    EXPECT_NEAR(person->transform()->eulerAngles().y, 90, 1e-3);
    Look c = LookOf(car);
    EXPECT_EQ(c.id, 8);
    EXPECT_EQ(c.state, State::BORN);
    // The car's description asked for a hat too, but a vehicle gets none.
    EXPECT_EQ(c.hats, 0);
    EXPECT_EQ(car->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(Logged("npc======= "));
}

// What a bad description does, and whether an NPC is made before the failure.
TEST_F(NpcSystemTest, BadDescriptionsFailNamingTheKey) {
    // The made flag records the order of the checks. Identity, type, pose, texture and path fail
    // before anything is created, while the props are read once the NPC exists, so a bad hat or
    // bomb leaves an NPC in the scene.
    struct Case {
        const char* fields;  // after the valid id/path/type/pose
        const char* message;
        bool made;
    } cases[] = {
        {"id = 1.5", "\"id\" must be a whole number", false},
        {"id = 'x'", "\"id\" must be a whole number", false},
        {"id = false", "\"id\" must be a whole number", false},
        {"type = nil", "\"type\" is missing", false},
        {"position = 3", "\"position\" must be a Vector3", false},
        {"scale = nil", "\"scale\" is missing", false},
        {"path = nil", "\"path\" is missing", false},
        {"texturePath = 5", "\"texturePath\" must be text", false},
        {"path = 'Targets/none'", "Assets/FPS/Res/Targets/none.prefab", false},
        {"hat = 1", "\"hat\" must be a boolean", true},
        {"bomb = 'yes'", "\"bomb\" must be a boolean", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Counted anew for each case, because the cases that fail late leave their NPC behind.
        int before = RootCount();
        // Each case starts from a valid description and overwrites one field through the change
        // function, so the error can only come from that field. The method is passed to pcall as a
        // plain function, so the system must be given again as its first argument.
        lua.DoString(std::string(R"(
            local d = {id = 3, path = "Targets/SAMcharacter/npc_person", type = 0, position = Vector3(0, 0, 0),
                       eulerAngles = Vector3(0, 0, 0), scale = Vector3(1, 1, 1)}
            local change = function(d) d.)") + c.fields + R"( end
            change(d)
            ok, err = pcall(NpcSystem.Instance.GenerateNpcByConfig, NpcSystem.Instance, d))");
        EXPECT_FALSE(lua.Global<bool>("ok"));
        EXPECT_NE(lua.Global<std::string>("err").find(c.message), std::string::npos) << lua.Global<std::string>("err");
        // A generated NPC stands at the scene root, so one made before the failure raises the
        // count by exactly one.
        EXPECT_EQ(RootCount(), before + (c.made ? 1 : 0));
    }
}

TEST_F(NpcSystemTest, APushDestroysAnObjectWithoutAnNpcAndParksAnNpcOnce) {
    GameObject* plain = GameObject::Create("Plain");
    system->PushGameObject(plain);
    // The plain object is only marked for destruction by the push and is gone after the frame.
    Frames(1);
    EXPECT_EQ(GameObject::Find("Plain"), nullptr);

    NpcBase* npc = system->GenerateNpc(Person(1));
    system->PushGameObject(npc->gameObject());  // no stack for the template yet: one is made
    // Pushing a parked object again must change nothing. Were it stacked twice, two later takes
    // would hand out the same NPC.
    system->PushGameObject(npc->gameObject());
    system->PushGameObject(nullptr);
    EXPECT_EQ(system->ParkedCount(kPerson), 1u);
    EXPECT_FALSE(npc->gameObject()->activeSelf());
    EXPECT_EQ(npc->transform()->position(), Vector3(1, 0, 2));  // parked where it stood
}

TEST_F(NpcSystemTest, TakingFromAnEmptyStackMakesNewActiveObjectsUnderTheSystem) {
    GameObject* a = system->PopGameObject(kCar);
    GameObject* b = system->PopGameObject(kCar);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf());
    // A bare take leaves the object under the system, whereas GenerateNpc ends with the NPC at the
    // scene root.
    EXPECT_EQ(a->transform()->parent(), system->transform());
    EXPECT_TRUE(Logged("go========== npc_car"));
    EXPECT_EQ(system->ParkedCount(kCar), 0u);
    // A template that cannot be loaded is an error for the caller, not a null result.
    EXPECT_THROW(system->PopGameObject("Targets/none"), std::runtime_error);
}

// A parked NPC taken again is the same object, and nothing of its previous life shows: it looks
// exactly like an NPC made new from the same description.
TEST_F(NpcSystemTest, AReusedNpcBehavesLikeANewOne) {
    NpcDescription d = Person(4);
    // Only the first description has a hat, so a hat on the reused NPC would have to come from its
    // earlier life.
    d.hat = true;
    NpcBase* first = system->GenerateNpc(d);
    GameObject* object = first->gameObject();
    // A life: moving on a path, a pending reaction, props, a gun, aiming, a ragdoll death.
    int reactions = 0;
    ExtendFunction::TweenPath(first->transform(), {{0, 0, 0}, {10, 0, 0}}, 5, -1, nullptr);
    // The counter is captured by reference and must still be 0 at the end, which shows that
    // parking dropped the waiting reaction.
    first->ExceptRespTimer(3, std::function<void()>([&] { ++reactions; }));
    first->Mask();
    first->BodyBomb();
    first->PlayState(State::IDLE, 4);
    first->PlayState(State::SHOOT, 12);
    first->ShootAtPos({0, 5, 30});
    // Ending as a ragdoll is the hardest state to undo: the animator and the kinematic bodies must
    // be back before the NPC is used again.
    first->PlayState(State::FALLDOWN, NpcPerson::RAGDOLL);
    Frames(10);
    system->PushGameObject(object);

    // It shares id 9 with the fresh NPC below, because the id is part of the comparison; only the
    // position differs.
    NpcDescription again = Person(9);
    again.position = {20, 0, 20};
    NpcBase* reused = system->GenerateNpc(again);
    EXPECT_EQ(reused->gameObject(), object);
    EXPECT_EQ(system->ParkedCount(kPerson), 0u);
    // The order matters: the parked object has been taken by now, so this call has to build a new
    // one. Made first, it would have received the parked object itself.
    NpcBase* fresh = system->GenerateNpc(Person(9));
    Look r = LookOf(reused), f = LookOf(fresh);
    EXPECT_EQ(r, f);
    EXPECT_EQ(r.hitZones, 12);
    // Equality alone would also hold if both NPCs were wrong in the same way, so the important
    // values are checked on their own.
    EXPECT_TRUE(r.active && r.animatorOn && r.kinematic);
    EXPECT_EQ(reused->transform()->position(), Vector3(20, 0, 20));
    // The old path and reaction are gone: the NPC stays put and no reaction fires.
    Frames(240);
    EXPECT_EQ(reused->transform()->position(), Vector3(20, 0, 20));
    EXPECT_EQ(reactions, 0);
    // The message is evaluated only when the check fails, so errors[0] is not read from an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST_F(NpcSystemTest, AnObjectParkedAsAnotherKindIsNotReusedAsThisOne) {
    NpcDescription d = Person(1);
    d.type = 1;  // the person template made a vehicle
    NpcBase* asCar = system->GenerateNpc(d);
    // Objects are parked by template path, so this vehicle lands on the stack from which the next
    // person would be taken.
    system->PushGameObject(asCar->gameObject());
    NpcBase* person = system->GenerateNpc(Person(2));
    EXPECT_NE(person->gameObject(), asCar->gameObject());
    EXPECT_NE(dynamic_cast<NpcPerson*>(person), nullptr);
    Frames(1);
    // The vehicle is not put back on the stack after being passed over, so it cannot get in the
    // way of later takes.
    EXPECT_EQ(system->ParkedCount(kPerson), 0u);
}

}  // namespace
