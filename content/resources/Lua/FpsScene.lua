-- The shooting scene's module (SceneFps requires it as "FpsScene" and unloads it when the scene
-- ends). It plays the level the mission selection stored in GlobalVariable.SelectedLevelTb: the
-- level's time of day is set, then its city appears with that look and is revealed a few meshes
-- per frame; the level file is read when the level model is part of this build; a shot can be
-- followed in a slow-motion bullet flight (flyBullet); and when the level's time runs out (or
-- Leave is called) the game returns to the mission selection of the home scene.

---@class FpsScene
---@field level table|nil the selected level (GlobalVariable.SelectedLevelTb)
---@field model any the parsed level file, when the build reads level files
---@field elapsed number game seconds since the level started
---@field ended boolean
---@field city any the city's root object
---@field cityProgress number the city reveal's last progress report (1 or more once revealed)
---@field flights integer bullet flights that have ended
local FpsScene = {
    elapsed = 0,
    ended = false,
    cityProgress = 0,
    flights = 0,
}

-- The bullet path template, and the game's time scale while a bullet flies.
FpsScene.BULLET_PATH = "Assets/FPS/Res/Prefabs/BulletPath/BulletPath_01.prefab"
FpsScene.SLOW_MOTION = 0.2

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
    self:showCity(self.level.city or "Classical_city")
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

-- Puts the level's city in the scene: it takes the look of GlobalVariable.CityTimeType as it
-- appears, and its loader reveals it a few meshes per frame.
---@param name string
function FpsScene:showCity(name)
    local city = GlobalRes.Instantiate("Assets/FPS/Res/Citys/" .. name .. "/" .. name .. ".prefab")
    if IsNull(city) then
        print("FpsScene: no city " .. name)
        return
    end
    self.city = city
    local loader = city:GetComponent("CityLoader")
    loader.onLoadingProgress = function(progress)
        local first = self.cityProgress < 1 and progress >= 1
        self.cityProgress = progress
        if first then
            print("FpsScene: city " .. name .. " revealed")
        end
    end
end

-- Follows a shot from `from` to `to` (world points) in a slow-motion bullet flight; the game's
-- time runs at SLOW_MOTION meanwhile, and `done` (if given) is called when the flight ends.
---@param from Vector3
---@param to Vector3
---@param done fun()|nil
function FpsScene:flyBullet(from, to, done)
    local bullet = GlobalRes.Instantiate(FpsScene.BULLET_PATH)
    local path = bullet:GetComponentInChildren("BulletPath")
    local cameraRoot = path.transform:Find("CameraRoot")
    Time.timeScale = FpsScene.SLOW_MOTION
    print("FpsScene: bullet flight started")
    path:Run(cameraRoot, bullet.transform, from, to, function(failure)
        Time.timeScale = 1
        self.flights = self.flights + 1
        print("FpsScene: bullet flight " .. (failure and ("failed: " .. failure) or "ended"))
        Object.Destroy(bullet)
        if done then
            done()
        end
    end)
end

-- Ends the level and returns to the mission selection.
function FpsScene:leave()
    if self.ended then
        return
    end
    self.ended = true
    Time.timeScale = 1
    GlobalVariable.resultOperateState = FpsScene.BACK_TO_MISSIONS
    GameManager.GoHome()
end

function FpsScene:destroy()
    print("FpsScene: destroyed")
end

return FpsScene
