// The frame-rate monitor: average over its window of real frame time.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/FrameRateMonitor.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class FrameRateMonitorTest : public vtest::EngineTest {
protected:
    FrameRateMonitor* monitor = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        monitor = GameObject::Create("fps")->AddComponent<FrameRateMonitor>();
    }
};

TEST_F(FrameRateMonitorTest, AveragesTheLastWindowOfRealFrames) {
    EXPECT_EQ(monitor->averageFps(), 0);
    Frames(100, 1.0f / 40);
    EXPECT_EQ(monitor->averageFps(), 40);
    EXPECT_EQ(monitor->sampleCount(), FrameRateMonitor::kDefaultSampleFrames);
    // Slow motion does not read as a slow frame rate.
    Time::set_timeScale(0.1f);
    Frames(30, 1.0f / 60);
    // 30 frames at 1/40 s and 30 at 1/60 s: 60 frames in 1.25 s.
    EXPECT_EQ(monitor->averageFps(), 48);
    Frames(30, 1.0f / 60);
    EXPECT_EQ(monitor->averageFps(), 60);
}

TEST_F(FrameRateMonitorTest, WindowLengthAndResets) {
    monitor->sampleFrames = 2;
    monitor->AddFrame(0.1f);
    monitor->AddFrame(0.02f);
    monitor->AddFrame(0.02f);
    EXPECT_EQ(monitor->averageFps(), 50);
    monitor->AddFrame(0.0f);  // a frozen frame says nothing
    monitor->AddFrame(NAN);
    EXPECT_EQ(monitor->averageFps(), 50);
    monitor->sampleFrames = 100000;  // clamped to the most it can hold
    for (int i = 0; i < 2000; ++i) monitor->AddFrame(1e-6f);
    EXPECT_EQ(monitor->sampleCount(), FrameRateMonitor::kMaxSampleFrames);
    EXPECT_EQ(monitor->averageFps(), 65535);  // a million per second does not fit 16 bits
    engine_->SendApplicationPause(true);
    EXPECT_EQ(monitor->averageFps(), 0);
}

}  // namespace
