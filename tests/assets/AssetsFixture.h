#pragma once
// A fresh engine and a fresh process's addressable cache, optionally on a scratch content
// folder, with every log line of the test.
#include <fstream>
#include <string>
#include <vector>

#include "assets/AddressableUtils.h"
#include "assets/GlobalRes.h"
#include "engine/core/Log.h"
#include "engine/resources/Addressables.h"
#include "engine/resources/Resources.h"
#include "support/EngineFixture.h"
#include "support/ScratchContent.h"
#include "util/ProcessWide.h"

namespace vtest {

class AssetsTest : public EngineTest, public ScratchContent {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Fresh();
        hook_ = engine::Log::AddMainThreadHook([this](const std::string& msg, const std::string&, engine::LogType type) {
            lines.push_back(msg);
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(msg);
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(hook_);
        Fresh();
        EngineTest::TearDown();
    }
    static void Fresh() {
        Framework::Utilities::ProcessWide::ResetAll();
        engine::Addressables::Shutdown();
        engine::Resources::UnloadUnusedAssets();
    }


    // Runs frames until the task is done (at most `limit`).
    template <class T>
    void Until(const engine::Task<T>& task, int limit = 100) {
        for (int i = 0; i < limit && !task.IsCompleted(); ++i) Frames(1);
    }
    size_t Count(const std::string& line) const {
        size_t n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
    bool Has(const std::string& line) const { return Count(line) > 0; }
    // Index of the first line equal to `line`, or -1.
    int IndexOf(const std::string& line) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i);
        return -1;
    }

    std::vector<std::string> lines, errors;

private:
    int hook_ = 0;
};

}  // namespace vtest
