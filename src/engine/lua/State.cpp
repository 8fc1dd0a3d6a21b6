/*
 * Creates a Lua interpreter, replaces its printing, warning and module loading with engine
 * versions, and runs text chunks in it. The constructor attaches a StateData to the interpreter,
 * and callbacks such as Searcher, which get only a lua_State, find their way back through it.
 * DoModule, Require and DoString all end in ProtectedCall and hand back the value on top of the
 * stack. Registry classes arrive separately: Use picks the registry, then ApplyNext works through
 * its entries in as many steps as the caller likes.
 */
#include "engine/lua/State.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "engine/core/FileContents.h"
#include "engine/core/Log.h"
#include "engine/lua/Apply.h"
#include "engine/lua/Box.h"

namespace engine::lua {

void OpenJsonLibrary(lua_State* L);  // JsonLibrary.cpp

namespace {

// Allocation failure ends the process as operator new does, so Lua never raises a memory error
// through C++ frames.
void* Allocate(void*, void* ptr, size_t, size_t size) {
    // Lua asks for a free by passing size 0 and expects null back. A null ptr with a nonzero size
    // is a new block, which realloc handles like malloc.
    if (size == 0) {
        std::free(ptr);
        return nullptr;
    }
    void* p = std::realloc(ptr, size);
    if (!p) {
        std::fputs("Lua: out of memory\n", stderr);
        std::abort();
    }
    return p;
}

// Lua calls this for an error raised outside any protected call. There is no caller to return to,
// so the message is logged before the process ends.
int Panic(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    Log::Error(std::string("Lua panic: ") + (msg ? msg : "?"));
    std::abort();
}

// Lua may deliver one warning in pieces, with tocont nonzero on all but the last. "a" then "b" is
// logged once as "Lua warning: ab". A message starting with '@' is a control message in Lua's
// convention and is dropped.
void Warn(void* ud, const char* msg, int tocont) {
    auto* buffer = static_cast<std::string*>(ud);
    buffer->append(msg);
    if (tocont) return;
    if (!buffer->empty() && (*buffer)[0] != '@') Log::Warning("Lua warning: " + *buffer);
    buffer->clear();
}

// print(...) writes one information line to the engine log, values separated by tabs.
int Print(lua_State* L) {
    // The count is taken before the buffer is set up, because a growing luaL_Buffer may keep a
    // slot of its own on the stack.
    int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&b, '\t');
        // Pushes the converted value, honouring __tostring, and luaL_addvalue pops it again, so
        // the arguments keep their indexes.
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    Log::Info(std::string(s, len));
    return 0;
}

// IsNull(v): true for nil and for an engine object that has been destroyed.
int IsNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    // A value for which ToBox gives null yields false, as does an object still alive.
    Box* b = ToBox(L, 1);
    lua_pushboolean(L, b && !b->alive());
    return 1;
}

// The loader Lua's require asks: package.searchers[2].
int Searcher(lua_State* L) {
    size_t n = 0;
    const char* s = luaL_checklstring(L, 1, &n);
    int status = LUA_OK;
    bool found = false;
    // Failures are only noted in flags inside the block below, with the message left on top of the
    // Lua stack. The C++ strings are destroyed at its closing brace, before lua_error may jump out
    // without running destructors.
    bool failed = false;
    {
        std::string name(s, n);
        std::optional<ModuleText> text;
        try {
            auto& src = StateData::Of(L).moduleSource;
            if (src) text = src(name);
        } catch (const std::exception& e) {
            lua_pushfstring(L, "error reading module '%s': %s", name.c_str(), e.what());
            failed = true;
        }
        if (!failed && text) {
            found = true;
            // Text only: a precompiled chunk could crash the VM.
            status = luaL_loadbufferx(L, text->text.data(), text->text.size(), text->chunkName.c_str(), "t");
            if (status != LUA_OK) {
                lua_pushfstring(L, "error loading module '%s' from '%s':\n\t%s", name.c_str(),
                                text->chunkName.c_str(), lua_tostring(L, -1));
                failed = true;
            } else {
                // Second result for require, which hands it to the module after its name:
                // "@Lua/start.lua" becomes "Lua/start.lua".
                lua_pushstring(L, text->chunkName.c_str() + (text->chunkName[0] == '@' ? 1 : 0));
            }
        } else if (!failed) {
            lua_pushfstring(L, "no module '%s' in the content resources", name.c_str());
        }
    }
    if (failed) return lua_error(L);
    // Two results are the compiled chunk and its file name. One is a text saying why nothing was
    // found, which require adds to its own error.
    return found ? 2 : 1;
}

void InstallSearcher(lua_State* L) {
    // package.searchers = { preload, ours }: modules come from the module source only, never from
    // the working directory or native libraries.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    lua_rawgeti(L, -1, 1);
    lua_newtable(L);
    // Moves the new table below the preload searcher, so that the rawseti can pop that searcher
    // into slot 1. The stack is then package, old searchers, new table, which is why package is at
    // -3 for the setfield.
    lua_insert(L, -2);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, Searcher);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "searchers");
    lua_pop(L, 2);
}

// Looking up the global inside this function puts the lookup, too, under the protected call made
// by Require.
int RequireThunk(lua_State* L) {  // (name) -> require(name)
    lua_getglobal(L, "require");
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

}  // namespace

State::State(std::string name) : data_(std::make_unique<StateData>()) {
    L_ = lua_newstate(Allocate, nullptr);
    if (!L_) throw std::bad_alloc();
    data_->life = std::make_shared<StateLife>();
    data_->life->L = L_;
    data_->name = std::move(name);
    // Must precede whatever uses StateData::Of, and the creation of coroutines, since a new Lua
    // thread starts with a copy of the main thread's extra space.
    StateData::Attach(L_, data_.get());
    lua_atpanic(L_, Panic);
    lua_setwarnf(L_, Warn, &data_->warnBuffer);
    luaL_openlibs(L_);
    InitBinder(L_);
    // Set after luaL_openlibs, which would otherwise put the standard print back. InstallSearcher
    // likewise needs the package table from that call.
    lua_pushcfunction(L_, Print);
    lua_setglobal(L_, "print");
    lua_pushcfunction(L_, IsNull);
    lua_setglobal(L_, "IsNull");
    InstallSearcher(L_);
}

State::~State() {
    // References held by C++ become empty first; finalizers of the close then run normally.
    data_->life->open = false;
    // data_ is destroyed only after this body, so finalizers run by the close can still reach the
    // StateData.
    lua_close(L_);
}

void State::Use(std::shared_ptr<const Registry> registry) {
    if (data_->registry) {
        // Repeating the call with the same registry changes nothing and keeps the progress made by
        // ApplyNext.
        if (data_->registry == registry) return;
        throw Error("Lua state '" + data_->name + "' already uses a registry");
    }
    if (!registry) throw Error("no registry given");
    // Finalizing comes before the entries are counted for `applied`. It acts on the shared
    // registry itself, so its other holders see the result.
    if (!registry->finalized()) const_cast<Registry&>(*registry).Finalize();
    data_->registry = std::move(registry);
    data_->applied.assign(data_->registry->entries().size(), false);
    data_->nextEntry = 0;
}

// With five entries, repeated ApplyNext(2) calls return 3, 1 and 0. Zero also comes back when no
// registry is in use.
size_t State::ApplyNext(size_t count) {
    if (!data_->registry) return 0;
    const auto& entries = data_->registry->entries();
    while (count > 0 && data_->nextEntry < entries.size()) {
        const ClassInfo* c = entries[data_->nextEntry++];
        ApplyEntry(L_, *c);
        --count;
    }
    return entries.size() - data_->nextEntry;
}

void State::Register(std::shared_ptr<const Registry> registry) {
    Use(std::move(registry));
    // The argument has been moved from, so the size is read from data_. It may exceed what is left
    // after earlier steps; ApplyNext stops at the end.
    ApplyNext(data_->registry->entries().size());
}

void State::OpenExtensions() { OpenJsonLibrary(L_); }

void State::SetModuleSource(ModuleSource source) { data_->moduleSource = std::move(source); }

// Goes straight to the module source and leaves package.loaded alone, so each call runs the code
// again, even for a module already loaded by require.
Value State::DoModule(const std::string& name) {
    std::optional<ModuleText> text;
    if (data_->moduleSource) text = data_->moduleSource(name);
    if (!text) throw Error("module '" + name + "' not found");
    detail::StackRestore guard(L_);
    int status = luaL_loadbufferx(L_, text->text.data(), text->text.size(), text->chunkName.c_str(), "t");
    if (status != LUA_OK) {
        // Copied into a C++ string because the text belongs to Lua and may be collected once it is
        // off the stack.
        std::string msg = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "?";
        throw Error("module '" + name + "' does not load: " + msg);
    }
    // The chunk gets its module name as its one argument, readable there as `...`.
    lua_pushstring(L_, name.c_str());
    try {
        ProtectedCall(L_, 1, 1);
    } catch (const Error& e) {
        // Puts the module name in front of the message while keeping the original traceback.
        throw Error("module '" + name + "' failed: " + e.message(), e.traceback());
    }
    return Value::FromStack(L_, -1);
}

Value State::Require(const std::string& name) {
    detail::StackRestore guard(L_);
    lua_pushcfunction(L_, RequireThunk);
    lua_pushstring(L_, name.c_str());
    ProtectedCall(L_, 1, 1);
    return Value::FromStack(L_, -1);
}

Value State::DoString(std::string_view code, const std::string& chunkName) {
    detail::StackRestore guard(L_);
    int status = luaL_loadbufferx(L_, code.data(), code.size(), chunkName.c_str(), "t");
    if (status != LUA_OK) {
        std::string msg = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "?";
        throw Error(msg);
    }
    ProtectedCall(L_, 0, 1);
    // The Value is built before the guard goes out of scope, while the result is still on the
    // stack.
    return Value::FromStack(L_, -1);
}

Table State::Globals() const {
    detail::StackRestore guard(L_);
    lua_pushglobaltable(L_);
    return Table::FromStack(L_, -1);
}

void State::SetCallBudget(double seconds) { lua::SetCallBudget(L_, seconds); }

void State::Collect() { lua_gc(L_, LUA_GCCOLLECT); }

bool IsSafeModuleName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    // Checks one part per round: "Lua/start" gives "Lua", then "start", and leaves at the break. A
    // doubled slash, as in "a//b", shows up as an empty part and is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        // The cast to unsigned keeps UTF-8 bytes of 0x80 and above from counting as control
        // characters where char is signed.
        for (char c : part)
            if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

ModuleSource ContentModuleSource(std::filesystem::path contentRoot) {
    return [root = std::move(contentRoot)](const std::string& name) -> std::optional<ModuleText> {
        if (!IsSafeModuleName(name)) return std::nullopt;
        std::filesystem::path file = root / "resources" / (name + ".lua");
        FileContents read = ReadFileContents(file);
        if (read.status == FileReadStatus::Missing || read.status == FileReadStatus::NotAFile) return std::nullopt;
        // Other read failures throw instead of returning empty, so an existing but unreadable
        // module is not reported as missing.
        if (!read.ok()) throw Error("cannot read " + file.string());
        // The leading '@' tells Lua that the rest of the chunk name is a file name, to be shown as
        // such in messages.
        return ModuleText{std::move(read.bytes), "@" + name + ".lua"};
    };
}

}  // namespace engine::lua
