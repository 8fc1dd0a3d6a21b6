-- The start module: the core runs it once the Lua binding layer is ready and calls its seven
-- functions (init, update, destroy, applicationPause, requireLua, removeLua, applicationQuit)
-- with this table as their first argument.
--
-- Hot-updated scripts. The core's loader finds only the packaged copies. When the update service
-- reports a patched script archive, this packaged start module takes the scripts of that set
-- instead: it reads the set's module list (Lua/modules) and the text of every module in it once,
-- now, installs a searcher that serves those texts ahead of the packaged copies, and runs the
-- patched copy of this very module. The choice is made once, when the Lua state starts: a patch
-- batch saved later in the run changes the scripts of the next launch only, so one run never
-- mixes modules of two sets. A module of the patched set that the list does not name is not
-- served from the patch; the set's list must name every module.

---@class ScriptSet
---@field root string the folder the scripts come from ("" for the packaged copies)
---@field texts table<string, string> module name -> source text of the patched set
-- A host without the update service (a bare Lua state) runs the packaged scripts.
if not SCRIPT_SET and AssetService and ExtendFunction then
    ---@type ScriptSet
    SCRIPT_SET = { root = "", texts = {} }

    local root = AssetService.CACHE_PATCH_DIR .. "assets/Lua/"

    -- The file of module `name` ("Lua/UI/HomePanel") in the patched set.
    local function patchFile(name)
        return root .. ExtendFunction.PatchPathParse(string.gsub(name, "^Lua/", "")) .. ".lua"
    end

    local function readAll(path)
        local file = io.open(path, "rb")
        if not file then
            return nil
        end
        local text = file:read("a")
        file:close()
        return text
    end

    if ExtendFunction.HasRemoteLuaUpdate(patchFile("Lua/modules")) then
        local listText = readAll(patchFile("Lua/modules"))
        local listChunk = listText and load(listText, "@patch:Lua/modules", "t", {})
        local ok, names = pcall(listChunk or error)
        if ok and type(names) == "table" then
            local texts, complete = {}, true
            for _, name in ipairs(names) do
                local text = readAll(patchFile(name))
                if not text then
                    complete = false
                    print("Lua start: the patched scripts lack " .. name .. "; the packaged scripts run")
                    break
                end
                texts[name] = text
            end
            if complete then
                SCRIPT_SET.root = root
                SCRIPT_SET.texts = texts
            end
        else
            print("Lua start: the patched scripts have no usable module list; the packaged scripts run")
        end
    end

    if SCRIPT_SET.root ~= "" then
        print("Lua start: running the patched scripts from " .. SCRIPT_SET.root)
        table.insert(package.searchers, 2, function(name)
            local text = SCRIPT_SET.texts[name]
            if not text then
                return "no module '" .. name .. "' in the patched scripts"
            end
            local chunk, err = load(text, "@patch:" .. name, "t")
            if not chunk then
                error("error loading patched module '" .. name .. "':\n\t" .. err)
            end
            return chunk, "patch:" .. name
        end)
        -- The patched copy of this module takes over from here.
        package.loaded["Lua/start"] = nil
        return require("Lua/start")
    end
end

---@class StartModule
---@field frames integer frames seen since the scripts started
---@field paused boolean
---@field data table the scripts' saved state (LuaService.SaveData as JSON)
local M = {
    frames = 0,
    paused = false,
    data = {},
}

-- Plain names ("luauibase", "FpsScene") live under Lua/; slash names are used as they are.
---@param name string
---@return string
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
    local patched = SCRIPT_SET and SCRIPT_SET.root ~= ""
    print("Lua start: launch " .. self.data.launches .. " (scripts " .. (patched and "patched" or "packaged") .. ")")
end

function M:update()
    self.frames = self.frames + 1
end

---@param paused boolean
function M:applicationPause(paused)
    self.paused = paused
    if paused then
        self:save()
    end
end

---@param name string
---@return table
function M:requireLua(name)
    return require(resolve(name))
end

---@param name string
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
