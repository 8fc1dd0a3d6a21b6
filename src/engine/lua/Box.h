#pragma once
// The userdata behind every C++ value handed to Lua. Engine objects keep the object's life token,
// so a destroyed object reads as gone instead of as freed memory; other classes that live outside
// Lua keep their lifetime token (engine/core/LifeToken.h) the same way; Lua-owned objects keep
// their owner; value types live in the userdata itself.
#include <memory>
#include <string>

#include <lua.hpp>

#include "engine/core/Object.h"
#include "engine/lua/ClassInfo.h"

namespace engine::lua {

struct Box {
    const ClassInfo* cls = nullptr;
    void* ptr = nullptr;                     // the object as `cls`'s C++ type
    std::shared_ptr<ObjectLife> life;        // engine objects, and classes with a lifetime token
    Object* object = nullptr;                // engine objects only; valid while `life` says alive
    std::shared_ptr<void> owner;             // objects Lua owns
    bool alive() const { return !life || life->alive; }
};

// The box at `idx`, or null when the value is not one of the binder's userdata.
Box* ToBox(lua_State* L, int idx);
// The box's object as `target`'s C++ type, or null when it is not a `target`.
void* CastBox(const Box* box, const ClassInfo* target);

// Pushes an engine object (nil for null or destroyed). `staticCls` is the class of the pointer's
// static type, used when the object's own type is not registered. The same object always gives
// the same userdata while that userdata lives.
void PushObject(lua_State* L, Object* obj, const ClassInfo* staticCls);
// Pushes a pointer to a non-engine class; `owner` (may be empty) keeps it alive while Lua holds it,
// `life` (may be empty) tells when it ended.
void PushPointer(lua_State* L, void* ptr, const ClassInfo* cls, std::shared_ptr<void> owner = {},
                 std::shared_ptr<ObjectLife> life = {});
// Pushes a copy of a value-type value.
void PushValue(lua_State* L, const void* value, const ClassInfo* cls);

// What a value is, for messages: "nil", "number", "GameObject", "destroyed GameObject".
std::string DescribeValue(lua_State* L, int idx);

// Registry keys of the binder (addresses only).
// The metatable of a class is at rawgetp(REGISTRY, cls) once the class is applied.
extern const char kObjectCacheKey;  // weak table: object address -> userdata
extern const char kBoxMarkerKey;    // metatable field marking the binder's metatables

// Applies `cls` (and its bases) to the state now if it has not been applied yet.
void EnsureClassApplied(lua_State* L, const ClassInfo* cls);

}  // namespace engine::lua
