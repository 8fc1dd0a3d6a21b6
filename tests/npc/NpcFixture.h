#pragma once
// An engine with the modules an NPC stands on (NpcModules.h), the packaged content's catalog, a fixed random seed, and the log lines of
// the test. People and vehicles are made from the shipped templates as the NPC system makes
// them: instantiate, add the behaviour, Init.
#include <memory>
#include <string>

#include "assets/AddressableUtils.h"
#include "assets/GlobalRes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/resources/Addressables.h"
#include "npc/NpcCars.h"
#include "npc/NpcExplosive.h"
#include "npc/NpcPerson.h"
#include "NpcModules.h"
#include "support/EngineFixture.h"
#include "web/WebTestSupport.h"

namespace npc_test {

using FPS::Scripts::Npc::NpcBase;
using FPS::Scripts::Npc::NpcCars;
using FPS::Scripts::Npc::NpcExplosive;
using FPS::Scripts::Npc::NpcPerson;
using State = NpcBase::NpcState;
using engine::Vector3;

inline constexpr const char* PERSON_KEY = "Assets/FPS/Res/Targets/SAMcharacter/npc_person.prefab";
inline constexpr const char* CAR_KEY = "Assets/FPS/Res/Targets/npc_car.prefab";

class NpcTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        RegisterNpcModules();
        EngineTest::SetUp();
        Fresh();
        engine::Addressables::Initialize(VANTAGE_CONTENT_DIR);
        engine::Random::InitState(1234);
        log = std::make_unique<vtest::LogRecorder>();  // after the engine's set-up resets the log
    }
    void TearDown() override {
        log.reset();
        Fresh();
        EngineTest::TearDown();
    }
    static void Fresh() {
        AddressableUtils::ResetForNewProcess();
        GlobalRes::ResetForNewProcess();
        engine::Addressables::Shutdown();
    }

    static engine::GameObject* Spawn(const char* key) {
        engine::GameObject* tpl = GlobalRes::LoadGameObject(key);
        EXPECT_NE(tpl, nullptr) << key;
        return engine::Instantiate(tpl);
    }
    // A person as the NPC system makes one (without its pose and props).
    NpcPerson* NewPerson(int id = 7) {
        auto* npc = Spawn(PERSON_KEY)->AddComponent<NpcPerson>();
        npc->Init(id, "Targets/SAMcharacter/npc_person");
        return npc;
    }
    NpcCars* NewCar(int id = 9) {
        auto* car = Spawn(CAR_KEY)->AddComponent<NpcCars>();
        car->Init(id, "Targets/npc_car");
        return car;
    }
    NpcExplosive* NewExplosive(int id = 5) {
        auto* item = Spawn("Assets/FPS/Res/Props/fuel_truck.prefab")->AddComponent<NpcExplosive>();
        item->Init(id, "Assets/FPS/Res/Props/fuel_truck.prefab");
        return item;
    }

    int Pulses() const { return log->Count("Haptics: heavy impact"); }
    bool errorsFree() const {
        for (const auto& l : log->lines)
            if (l.type == engine::LogType::Error || l.type == engine::LogType::Exception) {
                ADD_FAILURE() << l.text;
                return false;
            }
        return true;
    }
    bool LoggedError(const std::string& part) const {
        for (const auto& l : log->lines)
            if ((l.type == engine::LogType::Error || l.type == engine::LogType::Exception) &&
                l.text.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<vtest::LogRecorder> log;
};

}  // namespace npc_test
