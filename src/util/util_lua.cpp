// The common utilities as the scripts see them.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lua/Binder.h"
#include "engine/lua/Registrations.h"
#include "util/ActionQueue.h"
#include "util/BitOperator.h"
#include "util/DateTimeFormat.h"
#include "util/RandomUtil.h"
#include "util/StringUtil.h"
#include "util/TimeUtils.h"
#include "util/TimerHelper.h"
#include "util/UtilModule.h"

namespace lua = engine::lua;
using namespace std::chrono;
using Framework::Utilities::FormatDateTime;
using Framework::Utilities::LocalDateTime;
using Framework::Utilities::RandomUtil;
using Framework::Utilities::StringUtil;
using Framework::Utilities::TimerHelper;
using Framework::Utilities::TimeUtils;
using Framework::Utilities::UtcDateTime;
using FPS::Scripts::Utils::ActionQueue;

namespace {

// Milliseconds of a reading since 1970-01-01 00:00 on its own clock face.
int64_t ReadingMs(const LocalDateTime& d) { return d.time_since_epoch().count(); }
// This gives the same count as the local overload, so equal clock faces give equal numbers
// whatever the zone.
int64_t ReadingMs(const UtcDateTime& d) { return d.time_since_epoch().count(); }

LocalDateTime Face(const LocalDateTime& d) { return d; }
// The millisecond count is relabelled as a local reading with no zone shift, so 12:00 UTC stays
// 12:00. It lets the shared template do its calendar arithmetic on one type.
LocalDateTime Face(const UtcDateTime& d) { return LocalDateTime{d.time_since_epoch()}; }

// The zone offset a local reading was taken in (the one in force at about that instant).
long OffsetOf(const LocalDateTime& d) {
    // The offset depends on the instant, but only the local reading is known, so it is looked up
    // twice. Take a zone that goes from UTC-5 to UTC-4 at 07:00 UTC and a reading of 04:00.
    // Treated as UTC, 04:00 is before the change and gives -5 hours; subtracting that gives 09:00
    // UTC, which is after it, so the second lookup gives the right -4 hours.
    int64_t guess = ReadingMs(d) - int64_t{TimeUtils::UtcOffsetSeconds(ReadingMs(d))} * 1000;
    return TimeUtils::UtcOffsetSeconds(guess);
}
// The UTC overload lets the formatting calls in DateTimeMembers serve both types unchanged.
long OffsetOf(const UtcDateTime&) { return 0; }

// The same members for both kinds of date-time: the clock-face fields, ticks and formatting.
template <class D>
void DateTimeMembers(lua::ClassBuilder<D> b) {
    // floor rounds towards the past, where truncation would round towards 1970: one millisecond
    // before the epoch belongs to 31 December 1969, not 1 January 1970.
    auto ymd = [](const D& d) { return year_month_day{floor<days>(Face(d))}; };
    auto tod = [](const D& d) {
        auto face = Face(d);
        // Subtracting midnight of the same day leaves a time from zero to just under 24 hours,
        // also before 1970: the millisecond before the epoch reads 23:59:59.999.
        return hh_mm_ss<milliseconds>{face - floor<days>(face)};
    };
    // The properties copy `ymd` and `tod` because they are called long after this function has
    // returned. Month and day pass through unsigned, the only conversion chrono offers for them.
    // All properties have getters only, and the comparisons take two values of the same type, so a
    // local reading is not ordered against a UTC one.
    b.Property("Year", [ymd](const D& d) { return static_cast<int>(ymd(d).year()); })
        .Property("Month", [ymd](const D& d) { return static_cast<int>(static_cast<unsigned>(ymd(d).month())); })
        .Property("Day", [ymd](const D& d) { return static_cast<int>(static_cast<unsigned>(ymd(d).day())); })
        .Property("Hour", [tod](const D& d) { return static_cast<int>(tod(d).hours().count()); })
        .Property("Minute", [tod](const D& d) { return static_cast<int>(tod(d).minutes().count()); })
        .Property("Second", [tod](const D& d) { return static_cast<int>(tod(d).seconds().count()); })
        .Property("Millisecond", [tod](const D& d) { return static_cast<int>(tod(d).subseconds().count()); })
        // 0 for Sunday to 6 for Saturday.
        .Property("DayOfWeek", [](const D& d) { return static_cast<int>(weekday{floor<days>(Face(d))}.c_encoding()); })
        .Property("DayOfYear", [ymd](const D& d) {
            // Days are counted from 1 January of the reading's own year, plus one: 1 January is 1,
            // and 31 December is 365, or 366 in a leap year.
            auto first = local_days{ymd(d).year() / 1 / 1};
            return static_cast<int>((floor<days>(Face(d)) - first).count()) + 1;
        })
        .Property("Ticks", [](const D& d) {
            // Ticks come from the clock face, not the instant, so a local and a UTC value both
            // showing 12:00 on one date have equal ticks. They move in whole milliseconds.
            return TimeUtils::UNIX_EPOCH_TICKS + ReadingMs(d) * TimeUtils::TICKS_PER_MILLISECOND;
        })
        .Method("ToString", [](const D& d) { return FormatDateTime(Face(d), OffsetOf(d), "G"); })
        .Method("ToString", [](const D& d, const std::string& format) { return FormatDateTime(Face(d), OffsetOf(d), format); },
                lua::Names{"format"})
        .Meta("__eq", [](const D& a, const D& b) { return a == b; })
        .Meta("__lt", [](const D& a, const D& b) { return a < b; })
        .Meta("__le", [](const D& a, const D& b) { return a <= b; })
        .Meta("__tostring", [](const D& d) { return FormatDateTime(Face(d), OffsetOf(d), "G"); });
}

void RegisterTimeUtils(lua::Registry& r) {
    // Both date-time classes get their members from one template, so a member added there appears
    // on each.
    DateTimeMembers(r.Value<LocalDateTime>("DateTime").Doc("A wall-clock reading without a time zone."));
    DateTimeMembers(r.Value<UtcDateTime>("DateTimeUtc").Doc("An instant in UTC."));

    // Two of the ConvertMs overloads take a single argument, so the count alone cannot tell them
    // apart; the kind of date-time passed has to. The lambdas name the exact C++ overload to call.
    r.Static("TimeUtils")
        .Doc("Clock readings, local day tests and duration texts.")
        .StaticProperty("EPOCH_DATE_TIME", [] { return TimeUtils::EPOCH_DATE_TIME; })
        .StaticProperty("EPOCH_DATE_TIME2", [] { return TimeUtils::EPOCH_DATE_TIME2; })
        .StaticProperty("epoch", &TimeUtils::epoch)
        .StaticProperty("TimeStamp", &TimeUtils::TimeStamp)
        .Static("NowInSeconds", &TimeUtils::NowInSeconds)
        .Static("Now", &TimeUtils::Now)
        .Static("GetCurrentTimeUnix", &TimeUtils::GetCurrentTimeUnix)
        .Static("GetCurrentTimeSeconds", &TimeUtils::GetCurrentTimeSeconds)
        .Static("GetUnixDateTime", &TimeUtils::GetUnixDateTime, lua::Names{"unix"})
        .Static("SecondFormatHhMmSs2", &TimeUtils::SecondFormatHhMmSs2, lua::Names{"second"})
        .Static("SecondFormatDdHhMm", &TimeUtils::SecondFormatDdHhMm, lua::Names{"second"})
        .Static("SecondFormatHhMmSs", &TimeUtils::SecondFormatHhMmSs, lua::Names{"second"})
        .Static("SecondFormatMmSs", &TimeUtils::SecondFormatMmSs, lua::Names{"second"})
        .Static("SecondFormatDdHhMmSs", &TimeUtils::SecondFormatDdHhMmSs, lua::Names{"second"})
        .Static("GetCurrentDate", &TimeUtils::GetCurrentDate, lua::Names{"format"})
        .Static("GetDayRemainingTime", &TimeUtils::GetDayRemainingTime)
        .Static("isNewDay", &TimeUtils::isNewDay, lua::Names{"lastTime"})
        .Static("IsSameDay", &TimeUtils::IsSameDay, lua::Names{"date1", "date2"})
        .Static("ConvertMs", [](int64_t totalMs, bool withHour) { return TimeUtils::ConvertMs(totalMs, withHour); },
                lua::Names{"totalMs", "withHour"})
        .Static("ConvertMs", [](const LocalDateTime& d) { return TimeUtils::ConvertMs(d); }, lua::Names{"dateTime"})
        .Static("ConvertMs", [](const UtcDateTime& d) { return TimeUtils::ConvertMs(d); }, lua::Names{"dateTime"});
}

void RegisterStringUtil(lua::Registry& r) {
    // Nothing is wrapped here: each name is bound straight to its StringUtil member, so a changed
    // signature there also changes what scripts must pass.
    r.Static("StringUtil")
        .Doc("Number, percentage, gold and duration texts.")
        .StaticProperty("Thousand", &StringUtil::Thousand)
        .StaticProperty("TenThousand", &StringUtil::TenThousand)
        .StaticProperty("Million", &StringUtil::Million)
        .StaticProperty("Billion", &StringUtil::Billion)
        .Static("FormatNumber", &StringUtil::FormatNumber, lua::Names{"value"})
        .Static("FormatPercentRate", &StringUtil::FormatPercentRate, lua::Names{"rate"})
        .Static("FormatGold", &StringUtil::FormatGold, lua::Names{"gold"})
        .Static("FormatGold_MainPage", &StringUtil::FormatGold_MainPage, lua::Names{"gold"})
        .Static("FormatHMS", &StringUtil::FormatHMS, lua::Names{"seconds"});
}

// The n-th entry (from 0) of a Lua sequence.
lua::Value SequenceAt(const lua::Table& t, int index) {
    // Both ends are checked before the shift to Lua's counting from 1. A list of three accepts 0
    // to 2 and reads Lua indices 1 to 3; anything else raises an error instead of quietly giving
    // nil.
    if (index < 0 || index >= t.Length())
        throw std::out_of_range("no element " + std::to_string(index) + " in a list of " + std::to_string(t.Length()));
    return t.Get<lua::Value>(index + 1);
}

void RegisterRandomUtil(lua::Registry& r) {
    // Indices are counted from 0, as the choices' callers expect.
    using Weights = std::optional<std::vector<int>>;
    // Where a weight list is optional, a missing one is passed on as an empty list, so RandomUtil
    // decides what both cases give. GenerateInt is a range with two arguments and a weighted
    // choice with one.
    r.Static("RandomUtil")
        .Doc("Ranges and weighted choices on the engine's seeded generator; indices count from 0.")
        .Static("GenerateInt", [](int min, int max) { return RandomUtil::GenerateInt(min, max); },
                lua::Names{"min", "max"})
        .Static("GenerateInt", [](const Weights& w) { return RandomUtil::GenerateInt(w.value_or(std::vector<int>{})); },
                lua::Names{"weights"})
        .Static("GenerateFloat", &RandomUtil::GenerateFloat, lua::Names{"min", "max"})
        .Static("RandomIndexByWeight",
                [](const Weights& w) { return RandomUtil::RandomIndexByWeight(w.value_or(std::vector<int>{})); },
                lua::Names{"weights"})
        .Static("RandomByProbability", &RandomUtil::RandomByProbability, lua::Names{"seed"})
        .Static("RandomIndexByProbability",
                [](const Weights& p) { return RandomUtil::RandomIndexByProbability(p.value_or(std::vector<int>{})); },
                lua::Names{"probabilities"})
        .Static("RandomElementByProbability",
                [](const lua::Table& elements, const std::vector<int>& probabilities) {
                    // The choice looks at the probabilities alone, and the two lengths are not
                    // compared first. With two elements and three probabilities, a drawn index of
                    // 2 makes SequenceAt throw.
                    return SequenceAt(elements, RandomUtil::RandomIndexByProbability(probabilities));
                },
                lua::Names{"elements", "probabilities"})
        .Static("RandomElement",
                [](const lua::Table& list) {
                    // The check comes first because an empty list would ask for a number between 0
                    // and -1.
                    if (list.Length() <= 0) throw std::out_of_range("RandomElement: the list is empty");
                    // Five entries give the bounds 0 and 4, and SequenceAt turns a drawn 4 into
                    // Lua index 5. The entry is returned as a plain Lua value, so a list may mix
                    // types.
                    return SequenceAt(list, RandomUtil::GenerateInt(0, static_cast<int>(list.Length()) - 1));
                },
                lua::Names{"list"})
        .Static("RandomPointInRect", &RandomUtil::RandomPointInRect, lua::Names{"rect"})
        .Static("RandomPointInRectV3", &RandomUtil::RandomPointInRectV3, lua::Names{"rect"});
}

void RegisterActionQueue(lua::Registry& r) {
    // Scripts construct queues of their own, unlike the shared timer service. `actionIndex` and
    // `Count` have getters only, so a script can watch progress but not move it.
    r.Class<ActionQueue>("ActionQueue")
        .Doc("Steps run one after another; each calls the continuation it is given when done.")
        .Constructor<>()
        .Method("AddAction", &ActionQueue::AddAction, lua::Names{"step"})
        .Method("AddDelay", &ActionQueue::AddDelay, lua::Names{"delay"})
        .Method("QueueStart", &ActionQueue::QueueStart)
        .Method("IsFinished", &ActionQueue::IsFinished)
        .Property("actionIndex", [](const ActionQueue& q) { return q.actionIndex; })
        .Property("Count", [](const ActionQueue& q) { return static_cast<int>(q.actionList.size()); });
}

void RegisterTimerHelper(lua::Registry& r) {
    // There is no constructor here, so scripts obtain the service through `Instance`. That is a
    // getter, run at each read, and the first read may create the scene object. RemoveTimer is
    // static and can cancel a timer without creating one.
    r.Class<TimerHelper, engine::Behaviour>("TimerHelper")
        .Doc("Game-clock timers with ids 1 to 30.")
        .StaticProperty("Instance", [] { return TimerHelper::Instance(); })
        .Static("RemoveTimer", &TimerHelper::RemoveTimer, lua::Names{"timerId"})
        .Method("AddOneTimeCallTimer", &TimerHelper::AddOneTimeCallTimer, lua::Names{"duration", "onComplete"})
        .Method("AddAnyTimeCallTimer", &TimerHelper::AddAnyTimeCallTimer,
                lua::Names{"duration", "interval", "onUpdate", "onComplete"})
        .Method("AddPerSecondCallTimer", &TimerHelper::AddPerSecondCallTimer,
                lua::Names{"duration", "onUpdate", "onComplete"})
        .Method("AddFrameLoop",
                [](TimerHelper& t, int delay, const lua::Function& callback, lua::Args args) {
                    // The missing callback must be caught here: the lambdas below are never empty
                    // themselves, so the template's own test would let them through and the call
                    // would fail only when due. It comes before the argument count check, so -1 is
                    // also the answer with too many arguments.
                    if (!callback) return -1;
                    std::vector<lua::Value> kept;
                    for (int i = 0; i < args.size(); ++i) kept.push_back(args.At(i));
                    // A script's argument count is known only at run time, while the template
                    // fixes it at compile time, so each count from none to three has its own call.
                    switch (kept.size()) {
                        // The callback is captured by copy because the parameter is a reference
                        // and the timer outlives this call. With a delay of 0 or less it runs
                        // before AddFrameLoop returns, and the script gets -1.
                        case 0: return t.AddFrameLoop(delay, [callback] { callback(); });
                        // The argument is stored as a lua::Value and read back as that same type,
                        // as std::any_cast demands, whatever kind of value the script passed.
                        case 1: return t.AddFrameLoop(delay, [callback](const lua::Value& a) { callback(a); }, kept[0]);
                        case 2:
                            return t.AddFrameLoop(
                                delay, [callback](const lua::Value& a, const lua::Value& b) { callback(a, b); }, kept[0],
                                kept[1]);
                        case 3:
                            return t.AddFrameLoop(
                                delay,
                                [callback](const lua::Value& a, const lua::Value& b, const lua::Value& c) {
                                    callback(a, b, c);
                                },
                                kept[0], kept[1], kept[2]);
                        // This is the run-time counterpart of the template's compile-time limit.
                        // It throws before any timer is made or callback run, so a refused call
                        // uses up no id.
                        default: throw std::invalid_argument("AddFrameLoop keeps at most three arguments");
                    }
                },
                lua::Names{"delay", "callback", "..."})
        .Method("Remove", &TimerHelper::Remove, lua::Names{"timerId"})
        .Method("RemoveAllTimer", &TimerHelper::RemoveAllTimer)
        .Method("Init", &TimerHelper::Init)
        .Property("currentTime", &TimerHelper::currentTime);
}

void RegisterBitOperator(lua::Registry& r) {
    // The capitals matter to scripts: `and`, `or` and `not` are reserved words in Lua, so
    // lower-case names could not be called with a dot.
    r.Static("BitOperator")
        .Doc("32-bit integer bit operations.")
        .Static("And", &BitOperator::And, lua::Names{"a", "b"})
        .Static("Or", &BitOperator::Or, lua::Names{"a", "b"})
        .Static("Not", &BitOperator::Not, lua::Names{"a"})
        .Static("Xor", &BitOperator::Xor, lua::Names{"a", "b"});
}

}  // namespace

void RegisterUtilLua(lua::Registry& r) {
    // Each helper adds its own group of names to the same registry. A new utility class reaches
    // the scripts only once its helper is called from here.
    RegisterTimeUtils(r);
    RegisterStringUtil(r);
    RegisterRandomUtil(r);
    RegisterActionQueue(r);
    RegisterTimerHelper(r);
    RegisterBitOperator(r);
}

// Only the function's address and its label are handed over here; the classes are registered when
// RegisterUtilLua is run with a registry.
void RegisterUtilModule() { lua::AddRegistration("util", &RegisterUtilLua); }
