#pragma once
// Values shared between the scripts and the native side, for the whole process. Every one can
// be read and written from Lua (GlobalVariable.resultOperateState = 1).
//
// SelectedLevelTb, the level the player picked in the mission selection, has one shape (see
// docs/lua-api.md): the level file's stem under "level" and, for each of the six gun property
// stems damage, range, stability, zoom, clipsize and reload, the recommended value under
// stem .. "Need" and the minimum under stem .. "MinNeed". The armory rows read those twelve.
#include "engine/lua/Value.h"

class GlobalVariable {
public:
    // The selected level's table; empty until the scripts set one.
    static engine::lua::Table SelectedLevelTb;
    // How the player arrives in the home scene: 0 from the launcher, 1 back to the mission
    // selection, 3 to the armory view (SceneHome).
    static int resultOperateState;
    static int openHomeWay;
    // The city's time of day, a DayOrNightType (0 day, 1 dusk, 2 night).
    static int CityTimeType;

    // Back to the defaults, as a new process starts (tests: one of the process-wide resets, see
    // util/ProcessWide.h).
    static void Reset();
};
