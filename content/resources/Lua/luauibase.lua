-- The view base module: finds a view's module by the name of its scene object and hands the
-- view its host list (the view's scene object first, then the caller's parameters).
local M = {
    views = {},
}

-- The module of the view named `name`: Lua/UI/<name>.
function M:require(name)
    local view = require("Lua/UI/" .. name)
    self.views[name] = view
    return view
end

function M:initPanel(list)
    local host = list[1]
    local view = host and self.views[host.name]
    if view and view.initPanel then
        view:initPanel(list)
    end
end

return M
