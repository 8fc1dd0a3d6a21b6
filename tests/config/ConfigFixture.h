#pragma once
// A fresh engine on a scratch content folder whose addressable catalog lists the configuration
// documents a test writes, fresh configuration and player data state, and every log line.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "assets/AssetService.h"
#include "assets/Service.h"
#include "config/Config.h"
#include "config/DataBase.h"
#include "config/GunConfigAccessor.h"
#include "config/ResourceUtil.h"
#include "engine/core/Log.h"
#include "engine/io/EventBus.h"
#include "engine/resources/Addressables.h"
#include "engine/resources/Resources.h"
#include "support/EngineFixture.h"
#include "support/ScratchContent.h"
#include "util/ProcessWide.h"

namespace vtest {

inline constexpr const char* kConfigs = "Assets/FPS/Res/HotFix/Configs/";

// Resets every process-wide object (the configuration layer's and what it loads through) and
// the engine's asset database.
inline void FreshConfigState() {
    Framework::Utilities::ProcessWide::ResetAll();
    engine::Addressables::Shutdown();
    engine::Resources::UnloadUnusedAssets();
}

class ConfigTest : public EngineTest, public ScratchContent {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FreshConfigState();
        engine::EventBus::Default().Clear();
        hook_ = engine::Log::AddMainThreadHook([this](const std::string& msg, const std::string&, engine::LogType type) {
            lines.push_back(msg);
            if (type == engine::LogType::Warning) warnings.push_back(msg);
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(msg);
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(hook_);
        FreshConfigState();
        engine::EventBus::Default().Clear();
        EngineTest::TearDown();
    }
    engine::EngineSettings Settings() override {
        auto s = EngineTest::Settings();
        s.contentRoot = Scratch();
        return s;
    }

    // A packaged document under "Assets/FPS/Res/HotFix/Configs/<name>.json" (name may hold
    // "/"); the catalog is written anew and read again.
    void Packaged(const std::string& name, const std::string& text) {
        documents_[name] = text;
        std::string entries;
        for (auto& [doc, content] : documents_) {
            Write("packaged/" + doc + ".json", content);
            if (!entries.empty()) entries += ",\n";
            entries += R"({"key": ")" + std::string(kConfigs) + doc + R"(.json", "file": "packaged/)" + doc +
                       R"(.json", "type": "TextAsset"})";
        }
        Write("catalog.json", "{\"entries\": [" + entries + "]}");
        engine::Addressables::Shutdown();
        engine::Addressables::Initialize(Scratch());
    }
    // A patched copy, newer than the packaged one, as the update service leaves it.
    void Patched(const std::string& name, const std::string& text, int64_t version = 2) {
        std::string path = std::string(kConfigs) + name + ".json";
        auto file = std::filesystem::path(Framework::AssetService::GetPatchCacheUri(path));
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        Framework::Service::ASSET().patchVersions.Set({path, version, ""});
    }

    // Runs frames until the task is done and gives its result (rethrowing its error).
    template <class T>
    T Await(engine::Task<T> task, int frames = 50) {
        for (int i = 0; i < frames && !task.IsCompleted(); ++i) Frames(1);
        EXPECT_TRUE(task.IsCompleted()) << "the task did not finish in " << frames << " frames";
        return task.Result();
    }
    // The message of the error the task fails with ("" when it does not fail).
    template <class T>
    std::string ErrorOf(engine::Task<T> task) {
        try {
            Await(std::move(task));
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    size_t Count(const std::string& line) const {
        size_t n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
    bool Logged(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines, warnings, errors;

private:
    std::map<std::string, std::string> documents_;
    int hook_ = 0;
};

}  // namespace vtest
