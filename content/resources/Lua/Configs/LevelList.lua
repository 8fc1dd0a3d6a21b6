-- The levels that ship with the game, in the order the mission selection lists them.
--
-- Each entry is what the mission selection stores in GlobalVariable.SelectedLevelTb when the
-- player picks it: `level`, the stem of the level file (LevelConfigs/<level>), and for each of
-- the six gun properties (damage, range, stability, zoom, clipsize, reload) the recommended
-- value under <property>Need and the minimum under <property>MinNeed, which the armory's
-- property rows compare the equipped gun with, in the units of the gun attributes: damage,
-- range, zoom and clip size as integers, stability as a fraction (0.6 shows as 60%), reload in
-- seconds (for reload, lower is better: the minimum is the longest time allowed). The other
-- fields are for the views and the shooting scene.

---@class LevelInfo
---@field level string the level file's stem
---@field name string shown in the mission selection
---@field city string the city the level plays in
---@field timeType integer the time of day, a DayOrNightType (0 day, 1 dusk, 2 night)
---@field timeLimit number seconds until the level ends (the level file's own "gameTime" when it has one)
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
        level = "Level1", name = "Harbour Watch", city = "Classical_city", timeType = 0, timeLimit = 90,
        damageNeed = 90, damageMinNeed = 75, rangeNeed = 320, rangeMinNeed = 250,
        stabilityNeed = 0.6, stabilityMinNeed = 0.45, zoomNeed = 6, zoomMinNeed = 4,
        clipsizeNeed = 5, clipsizeMinNeed = 4, reloadNeed = 3.0, reloadMinNeed = 3.6,
    },
    {
        level = "Level2", name = "Market at Dusk", city = "Classical_city", timeType = 1, timeLimit = 120,
        damageNeed = 110, damageMinNeed = 90, rangeNeed = 380, rangeMinNeed = 300,
        stabilityNeed = 0.7, stabilityMinNeed = 0.55, zoomNeed = 7, zoomMinNeed = 5,
        clipsizeNeed = 6, clipsizeMinNeed = 5, reloadNeed = 2.8, reloadMinNeed = 3.3,
    },
    {
        level = "Level3", name = "Night Convoy", city = "Classical_city", timeType = 2, timeLimit = 75,
        damageNeed = 130, damageMinNeed = 105, rangeNeed = 450, rangeMinNeed = 360,
        stabilityNeed = 0.8, stabilityMinNeed = 0.65, zoomNeed = 8, zoomMinNeed = 6,
        clipsizeNeed = 7, clipsizeMinNeed = 5, reloadNeed = 2.6, reloadMinNeed = 3.1,
    },
}
