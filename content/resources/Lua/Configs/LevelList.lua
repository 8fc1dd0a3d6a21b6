-- The levels that ship with the game, in the order the mission selection lists them.
--
-- Each entry is what the mission selection stores in GlobalVariable.SelectedLevelTb when the
-- player picks it: `level`, the stem of the level file (LevelConfigs/<level>), and for each of
-- the six gun properties (damage, range, stability, zoom, clipsize, reload) the recommended
-- value under <property>Need and the minimum under <property>MinNeed, which the armory's
-- property rows compare the equipped gun with. The other fields are for the views and the
-- shooting scene.

---@class LevelInfo
---@field level string the level file's stem
---@field name string shown in the mission selection
---@field city string the city the level plays in
---@field timeType integer the time of day, a DayOrNightType (0 day, 1 dusk, 2 night)
---@field timeLimit number seconds until the level ends
---@field damageNeed number
---@field damageMinNeed number
---@field rangeNeed number
---@field rangeMinNeed number
---@field stabilityNeed number
---@field stabilityMinNeed number
---@field zoomNeed number
---@field zoomMinNeed number
---@field clipsizeNeed number
---@field clipsizeMinNeed number
---@field reloadNeed number
---@field reloadMinNeed number

---@type LevelInfo[]
return {
    {
        level = "Level1", name = "Harbour Watch", city = "Classical_city", timeType = 0, timeLimit = 8,
        damageNeed = 40, damageMinNeed = 25, rangeNeed = 35, rangeMinNeed = 20,
        stabilityNeed = 30, stabilityMinNeed = 15, zoomNeed = 20, zoomMinNeed = 10,
        clipsizeNeed = 5, clipsizeMinNeed = 3, reloadNeed = 30, reloadMinNeed = 15,
    },
    {
        level = "Level2", name = "Market at Dusk", city = "Classical_city", timeType = 1, timeLimit = 10,
        damageNeed = 55, damageMinNeed = 35, rangeNeed = 50, rangeMinNeed = 30,
        stabilityNeed = 40, stabilityMinNeed = 25, zoomNeed = 30, zoomMinNeed = 15,
        clipsizeNeed = 6, clipsizeMinNeed = 4, reloadNeed = 40, reloadMinNeed = 20,
    },
    {
        level = "Level3", name = "Night Convoy", city = "Classical_city", timeType = 2, timeLimit = 12,
        damageNeed = 70, damageMinNeed = 50, rangeNeed = 65, rangeMinNeed = 45,
        stabilityNeed = 55, stabilityMinNeed = 35, zoomNeed = 45, zoomMinNeed = 25,
        clipsizeNeed = 8, clipsizeMinNeed = 5, reloadNeed = 50, reloadMinNeed = 30,
    },
}
