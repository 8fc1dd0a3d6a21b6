/*
 * Turns class descriptors into what Lua scripts see: global class tables, userdata metatables held
 * in the registry, enum tables and global functions. ApplyEntry does this once per state and
 * class, bases first, because a derived class copies the already flattened tables of its base
 * instead of chaining to them at run time. The closures it makes carry raw pointers to the
 * descriptors as upvalues, so these must stay at their addresses while the state can call them. At
 * call time a thunk finds its descriptor, runs the C++ code under Guarded, and raises any failure
 * with lua_error only after the guarded body has been left. PushOverload at the end makes
 * functions the other way round: there Lua owns the descriptor and destroys it on collection.
 */
#include "engine/lua/Apply.h"

#include <stdexcept>
#include <string>

#include "engine/lua/Box.h"
#include "engine/lua/Error.h"
#include "engine/lua/Invoke.h"
#include "engine/lua/StateData.h"

namespace engine::lua {

namespace {

// The addresses of these constants are the keys, through lua_rawsetp and lua_rawgetp; the value 0
// is not used. Each must stay a separate object, and none can collide with a string key such as
// "__index".
const char kMethodsKey = 0;      // metatable field: the flattened methods table
const char kPropertiesKey = 0;   // metatable field: name -> PropertyInfo* (flattened)
const char kClassTableKey = 0;   // metatable field: the class table
const char kStaticPropsKey = 0;  // class metatable field: name -> PropertyInfo* (flattened)

// ---- error messages ---------------------------------------------------------------------
void PushErrorText(lua_State* L, const std::string& text) {
    // Level 1 is the function that called the running C function, so the message starts with the
    // position in the script. luaL_where pushes an empty string when there is no position, which
    // keeps the concat of two values valid.
    luaL_where(L, 1);
    lua_pushlstring(L, text.data(), text.size());
    lua_concat(L, 2);
}

// Turns a stack index into the argument number the script author counts. With a self, index 3 is
// shown as #2 and index 1 as a bad self; without one, index 3 stays #3. An index of 0 or below
// belongs to no argument, so only the message is given.
std::string ConversionText(const ConversionError& e, const std::string& where, bool hasSelf) {
    int idx = e.index();
    if (idx <= 0) return where + ": " + e.message();
    if (hasSelf && idx == 1) return "calling '" + where + "' on bad self (" + e.message() + ")";
    int shown = hasSelf ? idx - 1 : idx;
    return "bad argument #" + std::to_string(shown) + " to '" + where + "' (" + e.message() + ")";
}

// Pushes the message of the exception being handled; returns -1.
int PushCurrentError(lua_State* L, const std::string& where, bool hasSelf) {
    // Rethrows the exception in flight to sort it by type, so this may only be called from inside
    // a catch block; with no active exception, throw; ends the program.
    try {
        throw;
    } catch (const ConversionError& e) {
        PushErrorText(L, ConversionText(e, where, hasSelf));
    } catch (const std::exception& e) {
        PushErrorText(L, where + ": " + e.what());
    } catch (...) {
        PushErrorText(L, where + ": unknown C++ exception");
    }
    return -1;
}

// Returns what the body returns, or -1 with the message on top of the stack. It does not raise the
// error itself: lua_error may leave by longjmp, which would skip the destructors of C++ objects
// still alive in the body.
template <class F>
int Guarded(lua_State* L, const std::string& where, bool hasSelf, F&& body) {
    try {
        return body();
    } catch (...) {
        return PushCurrentError(L, where, hasSelf);
    }
}

// ---- calls ---------------------------------------------------------------------------------
std::string ArityList(const MethodInfo& m) {
    // Arities 1, 2 and a variadic 3 give "1, 2 or 3+".
    std::string s;
    for (size_t i = 0; i < m.overloads.size(); ++i) {
        const Overload& o = m.overloads[i];
        if (i) s += i + 1 == m.overloads.size() ? " or " : ", ";
        s += std::to_string(o.arity) + (o.variadic ? "+" : "");
    }
    return s;
}

// Picks the overload by argument count, then by argument types, in the order they were added. The
// first one that takes the count and accepts the types wins, so a more general overload added
// earlier hides a later one of the same arity.
int Dispatch(lua_State* L, const MethodInfo* m) {
    int first = m->hasSelf() ? 2 : 1;
    // With a self, arguments start at index 2: a stack of 3 values holds 2 arguments. Calling
    // obj.Method() with an empty stack would give -1, hence the clamp to 0.
    int n = lua_gettop(L) - first + 1;
    if (n < 0) n = 0;
    const auto& ovs = m->overloads;
    // A single overload is invoked whatever the argument count, so here any complaint about the
    // arguments comes from invoke and not from the error at the end.
    if (ovs.size() == 1) return ovs[0].invoke(L, first);
    const Overload* byArity = nullptr;
    for (const Overload& o : ovs) {
        if (!o.Takes(n)) continue;
        if (!byArity) byArity = &o;
        if (!o.accepts || o.accepts(L, first)) return o.invoke(L, first);
    }
    if (byArity) return byArity->invoke(L, first);  // reports why the arguments do not fit
    throw Error("no overload takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + " (it takes " +
                ArityList(*m) + ")");
}

int CallThunk(lua_State* L) {
    // The upvalue is a bare pointer that Lua does not own; compare CallableThunk, where it is a
    // full userdata.
    auto* m = static_cast<const MethodInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    int r = RunGuarded(L, m, Dispatch);
    if (r < 0) return lua_error(L);
    return r;
}

// Class(...) as a constructor: drop the class table, then as Class.New(...).
int ConstructThunk(lua_State* L) {
    // For Class(1, 2) the __call metamethod receives Class, 1, 2; removing the first leaves 1, 2
    // as in Class.New(1, 2). CallThunk is then called as a plain C++ function, so its upvalue 1 is
    // that of this closure and must hold the constructor.
    lua_remove(L, 1);
    return CallThunk(L);
}

// ---- instance access -----------------------------------------------------------------------
int IndexThunk(lua_State* L) {  // (self, key)
    // Upvalue 1 holds the methods and upvalue 2 the properties. Methods are looked up first, so a
    // method hides a property of the same name.
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TLIGHTUSERDATA) {
        auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
        // Dropping the looked-up pointer leaves only self and key below whatever the getter
        // pushes. The pointer stays usable because the descriptor is not Lua's to collect.
        lua_pop(L, 1);
        int r = Guarded(L, p->qualifiedName, true, [&] { return p->get(L); });
        if (r < 0) return lua_error(L);
        return r;
    }
    // Reading an unknown name gives nil without an error, while assigning to one raises an error
    // in AssignProperty.
    lua_pushnil(L);
    return 1;
}

// Assignment to a property, shared by instances (self, key, value) and class tables
// (classTable, key, value); upvalue 1 holds the properties, upvalue 2 the class. The Lua error
// is raised only after the guarded body and its C++ objects are gone.
int AssignProperty(lua_State* L, const char* kind) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    lua_pushvalue(L, 2);
    const PropertyInfo* p = nullptr;
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA)
        p = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
    // From here the stack is again self, key, value; the setters read the value at index 3.
    lua_pop(L, 1);
    int r = Guarded(L, cls->name, false, [&] {
        // lua_tostring changes a number key into a string in place, which is harmless only because
        // the lookup is already done. For other key types it returns null, and the type name
        // stands in for the key in the message.
        const char* key = lua_tostring(L, 2);
        std::string name = key ? key : luaL_typename(L, 2);
        if (!p) throw Error(cls->name + " has no " + kind + " '" + name + "'");
        if (!p->set) throw Error("property '" + name + "' of " + cls->name + " is read-only");
        try {
            p->set(L);
        } catch (const ConversionError& e) {
            // Reworded here because Guarded would otherwise report the value as "bad argument #3",
            // a number that means nothing in an assignment.
            throw Error("cannot set '" + p->qualifiedName + "' (" + e.message() + ")");
        }
        return 0;
    });
    if (r < 0) return lua_error(L);
    return 0;
}

int NewIndexThunk(lua_State* L) { return AssignProperty(L, "property"); }

// Lua calls __index only for keys the class table lacks, so a method, static or enum in that table
// hides a static property of the same name.
int StaticIndexThunk(lua_State* L) {  // (classTable, key)
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        int r = Guarded(L, p->qualifiedName, false, [&] { return p->get(L); });
        if (r < 0) return lua_error(L);
        return r;
    }
    lua_pushnil(L);
    return 1;
}

// Runs only for keys the class table lacks. Assigning an unknown name therefore raises an error,
// while assigning to an existing function or enum simply replaces it.
int StaticNewIndexThunk(lua_State* L) { return AssignProperty(L, "static property"); }

int GcThunk(lua_State* L) {
    auto* box = static_cast<Box*>(lua_touserdata(L, 1));
    if (!box || !box->cls) return 0;
    // Only a value box holds a T of its own to destroy; destroyValue runs the destructor of T and
    // frees no memory. It has to come before ~Box, as it needs the box's pointer and class.
    if (box->cls->kind == ClassKind::Value && box->cls->destroyValue) box->cls->destroyValue(box->ptr);
    box->~Box();
    box->cls = nullptr;
    return 0;
}

// Lets two separate userdata for the same C++ object compare equal. If either operand is not a box
// the result is false.
int EqThunk(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    bool same = false;
    if (a && b) {
        // When just one side has an object the two pointers differ, so the result is false.
        if (a->object || b->object)
            same = a->object == b->object && a->life == b->life;
        else  // a later object at a freed one's address is another object
            same = a->ptr == b->ptr && a->life == b->life;
    }
    lua_pushboolean(L, same);
    return 1;
}

int ToStringThunk(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (!b) {
        lua_pushstring(L, "?");
        return 1;
    }
    // Must precede the use of the object below: a destroyed one can no longer be asked for its
    // name.
    if (!b->alive()) {
        lua_pushfstring(L, "%s (destroyed)", b->cls->name.c_str());
        return 1;
    }
    if (b->object) {
        const std::string& name = b->object->name();
        lua_pushfstring(L, "%s: %s", b->cls->name.c_str(), name.c_str());
        return 1;
    }
    lua_pushfstring(L, "%s: %p", b->cls->name.c_str(), b->ptr);
    return 1;
}

// ---- building tables ---------------------------------------------------------------------------
// Walks or makes the global tables of a dotted name; leaves the parent table and returns the
// last part.
std::string PushParentTable(lua_State* L, const std::string& dotted) {
    // For "A.B.C" this goes from the globals to A, then to A.B, making either if missing, leaves
    // A.B on the stack and returns "C". A name without a dot leaves the global table itself.
    lua_pushglobaltable(L);
    size_t start = 0;
    for (;;) {
        size_t dot = dotted.find('.', start);
        if (dot == std::string::npos) return dotted.substr(start);
        std::string part = dotted.substr(start, dot - start);
        lua_pushlstring(L, part.data(), part.size());
        int t = lua_rawget(L, -2);
        if (t == LUA_TNIL) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            // A raw set is needed because the parent may be a class table, whose __newindex
            // refuses unknown names. The stack is parent, new table, key, new table, so the parent
            // sits at -4.
            lua_rawset(L, -4);
        } else if (t != LUA_TTABLE) {
            // Takes both the parent and the odd value off, so the stack is as it was before the
            // call when the exception leaves.
            lua_pop(L, 2);
            throw std::logic_error("Lua name '" + dotted + "': '" + part + "' is already something else");
        }
        lua_remove(L, -2);
        start = dot + 1;
    }
}

void PushClosure(lua_State* L, const MethodInfo* m) {
    lua_pushlightuserdata(L, const_cast<MethodInfo*>(m));
    lua_pushcclosure(L, CallThunk, 1);
}

void SetFunction(lua_State* L, int table, const MethodInfo& m) {
    // Made absolute because the pushes below would shift a relative index such as -1.
    table = lua_absindex(L, table);
    lua_pushlstring(L, m.name.data(), m.name.size());
    PushClosure(L, &m);
    lua_rawset(L, table);
}

// A method: a method of one overload gets its own C function (no dispatch, no type erasure),
// which checks self against the metatable at `metatable` (0: none yet, the general check).
void SetMethod(lua_State* L, int table, const MethodInfo& m, int metatable) {
    // Methods with several overloads, or without a direct function, go through Dispatch instead.
    if (m.overloads.size() != 1 || !m.overloads[0].direct) return SetFunction(L, table, m);
    table = lua_absindex(L, table);
    if (metatable) metatable = lua_absindex(L, metatable);
    lua_pushlstring(L, m.name.data(), m.name.size());
    lua_pushlightuserdata(L, const_cast<MethodInfo*>(&m));
    // The callable is also passed as a bare pointer; the overload keeps owning it. The three
    // upvalues are found by position, so their order here is fixed by what the direct function
    // reads.
    lua_pushlightuserdata(L, m.overloads[0].callable.get());
    if (metatable)
        lua_pushvalue(L, metatable);
    else
        lua_pushnil(L);
    lua_pushcclosure(L, m.overloads[0].direct, 3);
    lua_rawset(L, table);
}

void SetProperty(lua_State* L, int table, const PropertyInfo& p) {
    table = lua_absindex(L, table);
    lua_pushlstring(L, p.name.data(), p.name.size());
    lua_pushlightuserdata(L, const_cast<PropertyInfo*>(&p));
    lua_rawset(L, table);
}

// Copies the pairs of `from` that `to` lacks.
void Inherit(lua_State* L, int to, int from, bool skipNew = false) {
    // Keys already in the target are kept, which is how a derived class overrides its base. Since
    // this copies, later changes to the base's table do not reach the derived class.
    to = lua_absindex(L, to);
    from = lua_absindex(L, from);
    lua_pushnil(L);
    while (lua_next(L, from)) {  // key, value
        // The type test must come before lua_tostring, which would convert a number key in place
        // and confuse the following lua_next.
        bool skip = skipNew && lua_type(L, -2) == LUA_TSTRING && std::string(lua_tostring(L, -2)) == "New";
        if (!skip) {
            lua_pushvalue(L, -2);
            if (lua_rawget(L, to) == LUA_TNIL) {
                lua_pop(L, 1);
                lua_pushvalue(L, -2);
                // The stack goes from key, value, key to key, key, value; rawset consumes the
                // upper two and leaves one key for lua_next to continue from.
                lua_insert(L, -2);
                lua_rawset(L, to);  // key
                continue;
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

// The class's metatable must already be in the registry, since the second lookup needs a table to
// read from. Applying bases first provides this for classes with instances.
void PushMetaField(lua_State* L, const ClassInfo* cls, const char* key) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, cls);
    lua_rawgetp(L, -1, key);
    lua_remove(L, -2);
}

void SetEnum(lua_State* L, int table, const EnumInfo& e) {
    table = lua_absindex(L, table);
    lua_pushlstring(L, e.name.data(), e.name.size());
    lua_createtable(L, 0, static_cast<int>(e.values.size()));
    // If a name occurs twice, the later value wins.
    for (auto& [name, value] : e.values) {
        lua_pushlstring(L, name.data(), name.size());
        lua_pushinteger(L, static_cast<lua_Integer>(value));
        lua_rawset(L, -3);
    }
    lua_rawset(L, table);
}

// The class table with statics, instance methods (callable as Class.Method(obj, ...)), enums and
// the constructor; its metatable serves static properties. Leaves it on the stack.
void BuildClassTable(lua_State* L, const ClassInfo& c) {
    std::string last = PushParentTable(L, c.name);
    int parent = lua_gettop(L);
    lua_pushlstring(L, last.data(), last.size());
    // The table can exist already: applying "Outer.Inner" before "Outer" makes Outer as a plain
    // table. Reusing it keeps Inner in place.
    if (lua_rawget(L, parent) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlstring(L, last.data(), last.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, parent);
    }
    int table = lua_gettop(L);
    // The instance metatable is built only after this table, so 0 is passed and these methods use
    // the general self check. Statics are set after methods and so replace a method of the same
    // name.
    for (const MethodInfo& m : c.methods) SetMethod(L, table, m, 0);
    for (const MethodInfo& m : c.statics) SetFunction(L, table, m);
    for (const EnumInfo& e : c.enums) SetEnum(L, table, e);
    if (!c.constructor.overloads.empty()) SetFunction(L, table, c.constructor);

    lua_newtable(L);  // static properties
    int props = lua_gettop(L);
    for (const PropertyInfo& p : c.staticProperties) SetProperty(L, props, p);

    if (c.base) {
        // The registry holds the base's instance metatable, and the class table is reached through
        // it. A base without one, such as a static class, yields nil here and nothing is
        // inherited.
        lua_rawgetp(L, LUA_REGISTRYINDEX, c.base);
        if (lua_istable(L, -1)) {
            lua_rawgetp(L, -1, &kClassTableKey);
            if (lua_istable(L, -1)) {
                // Each class has its own constructor or none: the base's New stays with the base.
                int baseTable = lua_gettop(L);
                Inherit(L, table, baseTable, /*skipNew=*/true);
                // lua_getmetatable pushes nothing when there is no metatable, so both pops belong
                // inside the branch.
                if (lua_getmetatable(L, baseTable)) {
                    lua_rawgetp(L, -1, &kStaticPropsKey);
                    if (lua_istable(L, -1)) Inherit(L, props, -1);
                    lua_pop(L, 2);
                }
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }

    lua_newtable(L);  // the class table's metatable
    int mt = lua_gettop(L);
    lua_pushvalue(L, props);
    // Kept under a private key as well, since a derived class needs the table itself and cannot
    // get it out of the __index closure.
    lua_rawsetp(L, mt, &kStaticPropsKey);
    lua_pushstring(L, "__index");
    lua_pushvalue(L, props);
    lua_pushcclosure(L, StaticIndexThunk, 1);
    lua_rawset(L, mt);
    lua_pushstring(L, "__newindex");
    lua_pushvalue(L, props);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&c));
    lua_pushcclosure(L, StaticNewIndexThunk, 2);
    lua_rawset(L, mt);
    if (!c.constructor.overloads.empty()) {
        lua_pushstring(L, "__call");
        lua_pushlightuserdata(L, const_cast<MethodInfo*>(&c.constructor));
        lua_pushcclosure(L, ConstructThunk, 1);
        lua_rawset(L, mt);
    }
    lua_setmetatable(L, table);
    lua_pop(L, 1);  // props
    // With the metatable and properties gone, removing the parent leaves just the class table on
    // top, where ApplyEntry expects it.
    lua_remove(L, parent);
}

// The metatable of the class's userdata, stored at rawgetp(REGISTRY, &cls).
void BuildInstanceMetatable(lua_State* L, const ClassInfo& c, int classTable) {
    classTable = lua_absindex(L, classTable);
    lua_newtable(L);
    int mt = lua_gettop(L);
    lua_pushboolean(L, 1);
    lua_rawsetp(L, mt, &kBoxMarkerKey);
    lua_pushvalue(L, classTable);
    lua_rawsetp(L, mt, &kClassTableKey);
    lua_pushstring(L, "__name");
    lua_pushlstring(L, c.name.data(), c.name.size());
    lua_rawset(L, mt);

    lua_newtable(L);  // methods
    int methods = lua_gettop(L);
    for (const MethodInfo& m : c.methods) SetMethod(L, methods, m, mt);
    lua_newtable(L);  // properties
    int props = lua_gettop(L);
    for (const PropertyInfo& p : c.properties) SetProperty(L, props, p);
    if (c.base) {
        // One level is enough: the base's table already contains everything from its own bases.
        PushMetaField(L, c.base, &kMethodsKey);
        if (lua_istable(L, -1)) Inherit(L, methods, -1);
        lua_pop(L, 1);
        PushMetaField(L, c.base, &kPropertiesKey);
        if (lua_istable(L, -1)) Inherit(L, props, -1);
        lua_pop(L, 1);
    }
    lua_pushvalue(L, methods);
    lua_rawsetp(L, mt, &kMethodsKey);
    lua_pushvalue(L, props);
    lua_rawsetp(L, mt, &kPropertiesKey);

    // Without properties, methods are found by Lua itself, with no C call in between.
    lua_pushnil(L);
    // On an empty table lua_next pops the nil and pushes nothing; otherwise it leaves a key and a
    // value, which are popped here.
    bool hasProps = lua_next(L, props) != 0;
    if (hasProps) lua_pop(L, 2);
    lua_pushstring(L, "__index");
    if (hasProps) {
        lua_pushvalue(L, methods);
        lua_pushvalue(L, props);
        lua_pushcclosure(L, IndexThunk, 2);
    } else {
        lua_pushvalue(L, methods);
    }
    lua_rawset(L, mt);
    // Set even when there are no properties, so that a mistyped assignment gets a clear error
    // naming the class.
    lua_pushstring(L, "__newindex");
    lua_pushvalue(L, props);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&c));
    lua_pushcclosure(L, NewIndexThunk, 2);
    lua_rawset(L, mt);

    // Lua marks a userdata for finalization when its metatable is set, and only if __gc is present
    // by then. It must therefore be in place before the first box gets this metatable.
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, GcThunk);
    lua_rawset(L, mt);
    lua_pushstring(L, "__eq");
    lua_pushcfunction(L, EqThunk);
    lua_rawset(L, mt);
    lua_pushstring(L, "__tostring");
    lua_pushcfunction(L, ToStringThunk);
    lua_rawset(L, mt);
    // Metamethods of the base (a value type's operators are its own), then the class's own.
    if (c.base) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, c.base);
        int baseMt = lua_gettop(L);
        // The loop supplies only the names; the functions come from the direct base's metatable,
        // which is already resolved. If both a grandparent and the base define __add, both rounds
        // copy the base's version.
        for (const ClassInfo* b = c.base; b; b = b->base)
            for (const MethodInfo& m : b->metas) {
                lua_pushlstring(L, m.name.data(), m.name.size());
                if (lua_rawget(L, baseMt) != LUA_TNIL) {
                    lua_pushlstring(L, m.name.data(), m.name.size());
                    lua_insert(L, -2);
                    lua_rawset(L, mt);
                } else {
                    lua_pop(L, 1);
                }
            }
        lua_pop(L, 1);
    }
    // Comes last so that the class's own metamethods replace inherited ones and the defaults
    // above, for example its own __eq in place of EqThunk.
    for (const MethodInfo& m : c.metas) SetFunction(L, mt, m);

    lua_pop(L, 2);  // methods, props
    lua_rawsetp(L, LUA_REGISTRYINDEX, &c);
}

}  // namespace

namespace detail {
// For bound functions that catch exceptions themselves: call it inside the catch block, then raise
// the pushed message once the C++ objects are gone.
int PushCallError(lua_State* L, const MethodInfo* m) { return PushCurrentError(L, m->qualifiedName, m->hasSelf()); }
}  // namespace detail

int RunGuarded(lua_State* L, const MethodInfo* m, int (*body)(lua_State*, const MethodInfo*)) {
    return Guarded(L, m->qualifiedName, m->hasSelf(), [&] { return body(L, m); });
}

void InitBinder(lua_State* L) {
    // The first table is the cache and the second its metatable. Weak values mean that being
    // cached does not keep a userdata alive; its entry disappears once nothing else refers to it.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kObjectCacheKey);
}

void ApplyEntry(lua_State* L, const ClassInfo& c) {
    StateData& d = StateData::Of(L);
    // The flags belong to one state, so each state gets its own tables. Index 5 with 3 flags grows
    // the list to 6, the new ones false.
    if (c.index >= d.applied.size()) d.applied.resize(c.index + 1, false);
    if (d.applied[c.index]) return;
    d.applied[c.index] = true;
    // Must be finished before this class is built, since Inherit copies whatever the base's tables
    // hold at that moment.
    if (c.base) ApplyEntry(L, *c.base);
    if (!lua_checkstack(L, 16)) throw std::runtime_error("Lua stack overflow");
    int top = lua_gettop(L);
    switch (c.kind) {
        case ClassKind::Object:
        case ClassKind::Pointer:
        case ClassKind::Value:
            BuildClassTable(L, c);
            BuildInstanceMetatable(L, c, -1);
            break;
        case ClassKind::Static:
            BuildClassTable(L, c);
            break;
        case ClassKind::Enum: {
            std::string last = PushParentTable(L, c.name);
            // A copy, because the name is replaced by the last part: "Game.State" is stored as
            // "State" in the table Game, and the registered descriptor stays unchanged.
            EnumInfo e = c.enums.empty() ? EnumInfo{} : c.enums.front();
            e.name = last;
            SetEnum(L, -1, e);
            break;
        }
        case ClassKind::Globals:
            lua_pushglobaltable(L);
            for (const MethodInfo& m : c.statics) SetFunction(L, -1, m);
            break;
    }
    // The cases leave different numbers of tables behind; this restores the caller's stack for all
    // of them.
    lua_settop(L, top);
}

void EnsureClassApplied(lua_State* L, const ClassInfo* cls) { ApplyEntry(L, *cls); }

}  // namespace engine::lua

// ---- C++ callables pushed as Lua functions ----------------------------------------------------
namespace engine::lua {

namespace {

const char kCallableMetatableKey = 0;

// Runs only the destructor, to match the placement new in PushOverload; the memory belongs to Lua,
// which frees it.
int CallableGc(lua_State* L) {
    auto* m = static_cast<MethodInfo*>(lua_touserdata(L, 1));
    if (m) m->~MethodInfo();
    return 0;
}

int CallableThunk(lua_State* L) {
    // This upvalue is the full userdata itself, so the closure keeps its MethodInfo alive as long
    // as the function can be called.
    auto* m = static_cast<const MethodInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    int r = RunGuarded(L, m, Dispatch);
    if (r < 0) return lua_error(L);
    return r;
}

}  // namespace

namespace detail {
// The order of adding is the order in which Dispatch tries the overloads.
void AddOverload(MethodInfo& m, Overload o) { m.overloads.push_back(std::move(o)); }
}  // namespace detail

void PushOverload(lua_State* L, Overload overload, const std::string& name) {
    if (!lua_checkstack(L, 4)) throw Error("Lua stack overflow");
    MethodInfo info;
    info.name = name;
    // There is no class to qualify it with, so error messages show the plain name.
    info.qualifiedName = name;
    info.kind = MemberKind::Static;
    info.overloads.push_back(std::move(overload));
    void* mem = lua_newuserdatauv(L, sizeof(MethodInfo), 0);
    // Constructed before the metatable is attached, so CallableGc cannot be run on raw memory.
    new (mem) MethodInfo(std::move(info));
    // One metatable per state, made on first use and shared by all callables pushed this way.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kCallableMetatableKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushcfunction(L, CallableGc);
        lua_setfield(L, -2, "__gc");
        // One copy goes into the registry, the other stays on the stack for lua_setmetatable
        // below.
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kCallableMetatableKey);
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, CallableThunk, 1);
}

}  // namespace engine::lua
