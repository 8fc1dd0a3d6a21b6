-- The armory view: a card per gun (owned and equipped marked, from the player data tables), the
-- selected gun's six property rows (from its attributes: parts at their levels plus the gun's
-- base), its six part tiles with their levels as stars, and an upgrade of the selected part that
-- spends coins and persists through DataBase.GUN. Picking a part previews what its next level
-- adds and turns the showcase to it when one is shown. The rows warn against the selected level
-- (GlobalVariable.SelectedLevelTb); opened from home with no level selected they do not warn.
local UiUtil = require("Lua/UiUtil")

---@class DemoArmoryPanel: ViewModule
---@field gameObject GameObject
---@field cards table<integer, ArmoryItem> by gun id
---@field rows table<integer, WeaponProperty> by WPropertyType
---@field tiles table<integer, PartItem> by WeaponPart
---@field gid integer|nil the gun shown
---@field part integer|nil the WeaponPart selected
---@field maxima table|nil the shown gun's best attributes
---@field parts table|nil the shown gun's part-level entries by GunComponentType, then level
---@field showcase WeaponPf|nil the gun model behind the screen
local DemoArmoryPanel = {}

DemoArmoryPanel.PATH = "UI/Panels/DemoArmoryPanel"
DemoArmoryPanel.TEMPLATES = "Assets/FPS/Res/UI/Armory/"
DemoArmoryPanel.ROW_NAMES = { "Damage", "Range", "Stability", "Zoom", "ClipSize", "Reload" }
-- The gun attribute behind each property row, by WPropertyType.
DemoArmoryPanel.ATTRIBUTES = { "damage", "distance", "stability", "zoom", "cartridgeLimit", "reloadTime" }
DemoArmoryPanel.COUNTER_SECONDS = 0.6
-- The gun model behind the screen (one model stands for every gun for now).
DemoArmoryPanel.SHOWCASE = "Assets/FPS/Res/Guns_Action_All/M14/Weapon_M14_Showcase.prefab"

-- The property table a row reads, { id, <stem>Init, <stem>Max, ... }, from a gun's attributes.
---@param gid integer
---@param values GunAttributeConfig|table current attributes
---@param maxima table|nil best attributes (nil: the current ones)
---@return table
function DemoArmoryPanel.PropertyTable(gid, values, maxima)
    local t = { id = gid }
    for property, attribute in ipairs(DemoArmoryPanel.ATTRIBUTES) do
        local stem = ArmoryEnums.StemOf(property)
        t[stem .. "Init"] = values[attribute]
        t[stem .. "Max"] = (maxima or values)[attribute]
    end
    return t
end

-- Groups a gun's part-level entries by part type, then level.
---@param entries GunComponentConfig[]
---@return table<integer, table<integer, GunComponentConfig>>
function DemoArmoryPanel.ByPartAndLevel(entries)
    local parts = {}
    for _, entry in ipairs(entries or {}) do
        parts[entry.componentId] = parts[entry.componentId] or {}
        parts[entry.componentId][entry.level] = entry
    end
    return parts
end

-- The best a gun can be: its base plus every part at the highest level its part-level document
-- gives. It scales the rows' bars (reload rows do not use it).
---@param gun GunConfig
---@param parts table<integer, table<integer, GunComponentConfig>>
---@return table
function DemoArmoryPanel.Maxima(gun, parts)
    local best = {}
    for _, attribute in ipairs(DemoArmoryPanel.ATTRIBUTES) do
        best[attribute] = gun[attribute]
    end
    for _, levels in pairs(parts) do
        local top
        for level, entry in pairs(levels) do
            if top == nil or level > top.level then top = entry end
        end
        for _, attribute in ipairs(DemoArmoryPanel.ATTRIBUTES) do
            best[attribute] = best[attribute] + top[attribute]
        end
    end
    return best
end

---@param list table the view's scene object, then the caller's parameters
function DemoArmoryPanel:initPanel(list)
    self.gameObject = list[1]
    self.cards, self.rows, self.tiles, self.warnings = {}, {}, {}, {}
    UiUtil.OnClick(self.gameObject, "BackButton", function()
        local ui = UIManager.Instance
        ui:CloseView(DemoArmoryPanel.PATH)
        ui:OpenView("UI/Panels/HomePanel")
    end)
    local guns = Config and Config.GUN.gunConfigList
    if IsNull(guns) or guns.Count == 0 then
        UiUtil.SetText(self.gameObject, "Summary", "Armory unavailable: no gun configuration")
        print("DemoArmoryPanel: open, no gun configuration")
        return
    end
    self:ShowCoins(DataBase.ITEM:GetCoinCount())
    self.showcaseObject = ExtendFunction.LoadRes(DemoArmoryPanel.SHOWCASE)
    self.showcase = self.showcaseObject:GetComponent("WeaponPf")
    self.showcase:Init()
    self:MakeCards(guns.All)
    self:MakeRowsAndTiles()
    UiUtil.OnClick(self.gameObject, "UpgradeButton", function() self:Upgrade() end)
    local owned = 0
    for _, gun in ipairs(guns.All) do
        if DataBase.GUN:CheckHadGun(gun.gid) then owned = owned + 1 end
    end
    UiUtil.SetText(self.gameObject, "Summary", owned .. " guns owned")
    print("DemoArmoryPanel: open, " .. owned .. " guns owned")
    self:SelectGun(DataBase.GUN:GetEquipGunId(GunType.SNIPER_RIFLE))
end

function DemoArmoryPanel:ShowCoins(count)
    ResUiUtil.TextAddComma(UiUtil.Find(self.gameObject, "Coins", "Text"), count)
end

---@param guns GunConfig[]
function DemoArmoryPanel:MakeCards(guns)
    local parent = UiUtil.Find(self.gameObject, "GunList")
    for _, gun in ipairs(guns) do
        local object = ExtendFunction.LoadRes(DemoArmoryPanel.TEMPLATES .. "ArmoryItem.prefab", parent)
        object.name = "Gun" .. gun.gid
        local card = object:GetComponent("ArmoryItem")
        local state = WeaponState.NotOwned
        if DataBase.GUN:GetEquipGunId(gun.type) == gun.gid then
            state = WeaponState.Equipped
        elseif DataBase.GUN:CheckHadGun(gun.gid) then
            state = WeaponState.Owned
        end
        card:Init({ id = gun.gid, name = "Gun " .. gun.gid, lv = gun.quality, type = gun.type,
                    price = gun.priceCoin, state = state })
        local toggle = object:GetComponent("Toggle")
        card:AddToggleCheckChangeCall(function()
            if toggle.isOn then self:SelectGun(gun.gid) end
        end)
        self.cards[gun.gid] = card
    end
end

function DemoArmoryPanel:MakeRowsAndTiles()
    local rows = UiUtil.Find(self.gameObject, "Properties")
    for property, name in ipairs(DemoArmoryPanel.ROW_NAMES) do
        local object = ExtendFunction.LoadRes(DemoArmoryPanel.TEMPLATES .. "PropertyRow_" .. name .. ".prefab", rows)
        object:SetActive(false)
        self.rows[property] = object:GetComponent("WeaponProperty")
    end
    local tiles = UiUtil.Find(self.gameObject, "Parts")
    for part = WeaponPart.Ammo, WeaponPart.Magazine do
        local object = ExtendFunction.LoadRes(DemoArmoryPanel.TEMPLATES .. "PartItem.prefab", tiles)
        object.name = "Part" .. part
        object:SetActive(false)
        self.tiles[part] = object:GetComponent("PartItem")
        local toggle = object:GetComponent("Toggle")
        toggle.onValueChanged:AddListener(function(on)
            if on then self:SelectPart(part) end
        end)
    end
end

-- Shows a gun: its rows from its attributes (an owned gun's parts at their levels, another gun's
-- at level 1) and its tiles from its part levels.
---@param gid integer
function DemoArmoryPanel:SelectGun(gid)
    local gun = Config.GUN:GetGunConfig(gid)
    if gun == nil then return end
    self.gid, self.part = gid, nil
    if self.showcase ~= nil then self.showcase:SwitchPart(0) end
    local data = DataBase.GUN:GetGunData(gid)
    Config.GUN:GetGunComponentConfig(gid, function(entries, err)
        if err then error("DemoArmoryPanel: the parts of gun " .. gid .. " do not read: " .. err) end
        if self.gameObject == nil or self.gid ~= gid then return end
        self.parts = DemoArmoryPanel.ByPartAndLevel(entries)
        self.maxima = DemoArmoryPanel.Maxima(gun, self.parts)
        self:WithAttributes(data, gun, function(values)
            local t = DemoArmoryPanel.PropertyTable(gid, values, self.maxima)
            for _, row in ipairs(self.rows) do
                row.gameObject:SetActive(true)
                row:Init(t)
                row:RefreshWarnState(true)
            end
            self:ShowTiles()
            self:ShowWarnings()
            UiUtil.SetText(self.gameObject, "UpgradeButton/Price", "")
            print("DemoArmoryPanel: gun " .. gid .. " shown")
        end)
    end)
end

-- Calls `fn` with the gun's attributes: an owned gun's computed ones, another gun's with every
-- part at level 1.
function DemoArmoryPanel:WithAttributes(data, gun, fn)
    if data ~= nil then
        data:GetGunAttribute(function(values, err)
            if err then error("DemoArmoryPanel: the attributes of gun " .. gun.gid .. " do not read: " .. err) end
            if self.gameObject ~= nil and values ~= nil then fn(values) end
        end)
        return
    end
    local values = {}
    for _, attribute in ipairs(DemoArmoryPanel.ATTRIBUTES) do values[attribute] = gun[attribute] end
    for _, levels in pairs(self.parts) do
        for _, attribute in ipairs(DemoArmoryPanel.ATTRIBUTES) do
            values[attribute] = values[attribute] + (levels[1] and levels[1][attribute] or 0)
        end
    end
    fn(values)
end

-- The level of a part of the shown gun (1 for a gun not owned).
function DemoArmoryPanel:LevelOf(part)
    local data = DataBase.GUN:GetGunData(self.gid)
    if data == nil then return 1 end
    return data:GetComponentLevel(ArmoryEnums.ToGunComponentType(part))
end

-- The part-level entry of a part at a level, or nil.
function DemoArmoryPanel:EntryOf(part, level)
    local levels = self.parts and self.parts[ArmoryEnums.ToGunComponentType(part)]
    return levels and levels[level]
end

function DemoArmoryPanel:ShowTiles()
    for part, tile in pairs(self.tiles) do
        local next = self:EntryOf(part, self:LevelOf(part) + 1)
        tile.gameObject:SetActive(true)
        tile:Init({ type = part, stars = self:LevelOf(part), price = next and next.upgradePrice or 0 }, 0)
    end
end

-- The level's requirement rows for the properties that fall short.
function DemoArmoryPanel:ShowWarnings()
    for _, object in ipairs(self.warnings) do Object.Destroy(object) end
    self.warnings = {}
    local level = GlobalVariable.SelectedLevelTb
    if level == nil then return end
    local parent = UiUtil.Find(self.gameObject, "Warnings")
    for property, row in ipairs(self.rows) do
        local warn = row:GetWarnState()
        if warn > 0 then
            local object = ExtendFunction.LoadRes(DemoArmoryPanel.TEMPLATES .. "WarnPropertyRow.prefab", parent)
            local need = level[ArmoryEnums.StemOf(property) .. (warn == 2 and "MinNeed" or "Need")]
            object:GetComponent("WarnProperty"):Init({ type = property, value = need, warnType = warn - 1 })
            self.warnings[#self.warnings + 1] = object
        end
    end
end

-- Picks a part: its tile is marked, the rows preview its next level, the showcase turns to it.
---@param part integer a WeaponPart
function DemoArmoryPanel:SelectPart(part)
    if self.gid == nil or self.parts == nil then return end
    self.part = part
    for other, tile in pairs(self.tiles) do tile:UpdateCheckMark(other == part and 1 or 0) end
    if self.showcase ~= nil then self.showcase:SwitchPart(part) end
    local level = self:LevelOf(part)
    local now, next = self:EntryOf(part, level), self:EntryOf(part, level + 1)
    for property, row in ipairs(self.rows) do
        if next == nil or now == nil then
            row:ResetIncrease()
        else
            local attribute = DemoArmoryPanel.ATTRIBUTES[property]
            local gain = next[attribute] - now[attribute]
            -- A part that shortens the reload has a negative entry; the row shows the time saved.
            if property == WPropertyType.RELOAD then gain = -gain end
            row:UpdateProperty({ [ArmoryEnums.StemOf(property) .. "Bonus"] = gain })
        end
        row:RefreshWarnState(true)
    end
    UiUtil.SetText(self.gameObject, "UpgradeButton/Price", next and (next.upgradePrice .. " coins") or "max level")
    print("DemoArmoryPanel: part " .. part .. " selected at level " .. level)
end

-- Buys the next level of the selected part of an owned gun when the coins suffice.
function DemoArmoryPanel:Upgrade()
    local part, gid = self.part, self.gid
    if part == nil or gid == nil or DataBase.GUN:GetGunData(gid) == nil then return end
    local level = self:LevelOf(part)
    local next = self:EntryOf(part, level + 1)
    if next == nil then return end
    local coins = DataBase.ITEM:GetCoinCount()
    if not DataBase.ITEM:DecreaseCoin(next.upgradePrice) then
        print("DemoArmoryPanel: " .. coins .. " coins are not enough for " .. next.upgradePrice)
        return
    end
    DataBase.GUN:DoUpgrade(gid, ArmoryEnums.ToGunComponentType(part))
    ResUiUtil.DoTextNumChange(UiUtil.Find(self.gameObject, "Coins", "Text"), coins, DataBase.ITEM:GetCoinCount(),
        DemoArmoryPanel.COUNTER_SECONDS)
    print("DemoArmoryPanel: upgraded part " .. part .. " of gun " .. gid .. " to level " .. (level + 1))
    local data = DataBase.GUN:GetGunData(gid)
    data:GetGunAttribute(function(values, err)
        if err then error("DemoArmoryPanel: the attributes of gun " .. gid .. " do not read: " .. err) end
        if self.gameObject == nil or self.gid ~= gid or values == nil then return end
        local t = DemoArmoryPanel.PropertyTable(gid, values, self.maxima)
        for _, row in ipairs(self.rows) do row:RefreshPropertyInitValue(t) end
        self:ShowTiles()
        self:SelectPart(part)
        self:ShowWarnings()
    end)
end

function DemoArmoryPanel:update() end

function DemoArmoryPanel:destroy()
    ResUiUtil.DoKill()
    if self.showcaseObject ~= nil and not IsNull(self.showcaseObject) then Object.Destroy(self.showcaseObject) end
    self.showcase, self.showcaseObject = nil, nil
    self.gameObject = nil
    self.cards, self.rows, self.tiles, self.warnings = nil, nil, nil, nil
end

return DemoArmoryPanel
