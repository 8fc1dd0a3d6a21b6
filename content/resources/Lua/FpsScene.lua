-- The shooting scene's module (SceneFps requires it as "FpsScene" and unloads it when the scene
-- ends). It plays the level the mission selection stored in GlobalVariable.SelectedLevelTb: the
-- level's time of day is set, then its city appears with that look and is revealed a few meshes
-- per frame; the level file is read and its NPCs, items and traffic are made (Lua/Level/
-- LevelPlay); the player's camera stands where the level puts it, and a shot through its middle
-- (shoot) is resolved against the NPCs' hit zones and followed in a slow-motion bullet flight,
-- after which the NPC it hit falls or blows up. When the level is over (its targets are down,
-- its time is up, a target got away) the game returns to the mission selection of the home
-- scene, as it does at once when the level file cannot be read or names what does not exist.

local LevelPlay = require("Lua/Level/LevelPlay")

---@class FpsScene
---@field level table|nil the selected level (GlobalVariable.SelectedLevelTb)
---@field model LevelModel|nil the parsed level file
---@field play LevelPlay|nil the level being played
---@field camera Camera|nil the player's camera
---@field elapsed number game seconds since the level started
---@field ended boolean
---@field endedAt number|nil game seconds at which the level was over
---@field city any the city's root object
---@field cityProgress number the city reveal's last progress report (1 or more once revealed)
---@field flights integer bullet flights that have ended
---@field flying boolean a bullet flight is under way
local FpsScene = {
    elapsed = 0,
    ended = false,
    cityProgress = 0,
    flights = 0,
    flying = false,
}

-- The bullet path template, and the game's time scale while a bullet flies.
FpsScene.BULLET_PATH = "Assets/FPS/Res/Prefabs/BulletPath/BulletPath_01.prefab"
FpsScene.SLOW_MOTION = 0.2

-- What the home scene opens when a level ends (SceneHome): 1 the mission selection.
FpsScene.BACK_TO_MISSIONS = 1
-- Game seconds the scene stays after the level is over (the last fall plays out).
FpsScene.END_DELAY = 2
-- How far a shot that meets nothing is followed.
FpsScene.MISS_DISTANCE = 300

function FpsScene:begin()
    self.started = true
    self.level = GlobalVariable.SelectedLevelTb
    if self.level == nil then
        print("FpsScene: no level selected; back to the mission selection")
        self:leave()
        return
    end
    local name = self.level.level
    LevelReport.Begin(name)
    GlobalVariable.CityTimeType = self.level.timeType or 0
    self:showCity(self.level.city or "Classical_city")
    local ok, failure = pcall(self.load, self, name)
    if not ok then
        -- The failure names the level, the place and the key; where in this script it was
        -- raised says nothing more.
        local reason = string.gsub(tostring(failure), "^[^:\n]+:%d+: ", "")
        Debug.LogError("FpsScene: level " .. tostring(name) .. " cannot be played: " .. reason)
        LevelReport.End("failed: the level file does not load")
        self:leave()
        return
    end
    print("FpsScene: level " .. name .. " started, " .. self.play.timeLimit .. " s")
end

-- Reads the level file, places the camera and makes what the file describes; raises an error
-- naming the level and the place when the file is bad.
---@param name string
function FpsScene:load(name)
    self.model = ExtendFunction.ReadConfig(name)
    local limit = self.model.gameTime > 0 and self.model.gameTime or self.level.timeLimit
    self.camera = self:placeCamera(self.model)
    self.play = LevelPlay.new(name, self.model, limit, self.camera)
    self.play:generate()
end

-- The player's camera at the level's vantage point, looking the way the level says.
---@param model LevelModel
---@return Camera
function FpsScene:placeCamera(model)
    local camera = Camera.main
    if IsNull(camera) then
        local object = GameObject("PlayerCamera")
        object.tag = "MainCamera"
        camera = object:AddComponent("Camera")
    end
    camera.transform.position = model.playerPosition
    camera.transform.eulerAngles = model.playerRotate
    if model.zoomFov.x > 0 then
        camera.fieldOfView = model.zoomFov.x
    end
    return camera
end

-- Turns the camera to look at `point` (a world point), as the player does through the scope.
---@param point Vector3
function FpsScene:aimAt(point)
    self.camera.transform:LookAt(point)
end

-- Fires through the middle of the camera: the shot is resolved at once and followed in a bullet
-- flight, after which what it hit plays its fall. False while a bullet is still flying or when
-- there is no level.
---@return boolean
function FpsScene:shoot()
    if self.flying or not self.play or self.play.result or IsNull(self.camera) then
        return false
    end
    local ray = self.camera:ViewportPointToRay(Vector3(0.5, 0.5, 0))
    local shot = self.play:fire(ray)
    local to = shot.point or ray:GetPoint(FpsScene.MISS_DISTANCE)
    self:flyBullet(ray.origin, to, function()
        self.play:land(shot)
    end)
    return true
end

function FpsScene:update()
    if not self.started then
        self:begin()
    end
    if self.ended then
        return
    end
    self.elapsed = self.elapsed + Time.deltaTime
    local play = self.play
    if not play then
        return
    end
    play:update(Time.deltaTime)
    if play.result and not self.flying then
        self.endedAt = self.endedAt or self.elapsed
        if self.elapsed - self.endedAt >= FpsScene.END_DELAY then
            self:leave()
        end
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
    self.flying = true
    print("FpsScene: bullet flight started")
    path:Run(cameraRoot, bullet.transform, from, to, function(failure)
        Time.timeScale = 1
        self.flying = false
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
