/*
 * Gives each asset test empty asset systems and a record of what it logs. Set-up resets the
 * addressables, the resources and the asset database, then hooks the log. Errors and exceptions go
 * to one list and other messages to a second, which tests search or clear between cases.
 */
#pragma once
// A fresh engine with the asset systems reset, a scratch content folder to write files into,
// and the log lines of the test.
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Addressables.h"
#include "engine/resources/AssetDatabase.h"
#include "engine/resources/Resources.h"
#include "support/EngineFixture.h"
#include "support/ScratchContent.h"

namespace vtest {

class ResourcesTest : public EngineTest, public ScratchContent {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Addressables::Shutdown();
        engine::Resources::UnloadUnusedAssets();
        engine::AssetDatabase::Instance().Clear();
        // The hook is added after the resets, so messages they log are not recorded as the test's
        // own.
        hook_ = engine::Log::AddMainThreadHook([this](const std::string& msg, const std::string&, engine::LogType type) {
            (type == engine::LogType::Error || type == engine::LogType::Exception ? errors : infos).push_back(msg);
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed first, before the systems shut down and
        // the fixture is destroyed.
        engine::Log::RemoveHook(hook_);
        engine::Resources::UnloadUnusedAssets();
        engine::Addressables::Shutdown();
        engine::AssetDatabase::Instance().Clear();
        EngineTest::TearDown();
    }


    bool ErrorContains(const std::string& part) const {
        for (auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> errors, infos;

private:
    int hook_ = 0;
};

}  // namespace vtest
