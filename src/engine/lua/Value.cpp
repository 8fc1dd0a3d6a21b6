#include "engine/lua/Value.h"

#include <chrono>
#include <cstdio>

#include "engine/lua/StateData.h"

namespace engine::lua {

namespace {

// Message handler of every protected call from C++: the message with Lua's traceback.
int TracebackHandler(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) msg = luaL_tolstring(L, 1, nullptr);  // error objects with __tostring, or a type name
    luaL_traceback(L, L, msg, 1);
    return 1;
}

constexpr std::string_view kTracebackMark = "\nstack traceback:";

}  // namespace

namespace {

// The failed call's message (with its traceback) is on top of the stack.
[[noreturn]] void ThrowCallError(lua_State* L) {
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string text = s ? std::string(s, n) : std::string("(error object is not a string)");
    lua_pop(L, 1);
    std::string traceback;
    if (auto at = text.find(kTracebackMark); at != std::string::npos) {
        traceback = text.substr(at + 1);
        text.resize(at);
    }
    throw Error(text, std::move(traceback));
}

// Instructions between two looks at the clock while a call has a budget.
constexpr int kBudgetInterval = 10000;

// The instruction-count hook of a state with a call budget. It raises a Lua error once the
// outermost call from C++ has run longer than the budget, and from then on at every instruction
// until that call has returned (so pcall in the script cannot keep it going). Nothing with a
// destructor may live here: the error leaves by longjmp.
void BudgetHook(lua_State* L, lua_Debug*) {
    StateData& d = StateData::Of(L);
    bool timing = d.callDepth > 0 && d.callBudget > 0;
    if (timing && !d.overBudget) {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - d.callStart).count();
        if (elapsed > d.callBudget) d.overBudget = true;
    }
    if (!timing || !d.overBudget) {
        // Threads made while a call was over its budget start with a count of 1.
        if (lua_gethookcount(L) != kBudgetInterval) lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kBudgetInterval);
        return;
    }
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
    char text[128];
    std::snprintf(text, sizeof text, "the script ran longer than its budget of %g s and was stopped", d.callBudget);
    luaL_where(L, 1);
    lua_pushstring(L, text);
    lua_concat(L, 2);
    lua_error(L);
}

// One call from C++ into Lua: the outermost starts the budget's clock, and its end clears an
// exceeded budget.
class CallScope {
public:
    explicit CallScope(lua_State* L) : d_(StateData::Of(L)) {
        if (d_.callDepth++ == 0 && d_.callBudget > 0) {
            d_.callStart = std::chrono::steady_clock::now();
            d_.overBudget = false;
        }
    }
    ~CallScope() {
        if (--d_.callDepth == 0 && d_.overBudget) {
            d_.overBudget = false;
            if (d_.life && d_.life->open) lua_sethook(d_.life->L, BudgetHook, LUA_MASKCOUNT, kBudgetInterval);
        }
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    StateData& d_;
};

}  // namespace

void ProtectedCall(lua_State* L, int nargs, int nresults) {
    int fnIndex = lua_gettop(L) - nargs;
    lua_pushcfunction(L, TracebackHandler);
    lua_insert(L, fnIndex);
    int status;
    {
        CallScope scope(L);
        status = lua_pcall(L, nargs, nresults, fnIndex);
    }
    lua_remove(L, fnIndex);
    if (status != LUA_OK) ThrowCallError(L);
}

void PushTracebackHandler(lua_State* L) { lua_pushcfunction(L, TracebackHandler); }

void CallWithHandler(lua_State* L, int nargs, int nresults, int handlerIndex) {
    int status;
    {
        CallScope scope(L);
        status = lua_pcall(L, nargs, nresults, handlerIndex);
    }
    if (status != LUA_OK) ThrowCallError(L);
}

void SetCallBudget(lua_State* L, double seconds) {
    StateData& d = StateData::Of(L);
    d.callBudget = seconds > 0 ? seconds : 0;
    if (d.callBudget > 0) lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kBudgetInterval);
    else lua_sethook(L, nullptr, 0, 0);
}

void CheckSameState(lua_State* L, const std::shared_ptr<StateLife>& life) {
    if (StateData::Of(L).life != life) throw Error("a Lua value was used in another Lua state");
}

Value::Holder::~Holder() {
    if (life && life->open && ref != LUA_NOREF && ref != LUA_REFNIL) luaL_unref(life->L, LUA_REGISTRYINDEX, ref);
}

Value Value::FromStack(lua_State* L, int idx) {
    Value v;
    if (lua_isnoneornil(L, idx)) return v;
    auto h = std::make_shared<Holder>();
    h->life = StateData::Of(L).life;
    lua_pushvalue(L, idx);
    h->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    v.h_ = std::move(h);
    return v;
}


int Value::type() const {
    if (!valid()) return LUA_TNIL;
    lua_State* L = h_->life->L;
    int t = lua_rawgeti(L, LUA_REGISTRYINDEX, h_->ref);
    lua_pop(L, 1);
    return t;
}

std::string Value::typeName() const {
    if (!h_) return "nil";
    if (!valid()) return "a value of a closed Lua state";
    return lua_typename(h_->life->L, type());
}

void Value::Push(lua_State* L) const {
    if (!valid()) {
        lua_pushnil(L);
        return;
    }
    CheckSameState(L, h_->life);
    lua_rawgeti(L, LUA_REGISTRYINDEX, h_->ref);
}


bool Value::operator==(const Value& other) const {
    if (!valid() || !other.valid()) return !valid() && !other.valid();
    if (h_->life != other.h_->life) return false;
    lua_State* L = h_->life->L;
    detail::StackRestore guard(L);
    if (!lua_checkstack(L, 2)) return false;
    Push(L);
    other.Push(L);
    return lua_rawequal(L, -1, -2) != 0;
}

Table Table::New(lua_State* L) {
    lua_newtable(L);
    Table t = FromStack(L, -1);
    lua_pop(L, 1);
    return t;
}

Table Table::FromStack(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TTABLE) ThrowExpected(L, idx, "table");
    Table t;
    static_cast<Value&>(t) = Value::FromStack(L, idx);
    return t;
}

long long Table::Length() const {
    lua_State* L = detail::CheckedState(*this, "Table.Length");
    detail::StackRestore guard(L);
    if (!lua_checkstack(L, 3)) throw Error("Lua stack overflow");
    lua_pushcfunction(L, detail::LenThunk);
    Push(L);
    ProtectedCall(L, 1, 1);
    int isInt = 0;
    lua_Integer n = lua_tointegerx(L, -1, &isInt);
    if (!isInt) throw Error("the length of a table is not an integer");
    return n;
}

void Table::ForEach(const std::function<void(const Value& key, const Value& value)>& fn) const {
    for (auto& [k, v] : Pairs()) fn(k, v);
}

std::vector<std::pair<Value, Value>> Table::Pairs() const {
    lua_State* L = detail::CheckedState(*this, "Table.Pairs");
    std::vector<std::pair<Value, Value>> out;
    detail::StackRestore guard(L);
    if (!lua_checkstack(L, 4)) throw Error("Lua stack overflow");
    // A snapshot taken in protected mode: the caller may change the table while it walks.
    lua_pushcfunction(L, detail::SnapshotThunk);
    Push(L);
    ProtectedCall(L, 1, 1);
    int snap = lua_gettop(L);
    lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, snap));
    out.reserve(static_cast<size_t>(n / 2));
    for (lua_Integer i = 1; i + 1 <= n; i += 2) {
        lua_rawgeti(L, snap, i);
        lua_rawgeti(L, snap, i + 1);
        out.emplace_back(Value::FromStack(L, -2), Value::FromStack(L, -1));
        lua_pop(L, 2);
    }
    return out;
}

std::vector<Value> Table::Values() const {
    std::vector<Value> out;
    for (auto& kv : Pairs()) out.push_back(std::move(kv.second));
    return out;
}

Function Function::FromStack(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    bool callable = t == LUA_TFUNCTION;
    if (!callable && (t == LUA_TTABLE || t == LUA_TUSERDATA)) {
        if (luaL_getmetafield(L, idx, "__call") != LUA_TNIL) {
            callable = true;
            lua_pop(L, 1);
        }
    }
    if (!callable) ThrowExpected(L, idx, "function");
    Function f;
    static_cast<Value&>(f) = Value::FromStack(L, idx);
    return f;
}

int Args::size() const {
    int n = lua_gettop(L_) - first_ + 1;
    return n < 0 ? 0 : n;
}

int Args::type(int i) const { return i < 0 || i >= size() ? LUA_TNONE : lua_type(L_, first_ + i); }

namespace detail {

int GetThunk(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

int SetThunk(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

int LenThunk(lua_State* L) {
    lua_len(L, 1);
    return 1;
}

int SnapshotThunk(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_newtable(L);
    lua_Integer i = 0;
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        lua_pushvalue(L, -2);
        lua_rawseti(L, 2, ++i);
        lua_rawseti(L, 2, ++i);
    }
    return 1;
}

void ThrowClosedState(const char* what) {
    throw Error(std::string(what) + ": the value is empty or its Lua state has closed");
}

}  // namespace detail

}  // namespace engine::lua
