-- The view base module: finds a view's module by the name of its scene object and hands the
-- view its host list (the view's scene object first, then the caller's parameters in the order
-- the parameter table iterates).

---@class ViewModule
---@field gameObject GameObject the view's scene object, set by initPanel
---@field initPanel fun(self: ViewModule, list: table)|nil
---@field update fun(self: ViewModule)
---@field destroy fun(self: ViewModule)

---@class LuaUiBase
---@field views table<string, ViewModule> the view modules by view name
local M = {
    views = {},
}

-- The module of the view named `name`: Lua/UI/<name>.
---@param name string
---@return ViewModule
function M:require(name)
    local view = require("Lua/UI/" .. name)
    self.views[name] = view
    return view
end

-- list[1] is the view's scene object; the rest are the caller's parameters.
---@param list table
function M:initPanel(list)
    local host = list[1]
    local view = host and self.views[host.name]
    if view and view.initPanel then
        view:initPanel(list)
    end
end

return M
