// EventMgr over the native event class (device build) and in the editor (log lines only).
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "sdk/Event/AndroidEventMgr.h"
#include "sdk/Event/EditorEventMgr.h"

using namespace ZavSDK::Scripts;
using Event::EventParamMap;
using Event::EventValue;
using Event::Mgr::EventMgr;
using engine::JavaArg;
using engine::LogType;

namespace {

// Calls go through EventMgr::INSTANCE to the Android backend and are recorded by the simulated
// native SDK. The fixture's helpers read them back by call index, then by argument index.
class AndroidEventMgrTest : public vtest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        EventMgr::EVENT_MGR = std::make_shared<Event::Mgr::AndroidEventMgr>();
    }
    EventMgr& mgr = EventMgr::INSTANCE;
};

// Covers the three ways to pass parameters. Without any, the native side receives "{}"; a map is
// serialised in insertion order; ready-made text is forwarded without being parsed or reformatted.
TEST_F(AndroidEventMgrTest, EventsReachTheNativeLogEventWithTheirParameterJson) {
    mgr.LogEvent("zav_test");
    mgr.LogEvent("zav_scene_change", EventParamMap{{"fromScenes", "A"}, {"toScenes", "B"}});
    mgr.LogEvent("zav_ready", std::string(R"({"as":"is"})"));
    mgr.LogEvent("zav_numbers", EventParamMap{{"i16", int16_t{58}}, {"f", 0.5f}, {"b", true}, {"n", nullptr}});
    EXPECT_EQ(NativeCalls(), std::vector<std::string>(4, "EventHelper.LogEvent"));
    EXPECT_EQ(ArgsOf(0), (std::vector<JavaArg>{std::string("zav_test"), std::string("{}")}));
    EXPECT_EQ(TextArg(1, 1), R"({"fromScenes":"A","toScenes":"B"})");
    EXPECT_EQ(TextArg(2, 1), R"({"as":"is"})");
    // The narrow types leave no trace in the JSON: the int16_t is a plain 58, the float prints as
    // 0.5 and nullptr becomes null.
    EXPECT_EQ(TextArg(3, 1), R"({"i16":58,"f":0.5,"b":true,"n":null})");
}

// The byte 0xFF cannot occur in UTF-8, so the serialiser rejects the map. The event is kept and
// its parameters are lost: the text is "", not the "{}" of an event without parameters, and a
// single error line records the reason.
TEST_F(AndroidEventMgrTest, AMapThatCannotBeSerialisedStillSendsTheEventWithEmptyText) {
    mgr.LogEvent("zav_error", EventParamMap{{"condition", std::string("\xFF")}});
    EXPECT_EQ(ArgsOf(0), (std::vector<JavaArg>{std::string("zav_error"), std::string("")}));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].text.rfind("JsonUtil ToString Error = ", 0), 0u);
}

// Calls each operation once and compares the complete list of native names, so a missing, doubled
// or reordered call fails. SetSuperProperties is the one whose native name differs: it arrives as
// SetEventUserProperty.
TEST_F(AndroidEventMgrTest, IdentityAndUserPropertyCalls) {
    mgr.Init();
    mgr.SetSuperProperties(R"({"channel":"x"})");
    mgr.Login("u1");
    mgr.Identify("d1");
    mgr.user_set("level", int32_t{5});
    mgr.user_setOnce("first", "home");
    mgr.user_add("coins", 2.5f);
    mgr.user_append("guns", "m4");
    mgr.user_unset({"a", "b"});
    mgr.user_delete();
    mgr.Logout();
    EXPECT_EQ(NativeCalls(), (std::vector<std::string>{"EventHelper.Init", "EventHelper.SetEventUserProperty", "EventHelper.Login",
                                                       "EventHelper.Identify", "EventHelper.user_set", "EventHelper.user_setOnce",
                                                       "EventHelper.user_add", "EventHelper.user_append", "EventHelper.user_unset",
                                                       "EventHelper.user_delete", "EventHelper.Logout"}));
    EXPECT_EQ(TextArg(1, 0), R"({"channel":"x"})");
    // user_set, user_setOnce and user_append pack key and value into a JSON object with one
    // member. user_add instead passes the key and the float as two arguments, and user_unset
    // passes each key as an argument of its own.
    EXPECT_EQ(TextArg(4, 0), R"({"level":5})");
    EXPECT_EQ(TextArg(5, 0), R"({"first":"home"})");
    EXPECT_EQ(ArgsOf(6), (std::vector<JavaArg>{std::string("coins"), 2.5f}));
    EXPECT_EQ(TextArg(7, 0), R"({"guns":"m4"})");
    EXPECT_EQ(ArgsOf(8), (std::vector<JavaArg>{std::string("a"), std::string("b")}));
    for (auto& c : engine::SimulatedNativeSdk::Default()->calls()) EXPECT_TRUE(c.taken) << c.call.method;
    // A successful call on the device backend writes nothing to the log.
    EXPECT_TRUE(Lines().empty());
}

// Same front object as in the Android fixture, with the backend that only logs. The tests
// therefore read Lines() where the others read native calls.
class EditorEventMgrTest : public vtest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        EventMgr::EVENT_MGR = std::make_shared<Event::Mgr::EditorEventMgr>();
    }
};

// Each case runs alone against a cleared log, so an operation that writes two lines, or none,
// fails at its own entry.
TEST_F(EditorEventMgrTest, EveryCallWritesExactlyOneLineAndNothingLeavesTheProcess) {
    struct Case {
        std::function<void(EventMgr&)> call;
        vtest::LoggedLine line;
    };
    // Values are shown as text and not as JSON, so true reads True and m4 has no quotes. No
    // parameters and an empty map both show as {}. user_unset names just its first key, and an
    // empty list leaves the place after "key = " blank instead of failing. user_delete is the
    // single entry logged as a warning.
    const Case cases[] = {
        {[](EventMgr& m) { m.Init(); }, {LogType::Log, "ZavSDK EditorEventMgr ===> Init"}},
        {[](EventMgr& m) { m.LogEvent("zav_test"); }, {LogType::Log, "ZavSDK EditorEventMgr ===> LogEvent: eventName = zav_test, msg = {}"}},
        {[](EventMgr& m) { m.LogEvent("e", EventParamMap{}); }, {LogType::Log, "ZavSDK EditorEventMgr ===> LogEvent: eventName = e, msg = {}"}},
        {[](EventMgr& m) { m.LogEvent("e", EventParamMap{{"k", "v"}, {"n", int32_t{2}}}); },
         {LogType::Log, R"(ZavSDK EditorEventMgr ===> LogEvent: eventName = e, msg = {"k":"v","n":2})"}},
        {[](EventMgr& m) { m.LogEvent("e", std::string("raw")); }, {LogType::Log, "ZavSDK EditorEventMgr ===> LogEvent: eventName = e, msg = raw"}},
        {[](EventMgr& m) { m.SetSuperProperties("{}"); }, {LogType::Log, "ZavSDK EditorEventMgr ===> SetEventUserProperty: jsonStr = {}"}},
        {[](EventMgr& m) { m.Login("u"); }, {LogType::Log, "ZavSDK EditorEventMgr ===> Login: userId = u"}},
        {[](EventMgr& m) { m.Logout(); }, {LogType::Log, "ZavSDK EditorEventMgr ===> Logout"}},
        {[](EventMgr& m) { m.Identify("d"); }, {LogType::Log, "ZavSDK EditorEventMgr ===> Identify: userId = d"}},
        {[](EventMgr& m) { m.user_set("level", int32_t{5}); }, {LogType::Log, "ZavSDK EditorEventMgr ===> user_set: key = level,value = 5"}},
        {[](EventMgr& m) { m.user_setOnce("vip", true); }, {LogType::Log, "ZavSDK EditorEventMgr ===> user_setOnce: key = vip,value = True"}},
        {[](EventMgr& m) { m.user_add("coins", 2.5f); }, {LogType::Log, "ZavSDK EditorEventMgr ===> user_add: key = coins,value = 2.5"}},
        {[](EventMgr& m) { m.user_append("guns", "m4"); }, {LogType::Log, "ZavSDK EditorEventMgr ===> user_append: key = guns,value = m4"}},
        {[](EventMgr& m) { m.user_unset({"a", "b"}); }, {LogType::Log, "ZavSDK EditorEventMgr ===> user_unset: key = a"}},
        {[](EventMgr& m) { m.user_unset({}); }, {LogType::Log, "ZavSDK EditorEventMgr ===> user_unset: key = "}},
        {[](EventMgr& m) { m.user_delete(); }, {LogType::Warning, "ZavSDK EditorEventMgr ===> user_delete!!!!!!!"}},
    };
    for (const auto& c : cases) {
        // Drops what the previous case or SetUp wrote; the comparison below expects a list of
        // exactly one line.
        ClearLines();
        c.call(EventMgr::INSTANCE);
        EXPECT_EQ(Lines(), std::vector<vtest::LoggedLine>{c.line}) << c.line.text;
    }
    // Native calls are not cleared between the cases, so this one check at the end covers all of
    // them.
    EXPECT_TRUE(engine::SimulatedNativeSdk::Default()->calls().empty());
}

// Unlike the device backend, the editor puts the failure into the event's own line, where the JSON
// would stand, and adds no separate error line. Only the beginning is compared because the rest is
// the error's own wording.
TEST_F(EditorEventMgrTest, AMapThatCannotBeSerialisedShowsTheFailureInItsPlace) {
    EventMgr::INSTANCE.LogEvent("e", EventParamMap{{"cb", Event::UnserialisableValue{"function"}}});
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].text.rfind("ZavSDK EditorEventMgr ===> LogEvent: eventName = e, msg = SerializeObject To paramStr Error : ", 0), 0u)
        << Lines()[0].text;
}

// The switch also silences user_delete, so warnings are held back just like ordinary lines.
TEST_F(EditorEventMgrTest, WithTheLogSwitchOffItIsSilent) {
    Integration::SDKConfig::NativeConfig::LOG_ENABLE = false;
    EventMgr::INSTANCE.LogEvent("e");
    EventMgr::INSTANCE.user_delete();
    EXPECT_TRUE(Lines().empty());
}

// The stored type is the one given, with no widening: an int16_t does not answer to int32_t, and a
// literal is held as std::string. As text, a null value is empty and a bool starts with a capital.
TEST(EventValueTest, KeepsItsExactTypeAndShowsAsText) {
    EXPECT_TRUE(EventValue(int16_t{58}).is<int16_t>());
    EXPECT_FALSE(EventValue(int16_t{58}).is<int32_t>());
    EXPECT_TRUE(EventValue("x").is<std::string>());
    EXPECT_EQ(EventValue(false).ToText(), "False");
    EXPECT_EQ(EventValue(nullptr).ToText(), "");
    // nlohmann reads the nested braces as an object, because the single element is a pair that
    // begins with a string.
    EXPECT_EQ(EventValue(nlohmann::ordered_json{{"a", 1}}).ToText(), R"({"a":1})");
    // After Set the key "a" is still first and the size still 2, so replacing a value does not
    // move its entry to the end. This keeps the parameter order of the serialised event stable.
    EventParamMap map{{"a", 1}, {"b", 2}};
    map.Set("a", 3);  // replaced where it stands
    EXPECT_EQ(map.begin()->first, "a");
    EXPECT_EQ(*map.Find("a"), EventValue(3));
    EXPECT_EQ(map.size(), 2u);
}

}  // namespace
