#pragma once
// An engine with the world modules registered, a scratch content folder the asset database
// reads, and the error lines of the test.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/AssetDatabase.h"
#include "engine/render/RenderModule.h"
#include "support/EngineFixture.h"
#include "support/ScratchContent.h"

namespace vtest {

class WorldTest : public EngineTest, public ScratchContent {
protected:
    void SetUp() override {
        engine::RegisterRenderModule();  // before the engine is made: its start-up hook
        EngineTest::SetUp();
        engine::AssetDatabase::Instance().SetContentRoot(Scratch());
        hook_ = engine::Log::AddMainThreadHook([this](const std::string& msg, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(msg);
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(hook_);
        EngineTest::TearDown();
    }

    std::vector<std::string> errors;

private:
    int hook_ = 0;
};

}  // namespace vtest
