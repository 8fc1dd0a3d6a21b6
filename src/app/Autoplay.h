#pragma once
// `vantage run --autoplay`: once the scripts have started, the player loads the autoplay module
// "Lua/Autoplay" through the Lua service, calls its start(t) once and its update(t) after every
// frame. The module plays the game as a player would, through the UI widgets' pointer input,
// and ends the run itself (Application.Quit with 0, or 1 when the game did not do what it
// expected). Its errors are logged like any script error.
#include "engine/lua/Value.h"
#include "launch/ScriptCall.h"

namespace app {

class Autoplay {
public:
    static constexpr const char* MODULE = "Lua/Autoplay";

    // Loads the module when the scripts are ready, then drives it; call after every frame.
    void AfterFrame();
    bool started() const { return started_; }

private:
    bool started_ = false;
    bool failed_ = false;
    engine::lua::Table self_;
    engine::lua::Function update_;
    ScriptCall start_{"Autoplay start"};
    ScriptCall updateCall_{"Autoplay update"};
};

}  // namespace app
