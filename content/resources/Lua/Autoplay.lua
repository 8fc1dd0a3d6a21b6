-- The autoplay module (`vantage run --autoplay`): plays the game as a person would, by tapping
-- the views' buttons through the pointer input of the UI, one step at a time. The player calls
-- start(t) once the scripts are running and update(t) after every frame. When the last step is
-- done the run ends with exit status 0; a step that does not come true within its time ends it
-- with 1, naming the step.
--
-- Extending it: a module named in Autoplay.EXTENSIONS returns { after = "<step name>",
-- steps = { <step>, ... } }, and its steps run after the named one (for example aiming and
-- shooting after "level started").

---@class AutoplayStep
---@field name string what the step waits for, for the log
---@field act fun(ap: Autoplay): boolean|nil what the player does when the step begins (a tap);
--- tried again after every frame until it returns true
---@field done fun(ap: Autoplay): boolean checked after every frame until it holds
---@field timeout number|nil game seconds the step may take (default Autoplay.STEP_TIMEOUT)

---@class Autoplay
---@field steps AutoplayStep[]
---@field index integer the step under way
---@field stepTime number game seconds the step has taken
local Autoplay = {
    index = 0,
    stepTime = 0,
    finished = false,
}

Autoplay.STEP_TIMEOUT = 30
Autoplay.HOME = "UI/Panels/HomePanel"
Autoplay.MISSIONS = "UI/Panels/MissionSelectionPanel"
Autoplay.ARMORY = "UI/Panels/DemoArmoryPanel"
-- Modules that add steps; each returns { after = "<step name>", steps = { ... } }.
Autoplay.EXTENSIONS = {}
-- The shooting scene's own steps (its city revealed, one bullet flight) come first: steps added
-- later after the same step run before them.
table.insert(Autoplay.EXTENSIONS, 1, "Lua/AutoplayShot")

-- Whether the view at `path` is open and its object alive.
---@param path string
---@return boolean
function Autoplay:viewOpen(path)
    local ui = UIManager.Instance
    return not IsNull(ui) and ui:IsOpen(path) and not IsNull(ui:GetView(path))
end

-- Whether the scene whose controller object is `name` is the one running.
---@param name string
---@return boolean
function Autoplay:inScene(name)
    return not IsNull(GameObject.Find(name))
end

-- Taps the middle of the object at `childPath` below the open view at `viewPath`, as a finger
-- would on the screen, once nothing covers it there (the launch view leaving, say); false while
-- something else is on top.
---@param viewPath string
---@param childPath string
---@return boolean
function Autoplay:tap(viewPath, childPath)
    local view = UIManager.Instance:GetView(viewPath)
    if IsNull(view) then
        error("the view " .. viewPath .. " is not open", 2)
    end
    local target = view.transform:Find(childPath)
    if IsNull(target) then
        error("no '" .. childPath .. "' in the view " .. viewPath, 2)
    end
    local point = RectTransformUtility.GetScreenRect(target).center
    local top = EventSystem.current:ObjectAt(point)
    if IsNull(top) or not top.transform:IsChildOf(target) then
        return false
    end
    print("Autoplay: tap " .. view.name .. "/" .. childPath)
    EventSystem.current:Tap(point)
    return true
end

-- Whether the armory shows its gun's property rows.
---@return boolean
function Autoplay:armoryRowsShown()
    local view = UIManager.Instance:GetView(Autoplay.ARMORY)
    local rows = not IsNull(view) and view.transform:Find("Properties")
    return rows and rows.childCount > 0 and rows:GetChild(0).gameObject.activeSelf
end

-- The level of the last part picked in the armory (the magazine), of the sniper rifle shown.
---@return integer
function Autoplay:selectedPartLevel()
    local gun = DataBase.GUN:GetGunData(DataBase.GUN:GetEquipGunId(GunType.SNIPER_RIFLE))
    return gun:GetComponentLevel(ArmoryEnums.ToGunComponentType(WeaponPart.Magazine))
end

-- The step that picks part tile `part` of the armory.
---@param part integer a WeaponPart
---@return AutoplayStep
local function PartStep(part)
    local path = "Parts/Part" .. part
    return {
        name = "armory part " .. part .. " selected",
        act = function(ap) return ap:tap(Autoplay.ARMORY, path) end,
        done = function(ap)
            local view = UIManager.Instance:GetView(Autoplay.ARMORY)
            return view.transform:Find(path).gameObject:GetComponent("Toggle").isOn
        end,
    }
end

---@type AutoplayStep[]
Autoplay.steps = {
    {
        name = "home view open",
        done = function(ap) return ap:inScene("SceneHome") and ap:viewOpen(Autoplay.HOME) end,
        timeout = 120,
    },
    {
        name = "mission selection open",
        act = function(ap) return ap:tap(Autoplay.HOME, "PlayButton") end,
        done = function(ap) return ap:viewOpen(Autoplay.MISSIONS) end,
    },
    {
        name = "level started",
        act = function(ap) return ap:tap(Autoplay.MISSIONS, "LevelList/Level1") end,
        done = function(ap) return ap:inScene("FpsScene") and GlobalVariable.SelectedLevelTb ~= nil end,
    },
    {
        name = "level over, back at the mission selection",
        done = function(ap) return ap:inScene("SceneHome") and ap:viewOpen(Autoplay.MISSIONS) end,
        timeout = 120,
    },
    {
        name = "home view open again",
        act = function(ap) return ap:tap(Autoplay.MISSIONS, "BackButton") end,
        done = function(ap) return ap:viewOpen(Autoplay.HOME) end,
    },
    {
        name = "armory open",
        act = function(ap) return ap:tap(Autoplay.HOME, "ArmoryButton") end,
        done = function(ap) return ap:viewOpen(Autoplay.ARMORY) end,
    },
    {
        name = "armory gun shown",
        done = function(ap) return ap:armoryRowsShown() end,
    },
    -- Every part once, in WeaponPart order, then an upgrade of the last one picked.
    PartStep(1), PartStep(2), PartStep(3), PartStep(4), PartStep(5), PartStep(6),
    {
        name = "armory part upgraded",
        act = function(ap)
            ap.levelBefore = ap:selectedPartLevel()
            return ap:tap(Autoplay.ARMORY, "UpgradeButton")
        end,
        done = function(ap) return ap:selectedPartLevel() == ap.levelBefore + 1 end,
    },
    {
        name = "home view open after the armory",
        act = function(ap) return ap:tap(Autoplay.ARMORY, "BackButton") end,
        done = function(ap) return ap:viewOpen(Autoplay.HOME) end,
    },
}

-- Inserts `steps` after the step named `after`; an error when there is no such step.
---@param after string
---@param steps AutoplayStep[]
function Autoplay:addSteps(after, steps)
    for index, step in ipairs(self.steps) do
        if step.name == after then
            for offset, added in ipairs(steps) do
                table.insert(self.steps, index + offset, added)
            end
            return
        end
    end
    error("Autoplay: no step '" .. after .. "' to add steps after", 2)
end

function Autoplay:start()
    for _, name in ipairs(Autoplay.EXTENSIONS) do
        local extension = require(name)
        self:addSteps(extension.after, extension.steps)
    end
    print("Autoplay: " .. #self.steps .. " steps")
    self:next()
end

function Autoplay:next()
    self.index = self.index + 1
    self.stepTime = 0
    local step = self.steps[self.index]
    if step == nil then
        self.finished = true
        print("Autoplay: done")
        Application.Quit(0)
        return
    end
    print("Autoplay: step " .. self.index .. ": " .. step.name)
    self.acted = step.act == nil
end

function Autoplay:update()
    if self.finished then
        return
    end
    local step = self.steps[self.index]
    if not self.acted then
        self.acted = step.act(self)
    end
    if self.acted and step.done(self) then
        self:next()
        return
    end
    self.stepTime = self.stepTime + Time.unscaledDeltaTime
    if self.stepTime > (step.timeout or Autoplay.STEP_TIMEOUT) then
        self.finished = true
        error("Autoplay: step " .. self.index .. " (" .. step.name .. ") did not happen within " ..
            (step.timeout or Autoplay.STEP_TIMEOUT) .. " s")
    end
end

return Autoplay
