// The generated API description: complete, and valid Lua.
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/lua/Binder.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"

namespace lua = engine::lua;

namespace {

// Builds a registry from the engine's classes plus a few samples, writes the API description from
// it and checks the text in two ways. One test looks for exact fragments, the other runs the whole
// text as Lua. The samples cover overloads, variable arguments, dotted class names and a parameter
// named after a Lua keyword.
struct Loader {
    int Load(const std::string&) { return 1; }
};
enum class Level { Low = 1, High = 2 };

// Registration has to be complete before Finalize, and Finalize comes before the writer reads the
// registry.
std::string Api() {
    auto r = std::make_shared<lua::Registry>();
    lua::RegisterEngineLua(*r);
    // Types come from the lambdas' signatures and parameter names from Names. Of the two LoadRes
    // entries the first becomes the function itself and the second an overload line above it.
    r->Static("ExtendFunction")
        .Static("LoadRes", [](const std::string&) { return 1; }, lua::Names{"path"})
        .Static("LoadRes", [](const std::string&, engine::Transform*) { return 2; }, lua::Names{"path", "parent"})
        .Static("Join", [](lua::Args) { return std::string(); });
    // `end` is reserved in Lua, so the writer has to emit `end_` or the text would not parse.
    r->Class<Loader>("FPS.Scripts.Loader").Method("Load", &Loader::Load, lua::Names{"end"});
    r->Enum<Level>("Level", {{"Low", Level::Low}, {"High", Level::High}});
    r->Finalize();
    std::ostringstream out;
    lua::WriteLuaApi(*r, out);
    return out.str();
}

TEST(LuaApi, DescribesClassesMembersAndSignatures) {
    std::string api = Api();
    // Several fragments span line breaks, which ties an annotation to the declaration right below
    // it.
    for (const char* expected : {
             "---@meta",
             "---@class GameObject : Object\n",
             "---@field transform Transform? (read-only)\n",
             "---@field layer integer\n",
             "---@param value boolean\nfunction GameObject:SetActive(value) end",
             "---@overload fun(path: string, parent: Transform?): integer\n---@param path string\n---@return integer\n"
             "function ExtendFunction.LoadRes(path) end",
             "---@param ... any\n---@return string\nfunction ExtendFunction.Join(...) end",
             "---@field timeScale number (static)\n",
             "---@field deltaTime number (static, read-only)\n",
             "---@operator add(Vector3): Vector3\n",
             "---@operator mul(number): Vector3\n",
             "---@overload fun(x: number, y: number, z: number): Vector3\n",
             "---@enum Space\nSpace = {\n    World = 0,\n    Self = 1,\n}",
             "---@enum Level\n",
             "FPS = FPS or {}\n",
             "FPS.Scripts = FPS.Scripts or {}\n",
             "function FPS.Scripts.Loader:Load(end_) end",
             "function IsNull(obj) end",
         })
        EXPECT_NE(api.find(expected), std::string::npos) << expected;
}

TEST(LuaApi, IsValidLua) {
    // Nothing is registered in this state, so the description must create the tables it assigns
    // to, such as FPS before FPS.Scripts.
    lua::State s;
    EXPECT_NO_THROW(s.DoString(Api(), "=vantage.lua"));
}

TEST(LuaApi, TheProcessListIsDescribed) {
    // Called without a registry, the writer describes the process's own list of registrations.
    std::ostringstream out;
    lua::WriteLuaApi(out);
    EXPECT_NE(out.str().find("---@class Transform : Component"), std::string::npos);
}

}  // namespace
