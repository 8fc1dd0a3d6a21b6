#pragma once
// A fresh engine per test, with its data folder in a temporary directory.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace vtest {

std::filesystem::path MakeTempDir(const std::string& prefix);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs n frames of `dt` seconds.
    void Frames(int n, float dt = 1.0f / 60.0f);
    // Settings before the engine is made; override to change the content folder.
    virtual engine::EngineSettings Settings();

    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace vtest
