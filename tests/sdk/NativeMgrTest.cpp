// NativeMgr.Init: its steps in order, the configuration JSON the native side receives, and
// start-up without (valid) configuration assets.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "SdkFixture.h"

using namespace ZavSDK::Scripts;
using Common::NativeMgr;
using Common::NativeReceiver;
using engine::LogType;
using Json = nlohmann::ordered_json;

namespace {

class NativeMgrTest : public vtest::SdkTest {};

TEST_F(NativeMgrTest, StartUpRunsItsStepsInOrder) {
    // The expected list also pins what must stay silent: the tool manager's set-up leaves no entry
    // between SDKHelper.Init and AdHelper.Init.
    NativeMgr::Init();
    ASSERT_TRUE(NativeReceiver::INSTANCE);
    EXPECT_TRUE(NativeMgr::initObj.has_value());
    EXPECT_TRUE(NativeMgr::adObj.has_value());
    // Ad configuration, then init configuration; the tool manager only fetches its object;
    // then the ad manager and, last, the event manager.
    EXPECT_EQ(NativeCalls(), (std::vector<std::string>{"SDKHelper.SetAdConfig", "SDKHelper.Init", "AdHelper.Init",
                                                       "EventHelper.Init"}));
}

TEST_F(NativeMgrTest, TheNativeSideReceivesBothAssetsAsJsonInFieldOrder) {
    NativeMgr::Init();
    // Call 0 is SDKHelper.SetAdConfig and call 1 is SDKHelper.Init, so these indexes rest on the
    // order checked in the test above. If the two steps were swapped, each parse would read the
    // other document.
    Json init = Json::parse(TextArg(1, 0));
    std::vector<std::string> names;
    // ordered_json iterates in the order of the text. The default nlohmann::json sorts its keys by
    // name, which would make the positions checked below meaningless.
    for (auto& [k, v] : init.items()) names.push_back(k);
    ASSERT_EQ(names.size(), 36u);
    EXPECT_EQ(names.front(), "isDebugVersion");
    EXPECT_EQ(names[2], "channelEnum");
    EXPECT_EQ(names[29], "ANTI_TYPE");
    EXPECT_EQ(names.back(), "TWITTER_LOGIN_SECRET");
    EXPECT_TRUE(init["channelEnum"].is_number_integer());  // enumerations as numbers
    EXPECT_TRUE(init["TWITTER_LOGIN_KEY"].is_null());       // absent texts as null
    EXPECT_EQ(init["ANTI_TYPE"], 3);

    Json ad = Json::parse(TextArg(0, 0));
    names.clear();
    for (auto& [k, v] : ad.items()) names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"adSettingConfig", "adCacheConfig", "adKeyConfig", "adGroupConfig"}));
}

TEST_F(NativeMgrTest, InitAgainRepeatsEveryStep) {
    NativeMgr::Init();
    NativeMgr::Init();
    // Four calls a run, run twice, make 8: the configuration loaded by the first run does not cut
    // the second one short.
    EXPECT_EQ(NativeCalls().size(), 8u);
    EXPECT_EQ(NativeReceiver::instance(), NativeReceiver::INSTANCE.get());
}

TEST_F(NativeMgrTest, TheEditorBuildSkipsTheNativeConfiguration) {
    // Has to come after SetUp, whose ResetSdk puts the switch back to false; the ResetSdk in
    // TearDown undoes it again for the next test.
    Integration::SDKConfig::NativeConfig::IS_EDITOR = true;
    NativeMgr::Init();
    EXPECT_EQ(NativeCalls(), (std::vector<std::string>{"AdHelper.Init", "EventHelper.Init"}));
    EXPECT_EQ(Lines().at(0), (vtest::LoggedLine{LogType::Log, "ZavSDK NativeMgr ===> Is Editor And DoNothing"}));
}

// Points the content root at a subfolder of the test data. A derived fixture assigns folder before
// it calls the base SetUp, because Settings() reads it while the engine is being set up; assigned
// later, it would have no effect on that engine.
class NativeMgrContent : public vtest::SdkTest {
protected:
    std::string folder;
    engine::EngineSettings Settings() override {
        auto s = SdkTest::Settings();
        s.contentRoot = std::string(VANTAGE_TEST_DATA) + "/" + folder;
        return s;
    }
};

class NativeMgrMissingAssets : public NativeMgrContent {
protected:
    void SetUp() override {
        folder = "missing";
        NativeMgrContent::SetUp();
    }
};

TEST_F(NativeMgrMissingAssets, AreLoggedAndTheirCallsSkippedWhileStartUpGoesOn) {
    NativeMgr::Init();
    EXPECT_FALSE(NativeMgr::initObj);
    EXPECT_FALSE(NativeMgr::adObj);
    EXPECT_EQ(NativeCalls(), (std::vector<std::string>{"AdHelper.Init", "EventHelper.Init"}));
    std::vector<std::string> errors;
    // Start-up may log other lines too, so only those of type Error are compared.
    for (auto& l : Lines())
        if (l.type == LogType::Error) errors.push_back(l.text);
    // The texts say that no valid adObj, then no valid initObj, configuration could be loaded: the
    // same order as SetAdConfig before Init in a full start-up.
    EXPECT_EQ(errors, (std::vector<std::string>{"无法加载有效adObj配置！", "无法加载有效initObj配置！"}));
}

class NativeMgrWrongTypes : public NativeMgrContent {
protected:
    void SetUp() override {
        folder = "wrong-types";
        NativeMgrContent::SetUp();
    }
};

TEST_F(NativeMgrWrongTypes, LeaveTheirConfigurationAbsent) {
    // The init path holds an ad configuration; the ad configuration's members have the wrong
    // types.
    NativeMgr::Init();
    // Content that is found but does not fit ends like a missing asset: the optional stays empty
    // and the matching native call is left out, while the ad and event managers still start.
    EXPECT_FALSE(NativeMgr::initObj);
    EXPECT_FALSE(NativeMgr::adObj);
    EXPECT_EQ(NativeCalls(), (std::vector<std::string>{"AdHelper.Init", "EventHelper.Init"}));
}

}  // namespace
