/*
 * Gives each test its own folder and engine: SetUp clears the log, makes the folder and builds the
 * engine on it, and TearDown undoes this in reverse.
 */
#include "support/EngineFixture.h"

#include <atomic>
#include <unistd.h>

#include "engine/core/Log.h"

namespace vtest {

std::filesystem::path MakeTempDir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so an earlier run may have left a folder of this name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

engine::EngineSettings EngineTest::Settings() {
    engine::EngineSettings s;
    s.contentRoot = VANTAGE_CONTENT_DIR;
    s.persistentDataPath = dataDir;
    return s;
}

void EngineTest::SetUp() {
    engine::Log::Reset();
    engine::Log::SetConsole(false);
    dataDir = MakeTempDir("vantage-test");
    engine_ = std::make_unique<engine::Engine>(Settings());
}

void EngineTest::TearDown() {
    // The engine goes first, while its data folder still exists.
    engine_.reset();
    engine::Log::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void EngineTest::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine_->Step(dt);
}

}  // namespace vtest
