#pragma once
// The UI widgets as a module: their component types (so content can place them) and their
// script classes (ui_lua.cpp). Safe to call more than once.
namespace engine {

namespace lua {
class Registry;
}

void RegisterUiModule();
void RegisterUiLua(lua::Registry& r);

}  // namespace engine
