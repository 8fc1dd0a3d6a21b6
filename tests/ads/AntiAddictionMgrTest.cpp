/*
 * Sends anti-addiction events to AntiAddictionMgr, directly or as raw text through NativeReceiver,
 * and checks the type and login details that listeners receive. The manager keeps one static
 * listener list without types, so each registration hears each event. Tests register a Reports
 * object, fire events and compare what it stored; the fixture clears the list between tests.
 */
#include "sdk/AntiAddiction/AntiAddictionMgr.h"

#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace ads_test {
namespace {

using ZavSDK::Scripts::AntiAddiction::Constants::AntiEventType;
using ZavSDK::Scripts::AntiAddiction::Mgr::AntiAddictionMgr;
using ZavSDK::Scripts::AntiAddiction::Model::ZavAntiAddictionCallBack;
using ZavSDK::Scripts::AntiAddiction::Model::ZavAntiAddictionDelegate;
using ZavSDK::Scripts::Common::NativeReceiver;

// Stores copies of the reports, so they can be examined after the event call has returned.
struct Reports {
    std::vector<ZavAntiAddictionCallBack> got;
    // The delegate writes through this object's address, so it must be removed or cleared before
    // the Reports goes away.
    ZavAntiAddictionDelegate Listener() {
        return ZavAntiAddictionDelegate([this](const ZavAntiAddictionCallBack& r) { got.push_back(r); });
    }
};

// Adds nothing; it gives these tests a suite name of their own on the shared fixture.
class AntiAddictionMgrTest : public AdsTest {};

// Only ON_PROCESS_COMPLETE has its extra read: the same JSON sent with ON_USER_VERIFIED leaves
// loginData empty. An extra that is empty, broken or holds a number as uid costs the details, but
// the report is still delivered.
TEST_F(AntiAddictionMgrTest, EventsByNameWithTheirDetails) {
    struct Case {
        const char* name;
        const char* extra;
        AntiEventType type;
        // States whether loginData is expected; uid and isAdult are compared only when it is true.
        bool details;
        const char* uid;
        bool isAdult;
    } cases[] = {
        {"ON_USER_LOGIN", "", AntiEventType::ON_USER_LOGIN, false, "", false},
        {"ON_USER_VERIFIED", R"({"uid":"u1","isAdult":true})", AntiEventType::ON_USER_VERIFIED, false, "", false},
        {"ON_PROCESS_COMPLETE", R"({"uid":"u1","isAdult":true})", AntiEventType::ON_PROCESS_COMPLETE, true, "u1", true},
        {"ON_PROCESS_COMPLETE", R"({"uid":"kid","isAdult":false})", AntiEventType::ON_PROCESS_COMPLETE, true, "kid", false},
        {"ON_PROCESS_COMPLETE", "", AntiEventType::ON_PROCESS_COMPLETE, false, "", false},
        {"ON_PROCESS_COMPLETE", "{broken", AntiEventType::ON_PROCESS_COMPLETE, false, "", false},
        {"ON_PROCESS_COMPLETE", R"({"uid":7})", AntiEventType::ON_PROCESS_COMPLETE, false, "", false},
        {"on_user_login", "", AntiEventType::NONE, false, "", false},  // other letter case: NONE, delivered
        {"", "", AntiEventType::NONE, false, "", false},
    };
    for (const auto& c : cases) {
        Reports reports;
        AntiAddictionMgr::AddListener(reports.Listener());
        // The explicit std::string selects the overload that looks the event up by name; the other
        // one takes an AntiEventType.
        AntiAddictionMgr::OnAntiAddictionEvent(std::string(c.name), c.extra);
        ASSERT_EQ(reports.got.size(), 1u) << c.name;
        EXPECT_EQ(reports.got[0].type, c.type) << c.name;
        // Checked for every case, so details that appear where none belong fail as well.
        EXPECT_EQ(reports.got[0].loginData.has_value(), c.details) << c.name << " " << c.extra;
        if (c.details) {
            EXPECT_EQ(reports.got[0].loginData->uid, c.uid);
            EXPECT_EQ(reports.got[0].loginData->isAdult, c.isAdult);
        }
        // The listener refers to this iteration's Reports, which is about to be destroyed, and
        // would also hear the next case.
        AntiAddictionMgr::ClearListener();
    }
}

TEST_F(AntiAddictionMgrTest, TheReceiverDeliversTheFlowOfTheNativeSide) {
    Reports reports;
    AntiAddictionMgr::AddListener(reports.Listener());
    auto* receiver = NativeReceiver::instance();
    // A native message is split at "%" into the kind, the event name and the extra. With no third
    // field the event arrives without details.
    receiver->OnNativeCallBack("ZavAntiMsg%ON_USER_LOGIN");
    receiver->OnNativeCallBack("ZavAntiMsg");  // type field alone: dropped
    // The extra ends at the next "%", so the fourth field does not spoil the JSON.
    receiver->OnNativeCallBack(R"(ZavAntiMsg%ON_PROCESS_COMPLETE%{"uid":"abc","isAdult":true}%ignored)");
    // The closing "%" gives an empty extra, and the mixed-case name is delivered as NONE instead
    // of being dropped.
    receiver->OnNativeCallBack("ZavAntiMsg%On_User_Verified%");
    // Four messages give three reports, since the one without an event name is not delivered.
    ASSERT_EQ(reports.got.size(), 3u);
    EXPECT_EQ(reports.got[0].type, AntiEventType::ON_USER_LOGIN);
    EXPECT_EQ(reports.got[1].type, AntiEventType::ON_PROCESS_COMPLETE);
    ASSERT_TRUE(reports.got[1].loginData);
    EXPECT_EQ(reports.got[1].loginData->uid, "abc");
    EXPECT_EQ(reports.got[2].type, AntiEventType::NONE);
}

TEST_F(AntiAddictionMgrTest, RemoveTakesOneRegistrationAndWithoutListenersNothingHappens) {
    Reports reports;
    // One delegate is used throughout, because removal needs the delegate that was registered.
    auto listener = reports.Listener();
    AntiAddictionMgr::RemoveListener(listener);  // none set: harmless
    AntiAddictionMgr::OnAntiAddictionEvent(AntiEventType::ON_USER_LOGIN, "");
    AntiAddictionMgr::AddListener(listener);
    AntiAddictionMgr::AddListener(listener);
    AntiAddictionMgr::RemoveListener(listener);
    // Two registrations less one leaves one, so this event adds a single report.
    AntiAddictionMgr::OnAntiAddictionEvent(AntiEventType::ON_USER_LOGIN, "");
    EXPECT_EQ(reports.got.size(), 1u);
    AntiAddictionMgr::RemoveListener(listener);
    // The last registration is gone, so the total stays at 1.
    AntiAddictionMgr::OnAntiAddictionEvent(AntiEventType::ON_USER_LOGIN, "");
    EXPECT_EQ(reports.got.size(), 1u);
}

}  // namespace
}  // namespace ads_test
