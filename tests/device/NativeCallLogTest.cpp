// The --native-log and --events JSON-lines files.
#include <algorithm>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DeviceFixture.h"
#include "engine/device/Haptics.h"
#include "engine/device/JavaClass.h"

using engine::JavaCall;
using engine::NativeCallLog;
using Json = nlohmann::ordered_json;

namespace {

// A file that does not exist gives an empty vector, so a test fails on its line count instead of
// on an exception.
std::vector<std::string> ReadLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// CallLine builds its text from its arguments alone, so these tests need neither an engine nor an
// open log. The third member, onInstance, is false for the first call and true for the second, and
// neither line shows it.
TEST(NativeCallLogLines, CallLineHoldsFrameClassMethodAndTypedArguments) {
    JavaCall call{"com.zav.zav_library.event.EventHelper", "user_add", false, {std::string("coins"), 2.5f}};
    EXPECT_EQ(NativeCallLog::CallLine(12, call),
              R"({"frame":12,"class":"com.zav.zav_library.event.EventHelper","method":"user_add","args":["coins",2.5]})");
    JavaCall login{"com.wuxo.login.entity.LoginMgr", "DoLogin", true, {int32_t{2}}};
    EXPECT_EQ(NativeCallLog::CallLine(0, login),
              R"({"frame":0,"class":"com.wuxo.login.entity.LoginMgr","method":"DoLogin","args":[2]})");
}

TEST(NativeCallLogLines, SecretsInConfigurationTextsAreRedactedAndOtherTextsKeptAsSent) {
    // A secret with a value, a secret that is null and two plain keys: only the first may change.
    std::string config = R"({"APP_NAME":"G","ANTI_ADDICTION_APP_SECRET":"s3cr3t","TWITTER_LOGIN_SECRET":null,"X":1})";
    JavaCall init{"com.zav.zav_library.SDKHelper", "Init", false, {config}};
    Json line = Json::parse(NativeCallLog::CallLine(1, init));
    // Parsed a second time because the configuration is itself a JSON text, held as a string
    // inside the line's args.
    Json arg = Json::parse(line["args"][0].get<std::string>());
    EXPECT_EQ(arg["ANTI_ADDICTION_APP_SECRET"], "<redacted>");
    // Null stays null, so the log still shows that this secret was not set.
    EXPECT_TRUE(arg["TWITTER_LOGIN_SECRET"].is_null());
    EXPECT_EQ(arg["APP_NAME"], "G");

    std::string spaced = R"({ "a" : 1 })";  // not re-written when nothing is secret
    JavaCall plain{"C", "M", false, {spaced}};
    // Compared as text, spaces included: parsing and writing it again would have given {"a":1}.
    EXPECT_EQ(Json::parse(NativeCallLog::CallLine(1, plain))["args"][0], spaced);
}

TEST(NativeCallLogLines, EventLineKeepsTheParameterObjectAsReceived) {
    struct Case {
        std::string params;
        std::string line;
    };
    // A JSON object goes under "params" as an object. An empty text, an array and broken JSON go
    // under "params_text" as a string, so whoever reads "params" can rely on an object. The first
    // case also pins the key order: sorted keys would put fromScenes before toScenes.
    const Case cases[] = {
        {R"({"toScenes":"B","fromScenes":"A"})", R"({"frame":3,"name":"e","params":{"toScenes":"B","fromScenes":"A"}})"},
        {"{}", R"({"frame":3,"name":"e","params":{}})"},
        {"", R"({"frame":3,"name":"e","params_text":""})"},
        {"[1,2]", R"({"frame":3,"name":"e","params_text":"[1,2]"})"},
        {"{broken", R"({"frame":3,"name":"e","params_text":"{broken"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(NativeCallLog::EventLine(3, "e", c.params), c.line) << c.params;
}

class NativeCallLogFiles : public vtest::DeviceTest {
protected:
    // Both files lie in the test's own data directory, and the engine learns of them through the
    // same options the player passes.
    engine::EngineSettings Settings() override {
        auto s = DeviceTest::Settings();
        s.options["native-log"] = (dataDir / "native.jsonl").string();
        s.options["events"] = (dataDir / "events.jsonl").string();
        return s;
    }
};

TEST_F(NativeCallLogFiles, EveryCallAndEveryEventIsOneFlushedLine) {
    engine::JavaClass events(engine::SimulatedNativeSdk::EVENT_HELPER);
    events.CallStatic("Init");
    // Moves the frame count from 0 to 2, the number expected in the later lines.
    Frames(2);
    events.CallStatic("LogEvent", std::string("zav_test"), std::string("{}"));
    events.CallStatic("LogEvent", std::string("zav_error"), std::string(""));

    // Read while the files are still open: each line is flushed as it is written.
    auto calls = ReadLines(dataDir / "native.jsonl");
    // Init is a call but not an event, which gives three lines here and two in the events file.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(Json::parse(calls[0])["method"], "Init");
    EXPECT_EQ(Json::parse(calls[1])["frame"], 2);
    auto evs = ReadLines(dataDir / "events.jsonl");
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0], R"({"frame":2,"name":"zav_test","params":{}})");
    EXPECT_EQ(evs[1], R"({"frame":2,"name":"zav_error","params_text":""})");
}

TEST_F(NativeCallLogFiles, AnEventTheNativeSideCouldNotTakeIsNoEvent) {
    engine::JavaClass events(engine::SimulatedNativeSdk::EVENT_HELPER);
    // LogEvent takes two texts. With one argument the SDK refuses the call, after it has been
    // logged.
    events.CallStatic("LogEvent", std::string("only a name"));
    EXPECT_EQ(ReadLines(dataDir / "native.jsonl").size(), 1u);  // the attempt is in the call log
    // The option is set, yet there is no file: it is created by the first event, not when the
    // engine starts.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "events.jsonl"));
}

TEST_F(NativeCallLogFiles, CallsFromSeveralThreadsGiveWholeLines) {
    // Error reports reach the native LogEvent from the log hook of any thread.
    std::vector<std::thread> threads;
    // Four threads with 100 events each make the 400 lines expected below. t is captured by value
    // because the loop changes it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            engine::JavaClass events(engine::SimulatedNativeSdk::EVENT_HELPER);
            for (int i = 0; i < 100; ++i)
                events.CallStatic("LogEvent", "zav_error", R"({"thread":)" + std::to_string(t) + "}");
        });
    // All threads must have ended before the files and the recorded calls are read, or the counts
    // could be short.
    for (auto& th : threads) th.join();
    auto evs = ReadLines(dataDir / "events.jsonl");
    ASSERT_EQ(evs.size(), 400u);
    // Two writes mixed into one line would not parse. Together with the count this shows that
    // lines are neither torn nor lost.
    for (const auto& l : evs) EXPECT_TRUE(Json::accept(l)) << l;
    EXPECT_EQ(sdk->calls().size(), 400u);
}

TEST_F(NativeCallLogFiles, AHapticPulseIsAnEventsLineAndALogLineButNoNativeCall) {
    engine::JavaClass events(engine::SimulatedNativeSdk::EVENT_HELPER);
    Frames(3);
    events.CallStatic("LogEvent", std::string("zav_test"), std::string("{}"));
    // A pulse is written with "device" in place of "name", so a reader can tell it from a reported
    // event. It shares the file and the frame count: 3 for the first pulse, 4 after one more
    // frame.
    engine::Haptics::HeavyImpact();
    Frames(1);
    engine::Haptics::HeavyImpact();
    EXPECT_EQ(ReadLines(dataDir / "events.jsonl"),
              (std::vector<std::string>{R"({"frame":3,"name":"zav_test","params":{}})",
                                        R"({"frame":3,"device":"Haptics.HeavyImpact"})",
                                        R"({"frame":4,"device":"Haptics.HeavyImpact"})"}));
    // The one line is the LogEvent call.
    EXPECT_EQ(ReadLines(dataDir / "native.jsonl").size(), 1u);
    auto info = Lines(engine::LogType::Log);
    EXPECT_EQ(std::count_if(info.begin(), info.end(), [](const vtest::LoggedLine& l) { return l.text == "Haptics: heavy impact"; }),
              2);
}

class NativeCallLogEventsOff : public vtest::DeviceTest {
protected:
    engine::EngineSettings Settings() override {
        auto s = DeviceTest::Settings();
        s.options["native-log"] = (dataDir / "native.jsonl").string();
        s.options["events"] = "";  // the player passes an empty value when --events is not given
        return s;
    }
};

TEST_F(NativeCallLogEventsOff, AnEmptyOptionWritesNothing) {
    engine::JavaClass(engine::SimulatedNativeSdk::EVENT_HELPER).CallStatic("LogEvent", std::string("e"), std::string("{}"));
    EXPECT_EQ(ReadLines(dataDir / "native.jsonl").size(), 1u);
    size_t files = 0;
    // Counts whatever lies in the data directory. The single entry is native.jsonl, so the empty
    // option has not led to a file under some other name.
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dataDir)) ++files;
    EXPECT_EQ(files, 1u);
}

}  // namespace
