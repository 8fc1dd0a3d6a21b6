// The binder's cost beside the same calls written by hand on the Lua C API, and the floors below
// both, in one run:
//   a script calling a C++ method (1000 calls per iteration), on a class with methods only and
//   on one with properties too (its __index is then a function); floors: a plain C function in
//   the method's place (no userdata touched) and an unchecked userdata method (no class check,
//   no argument check);
//   C++ calling a Lua function with one argument and one result; floor: lua_pcall with a
//   traceback message handler, as every call from C++ has.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "engine/lua/Binder.h"
#include "engine/lua/State.h"

namespace lua = engine::lua;

namespace {

// Both sides call Add on one of these, so the method body costs the same and what differs is the
// path to it. Handing value to DoNotOptimize afterwards keeps the additions from being discarded.
struct Counter {
    long long value = 0;
    void Add(long long n) { value += n; }
};
// Inherits Add and value, so one object can be pushed as a Counter or as a Rich and run the same
// method; only the registered class differs.
struct Rich : Counter {
    int extra = 0;
};

// The subject arrives as the chunk's argument. c:Add looks the method up again on every pass, so
// lookups are measured as well as calls. RunLoop's item count repeats the 1000, so change both
// together.
constexpr const char* kLoop = "local c = ... for i = 1, 1000 do c:Add(1) end";

// ---- hand-written ------------------------------------------------------------------------------
int HandAdd(lua_State* L) {
    // The userdata block holds a Counter*, not a Counter, hence the double indirection. For any
    // other type luaL_checkudata raises a Lua error, which the lua_pcall in RunLoop catches.
    auto* c = *static_cast<Counter**>(luaL_checkudata(L, 1, "HandCounter"));
    c->Add(luaL_checkinteger(L, 2));
    return 0;
}

// Upvalue 1 is the methods table. The loop's key "Add" is found there at once, so what this
// variant adds is one C call per lookup; the property branch is not reached.
int HandIndex(lua_State* L) {  // methods first, then a property
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
    lua_pop(L, 1);
    const char* k = lua_tostring(L, 2);
    if (k && std::string(k) == "value") {
        lua_pushinteger(L, (*static_cast<Counter**>(luaL_checkudata(L, 1, "HandCounter")))->value);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

// Floors: the same call shape with less and less work in the C function.
long long plainTotal = 0;
int PlainAdd(lua_State* L) {  // a C function that reads its argument, not its userdata
    plainTotal += lua_tointeger(L, 2);
    return 0;
}
int UncheckedAdd(lua_State* L) {  // the userdata and the argument taken on trust
    (*static_cast<Counter**>(lua_touserdata(L, 1)))->Add(lua_tointeger(L, 2));
    return 0;
}

void PushHandCounter(lua_State* L, Counter* c, bool indexFunction, lua_CFunction add = HandAdd) {
    *static_cast<Counter**>(lua_newuserdatauv(L, sizeof(Counter*), 0)) = c;
    if (luaL_newmetatable(L, "HandCounter")) {
        lua_newtable(L);
        lua_pushcfunction(L, add);
        lua_setfield(L, -2, "Add");
        if (indexFunction)
            lua_pushcclosure(L, HandIndex, 1);
        lua_setfield(L, -2, "__index");
    }
    lua_setmetatable(L, -2);
}

// pushSubject must push exactly one value. lua_pcall then consumes chunk and argument and leaves
// no result, so the stack stays level. The push is timed too, once per 1000 calls.
void RunLoop(benchmark::State& st, lua_State* L, int chunkRef, const std::function<void()>& pushSubject) {
    for (auto _ : st) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunkRef);
        pushSubject();
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
            st.SkipWithError(lua_tostring(L, -1));
            return;
        }
    }
    st.SetItemsProcessed(st.iterations() * 1000);
}

// Compiling once and keeping the chunk in the registry leaves parsing out of the timed loop.
int CompileLoop(lua_State* L) {
    luaL_loadstring(L, kLoop);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void HandMethod(benchmark::State& st, bool indexFunction, lua_CFunction add = HandAdd) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Counter c;
    int chunk = CompileLoop(L);
    RunLoop(st, L, chunk, [&] { PushHandCounter(L, &c, indexFunction, add); });
    benchmark::DoNotOptimize(c.value);
    benchmark::DoNotOptimize(plainTotal);
    lua_close(L);
}

void BM_Floor_ScriptCallsPlainCFunction(benchmark::State& st) { HandMethod(st, false, PlainAdd); }
void BM_Floor_ScriptCallsUncheckedMethod(benchmark::State& st) { HandMethod(st, false, UncheckedAdd); }
void BM_HandWritten_ScriptCallsMethod(benchmark::State& st) { HandMethod(st, false); }
void BM_HandWritten_ScriptCallsMethod_WithProperties(benchmark::State& st) { HandMethod(st, true); }

// ---- the binder ------------------------------------------------------------------------------
void BinderMethod(benchmark::State& st, bool withProperties) {
    auto r = std::make_shared<lua::Registry>();
    r->Class<Counter>("Counter").Method("Add", &Counter::Add);
    r->Class<Rich>("Rich").Method("Add", &Rich::Add).Property("value", &Rich::value).Property("extra", &Rich::extra);
    lua::State s;
    s.Register(r);
    Rich c;
    lua_State* L = s.L();
    int chunk = CompileLoop(L);
    RunLoop(st, L, chunk, [&] {
        if (withProperties)
            lua::Stack<Rich*>::Push(L, &c);
        else
            lua::Stack<Counter*>::Push(L, &c);
    });
    benchmark::DoNotOptimize(c.value);
}

void BM_Binder_ScriptCallsMethod(benchmark::State& st) { BinderMethod(st, false); }
void BM_Binder_ScriptCallsMethod_WithProperties(benchmark::State& st) { BinderMethod(st, true); }

// ---- C++ calling Lua ----------------------------------------------------------------------------
constexpr const char* kFunction = "return function(x) return x + 1 end";

void BM_HandWritten_CppCallsLuaFunction(benchmark::State& st) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kFunction);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    long long sum = 0;
    for (auto _ : st) {
        // lua_pcall removes the function it calls, so it is fetched from the registry each time.
        // Each call returns 42, so 10 iterations sum to 420.
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushinteger(L, 41);
        if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
            st.SkipWithError(lua_tostring(L, -1));
            break;
        }
        sum += lua_tointeger(L, -1);
        lua_pop(L, 1);
    }
    benchmark::DoNotOptimize(sum);
    lua_close(L);
}

int Traceback(lua_State* L) {
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

void BM_Floor_CppCallsLuaFunctionWithTraceback(benchmark::State& st) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kFunction);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    long long sum = 0;
    for (auto _ : st) {
        lua_pushcfunction(L, Traceback);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushinteger(L, 41);
        if (lua_pcall(L, 1, 1, -3) != LUA_OK) {
            st.SkipWithError(lua_tostring(L, -1));
            break;
        }
        sum += lua_tointeger(L, -1);
        lua_pop(L, 2);
    }
    benchmark::DoNotOptimize(sum);
    lua_close(L);
}

void BM_Binder_CppCallsLuaFunction(benchmark::State& st) {
    lua::State s;
    // Declared after s and so destroyed before it: the function handle does not outlive its state.
    lua::Function f = s.DoString(kFunction).As<lua::Function>();
    long long sum = 0;
    for (auto _ : st) sum += f.Call<long long>(41);
    benchmark::DoNotOptimize(sum);
}

void BM_Binder_CppCallsLuaDelegate(benchmark::State& st) {
    lua::State s;
    // Bind fixes the signature once, before timing starts.
    auto d = s.DoString(kFunction).As<lua::Function>().Bind<long long(long long)>();
    long long sum = 0;
    for (auto _ : st) sum += d(41);
    benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_Floor_ScriptCallsPlainCFunction);
BENCHMARK(BM_Floor_ScriptCallsUncheckedMethod);
BENCHMARK(BM_HandWritten_ScriptCallsMethod);
BENCHMARK(BM_Binder_ScriptCallsMethod);
BENCHMARK(BM_HandWritten_ScriptCallsMethod_WithProperties);
BENCHMARK(BM_Binder_ScriptCallsMethod_WithProperties);
BENCHMARK(BM_HandWritten_CppCallsLuaFunction);
BENCHMARK(BM_Floor_CppCallsLuaFunctionWithTraceback);
BENCHMARK(BM_Binder_CppCallsLuaFunction);
BENCHMARK(BM_Binder_CppCallsLuaDelegate);
BENCHMARK_MAIN();
