// Lua tables and functions held by C++: references, closed states, iteration order, delegates,
// container conversions.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/lua/Binder.h"
#include "engine/lua/State.h"

namespace lua = engine::lua;

namespace {

// Exercises the C++ handles to Lua tables and functions: how long they keep a value alive, what
// they do once the state is closed, and how they iterate, look up, call and convert. Values come
// out of a chunk through DoString and As, and go back as globals, arguments or properties. Each
// test has its own state, so no globals carry over.
TEST(LuaValues, ReferencesAreReleasedWithTheirLastHolder) {
    lua::State s;
    // Lua keeps nothing alive on its own: `weak` notices when the values are collected.
    s.DoString("weak = setmetatable({}, {__mode = 'k'})");
    // Collects before counting, so the result is the number of tracked values that something other
    // than the weak table still refers to.
    auto tracked = [&] {
        s.Collect();
        return s.DoString("local n = 0 for _ in pairs(weak) do n = n + 1 end return n").As<int>();
    };
    {
        // The chunk's local is gone once it returns, which leaves the C++ handle as the table's
        // only strong holder.
        lua::Table t = s.DoString("local t = {1, 2, 3}; weak[t] = true; return t").As<lua::Table>();
        lua::Table copy = t;
        lua::Function f = s.DoString("local f = function() end; weak[f] = true; return f").As<lua::Function>();
        EXPECT_EQ(tracked(), 2);
        EXPECT_TRUE(copy == t);
        t = lua::Table();
        EXPECT_EQ(tracked(), 2);  // the copy still holds it
    }
    // The block's end dropped the copy and the function, so both weak entries disappear at the
    // next collection.
    EXPECT_EQ(tracked(), 0);
}

TEST(LuaValues, HoldersAreHarmlessAfterTheirStateClosed) {
    // Declared outside the block so that both handles outlive the state they came from.
    lua::Table t;
    lua::Function f;
    {
        lua::State s;
        t = s.DoString("return {a = 1}").As<lua::Table>();
        f = s.DoString("return function() return 1 end").As<lua::Function>();
        EXPECT_EQ(t.Get<int>("a"), 1);
    }
    EXPECT_FALSE(t.valid());
    EXPECT_FALSE(f.valid());
    // Using an orphaned handle raises an ordinary lua::Error instead of reaching into the closed
    // state.
    EXPECT_THROW(t.Get<int>("a"), lua::Error);
    EXPECT_THROW(f.Call<int>(), lua::Error);
    lua::Table moved = std::move(t);  // and destruction does nothing
}

TEST(LuaValues, IterationFollowsLuasOwnOrder) {
    lua::State s;
    // Mixed array and hash parts, and keys added in an order Lua does not keep.
    auto t = s.DoString(R"(
        local t = {10, 20, 30, zeta = 1, alpha = 2, [7] = 'seven', mid = 3}
        t.late = 4; t[4] = 40
        return t)").As<lua::Table>();
    // Both sides walk this very table; one rebuilt from the same keys could come out in another
    // order.
    s.SetGlobal("subject", t);
    auto luaOrder = s.DoString(R"(
        local keys = {}
        for k in pairs(subject) do keys[#keys + 1] = tostring(k) end
        return table.concat(keys, ','))").As<std::string>();
    std::string cppOrder;
    t.ForEach([&](const lua::Value& k, const lua::Value&) {
        if (!cppOrder.empty()) cppOrder += ',';
        // Integer keys are written without a fraction, as tostring does on the Lua side, so the
        // two strings can match.
        cppOrder += k.type() == LUA_TNUMBER ? std::to_string(k.As<long long>()) : k.As<std::string>();
    });
    EXPECT_EQ(cppOrder, luaOrder);
    // Nine keys: 1 to 4, then 7, zeta, alpha, mid and late. The length below is 4, as 5 and 6 are
    // absent.
    EXPECT_EQ(t.Pairs().size(), 9u);
    EXPECT_EQ(t.Length(), 4);
}

TEST(LuaValues, WalkingSurvivesChangesToTheTable) {
    lua::State s;
    auto t = s.DoString("return {a = 1, b = 2, c = 3}").As<lua::Table>();
    int seen = 0;
    t.ForEach([&](const lua::Value& k, const lua::Value&) {
        ++seen;
        // A null pointer is stored as nil, which removes the key.
        t.Set(k, nullptr);                        // removing while walking
        t.Set("new" + std::to_string(seen), seen);  // and adding
    });
    // The three original keys are visited once each and the added ones not at all. Plain Lua
    // leaves a traversal undefined when new keys are assigned during it.
    EXPECT_EQ(seen, 3);
}

TEST(LuaValues, GetHonoursMetatablesAndReportsTheirErrors) {
    lua::State s;
    auto t = s.DoString(R"(
        local base = {update = function(self) return 'base update' end}
        local bad = setmetatable({}, {__index = function(_, k) error('no key ' .. k) end})
        return {derived = setmetatable({}, {__index = base}), bad = bad})").As<lua::Table>();
    // This table is empty itself; `update` is found through __index, so the lookup cannot be a raw
    // one.
    auto derived = t.Get<lua::Table>("derived");
    EXPECT_EQ(derived.Get<lua::Function>("update").Call<std::string>(derived), "base update");
    try {
        t.Get<lua::Table>("bad").Get<int>("x");
        // Reached if the lookup returned, which would mean the error from __index got lost.
        FAIL();
    } catch (const lua::Error& e) {
        EXPECT_NE(e.message().find("no key x"), std::string::npos) << e.what();
    }
    // TryGet gives an empty optional both for a value of the wrong type and for a missing key,
    // while Get throws on the wrong type.
    EXPECT_FALSE(t.TryGet<int>("derived").has_value());
    EXPECT_THROW(t.Get<int>("derived"), lua::Error);
    EXPECT_EQ(t.TryGet<int>("missing"), std::nullopt);
}

TEST(LuaValues, FunctionsBindToTypedDelegates) {
    lua::State s;
    auto m = s.DoString(R"(
        local M = {calls = {}}
        function M:update() self.calls[#self.calls + 1] = 'update' end
        function M:applicationPause(p) self.calls[#self.calls + 1] = 'pause ' .. tostring(p) end
        function M:requireLua(name) return {name = name} end
        function M:pair(a) return a, a * 2 end
        return M)").As<lua::Table>();
    // Functions declared with a colon take self first, so the delegate's first parameter is the
    // table.
    std::function<void(const lua::Table&)> update = m.Get<lua::Function>("update").Bind<void(const lua::Table&)>();
    auto pause = m.Get<lua::Function>("applicationPause").Bind<void(const lua::Table&, bool)>();
    auto require = m.Get<lua::Function>("requireLua").Bind<lua::Table(const lua::Table&, const std::string&)>();
    update(m);
    pause(m, true);
    pause(m, false);
    EXPECT_EQ(require(m, "luauibase").Get<std::string>("name"), "luauibase");
    auto calls = m.Get<std::vector<std::string>>("calls");
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "pause true", "pause false"}));
    // Two Lua results fill the tuple in order: 21 and 42, together 63.
    auto [a, b] = m.Get<lua::Function>("pair").Call<std::tuple<int, int>>(m, 21);
    EXPECT_EQ(a + b, 63);
    EXPECT_THROW(m.Get<lua::Function>("missing").Bind<void()>(), lua::Error);
}

// Covers a sequence, a keyed container and a callable. The callback starts empty, in which case
// Run answers -1.
struct Box2 {
    std::vector<int> items;
    std::map<std::string, double> weights;
    std::function<int(int)> callback;
};

TEST(LuaValues, ContainersAndCallablesConvertBothWays) {
    auto r = std::make_shared<lua::Registry>();
    r->Class<Box2>("Box2")
        .Constructor<>()
        .Property("items", &Box2::items)
        .Property("weights", &Box2::weights)
        .Property("callback", &Box2::callback)
        .Method("Run", [](Box2& b, int x) { return b.callback ? b.callback(x) : -1; })
        .Static("Adder", [](int n) { return std::function<int(int)>([n](int x) { return x + n; }); })
        .Static("Opt", [](std::optional<int> v) { return v ? *v * 2 : -1; });
    lua::State s;
    s.Register(r);
    auto v = s.DoString(R"(
        local b = Box2()
        b.items = {3, 1, 2}
        b.weights = {a = 0.5, b = 2}
        b.callback = function(x) return x * 10 end
        local add5 = Box2.Adder(5)
        return #b.items + b.items[3] + b.weights.b + b:Run(4) + add5(1) + Box2.Opt() + Box2.Opt(4))");
    // In order: three items, third item 2, weight 2, callback 4 * 10, adder 1 + 5, -1 for the
    // absent optional and 4 * 2, which makes 60.
    EXPECT_DOUBLE_EQ(v.As<double>(), 3 + 2 + 2 + 40 + 6 - 1 + 8);
    std::string err;
    try {
        // The message counts elements from 1 as Lua does, so 'x' is element 2.
        s.DoString("Box2().items = {1, 'x'}");
    } catch (const lua::Error& e) {
        err = e.message();
    }
    EXPECT_NE(err.find("element 2: integer expected, got string"), std::string::npos) << err;
}

}  // namespace
