/*
 * Runs short Lua scripts against the utility bindings and checks the values that come back in C++.
 * SetUp puts the engine's and the utilities' bindings into one registry and gives it to a fresh
 * Lua state, and Run executes a script in that state and converts its result. The tests look at
 * what the binding adds: properties, overloads, tables as lists, functions as callbacks, and C++
 * exceptions turned into Lua errors.
 */
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "util/TimeUtils.h"
#include "util/UtilModule.h"
#include "UtilFixture.h"

namespace lua = engine::lua;
using Framework::Utilities::TimeUtils;

namespace {

class UtilLuaTest : public utiltest::UtilEngineTest {
protected:
    void SetUp() override {
        utiltest::UtilEngineTest::SetUp();
        auto registry = std::make_shared<lua::Registry>();
        lua::RegisterEngineLua(*registry);
        RegisterUtilLua(*registry);
        state = std::make_unique<lua::State>();
        state->Register(registry);
    }
    void TearDown() override {
        // The state goes first, while the engine is still running, because Lua may still hold
        // engine objects and callbacks.
        state.reset();
        TimeUtils::SetClock(nullptr);
        utiltest::UtilEngineTest::TearDown();
    }
    // The script has to return its result explicitly, and T says how that result is read.
    template <class T>
    T Run(const std::string& code) {
        return state->DoString(code).As<T>();
    }
    std::unique_ptr<lua::State> state;
};

TEST_F(UtilLuaTest, TimeUtilsInFull) {
    const char* savedTz = std::getenv("TZ");
    // Copied before setenv can invalidate the pointer; afterwards savedTz is only tested for null.
    std::string saved = savedTz ? savedTz : "";
    setenv("TZ", "Asia/Shanghai", 1);
    // 2024-07-05 00:05:09 local (+8).
    TimeUtils::SetClock([] { return std::chrono::system_clock::time_point{std::chrono::milliseconds{1720109109000}}; });
    EXPECT_EQ(Run<long long>("return TimeUtils.GetCurrentTimeUnix()"), 1720109109000);
    EXPECT_EQ(Run<long long>("return TimeUtils.GetCurrentTimeSeconds() - TimeUtils.NowInSeconds()"), 28800);
    EXPECT_EQ(Run<long long>("return TimeUtils.Now() - TimeUtils.TimeStamp"), 0);
    EXPECT_EQ(Run<long long>("return TimeUtils.epoch"), 621356256000000000);
    EXPECT_EQ(Run<std::string>("return TimeUtils.GetCurrentDate('yyyy-MM-dd HH:mm:ss')"), "2024-07-05 00:05:09");
    // Packs the date into one number so that a single comparison covers it: 2024 * 10000 + 7 * 100
    // + 5 = 20240705.
    EXPECT_EQ(Run<int>("local d = TimeUtils.GetUnixDateTime(TimeUtils.GetCurrentTimeUnix()); "
                       "return d.Year * 10000 + d.Month * 100 + d.Day"),
              20240705);
    EXPECT_EQ(Run<int>("return TimeUtils.GetUnixDateTime(0).Hour"), 8);
    EXPECT_EQ(Run<int>("return TimeUtils.EPOCH_DATE_TIME.Hour"), 8);
    // EPOCH_DATE_TIME is the local reading of Unix time 0, 08:00 in Shanghai, and so converts to 8
    // hours in milliseconds. EPOCH_DATE_TIME2 is the UTC reading and converts to 0.
    EXPECT_EQ(Run<long long>("return TimeUtils.ConvertMs(TimeUtils.EPOCH_DATE_TIME)"), 28800000);
    EXPECT_EQ(Run<long long>("return TimeUtils.ConvertMs(TimeUtils.EPOCH_DATE_TIME2)"), 0);
    // Reading an instant and converting it back does not return the instant: the result keeps the
    // zone's 8 hours.
    EXPECT_EQ(Run<long long>("return TimeUtils.ConvertMs(TimeUtils.GetUnixDateTime(1000))"), 1000 + 28800000);
    EXPECT_EQ(Run<std::string>("return TimeUtils.GetUnixDateTime(0):ToString('yyyy-MM-dd HH:mm zzz')"),
              "1970-01-01 08:00 +08:00");
    EXPECT_EQ(Run<std::string>("return tostring(TimeUtils.EPOCH_DATE_TIME2)"), "01/01/1970 00:00:00");
    EXPECT_TRUE(Run<bool>("return TimeUtils.GetUnixDateTime(5) < TimeUtils.GetUnixDateTime(6)"));
    EXPECT_EQ(Run<long long>("return TimeUtils.EPOCH_DATE_TIME2.Ticks"), TimeUtils::UNIX_EPOCH_TICKS);
    // The five texts are joined without separators. 90061 s is one day plus 3661 s, hence 01:01:01
    // without seconds and 01d 01h 01m 01s with them.
    EXPECT_EQ(Run<std::string>("return TimeUtils.SecondFormatHhMmSs(3725) .. TimeUtils.SecondFormatMmSs(125) .. "
                               "TimeUtils.SecondFormatHhMmSs2(3725) .. TimeUtils.SecondFormatDdHhMm(90061) .. "
                               "TimeUtils.SecondFormatDdHhMmSs(90061)"),
              "01:02:0502:0501h 02m 05s01:01:0101d 01h 01m 01s");
    EXPECT_EQ(Run<std::string>("return TimeUtils.ConvertMs(3661000, true) .. ' ' .. TimeUtils.ConvertMs(3700000, false)"),
              "01:01:01 01:40");
    EXPECT_TRUE(Run<bool>("return TimeUtils.isNewDay(0) and not TimeUtils.isNewDay(TimeUtils.GetCurrentTimeUnix())"));
    // Five minutes before 00:05:09 is 00:00:09, still the same local day by nine seconds.
    EXPECT_TRUE(Run<bool>("return TimeUtils.IsSameDay(TimeUtils.GetCurrentTimeUnix(), TimeUtils.GetCurrentTimeUnix() - 300000)"));
    // 309 is the 5 min 9 s that have passed since local midnight.
    EXPECT_EQ(Run<long long>("return TimeUtils.GetDayRemainingTime()"), 86400 - 309);
    try {
        state->DoString("return TimeUtils.GetUnixDateTime(math.maxinteger)");
        ADD_FAILURE() << "a reading beyond the year 9999 was made";
    } catch (const lua::Error& e) {
        // The C++ exception has to arrive as a Lua error with its message intact, so the text is
        // checked as well as the type.
        EXPECT_NE(e.message().find("outside the years 1 to 9999"), std::string::npos) << e.message();
    }
    EXPECT_FALSE(Run<bool>("return TimeUtils.isNewDay(math.maxinteger)"));
    if (savedTz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(UtilLuaTest, StringRandomAndBits) {
    // A fixed seed makes the draws repeat from run to run. Most checks below also leave just one
    // possible outcome.
    engine::Random::InitState(4);
    // The short forms cut digits instead of rounding: 12345 becomes 12.34K, not 12.35K.
    EXPECT_EQ(Run<std::string>("return StringUtil.FormatGold(12345) .. StringUtil.FormatGold_MainPage(12345) .. "
                               "StringUtil.FormatNumber(1234567) .. StringUtil.FormatHMS(36000) .. "
                               "StringUtil.FormatPercentRate(0.125)"),
              "12.3K12.34K1,234,56710:00:0012.5%");
    EXPECT_EQ(Run<double>("return StringUtil.Million"), 1000000.0);
    // Entries with weight 0 cannot be drawn, so 5 must win. Its index is 1 because the result
    // counts from 0, although Lua tables count from 1.
    EXPECT_EQ(Run<int>("return RandomUtil.GenerateInt({0, 5})"), 1);
    EXPECT_EQ(Run<int>("return RandomUtil.GenerateInt(nil)"), -1);
    EXPECT_EQ(Run<int>("return RandomUtil.RandomIndexByWeight({0, 0, 2})"), 2);
    EXPECT_EQ(Run<int>("local v = RandomUtil.GenerateInt(3, 3); return v"), 3);
    EXPECT_EQ(Run<std::string>("return RandomUtil.RandomElement({'only'})"), "only");
    EXPECT_EQ(Run<std::string>("return RandomUtil.RandomElementByProbability({'no', 'yes'}, {0, 9})"), "yes");
    // The last two numbers of the Rect are its size, so x runs from 1 to 1 + 2 = 3.
    EXPECT_TRUE(Run<bool>("local p = RandomUtil.RandomPointInRect(Rect(1, 1, 2, 2)); return p.x >= 1 and p.x <= 3"));
    // Each result gets its own decimal digit: And gives 2, Or gives 5 and Xor gives 4, so 2 + 50 +
    // 400 = 452.
    EXPECT_EQ(Run<int>("return BitOperator.And(6, 3) + BitOperator.Or(4, 1) * 10 + BitOperator.Xor(5, 1) * 100"), 452);
    EXPECT_EQ(Run<int>("return BitOperator.Not(0)"), -1);
    EXPECT_THROW(Run<int>("return RandomUtil.RandomElement({})"), lua::Error);
}

TEST_F(UtilLuaTest, TimersAndQueuesTakeLuaFunctions) {
    // The names log and queue are globals so that later scripts can read them. Each queued action
    // must call next before the queue moves on.
    state->DoString(R"(
        log = {}
        local timers = TimerHelper.Instance
        timers:AddPerSecondCallTimer(2, function(left) log[#log + 1] = 'tick' .. left end,
                                        function() log[#log + 1] = 'done' end)
        timers:AddFrameLoop(2, function(a, b) log[#log + 1] = a .. b end, 'x', 7)
        local q = ActionQueue()
        q:AddAction(function(next) log[#log + 1] = 'A'; next() end)
        q:AddDelay(1.5)
        q:AddAction(function(next) log[#log + 1] = 'B'; next() end)
        q:QueueStart()
        queue = q
    )");
    Frames(3, 1.0f);
    // A runs as soon as the queue starts, before any frame. The first frame brings only a tick, as
    // the delay of 1.5 s is not over and the frame loop needs two frames. The time left is a float
    // and prints as 1.0, while the integer 7 stays 7.
    EXPECT_EQ(Run<std::string>("return table.concat(log, ',')"), "A,tick1.0,tick0.0,done,x7,B");
    EXPECT_TRUE(Run<bool>("return queue:IsFinished() and queue.Count == 0"));
    EXPECT_EQ(Run<long long>("return TimerHelper.Instance.currentTime"), 3000);
    EXPECT_THROW(state->DoString("TimerHelper.Instance:AddFrameLoop(1, print, 1, 2, 3, 4)"), lua::Error);
}

TEST_F(UtilLuaTest, ModuleAddsTheRegistrationOnce) {
    // Registrations are shared by the whole process, so the list is emptied before counting and
    // again afterwards to leave nothing for other tests.
    lua::ClearRegistrations();
    RegisterUtilModule();
    RegisterUtilModule();
    int found = 0;
    // Entries are told apart by their function pointer, so a second call that added the same
    // function again would make the count 2.
    for (const auto& reg : lua::Registrations()) found += reg.fn == &RegisterUtilLua ? 1 : 0;
    EXPECT_EQ(found, 1);
    lua::ClearRegistrations();
}

}  // namespace
