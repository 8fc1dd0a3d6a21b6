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

namespace vtest {

class ResourcesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Addressables::Shutdown();
        engine::Resources::UnloadUnusedAssets();
        engine::AssetDatabase::Instance().Clear();
        hook_ = engine::Log::AddMainThreadHook([this](const std::string& msg, const std::string&, engine::LogType type) {
            (type == engine::LogType::Error || type == engine::LogType::Exception ? errors : infos).push_back(msg);
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(hook_);
        engine::Resources::UnloadUnusedAssets();
        engine::Addressables::Shutdown();
        engine::AssetDatabase::Instance().Clear();
        if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
        EngineTest::TearDown();
    }

    // A scratch content folder (made on first use); Write puts a file into it.
    const std::filesystem::path& Scratch() {
        if (scratch_.empty()) scratch_ = MakeTempDir("vantage-content");
        return scratch_;
    }
    void Write(const std::string& rel, const std::string& content) {
        auto file = Scratch() / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    void Copy(const std::string& fromContent, const std::string& rel) {
        auto file = Scratch() / rel;
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::copy_file(std::filesystem::path(VANTAGE_CONTENT_DIR) / fromContent, file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Points the asset systems at the scratch folder.
    void UseScratch() { engine::Addressables::Initialize(Scratch()); }

    bool ErrorContains(const std::string& part) const {
        for (auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> errors, infos;

private:
    int hook_ = 0;
    std::filesystem::path scratch_;
};

}  // namespace vtest
