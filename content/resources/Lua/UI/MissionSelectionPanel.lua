-- The mission selection: one row per level that ships with the game (Lua/Configs/LevelList).
-- Picking a row stores the level in GlobalVariable.SelectedLevelTb and starts the shooting
-- scene; Back returns to the home view.
local UiUtil = require("Lua/UiUtil")
local LevelList = require("Lua/Configs/LevelList")

---@class MissionSelectionPanel: ViewModule
local MissionSelectionPanel = {}

MissionSelectionPanel.PATH = "UI/Panels/MissionSelectionPanel"

-- The gun property stems whose "Need" and "MinNeed" values a level carries.
MissionSelectionPanel.PROPERTIES = { "damage", "range", "stability", "zoom", "clipsize", "reload" }

-- The shape GlobalVariable.SelectedLevelTb has: the level stem and the twelve armory keys
-- (plus the view's own fields), copied so that a script changing it leaves the list alone.
---@param info LevelInfo
---@return table
function MissionSelectionPanel.SelectedLevel(info)
    local selected = {}
    for key, value in pairs(info) do
        selected[key] = value
    end
    for _, stem in ipairs(MissionSelectionPanel.PROPERTIES) do
        assert(type(selected[stem .. "Need"]) == "number", "level " .. info.level .. " lacks " .. stem .. "Need")
        assert(type(selected[stem .. "MinNeed"]) == "number", "level " .. info.level .. " lacks " .. stem .. "MinNeed")
    end
    return selected
end

---@param list table the view's scene object, then the caller's parameters
function MissionSelectionPanel:initPanel(list)
    self.gameObject = list[1]
    local template = UiUtil.Find(self.gameObject, "LevelList/LevelItem").gameObject
    template:SetActive(false)
    local parent = template.transform.parent
    for index, info in ipairs(LevelList) do
        local row = Object.Instantiate(template, parent)
        row.name = "Level" .. index
        row:SetActive(true)
        UiUtil.SetText(row, "Name", info.name)
        UiUtil.SetText(row, "Info", string.format("%s, %d s", info.city, info.timeLimit))
        row:GetComponent("Button").onClick:AddListener(function()
            self:select(info)
        end)
    end
    UiUtil.OnClick(self.gameObject, "BackButton", function()
        local ui = UIManager.Instance
        ui:CloseView(MissionSelectionPanel.PATH)
        ui:OpenView("UI/Panels/HomePanel")
    end)
end

---@param info LevelInfo
function MissionSelectionPanel:select(info)
    GlobalVariable.SelectedLevelTb = MissionSelectionPanel.SelectedLevel(info)
    GlobalVariable.CityTimeType = info.timeType
    print("MissionSelectionPanel: level " .. info.level .. " selected")
    UIManager.Instance:CloseAllView()
    GameManager.GoFps()
end

function MissionSelectionPanel:update() end

function MissionSelectionPanel:destroy()
    self.gameObject = nil
end

return MissionSelectionPanel
