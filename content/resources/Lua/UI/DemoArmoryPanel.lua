-- The armory view: the guns the player owns, from the player data tables (DataBase.GUN) and the
-- gun configuration (Config.GUN), with the equipped gun marked. Back returns to the home view.
local UiUtil = require("Lua/UiUtil")

---@class DemoArmoryPanel: ViewModule
---@field rows GameObject[] the gun rows shown
local DemoArmoryPanel = {}

DemoArmoryPanel.PATH = "UI/Panels/DemoArmoryPanel"

-- The owned guns as { gun = GunConfig, equipped = boolean }, in configuration order; nil and a
-- reason when this build has no player data tables.
---@return table[]|nil, string|nil
function DemoArmoryPanel.OwnedGuns()
    if not (Config and DataBase) then
        return nil, "no player data tables"
    end
    local list = Config.GUN.gunConfigList
    if IsNull(list) then
        return nil, "no gun configuration"
    end
    local owned = {}
    for _, gun in ipairs(list.All) do
        if DataBase.GUN:CheckHadGun(gun.gid) then
            local equipped = DataBase.GUN:GetEquipGunId(gun.type) == gun.gid
            owned[#owned + 1] = { gun = gun, equipped = equipped }
        end
    end
    return owned
end

---@param list table the view's scene object, then the caller's parameters
function DemoArmoryPanel:initPanel(list)
    self.gameObject = list[1]
    self.rows = {}
    local template = UiUtil.Find(self.gameObject, "GunList/GunItem").gameObject
    template:SetActive(false)
    local owned, why = DemoArmoryPanel.OwnedGuns()
    if owned == nil then
        UiUtil.SetText(self.gameObject, "Summary", "Armory unavailable: " .. why)
    else
        UiUtil.SetText(self.gameObject, "Summary", #owned .. " guns owned")
        for index, entry in ipairs(owned) do
            local gun = entry.gun
            local row = Object.Instantiate(template, template.transform.parent)
            row.name = "Gun" .. index
            row:SetActive(true)
            UiUtil.SetText(row, "Name", "Gun " .. gun.gid .. (entry.equipped and " (equipped)" or ""))
            UiUtil.SetText(row, "Info", string.format("damage %s, range %s, zoom %s", tostring(gun.damage),
                tostring(gun.distance), tostring(gun.zoom)))
            self.rows[#self.rows + 1] = row
        end
    end
    print("DemoArmoryPanel: open, " .. (owned and (#owned .. " guns owned") or why))
    UiUtil.OnClick(self.gameObject, "BackButton", function()
        local ui = UIManager.Instance
        ui:CloseView(DemoArmoryPanel.PATH)
        ui:OpenView("UI/Panels/HomePanel")
    end)
end

function DemoArmoryPanel:update() end

function DemoArmoryPanel:destroy()
    self.gameObject = nil
    self.rows = nil
end

return DemoArmoryPanel
