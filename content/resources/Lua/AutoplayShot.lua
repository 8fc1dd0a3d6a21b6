-- Autoplay steps for the shooting scene: once the level has started, wait for its city to be
-- revealed and its NPCs to be in place, then play the level as a sniper would: turn the camera
-- to the first target still up, fire through the middle of the view and follow the bullet's
-- slow-motion flight, again and again until the level is over. Odd shots go for the head (the
-- target falls at once, as a ragdoll), even ones for the chest (a body hit costs hit points).
local function scene()
    return require("Lua/FpsScene")
end

-- Takes the next shot when no bullet is flying; true once the level is over.
---@param ap Autoplay
---@return boolean
local function ShootNextTarget(ap)
    local fps = scene()
    local play = fps.play
    if play.result then
        return true
    end
    if fps.flying then
        return false
    end
    local target = play:targetsUp()[1]
    if target then
        ap.shots = (ap.shots or 0) + 1
        local head = ap.shots % 2 == 1
        fps:aimAt(target:aimPoint(head))
        print("Autoplay: aim at NPC " .. target.id .. (head and " (head)" or " (chest)"))
        fps:shoot()
    end
    return false
end

return {
    after = "level started",
    steps = {
        {
            name = "city revealed",
            done = function() return scene().cityProgress >= 1 end,
        },
        {
            name = "level NPCs in place",
            done = function(ap)
                if not ap:inScene("FpsScene") then
                    error("Autoplay: the level was over before its NPCs were in place")
                end
                return scene().play ~= nil
            end,
        },
        {
            name = "level targets shot",
            act = ShootNextTarget,
            done = function() return scene().play.result ~= nil end,
            timeout = 120,
        },
    },
}
