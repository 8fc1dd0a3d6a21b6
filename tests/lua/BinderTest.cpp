// Registering classes and calling them from Lua: members, overloads, properties, statics, enums,
// errors in both directions.
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/LifeToken.h"
#include "engine/lua/Binder.h"
#include "engine/lua/State.h"

namespace lua = engine::lua;

namespace {

// Exercises the Lua binder from both sides: a registry of small C++ classes is loaded into a new
// Lua state for each test, and short scripts then use those classes. Results come back as Lua
// values that are converted to C++ types and compared, while script failures come back as
// lua::Error, whose text is searched for a fragment. Registration has to come before the first
// script, so the fixture does it during set-up. Objects belong to the single test that makes them,
// but the static counter field is shared by the whole process.
enum class Mode { Off = 0, On = 1, Auto = 7 };

struct Counter {
    int value = 0;
    std::string label = "c";
    // Not reset between tests, so a test that reads it has to assign it first.
    static int created;
    void Add(int n) { value += n; }
    int Get() const { return value; }
    Mode mode = Mode::Off;
    void Fail(const std::string& why) { throw std::runtime_error("counter refused: " + why); }
};
int Counter::created = 0;

// A class that lives outside Lua and says when it ended.
struct Service {
    // A member, so it ends together with its Service. That is how a handle left in Lua can tell
    // that the object is gone.
    engine::LifeToken lifeToken;
    int Ping() const { return 1; }
};

// Adds no data of its own: Twice reads the same value that the inherited Add changes.
struct Special : Counter {
    int Twice() const { return value * 2; }
};

std::shared_ptr<lua::Registry> MakeRegistry() {
    auto r = std::make_shared<lua::Registry>();
    // Each Pick overload returns a different number, so the result tells which one was chosen. The
    // numbers are markers, not argument counts: two ints give 3 and four give 5. No Pick takes
    // three arguments, and the overload test depends on that gap. "doubled" has a getter and no
    // setter, which makes it the read-only case.
    r->Class<Counter>("Counter")
        .Constructor<>()
        .Method("Add", &Counter::Add)
        .Method("Get", &Counter::Get)
        .Method("Fail", &Counter::Fail)
        .Method("Pick", [](Counter&) { return 0; })
        .Method("Pick", [](Counter&, int) { return 1; })
        .Method("Pick", [](Counter&, const std::string&) { return 2; })
        .Method("Pick", [](Counter&, int, int) { return 3; })
        .Method("Pick", [](Counter&, int, int, int, int) { return 5; })
        .Property("value", &Counter::value)
        .Property("label", [](const Counter& c) { return c.label; }, [](Counter& c, std::string s) { c.label = s; })
        .Property("doubled", [](const Counter& c) { return c.value * 2; })
        .Property("mode", &Counter::mode)
        .StaticProperty("created", &Counter::created)
        .Static("Make", [](int v) {
            // Returned as a shared_ptr, so ownership goes to the caller and the Counter outlives
            // this call.
            auto c = std::make_shared<Counter>();
            c->value = v;
            return c;
        })
        .Enum<Mode>("Mode", {{"Off", Mode::Off}, {"On", Mode::On}, {"Auto", Mode::Auto}});
    r->Class<Service>("Service").Method("Ping", &Service::Ping);
    // Compares plain pointers, so two nulls are equal. The lifetime test uses this to show that an
    // ended handle arrives as null.
    r->Static("Services").Static("Same", [](Service* a, Service* b) { return a == b; });
    r->Class<Special, Counter>("Special").Constructor<>().Method("Twice", &Special::Twice);
    // Leaves out On, and is registered apart from the Mode enum nested in Counter.
    r->Enum<Mode>("GlobalMode", {{"Off", Mode::Off}, {"Auto", Mode::Auto}});
    // Count takes the raw argument list, so a nil in the middle still counts: Count(1, nil, 3) is
    // 3.
    r->Static("Util")
        .Static("Sum", [](int a, int b) { return a + b; })
        .Static("Sum", [](int a, int b, int c) { return a + b + c; })
        .Static("Count", [](lua::Args a) { return a.size(); })
        .Static("Call", [](lua::Function f, int x) { return f.Call<int>(x); })
        .Static("Fill", [](const lua::RequiredTable& t, int n) {
            // Writes into the caller's own table, so the script can read the value back from t[1].
            // The returned 1 or 2 tells which Fill ran.
            t.Set(1, n);
            return 1;
        })
        .Static("Fill", [](const std::string& s, const lua::RequiredTable& t) {
            t.Set(1, s);
            return 2;
        });
    r->Globals().Function("Greet", [](const std::string& who) { return "hello " + who; });
    return r;
}

class BinderTest : public ::testing::Test {
protected:
    void SetUp() override { state.Register(MakeRegistry()); }
    lua::Value Run(const std::string& code) { return state.DoString(code); }
    // Gives the error text of a script that should fail. A script that succeeds yields "(no
    // error)", so the caller's search fails with a readable text instead of passing unnoticed.
    std::string ErrorOf(const std::string& code) {
        try {
            state.DoString(code);
        } catch (const lua::Error& e) {
            return e.message();
        }
        return "(no error)";
    }
    // Being a fixture member, it outlives the locals of a test body, such as the lua::Function
    // held in the traceback test.
    lua::State state;
};

TEST_F(BinderTest, MethodsPropertiesAndInheritance) {
    EXPECT_EQ(Run("local c = Counter(); c:Add(2); c:Add(3); return c:Get()").As<int>(), 5);
    EXPECT_EQ(Run("local c = Counter.New(); c.value = 4; return c.doubled").As<int>(), 8);
    EXPECT_EQ(Run("local c = Counter(); c.label = 'x' .. 1; return c.label").As<std::string>(), "x1");
    // Add(21) makes value 21, so Twice gives 42 and the sum is 63.
    EXPECT_EQ(Run("local s = Special(); s:Add(21); return s:Twice() + s.value").As<int>(), 63);
    // Auto is third in the list but has the value 7, so passing the position instead of the value
    // would show.
    EXPECT_EQ(Run("local c = Counter(); c.mode = Counter.Mode.Auto; return c.mode").As<int>(), 7);
    EXPECT_EQ(Run("return Counter.Make(9).value").As<int>(), 9);
    EXPECT_EQ(Run("return Greet('you')").As<std::string>(), "hello you");
    EXPECT_EQ(Run("return GlobalMode.Auto").As<int>(), 7);
    // Instance methods can be called through the class table as well.
    EXPECT_EQ(Run("local c = Counter(); Counter.Add(c, 6); return c:Get()").As<int>(), 6);
}

// A script keeping a handle to a service that has ended gets the error of a destroyed object,
// never freed memory; a new service at the same address is not the old one.
TEST_F(BinderTest, AHandleToAClassWithALifetimeTokenReadsAsDestroyedOnceItEnds) {
    auto service = std::make_unique<Service>();
    // The global doesn't own the service: reset() below ends it while the name "old" is still set.
    state.SetGlobal("old", service.get());
    EXPECT_EQ(Run("return old:Ping()").As<int>(), 1);
    EXPECT_FALSE(Run("return IsNull(old)").As<bool>());
    service.reset();
    EXPECT_TRUE(Run("return IsNull(old)").As<bool>());
    EXPECT_EQ(Run("return tostring(old)").As<std::string>(), "Service (destroyed)");
    EXPECT_NE(ErrorOf("old:Ping()").find("Service.Ping: the Service has been destroyed"), std::string::npos)
        << ErrorOf("old:Ping()");
    EXPECT_NE(ErrorOf("Service.Ping(old)").find("the Service has been destroyed"), std::string::npos);
    // Passed back to C++, it is null, as a destroyed engine object is.
    EXPECT_TRUE(Run("return Services.Same(old, nil)").As<bool>());

    Service again;
    state.SetGlobal("new", &again);
    EXPECT_FALSE(Run("return old == new").As<bool>());
    EXPECT_TRUE(Run("return new == new and new:Ping() == 1").As<bool>());
}

TEST_F(BinderTest, OverloadsByArgumentCountAndType) {
    struct Case {
        const char* call;
        int expected;
    } cases[] = {{"c:Pick()", 0},       {"c:Pick(1)", 1},          {"c:Pick('a')", 2},
                 {"c:Pick(1, 2)", 3},   {"c:Pick(1, 2, 3, 4)", 5}, {"Util.Sum(1, 2)", 3},
                 {"Util.Sum(1, 2, 3)", 6}, {"Util.Count()", 0},    {"Util.Count(1, nil, 3)", 3}};
    // Every call gets the same prefix; the Util rows simply ignore c.
    for (const auto& c : cases)
        EXPECT_EQ(Run(std::string("local c = Counter(); return ") + c.call).As<int>(), c.expected) << c.call;
    // The message lists one count per overload, so 1 appears twice, for the int and the string
    // version.
    EXPECT_NE(ErrorOf("Counter():Pick(1, 2, 3)").find("no overload takes 3 arguments (it takes 0, 1, 1, 2 or 4)"),
              std::string::npos);
}

// A table the caller must give: the other arguments choose the overload, and a missing or wrong
// table is a bad argument at its own position.
TEST_F(BinderTest, ARequiredTableIsFilledOrReportedAtItsPosition) {
    // The tens digit is the overload and the units digit the stored value: 1 * 10 + 7 = 17.
    EXPECT_EQ(Run("local t = {}; return Util.Fill(t, 7) * 10 + t[1]").As<int>(), 17);
    EXPECT_EQ(Run("local t = {}; return Util.Fill('x', t) .. t[1]").As<std::string>(), "2x");
    // In the first three rows the argument that isn't the table picks the overload: a number in
    // second place means the table belongs first, a string in first place means it belongs second.
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"Util.Fill(nil, 3)", "bad argument #1 to 'Util.Fill' (table expected, got nil)"},
        {"Util.Fill('x', nil)", "bad argument #2 to 'Util.Fill' (table expected, got nil)"},
        {"Util.Fill('x', true)", "bad argument #2 to 'Util.Fill' (table expected, got boolean)"},
        {"Util.Fill(3, 4)", "bad argument #1 to 'Util.Fill' (table expected, got number)"},
    };
    // Searches for a fragment, as the message may carry a script position in front. The ErrorOf in
    // the streamed text runs the script again, but only when the check fails.
    for (const auto& c : cases) EXPECT_NE(ErrorOf(c.code).find(c.message), std::string::npos) << c.code << "\n" << ErrorOf(c.code);
}

TEST_F(BinderTest, StaticPropertiesReadAndWrite) {
    Counter::created = 3;
    EXPECT_EQ(Run("return Counter.created").As<int>(), 3);
    // The property is bound to the variable's address, so the script's write lands in the C++
    // static itself.
    Run("Counter.created = 11");
    EXPECT_EQ(Counter::created, 11);
    EXPECT_NE(ErrorOf("Counter.nothing = 1").find("Counter has no static property 'nothing'"), std::string::npos);
}

TEST_F(BinderTest, BadArgumentsAreLuaErrorsNamingTheMember) {
    // Argument numbers leave out self, so the 'x' in Add('x') is #1. Writing c.Add(1) with a dot
    // puts the 1 in the place of self. A Counter is refused where a Special is needed, although
    // the reverse works, and a userdata from Lua's io library has no class name to report.
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"Counter():Add('x')", "bad argument #1 to 'Counter.Add' (integer expected, got string)"},
        {"Counter():Add(1.5)", "Counter.Add: number has no integer representation"},
        {"Counter.Add(5, 1)", "calling 'Counter.Add' on bad self (Counter expected, got number)"},
        {"local c = Counter(); c.Add(1)", "calling 'Counter.Add' on bad self (Counter expected, got number)"},
        {"Counter().doubled = 3", "property 'doubled' of Counter is read-only"},
        {"Counter().missing = 3", "Counter has no property 'missing'"},
        {"Counter().value = 'x'", "cannot set 'Counter.value' (integer expected, got string)"},
        {"Special.Twice(Counter())", "calling 'Special.Twice' on bad self (Special expected, got Counter)"},
        {"Counter.Add(io.stdout, 1)", "calling 'Counter.Add' on bad self (Counter expected, got userdata)"},
        {"Counter.Add(Counter, 1)", "calling 'Counter.Add' on bad self (Counter expected, got table)"},
    };
    for (const auto& c : cases) EXPECT_NE(ErrorOf(c.code).find(c.message), std::string::npos) << c.code << "\n" << ErrorOf(c.code);
}

TEST_F(BinderTest, CppExceptionBecomesLuaErrorThatScriptsCanCatch) {
    auto r = Run(R"(
        local ok, err = pcall(function() Counter():Fail("too big") end)
        return tostring(ok) .. "|" .. err)");
    std::string s = r.As<std::string>();
    EXPECT_EQ(s.rfind("false|", 0), 0u) << s;
    EXPECT_NE(s.find("Counter.Fail: counter refused: too big"), std::string::npos) << s;
    // The error carries the script position it was raised at.
    EXPECT_NE(s.find("(string):2:"), std::string::npos) << s;
}

TEST_F(BinderTest, LuaErrorBecomesCppExceptionWithTraceback) {
    // Outer calls Deep as a plain statement. With "return Deep()" it would be a tail call, and Lua
    // would drop Outer's frame from the traceback.
    Run("function Deep() error('deep trouble') end function Outer() Deep() end");
    auto fn = state.Global<lua::Function>("Outer");
    try {
        fn.Call();
        // Without this the test would pass if Call returned normally, since all the checks are in
        // the handler.
        FAIL() << "no exception";
    } catch (const lua::Error& e) {
        EXPECT_NE(e.message().find("deep trouble"), std::string::npos);
        EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
        EXPECT_NE(e.traceback().find("Deep"), std::string::npos) << e.traceback();
        // Outer isn't part of the text given to error(), so finding it here shows that what()
        // includes the traceback.
        EXPECT_NE(std::string(e.what()).find("Outer"), std::string::npos);
    }
}

TEST_F(BinderTest, ErrorsCrossSeveralLayers) {
    // Lua -> C++ -> Lua -> error: the inner Lua error reaches the outer script as a Lua error,
    // and the outer C++ caller as an exception; no frame is skipped on the way.
    Run("function Inner(x) if x > 1 then error('inner ' .. x) end return x * 10 end");
    // Inner raises an error only above 1, so 1 returns 10 here and the 2 below takes the failing
    // path.
    EXPECT_EQ(Run("return Util.Call(Inner, 1)").As<int>(), 10);
    std::string msg = ErrorOf("return Util.Call(Inner, 2)");
    EXPECT_NE(msg.find("Util.Call"), std::string::npos) << msg;
    EXPECT_NE(msg.find("inner 2"), std::string::npos) << msg;
    // A Lua function whose result does not convert.
    std::string bad = ErrorOf("return Util.Call(function() return 'text' end, 1)");
    EXPECT_NE(bad.find("result of a Lua function: integer expected, got string"), std::string::npos) << bad;
}

}  // namespace
