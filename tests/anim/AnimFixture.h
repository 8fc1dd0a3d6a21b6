#pragma once
// An engine with the animation module registered, a scratch content folder the asset database
// reads, the warnings and errors of the test, and a few ready-made controllers.
#include <string>
#include <vector>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/AssetDatabase.h"
#include "support/EngineFixture.h"
#include "support/ScratchContent.h"

namespace vtest {

class AnimTest : public EngineTest, public ScratchContent {
protected:
    void SetUp() override {
        engine::RegisterAnimModule();  // before the engine is made: its start-up hook
        EngineTest::SetUp();
        engine::AssetDatabase::Instance().SetContentRoot(Scratch());
        hook_ = engine::Log::AddMainThreadHook([this](const std::string& msg, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Warning) warnings.push_back(msg);
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(msg);
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(hook_);
        EngineTest::TearDown();
    }

    engine::RuntimeAnimatorController* LoadController(const std::string& file) {
        records_.push_back(engine::AssetDatabase::Instance().Load(file, engine::RuntimeAnimatorController::kTypeName));
        return static_cast<engine::RuntimeAnimatorController*>(records_.back()->object());
    }
    // An object with an animator playing `file`.
    engine::Animator* Animated(const std::string& file, const std::string& name = "npc") {
        auto* a = engine::GameObject::Create(name)->AddComponent<engine::Animator>();
        a->set_runtimeAnimatorController(LoadController(file));
        return a;
    }
    std::string State(const engine::Animator* a) const { return a->GetCurrentAnimatorStateInfo(0).name; }
    float Normalized(const engine::Animator* a) const { return a->GetCurrentAnimatorStateInfo(0).normalizedTime; }

    std::vector<std::string> warnings, errors;

private:
    int hook_ = 0;
    std::vector<std::shared_ptr<engine::AssetRecord>> records_;
};

}  // namespace vtest
