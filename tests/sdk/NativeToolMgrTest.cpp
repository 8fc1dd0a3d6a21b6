// NativeToolMgr's three platform implementations, and NativeAdditionalMgr.
#include <regex>

#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "sdk/Common/NativeAdditionalMgr.h"
#include "sdk/NativeTool/AndroidNativeToolMgr.h"
#include "sdk/NativeTool/EditorNativeToolMgr.h"
#include "sdk/NativeTool/iOSNativeToolMgr.h"

using namespace ZavSDK::Scripts;
using NativeTool::Mgr::NativeToolMgr;
using engine::LogType;

namespace {

class NativeToolMgrTest : public vtest::SdkTest {};

TEST_F(NativeToolMgrTest, AndroidAsksTheNativeToolObject) {
    // Replaces the manager that ResetSdk chose for the platform; TearDown's ResetSdk puts a
    // platform one back.
    NativeToolMgr::MGR = std::make_shared<NativeTool::Mgr::AndroidNativeToolMgr>();
    auto& tools = NativeToolMgr::INSTANCE;
    tools.Init();
    EXPECT_FALSE(tools.IsNotchScreen());
    EXPECT_EQ(tools.GetDevicesId(), engine::SimulatedNativeSdk::DeviceId());
    tools.DoQuitApplication();
    EXPECT_TRUE(engine::Application::quitRequested());
    // Three entries for four calls on tools: Init itself leaves no native call behind.
    EXPECT_EQ(NativeCalls(), (std::vector<std::string>{"NativeToolMgr.IsNotchScreen", "NativeToolMgr.GetDevicesId",
                                                       "NativeToolMgr.DoKillApp"}));
    // The methods have to be invoked on the fetched native object, not as static calls on its
    // class.
    for (auto& c : engine::SimulatedNativeSdk::Default()->calls()) EXPECT_TRUE(c.call.onInstance);
}

TEST_F(NativeToolMgrTest, AndroidBeforeInitIsLoggedAndAnsweredEmpty) {
    // Built directly and never initialised, so there is no native object to ask. Both queries
    // still answer with a plain default, and each logs one line, which gives the two lines counted
    // below.
    NativeTool::Mgr::AndroidNativeToolMgr tools;
    EXPECT_EQ(tools.GetDevicesId(), "");
    EXPECT_FALSE(tools.IsNotchScreen());
    EXPECT_TRUE(NativeCalls().empty());
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], (vtest::LoggedLine{LogType::Error, "ZavSDK NativeToolMgr ===> GetDevicesId before Init"}));
}

TEST_F(NativeToolMgrTest, TheEditorKeepsOneDeviceIdInTheStoredSettings) {
    NativeToolMgr::MGR = std::make_shared<NativeTool::Mgr::EditorNativeToolMgr>();
    auto& tools = NativeToolMgr::INSTANCE;
    tools.Init();
    EXPECT_FALSE(tools.IsNotchScreen());
    std::string id = tools.GetDevicesId();
    // The pattern is that of a version 4 UUID: the third group starts with 4 and the fourth with
    // 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
    EXPECT_EQ(tools.GetDevicesId(), id);
    EXPECT_EQ(engine::PlayerPrefs::GetString("zav_uuid"), id);

    // After a restart on the same data folder.
    engine::PlayerPrefs::Save();
    // The old engine has to go first. Without this reset, make_unique would build the new engine
    // while the old one was still alive, since the assignment destroys the old one only
    // afterwards.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(Settings());
    EXPECT_EQ(tools.GetDevicesId(), id);
    // The generator gives a new value here, so the equal ids above come from the stored setting
    // and not from a generator that repeats itself.
    EXPECT_NE(NativeTool::Mgr::EditorNativeToolMgr::NewGuid(), id);
    EXPECT_TRUE(NativeCalls().empty());
    tools.DoQuitApplication();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(NativeToolMgrTest, IosHasNoNotchAndNoDeviceId) {
    NativeTool::Mgr::iOSNativeToolMgr tools;
    tools.Init();
    EXPECT_FALSE(tools.IsNotchScreen());
    // The id is empty even after Init, so a caller has to cope with having no device id on this
    // platform.
    EXPECT_EQ(tools.GetDevicesId(), "");
    tools.DoQuitApplication();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(NativeToolMgrTest, AnEmptyMaxUserIdIsWarnedAboutAndPassedOnAllTheSame) {
    Common::NativeAdditionalMgr::INSTANCE.SetMaxUserId("player-1");
    Common::NativeAdditionalMgr::INSTANCE.SetMaxUserId("");
    EXPECT_EQ(NativeCalls(), (std::vector<std::string>{"NativeAdditionalHelper.SetUserId", "NativeAdditionalHelper.SetUserId"}));
    // Call 1 is the second SetMaxUserId: the empty text itself crosses to the native side, where
    // it replaces "player-1".
    EXPECT_EQ(TextArg(1, 0), "");
    // One warning for two calls: the non-empty id logs nothing.
    EXPECT_EQ(Lines(), (std::vector<vtest::LoggedLine>{{LogType::Warning, "ZavSDK ===> SetMaxUserId Is Null!"}}));
    EXPECT_EQ(engine::SimulatedNativeSdk::Default()->userId(), "");
}

}  // namespace
