-- The home view: the way into a level (Play opens the mission selection) and into the armory.
local UiUtil = require("Lua/UiUtil")

---@class HomePanel: ViewModule
local HomePanel = {}

HomePanel.PATH = "UI/Panels/HomePanel"

---@param list table the view's scene object, then the caller's parameters
function HomePanel:initPanel(list)
    self.gameObject = list[1]
    local launches = LuaService.Instance:ReadData()
    UiUtil.SetText(self.gameObject, "Title", "VANTAGE")
    UiUtil.OnClick(self.gameObject, "PlayButton", function()
        self:openNext("UI/Panels/MissionSelectionPanel")
    end)
    UiUtil.OnClick(self.gameObject, "ArmoryButton", function()
        self:openNext("UI/Panels/DemoArmoryPanel")
    end)
    print("HomePanel: open (saved data " .. launches .. ")")
end

---@param path string
function HomePanel:openNext(path)
    local ui = UIManager.Instance
    ui:CloseView(HomePanel.PATH)
    ui:OpenView(path)
end

function HomePanel:update() end

function HomePanel:destroy()
    self.gameObject = nil
end

return HomePanel
