// The shooting scene's controller: its Lua module's frame and end, the resolution steps when the
// frame rate stays low, the frame-rate reports, and the size restored when the scene ends.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "launch/SceneFps.h"

namespace {

class SceneFpsTest : public vtest::LaunchTest {
protected:
    void SetUp() override {
        Write("scenes/FpsScene.json", R"({"objects": [{"name": "FpsScene", "components": [
            {"type": "SceneFps"}, {"type": "FrameRateMonitor"}]}]})");
        Write("resources/Lua/FpsScene.lua", R"(
            local M = {frames = 0}
            function M:update() self.frames = self.frames + 1 end
            function M:destroy() calls[#calls + 1] = 'FpsScene destroy after ' .. self.frames end
            return M)");
        LaunchTest::SetUp();
        GlobalVariable::resultOperateState = 2;
        OpenLauncher();
        StartLua();
        GameManager::GoFps();
        Frames(1);
        fps = engine::GameObject::Find("FpsScene")->GetComponent<SceneFps>();
        ASSERT_TRUE(fps);
    }
    // Frames of the resolution step events, and the levels they carried.
    std::vector<std::pair<int, int>> Steps() {
        std::vector<std::pair<int, int>> out;
        for (auto& e : Events())
            if (e.name == "zav_sceneFps_SetResolution") out.emplace_back(e.frame, e.params["resolutionLv"].get<int>());
        return out;
    }
    SceneFps* fps = nullptr;
};

TEST_F(SceneFpsTest, AtAConstant40FpsItStepsFiveTimesTenSecondsApartAndStops) {
    EXPECT_EQ(Infos("SceneFps >> luafile:FpsScene"), 1);
    EXPECT_EQ(fps->defScreenWidth, 1920);
    int start = engine_->frameCount;
    Frames(40 * 65, 1.0f / 40.0f);
    auto steps = Steps();
    ASSERT_EQ(steps.size(), 5u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].second, static_cast<int>(i) + 1);
        // Each step needs more than 10 seconds (400 frames) since the controller started or stepped.
        int since = steps[i].first - (i == 0 ? start : steps[i - 1].first);
        EXPECT_GE(since, 400) << i;
        EXPECT_LE(since, 402) << i;
    }
    EXPECT_EQ(fps->resolutionLv, 5);
    EXPECT_EQ(engine::Screen::width(), static_cast<int>(1920 * std::pow(0.9f, 5.0f)));
    EXPECT_EQ(engine::Screen::height(), static_cast<int>(1080 * std::pow(0.9f, 5.0f)));
    // The frame rate goes to analytics every 10 seconds, whatever the resolution does.
    int reports = 0;
    for (auto& e : Events())
        if (e.name == "zav_app_sceneFps") {
            ++reports;
            EXPECT_EQ(e.params["AverageFPS"], 40);
        }
    EXPECT_EQ(reports, 6);
    // The module ran every frame.
    EXPECT_GE(fps->self.Get<int>("frames"), 40 * 65);
}

TEST_F(SceneFpsTest, At45FpsItNeverStepsAndLeavingRestoresTheSizeAndUnloadsTheModule) {
    Frames(45 * 30, 1.0f / 45.0f);
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(fps->resolutionLv, 0);
    // A drop after a long good stretch steps at once (plotTime kept running).
    Frames(2, 1.0f / 20.0f);
    Frames(60, 1.0f / 20.0f);
    EXPECT_EQ(Steps().size(), 1u);
    EXPECT_NE(engine::Screen::width(), 1920);
    engine::SceneManager::LoadScene("Empty");
    Frames(1);
    EXPECT_EQ(engine::Screen::width(), 1920);
    EXPECT_EQ(engine::Screen::height(), 1080);
    auto calls = Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].rfind("FpsScene destroy after ", 0), 0u);
    EXPECT_EQ(calls.back(), "remove FpsScene");
    EXPECT_TRUE(Lua().DoString("return package.loaded['Lua/FpsScene'] == nil").As<bool>());
}

TEST_F(SceneFpsTest, QuittingRestoresTheSizeWithoutCallingTheModulesDestroy) {
    Frames(2, 1.0f / 20.0f);
    engine::Screen::SetResolution(100, 100, true);
    engine_->SendApplicationQuit();
    std::vector<std::string> before = Calls();
    engine::SceneManager::LoadScene("Empty");
    Frames(1);
    EXPECT_EQ(engine::Screen::width(), 1920);
    EXPECT_EQ(Calls(), before);
}

}  // namespace
