#pragma once

namespace engine::lua {
class Registry;
}

// The common utilities' classes for the scripts: TimeUtils, StringUtil, RandomUtil,
// ActionQueue, TimerHelper, BitOperator and the DateTime values.
void RegisterUtilLua(engine::lua::Registry& r);

// Adds the utilities' Lua registration to the player's list. Called once at player start-up;
// calling it again is harmless.
void RegisterUtilModule();
