/*
 * Wraps C++ values in full userdata that begin with a Box, and finds that Box again from a stack
 * slot. The push functions first fetch the class metatable, which is applied to the state on first
 * need, then build the Box and attach the metatable last. Engine objects also pass through a
 * registry cache keyed by address, so repeated pushes share one userdata.
 */
#include "engine/lua/Box.h"

#include <new>

#include "engine/lua/Stack.h"
#include "engine/lua/StateData.h"

namespace engine::lua {

const char kObjectCacheKey = 0;
const char kBoxMarkerKey = 0;

namespace {

void PushClassMetatable(lua_State* L, const ClassInfo* cls) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, cls) != LUA_TTABLE) {
        lua_pop(L, 1);
        EnsureClassApplied(L, cls);
        if (lua_rawgetp(L, LUA_REGISTRYINDEX, cls) != LUA_TTABLE) {
            lua_pop(L, 1);
            throw Error("class " + cls->name + " could not be made ready in this Lua state");
        }
    }
}

// Rounds sizeof(Box) up to the value's alignment, counting 0 as 1. If Box took 72 bytes and the
// alignment were 16, (72 + 15) / 16 * 16 gives 80.
size_t ValueOffset(const ClassInfo* cls) {
    size_t a = cls->valueAlign ? cls->valueAlign : 1;
    return (sizeof(Box) + a - 1) / a * a;
}

}  // namespace

Box* ToBox(lua_State* L, int idx) {
    void* p = lua_touserdata(L, idx);
    // Light userdata also yields a pointer here, but has no Box behind it.
    if (!p || lua_islightuserdata(L, idx)) return nullptr;
    if (!lua_getmetatable(L, idx)) return nullptr;
    bool ours = lua_rawgetp(L, -1, &kBoxMarkerKey) == LUA_TBOOLEAN;
    lua_pop(L, 2);
    return ours ? static_cast<Box*>(p) : nullptr;
}

void* CastBox(const Box* box, const ClassInfo* target) {
    void* p = box->ptr;
    for (const ClassInfo* c = box->cls; c; c = c->base) {
        if (c == target) return p;
        if (!c->base) break;
        // Each step up may shift the address, so the pointer is converted one base at a time;
        // without `toBase` it carries over unchanged.
        p = c->toBase ? c->toBase(p) : p;
    }
    return nullptr;
}

void PushObject(lua_State* L, Object* obj, const ClassInfo* staticCls) {
    if (!obj || obj->IsDead()) {
        lua_pushnil(L);
        return;
    }
    const auto& reg = StateData::Of(L).registry;
    const ClassInfo* cls = reg ? reg->FindObjectClass(obj) : nullptr;
    void* ptr = nullptr;
    if (cls) {
        // A class found for a parent of the dynamic type needs the checked cast, which can give
        // null.
        ptr = cls->type && *cls->type == typeid(*obj) ? cls->fromObjectExact(obj) : cls->fromObjectChecked(obj);
    } else if (staticCls && staticCls->kind == ClassKind::Object) {
        cls = staticCls;
        ptr = cls->fromObjectChecked(obj);
    }
    if (!cls || !ptr) throw Error(std::string("engine type ") + typeid(*obj).name() + " is not registered with Lua");

    if (!lua_checkstack(L, 4)) throw Error("Lua stack overflow");
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kObjectCacheKey);
    if (lua_rawgetp(L, -1, obj) == LUA_TUSERDATA) {
        Box* cached = static_cast<Box*>(lua_touserdata(L, -1));
        // A new object can reuse a dead one's address. The cached Box still holds the old life
        // token, so a mismatch exposes the stale entry, which is then replaced below.
        if (cached->life == obj->life()) {
            // A more derived static type than the one it was first seen as: show the richer class.
            if (cached->cls != cls && cached->cls->IsBaseOf(cls)) {
                PushClassMetatable(L, cls);
                // Upgrading in place keeps references that scripts already hold valid; `cls` and
                // `ptr` must change together.
                lua_setmetatable(L, -2);
                cached->cls = cls;
                cached->ptr = ptr;
            }
            lua_remove(L, -2);
            return;
        }
    }
    lua_pop(L, 1);
    PushClassMetatable(L, cls);  // before the userdata exists, so a failure leaks nothing
    void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
    // ToBox recognises a box by its metatable, so the Box has to exist before that is attached.
    new (mem) Box{cls, ptr, obj->life(), obj, {}};
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, obj);
    lua_remove(L, -2);
}

void PushPointer(lua_State* L, void* ptr, const ClassInfo* cls, std::shared_ptr<void> owner,
                 std::shared_ptr<ObjectLife> life) {
    if (!ptr) {
        lua_pushnil(L);
        return;
    }
    if (!lua_checkstack(L, 3)) throw Error("Lua stack overflow");
    PushClassMetatable(L, cls);
    void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
    new (mem) Box{cls, ptr, std::move(life), nullptr, std::move(owner)};
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
}

void PushValue(lua_State* L, const void* value, const ClassInfo* cls) {
    if (!lua_checkstack(L, 3)) throw Error("Lua stack overflow");
    PushClassMetatable(L, cls);
    size_t offset = ValueOffset(cls);
    auto* mem = static_cast<unsigned char*>(lua_newuserdatauv(L, offset + cls->valueSize, 0));
    void* storage = mem + offset;
    // If the copy throws, the userdata has no metatable yet and Lua reclaims it as plain memory.
    cls->copyValue(storage, value);
    new (mem) Box{cls, storage, nullptr, nullptr, {}};
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
}

std::string DescribeValue(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TNONE) return "no value";
    if (t == LUA_TUSERDATA) {
        // Userdata without the marker falls through to Lua's plain type name.
        if (Box* b = ToBox(L, idx)) return b->alive() ? b->cls->name : "destroyed " + b->cls->name;
    }
    return lua_typename(L, t);
}

void ThrowExpected(lua_State* L, int idx, const std::string& expected) {
    ConversionError e(expected, DescribeValue(L, idx));
    // An absolute index stays correct when the stack height changes before the error is reported.
    e.set_index(lua_absindex(L, idx));
    throw e;
}

std::string NameOfType(const Registry& reg, std::type_index type) { return reg.LuaName(type, "any"); }

}  // namespace engine::lua
