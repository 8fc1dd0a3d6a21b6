#pragma once
// The typed delegates through which the core calls the start module's functions; each takes the
// start table first.
#include <functional>
#include <string>

#include "engine/lua/Value.h"

using UpdateDelegate = std::function<void(const engine::lua::Table& self)>;
using DestroyDelegate = std::function<void(const engine::lua::Table& self)>;
using AppPauseDelegate = std::function<void(const engine::lua::Table& self, bool paused)>;
using RequireDelegate = std::function<engine::lua::Table(const engine::lua::Table& self, const std::string& name)>;
using RemoveDelegate = std::function<void(const engine::lua::Table& self, const std::string& name)>;
using AppQuitDelegate = std::function<void(const engine::lua::Table& self)>;
