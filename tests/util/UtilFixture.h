/*
 * Settings writes the scene folder and points the engine at it; after the engine has started,
 * SetUp hooks the log so that Logged can search it. The folder has to outlive the engine, which is
 * why TearDown ends the engine first.
 */
#pragma once
// An engine per test with a content folder holding one empty scene (for scene-load tests), and
// the log lines written during the test.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/EngineFixture.h"

namespace utiltest {

struct LogLine {
    engine::LogType type;
    std::string text;
};

class UtilEngineTest : public vtest::EngineTest {
protected:
    static constexpr const char* EMPTY_SCENE = "UtilEmptyScene";

    engine::EngineSettings Settings() override {
        contentDir = vtest::MakeTempDir("vantage-util-content");
        std::filesystem::create_directories(contentDir / "scenes");
        std::ofstream(contentDir / "scenes" / (std::string(EMPTY_SCENE) + ".json")) << R"({"objects": []})";
        auto s = vtest::EngineTest::Settings();
        s.contentRoot = contentDir;
        return s;
    }
    void SetUp() override {
        vtest::EngineTest::SetUp();
        // The hook writes into this test object, so it must not be called once the object is gone.
        engine::Log::AddMainThreadHook([this](const std::string& text, const std::string&, engine::LogType type) {
            logs.push_back({type, text});
        });
    }
    void TearDown() override {
        vtest::EngineTest::TearDown();
        std::error_code ec;
        // The error code keeps a failed delete from throwing and failing the test.
        std::filesystem::remove_all(contentDir, ec);
    }
    // Matches any part of the text, but the type must be equal.
    bool Logged(const std::string& text, engine::LogType type) const {
        for (const auto& l : logs)
            if (l.type == type && l.text.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path contentDir;
    std::vector<LogLine> logs;
};

}  // namespace utiltest
