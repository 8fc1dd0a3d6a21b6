// The game's analytics facade (EventManager), the scripts' EventManagerUtil and EventMgr as
// the scripts reach them.
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/Registry.h"
#include "engine/lua/State.h"
#include "launch/analytics/AnalyticsModule.h"
#include "launch/analytics/EventManager.h"
#include "launch/analytics/EventManagerUtil.h"
#include "launch/analytics/EventPlace.h"
#include "sdk/Event/AndroidEventMgr.h"
#include "sdk/SdkModule.h"

using namespace ZavSDK::Scripts;
using Event::EventParamMap;
using Event::EventValue;
using Event::Mgr::EventMgr;
namespace lua = engine::lua;

namespace {

// Keeps every event as the facade handed it over, types included.
class RecordingEventMgr final : public Event::Mgr::IEventMgr {
public:
    // One recorded call. An empty map means the event came without a parameter map, which is
    // different from a map that is present but has no entries.
    struct Sent {
        std::string name;
        std::optional<EventParamMap> map;
    };
    // Kept in call order, so tests can match events by index.
    std::vector<Sent> sent;
    void Init() override {}
    void LogEvent(const std::string& n, const EventParamMap* m) override {
        // The map is copied because the pointer is the caller's and may not outlive the call; a
        // null pointer is stored as nullopt.
        sent.push_back({n, m ? std::optional<EventParamMap>(*m) : std::nullopt});
    }
    // The text itself is dropped, so an event sent this way shows up with no map and fails the
    // tests that require one.
    void LogEvent(const std::string& n, const std::string&) override { sent.push_back({n, std::nullopt}); }
    void SetSuperProperties(const std::string&) override {}
    void Login(const std::string&) override {}
    void Logout() override {}
    void Identify(const std::string&) override {}
    void user_set(const std::string&, const EventValue&) override {}
    void user_setOnce(const std::string&, const EventValue&) override {}
    void user_add(const std::string&, float) override {}
    void user_append(const std::string&, const EventValue&) override {}
    void user_unset(const std::vector<std::string>&) override {}
    void user_delete() override {}
};

class EventManagerTest : public vtest::SdkTest {
protected:
    void SetUp() override {
        // The base set-up runs first because it resets the SDK's shared state; the recorder goes
        // in on top of that clean start.
        SdkTest::SetUp();
        rec = std::make_shared<RecordingEventMgr>();
        // The fixture keeps its own share of the recorder, so rec stays valid when a test puts
        // another manager in its place.
        EventMgr::EVENT_MGR = rec;
    }
    std::shared_ptr<RecordingEventMgr> rec;
    EventManager& events = EventManager::INSTANCE;
};

TEST_F(EventManagerTest, EachOperationSendsOneEventWithItsParametersInOrder) {
    events.LogSceneChange("", "launcher");
    events.LogLaunchPanel(true);
    events.LogLaunchPanel(false);
    events.LogInvokeSetResolution(3);
    events.LogLaunchOperate("Decompress", "end");
    // The trailing space is deliberate input: the operation is appended to the event name
    // unchanged, and the expected name below ends in the same space.
    events.LogLaunchOperate("Download-Invoke ", "start");
    events.LogSceneFps(58);
    // Stops the test here on a wrong count, since the loop and the type checks below index up to
    // sent[6].
    ASSERT_EQ(rec->sent.size(), 7u);
    struct Want {
        std::string name;
        EventParamMap map;
    };
    const Want want[] = {
        {"zav_scene_change", {{"fromScenes", ""}, {"toScenes", "launcher"}}},
        {"zav_panel_open", {{"viewName", "LaunchPanel"}}},
        {"zav_panel_close", {{"viewName", "LaunchPanel"}}},
        {"zav_sceneFps_SetResolution", {{"resolutionLv", int32_t{3}}}},
        {"zav_LaunchOperate_Decompress", {{"operateState", "end"}}},
        {"zav_LaunchOperate_Download-Invoke ", {{"operateState", "start"}}},
        {"zav_app_sceneFps", {{"AverageFPS", int16_t{58}}}},
    };
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(rec->sent[i].name, want[i].name);
        // Must hold before the next line dereferences the optional.
        ASSERT_TRUE(rec->sent[i].map) << want[i].name;
        EXPECT_EQ(*rec->sent[i].map, want[i].map) << want[i].name;
    }
    // The frame rate travels as a 16-bit integer, not a 32-bit one.
    EXPECT_TRUE(rec->sent[6].map->Find("AverageFPS")->is<int16_t>());
    EXPECT_TRUE(rec->sent[3].map->Find("resolutionLv")->is<int32_t>());
}

// Only the condition is over the limit here: 2500 characters become 2000, while the 10-character
// stack trace passes whole. Empty texts still send both parameters, as empty strings.
TEST_F(EventManagerTest, ErrorTextsAreCutToTheirFirst2000Characters) {
    std::string longText(2500, 'c'), shortText(10, 's');
    events.LogError(longText, shortText);
    events.LogError("", "");
    ASSERT_EQ(rec->sent.size(), 2u);
    EXPECT_EQ(rec->sent[0].name, "zav_error");
    EXPECT_EQ(*rec->sent[0].map, (EventParamMap{{"condition", std::string(2000, 'c')}, {"stackTrace", shortText}}));
    EXPECT_EQ(*rec->sent[1].map, (EventParamMap{{"condition", ""}, {"stackTrace", ""}}));
}

// The count is in UTF-16 units, not bytes or code points. A character that would only partly fit
// is left out whole, and each broken byte in these cases becomes one U+FFFD, which counts as one.
TEST(EventManagerCut, CountsCharactersNeverSplitsOneAndMendsBrokenText) {
    const std::string euro = "\xE2\x82\xAC";   // one character, three bytes
    const std::string emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
    struct Case {
        std::string text;
        size_t count;
        std::string cut;
    };
    // With "a" plus the emoji, the units needed are 1 + 2 = 3, so a limit of 2 keeps just "a" and
    // a limit of 3 keeps both. In the fifth case o, k and the replacement use up the 3, so the x
    // is dropped.
    const Case cases[] = {
        {"abc", 2000, "abc"},
        {euro + euro + euro, 2, euro + euro},
        {"a" + emoji, 2, "a"},
        {"a" + emoji, 3, "a" + emoji},
        {"ok\xFF" "x", 3, "ok\xEF\xBF\xBD"},
        {"\xE2\x82", 5, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(EventManager::FirstChars(c.text, c.count), c.cut) << c.text;
    std::string many;
    for (int i = 0; i < 2500; ++i) many += euro;
    // 2000 characters of three bytes each give 6000 bytes, which shows that the limit does not
    // apply to bytes.
    EXPECT_EQ(EventManager::FirstChars(many, 2000).size(), 6000u);
}

// A cut after 2000 bytes would keep just the first byte of the euro sign and leave invalid UTF-8
// in the parameters.
TEST_F(EventManagerTest, AnErrorCutInsideACharacterStillReachesTheNativeSide) {
    EventMgr::EVENT_MGR = std::make_shared<Event::Mgr::AndroidEventMgr>();
    std::string text(1999, 'x');
    text += "\xE2\x82\xAC tail";  // the 2000th character is three bytes long
    events.LogError(text, "trace");
    auto calls = engine::SimulatedNativeSdk::Default()->calls();
    ASSERT_EQ(calls.size(), 1u);
    // The second argument carries the parameters as JSON text. Parsing throws on malformed text,
    // so this also checks that the cut left a valid document.
    auto params = nlohmann::ordered_json::parse(std::get<std::string>(calls[0].call.args[1]));
    EXPECT_EQ(params["condition"].get<std::string>(), std::string(1999, 'x') + "\xE2\x82\xAC");
    EXPECT_EQ(params["stackTrace"], "trace");
}

class ScriptAnalyticsTest : public EventManagerTest {
protected:
    void SetUp() override {
        EventManagerTest::SetUp();
        auto reg = std::make_shared<lua::Registry>();
        lua::RegisterEngineLua(*reg);  // the SDK's components derive from the engine's classes
        RegisterSdkLua(*reg);
        RegisterAnalyticsLua(*reg);
        state = std::make_unique<lua::State>();
        // The state receives the registry once all three sets of bindings are in it.
        state->Register(reg);
    }
    void TearDown() override {
        // Released before the base teardown; left to the fixture's destructor, the state would
        // outlive that teardown.
        state.reset();
        EventManagerTest::TearDown();
    }
    std::unique_ptr<lua::State> state;
};

TEST_F(ScriptAnalyticsTest, ATableOfOnePairSendsExactlyThatParameter) {
    state->DoString(R"(EventManagerUtil.INSTANCE:EventMgrLogEvent(EventPlace.zav_button_onClick, {button = "start"}))");
    ASSERT_EQ(rec->sent.size(), 1u);
    EXPECT_EQ(rec->sent[0].name, "zav_button_onClick");
    EXPECT_EQ(*rec->sent[0].map, (EventParamMap{{"button", "start"}}));
}

// Integer key 1 becomes the text key "1", whole numbers arrive as 64-bit integers and fractions as
// doubles. A nested table reads back as JSON text: a list as an array, a keyed table as an object.
TEST_F(ScriptAnalyticsTest, TableValuesArriveAsTheBindingHandsThemOver) {
    state->DoString(R"(
        EventManagerUtil.INSTANCE:EventMgrLogEvent("zav_battle_result",
            {[1] = "first", level = 3, ratio = 0.5, won = true, guns = {"m4", "awp"}, stats = {kills = 2}})
        EventManagerUtil.INSTANCE:EventMgrLogEvent("zav_user_init", nil)
    )");
    ASSERT_EQ(rec->sent.size(), 2u);
    const auto& m = *rec->sent[0].map;
    EXPECT_EQ(m.size(), 6u);
    EXPECT_EQ(*m.Find("1"), EventValue("first"));
    EXPECT_EQ(*m.Find("level"), EventValue(int64_t{3}));
    EXPECT_EQ(*m.Find("ratio"), EventValue(0.5));
    EXPECT_EQ(*m.Find("won"), EventValue(true));
    EXPECT_EQ(m.Find("guns")->ToText(), R"(["m4","awp"])");
    EXPECT_EQ(m.Find("stats")->ToText(), R"({"kills":2})");
    // A nil table still arrives as a map, just an empty one, not as a missing one.
    EXPECT_TRUE(rec->sent[1].map->empty());
}

// A function and a table that contains itself both fail to convert to JSON. The event is still
// sent, with an empty text as its parameters, and each failure logs one error line.
TEST_F(ScriptAnalyticsTest, AValueWithoutJsonFormSendsTheEventWithEmptyParameters) {
    EventMgr::EVENT_MGR = std::make_shared<Event::Mgr::AndroidEventMgr>();
    state->DoString(R"(
        local t = {name = "x"}
        t.self = t
        EventManagerUtil.INSTANCE:EventMgrLogEvent("zav_a", {cb = function() end})
        EventManagerUtil.INSTANCE:EventMgrLogEvent("zav_b", t)
    )");
    auto calls = engine::SimulatedNativeSdk::Default()->calls();
    ASSERT_EQ(calls.size(), 2u);
    for (auto& c : calls) EXPECT_EQ(std::get<std::string>(c.call.args[1]), "");
    size_t errors = 0;
    // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0
    // to the count.
    for (auto& l : Lines()) errors += l.text.rfind("JsonUtil ToString Error = ", 0) == 0;
    EXPECT_EQ(errors, 2u);
}

TEST_F(ScriptAnalyticsTest, ScriptsReachEventMgrAndItsEveryOperation) {
    EventMgr::EVENT_MGR = std::make_shared<Event::Mgr::AndroidEventMgr>();
    state->DoString(R"(
        local m = EventMgr.INSTANCE
        m:LogEvent("zav_test")
        m:LogEvent("zav_map", {a = 1})
        m:LogEvent("zav_text", '{"b":2}')
        m:user_set("level", 5)
        m:user_add("coins", 1.5)
        m:user_unset("a", "b")
        m:user_unset({"c"})
        m:Login("u")
    )");
    auto calls = engine::SimulatedNativeSdk::Default()->calls();
    ASSERT_EQ(calls.size(), 8u);
    auto text = [&](size_t i, size_t a) { return std::get<std::string>(calls[i].call.args[a]); };
    // An event without parameters sends an empty JSON object, unlike the empty text sent when
    // conversion fails.
    EXPECT_EQ(text(0, 1), "{}");
    EXPECT_EQ(text(1, 1), R"({"a":1})");
    EXPECT_EQ(text(2, 1), R"({"b":2})");
    // Key and value travel together as one JSON object in the first argument, whereas user_add
    // below passes its amount as a separate second argument.
    EXPECT_EQ(text(3, 0), R"({"level":5})");
    // The script's number has to arrive as a float; 1.5 is exact in that type, so plain equality
    // works.
    EXPECT_EQ(calls[4].call.args[1], engine::JavaArg(1.5f));
    // Names given one by one and names given in a table both end up as separate native arguments.
    EXPECT_EQ(calls[5].call.args, (engine::JavaArgs{std::string("a"), std::string("b")}));
    EXPECT_EQ(calls[6].call.args, (engine::JavaArgs{std::string("c")}));
    // Being recorded is not enough: each call must also be marked as taken, and a failure names
    // the method.
    for (auto& c : calls) EXPECT_TRUE(c.taken) << c.call.method;
}

TEST_F(ScriptAnalyticsTest, EventNamesAndTheFacadeAreThereForScripts) {
    // This constant has a capital C, while the facade's own scene event in the test above is sent
    // as zav_scene_change.
    EXPECT_EQ(state->DoString("return EventPlace.zav_scene_Change").As<std::string>(), "zav_scene_Change");
    EXPECT_EQ(state->DoString("return EventPlace.zav_error").As<std::string>(), EventPlace::zav_error);
    state->DoString(R"(EventManager.INSTANCE:LogLaunchOperate("Init-Lua", "start"))");
    ASSERT_EQ(rec->sent.size(), 1u);
    EXPECT_EQ(rec->sent[0].name, "zav_LaunchOperate_Init-Lua");
    // Goes both ways: the script table becomes a dictionary in C++, and the returned dictionary
    // must read as a table again with its text and number intact.
    auto back = state->DoString(R"(return EventManagerUtil.INSTANCE:LuaTableToDic({k = "v", n = 2}))").As<lua::Table>();
    EXPECT_EQ(back.Get<std::string>("k"), "v");
    EXPECT_EQ(back.Get<int>("n"), 2);
}

}  // namespace
