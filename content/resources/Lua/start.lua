-- The start module: the core runs it once the Lua binding layer is ready and calls these seven
-- functions with this table as their first argument.
local M = {
    frames = 0,
    paused = false,
    data = {},
}

-- Plain names ("luauibase") live under Lua/; slash names are used as they are.
local function resolve(name)
    if string.find(name, "/", 1, true) then
        return name
    end
    return "Lua/" .. name
end

function M:init()
    local text = LuaService.Instance:ReadData()
    local ok, saved = pcall(json.decode, text)
    if ok and type(saved) == "table" then
        self.data = saved
    end
    self.data.launches = (self.data.launches or 0) + 1
    print("Lua start: launch " .. self.data.launches)
end

function M:update()
    self.frames = self.frames + 1
end

function M:applicationPause(paused)
    self.paused = paused
    if paused then
        self:save()
    end
end

function M:requireLua(name)
    return require(resolve(name))
end

function M:removeLua(name)
    package.loaded[resolve(name)] = nil
end

function M:applicationQuit()
    self:save()
end

function M:destroy()
    print("Lua start: destroyed after " .. self.frames .. " frames")
end

function M:save()
    LuaService.Instance:SaveData(json.encode(self.data))
end

return M
