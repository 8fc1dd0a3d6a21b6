-- Autoplay steps for the shooting scene: once the level has started, wait for its city to be
-- revealed, then follow a shot across the city in a bullet flight and wait for it to end.
local function scene()
    return require("Lua/FpsScene")
end

return {
    after = "level started",
    steps = {
        {
            name = "city revealed",
            done = function() return scene().cityProgress >= 1 end,
        },
        {
            name = "bullet flight",
            act = function()
                scene():flyBullet(Vector3(0, 1.6, -20), Vector3(3, 4, 60))
                return true
            end,
            done = function() return scene().flights >= 1 end,
        },
    },
}
