-- Every module of this script set, for the start module: when the set arrives as a hot update,
-- the start module reads the text of each of these once, at start-up, so that one run never
-- mixes modules of two sets. A module missing here is not taken from a patched set.
return {
    "Lua/start",
    "Lua/modules",
    "Lua/luauibase",
    "Lua/UiUtil",
    "Lua/FpsScene",
    "Lua/Level/LevelNpc",
    "Lua/Level/LevelPlay",
    "Lua/Autoplay",
    "Lua/AutoplayShot",
    "Lua/Configs/LevelList",
    "Lua/UI/HomePanel",
    "Lua/UI/MissionSelectionPanel",
    "Lua/UI/DemoArmoryPanel",
}
