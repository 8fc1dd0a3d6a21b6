-- The shooting scene's module (SceneFps requires it as "FpsScene" and unloads it when the scene
-- ends). It plays the level the mission selection stored in GlobalVariable.SelectedLevelTb: the
-- level's time of day is set for the city, the level file is read when the level model is part
-- of this build, and when the level's time runs out (or Leave is called) the game returns to the
-- mission selection of the home scene.

---@class FpsScene
---@field level table|nil the selected level (GlobalVariable.SelectedLevelTb)
---@field model any the parsed level file, when the build reads level files
---@field elapsed number game seconds since the level started
---@field ended boolean
local FpsScene = {
    elapsed = 0,
    ended = false,
}

-- What the home scene opens when a level ends (SceneHome): 1 the mission selection.
FpsScene.BACK_TO_MISSIONS = 1

function FpsScene:begin()
    self.started = true
    self.level = GlobalVariable.SelectedLevelTb
    if self.level == nil then
        print("FpsScene: no level selected; back to the mission selection")
        self:leave()
        return
    end
    GlobalVariable.CityTimeType = self.level.timeType or 0
    if ExtendFunction.ReadConfig then
        self.model = ExtendFunction.ReadConfig(self.level.level)
    end
    print("FpsScene: level " .. self.level.level .. " started, " .. self.level.timeLimit .. " s")
end

function FpsScene:update()
    if not self.started then
        self:begin()
    end
    if self.ended then
        return
    end
    self.elapsed = self.elapsed + Time.deltaTime
    if self.level and self.elapsed >= self.level.timeLimit then
        print("FpsScene: level " .. self.level.level .. " over after " .. string.format("%.1f", self.elapsed) .. " s")
        self:leave()
    end
end

-- Ends the level and returns to the mission selection.
function FpsScene:leave()
    if self.ended then
        return
    end
    self.ended = true
    GlobalVariable.resultOperateState = FpsScene.BACK_TO_MISSIONS
    GameManager.GoHome()
end

function FpsScene:destroy()
    print("FpsScene: destroyed")
end

return FpsScene
