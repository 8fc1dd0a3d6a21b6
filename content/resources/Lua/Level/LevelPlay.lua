-- A level being played in the shooting scene: the NPCs, explosives and traffic of its level file,
-- the player's shots, and the outcome.
--
-- generate() makes everything the file describes: every NPC through NpcSystem, the items
-- (an explosive gets an NpcExplosive, initialised here: NpcSystem does not make explosives), and
-- the lanes' traffic, whose cars are parked in the NPC pool at the end of their lane and taken
-- again for the next car. It raises an error naming the level, the place in the file and the
-- key when something the file names does not exist. update(dt) plays the NPCs' timelines and
-- the traffic and ends the level. fire(ray) resolves a shot through the hit zones (the first
-- thing the ray meets stops it) and land(shot) plays what it did once its bullet has arrived.
--
-- The outcome: the level is won when its targets (locate 0) are down and lost when its time
-- runs out first, when a target gets away (it runs its escape to the end, or is still up at its
-- gameOverTime) or when the player brings down a passer-by whose "dieover" is true.

local LevelNpc = require("Lua/Level/LevelNpc")

---@class LevelItem
---@field config ItemConfig
---@field object GameObject
---@field explosive NpcExplosive|nil
---@field blown boolean

---@class LevelShot
---@field npc LevelNpc|nil the NPC hit
---@field head boolean the hit was on a head or neck zone
---@field item LevelItem|nil the explosive hit
---@field point Vector3|nil where the bullet stops (nil: it flies on)
---@field number integer the shot's number in the level

---@class LevelPlay
---@field name string the level's stem
---@field model LevelModel
---@field timeLimit number seconds the level lasts
---@field camera Camera|nil the player's camera (armed NPCs may aim at it)
---@field npcs table<integer, LevelNpc> the NPCs by id
---@field order LevelNpc[] the NPCs in the order they were made
---@field items LevelItem[]
---@field lanes table[] the traffic lanes: config, cars made, next spawn time
---@field elapsed number level time in seconds
---@field shots integer
---@field alarmed boolean a shot has been heard
---@field timers integer reaction timers pending on the timer service
---@field result string|nil "won" or "lost: ..." once the level has ended
local LevelPlay = {}
LevelPlay.__index = LevelPlay

-- What a body hit costs an NPC; a hit on the head or neck brings a person down at once.
LevelPlay.BODY_DAMAGE = 100
-- The blast of a vehicle or a body bomb reaches this far; an explosive's reach is its radius.
LevelPlay.BLAST_RADIUS = 6
-- The explosion an explosive leaves behind.
LevelPlay.EXPLOSION = "Assets/FPS/Res/FX/Prefab/FX_boomb.prefab"
-- Seconds between two cars of a lane.
LevelPlay.TRAFFIC_INTERVAL = 7
-- Ids of traffic cars start here (lane n: TRAFFIC_IDS + 100 n + the car's number).
LevelPlay.TRAFFIC_IDS = 9000
-- Reaction timers the level may hold at once; the timer service has 30 for the whole game.
LevelPlay.MAX_TIMERS = 20

---@param name string
---@param model LevelModel
---@param timeLimit number
---@param camera Camera|nil
---@return LevelPlay
function LevelPlay.new(name, model, timeLimit, camera)
    return setmetatable({
        name = name,
        model = model,
        timeLimit = timeLimit,
        camera = camera,
        npcs = {},
        order = {},
        items = {},
        lanes = {},
        elapsed = 0,
        shots = 0,
        alarmed = false,
        timers = 0,
    }, LevelPlay)
end

-- An error about the level file: the level, the place in it and what is wrong.
---@param place string
---@param problem any
local function LevelError(self, place, problem)
    error("level " .. self.name .. ": " .. place .. ": " .. tostring(problem), 0)
end

---@param v Vector3
---@return Vector3
local function ScaleOrOne(v)
    if v.x == 0 and v.y == 0 and v.z == 0 then
        return Vector3.one
    end
    return v
end

function LevelPlay:generate()
    local system = NpcSystem.Instance
    if IsNull(system) then
        LevelError(self, "npcList", "the scene has no NpcSystem")
    end
    local list = self.model.npcList
    for index = 1, #list do
        local config = list[index]
        local place = "npcList[" .. (index - 1) .. "]"
        if self.npcs[config.npcId] then
            LevelError(self, place .. ".npcId", "the id " .. config.npcId .. " is used twice")
        end
        local ok, npc = pcall(system.GenerateNpcByConfig, system, {
            id = config.npcId,
            path = config.resPath,
            texturePath = config.texturePath,
            type = config.type,
            position = config.position,
            eulerAngles = config.eulerAngles,
            scale = config.scale,
            hat = config.hat,
            mask = config.mask,
            bomb = config.bomb,
        })
        if not ok then
            LevelError(self, place .. ".resPath", npc)
        end
        self:add(LevelNpc.new(self, npc, config.npcId, config))
    end
    local items = self.model.itemList
    for index = 1, items and #items or 0 do
        self:placeItem(items[index], "itemList[" .. (index - 1) .. "]")
    end
    local lanes = self.model.trafficFlow
    for index = 1, lanes and #lanes or 0 do
        local lane = lanes[index]
        if #lane.points < 2 then
            LevelError(self, "trafficFlow[" .. (index - 1) .. "].points", "a lane needs two points")
        end
        self.lanes[index] = { config = lane, cars = 0, due = 0, number = index }
    end
    print("FpsScene: level " .. self.name .. ": " .. #self.order .. " NPCs, " .. #self.items .. " items, "
        .. #self.lanes .. " lanes")
end

---@param who LevelNpc
function LevelPlay:add(who)
    self.npcs[who.id] = who
    self.order[#self.order + 1] = who
end

-- Takes `who` out of the level (a traffic car parked at the end of its lane).
---@param who LevelNpc
function LevelPlay:remove(who)
    self.npcs[who.id] = nil
    for index, other in ipairs(self.order) do
        if other == who then
            table.remove(self.order, index)
            return
        end
    end
end

---@param config ItemConfig
---@param place string
function LevelPlay:placeItem(config, place)
    local ok, object = pcall(ExtendFunction.LoadRes, config.resPath, nil, config.position, config.eulerAngles,
        ScaleOrOne(config.scale))
    if not ok then
        LevelError(self, place .. ".resPath", object)
    end
    local mark = object:AddComponent("ItemBase")
    mark.Id = config.itemId
    mark.type = config.type
    ---@type LevelItem
    local item = { config = config, object = object, blown = false }
    if config.type == FPS.Scripts.NpcPath.ItemType.Explosive then
        item.explosive = object:AddComponent("NpcExplosive")
        item.explosive:Init(config.itemId, config.resPath)
    end
    self.items[#self.items + 1] = item
end

-- Sends the next car of `lane` down it: taken from the pool when one is parked there.
function LevelPlay:spawnCar(lane)
    local config = lane.config
    lane.cars = lane.cars + 1
    local id = LevelPlay.TRAFFIC_IDS + 100 * lane.number + lane.cars
    local points = config.points
    local car = NpcSystem.Instance:GenerateNpcByConfig({
        id = id,
        path = config.resPath,
        type = 1,
        position = points[1],
        eulerAngles = config.carEulerAngles,
        scale = ScaleOrOne(config.carScale),
    })
    local who = LevelNpc.new(self, car, id, nil)
    self:add(who)
    local length = 0
    for index = 2, #points do
        length = length + Vector3.Distance(points[index - 1], points[index])
    end
    car:SetAnimatorSpeed(LevelNpc.CAR_SPEED)
    car:PlayState(NpcBase.NpcState.RUN, 0)
    who.tween = ExtendFunction.TweenPath(car.transform, { table.unpack(points) }, length / LevelNpc.CAR_SPEED, 1, nil)
    who.tween:OnComplete(function()
        who.tween = nil
        if who.down then
            return
        end
        -- At the end of its lane the car leaves play: parked for the lane's next car.
        who.down = true
        self:remove(who)
        NpcSystem.Instance:PushGameObject(car.gameObject)
    end)
end

---@param dt number game seconds since the last frame
function LevelPlay:update(dt)
    if self.result then
        return
    end
    self.elapsed = self.elapsed + dt
    for _, lane in ipairs(self.lanes) do
        if self.elapsed >= lane.due then
            lane.due = lane.due + LevelPlay.TRAFFIC_INTERVAL
            self:spawnCar(lane)
        end
    end
    for _, who in ipairs(self.order) do
        who:update(self.elapsed)
        if self.result then
            return
        end
        local config = who.config
        if who.target and not who.down and config.gameOverTime > 0 and self.elapsed >= config.gameOverTime then
            self:escaped(who)
        end
    end
    if self.result then
        return
    end
    if self:targetsDown() then
        self:finish("won")
    elseif self.elapsed >= self.timeLimit then
        self:finish("lost: time is up")
    end
end

-- Whether every target of the level is down (a level without targets is won when its time is up).
---@return boolean
function LevelPlay:targetsDown()
    local any = false
    for _, who in ipairs(self.order) do
        if who.target then
            any = true
            if not who.down then
                return false
            end
        end
    end
    return any or self.elapsed >= self.timeLimit
end

---@param who LevelNpc
function LevelPlay:escaped(who)
    if who.target then
        self:finish("lost: target " .. who.id .. " got away")
    end
end

---@param result string
function LevelPlay:finish(result)
    if self.result then
        return
    end
    self.result = result
    LevelReport.End(result)
    print("FpsScene: level " .. self.name .. " over after " .. string.format("%.1f", self.elapsed) .. " s: " .. result)
end

-- The level NPC or explosive that `transform` belongs to, or nil.
---@param transform Transform
---@return LevelNpc|nil, LevelItem|nil
function LevelPlay:ownerOf(transform)
    local t = transform
    while not IsNull(t) do
        local object = t.gameObject
        local car = object:GetComponent("NpcCars")
        if not IsNull(car) then
            return self.npcs[car.Id], nil
        end
        local mark = object:GetComponent("ItemBase")
        if not IsNull(mark) then
            for _, item in ipairs(self.items) do
                if item.object == object then
                    return nil, item
                end
            end
            return nil, nil
        end
        t = t.parent
    end
    return nil, nil
end

-- The player fires along `ray`: the nearest thing it meets stops the bullet. A hit NPC stops
-- where it is until the bullet arrives; everyone who can hear it reacts.
---@param ray Ray
---@return LevelShot
function LevelPlay:fire(ray)
    self.shots = self.shots + 1
    ---@type LevelShot
    local shot = { number = self.shots, head = false }
    for _, hit in ipairs(ExtendFunction.RaycastAll(ray)) do
        local collider = hit.collider
        if not IsNull(collider) and not collider.isTrigger then
            local zone = collider.gameObject:GetComponent("NpcInjuryLevel")
            local who, item
            if not IsNull(zone) then
                who = self.npcs[zone.NpcId]
            else
                who, item = self:ownerOf(collider.transform)
            end
            -- A fallen body, a spent explosive or a parked car lets the bullet through.
            if who and not who.down then
                shot.npc, shot.head, shot.point = who, not IsNull(zone) and zone.Level == 2, hit.point
                break
            elseif item and not item.blown then
                shot.item, shot.point = item, hit.point
                break
            elseif not who and not item and IsNull(zone) then
                shot.point = hit.point
                break
            end
        end
    end
    local hit = shot.npc ~= nil or shot.item ~= nil
    LevelReport.Shot(hit)
    if shot.npc then
        shot.npc:stop()
        print("FpsScene: shot " .. shot.number .. " hits NPC " .. shot.npc.id .. (shot.head and " in the head" or ""))
    elseif shot.item then
        print("FpsScene: shot " .. shot.number .. " hits item " .. shot.item.config.itemId)
    else
        print("FpsScene: shot " .. shot.number .. " misses")
    end
    self:alarm(shot.point or ray:GetPoint(100))
    return shot
end

-- A shot is heard: every NPC that has a reaction gets ready to react, the nearer the sooner.
---@param where Vector3
function LevelPlay:alarm(where)
    if self.alarmed then
        return
    end
    self.alarmed = true
    for _, who in ipairs(self.order) do
        who:scheduleReaction(Vector3.Distance(who.npc.transform.position, where))
    end
end

-- Whether a reaction timer may be taken from the timer service; counts it when it may.
---@return boolean
function LevelPlay:takeTimer()
    if self.timers >= LevelPlay.MAX_TIMERS then
        return false
    end
    self.timers = self.timers + 1
    return true
end

function LevelPlay:giveTimer()
    self.timers = math.max(0, self.timers - 1)
end

-- The bullet of `shot` has arrived: the NPC it hit loses hit points or falls, the explosive it
-- hit goes off.
---@param shot LevelShot
function LevelPlay:land(shot)
    local who = shot.npc
    if who and not who.down then
        if (who.person and shot.head) or who:hurt(LevelPlay.BODY_DAMAGE) then
            self:bringDown(who, shot.head)
        else
            print("FpsScene: NPC " .. who.id .. " is hit, " .. who.hp .. " hit points left")
            who:react()
        end
    elseif shot.item and not shot.item.blown then
        self:explode(shot.item)
    end
end

-- The player brought `who` down.
---@param who LevelNpc
---@param head boolean
function LevelPlay:bringDown(who, head)
    if who.down then
        return
    end
    local blows = not who.person or (who.config and who.config.bomb)
    who:bringDown(head)
    LevelReport.Kill()
    print("FpsScene: NPC " .. who.id .. (blows and " blows up" or (head and " falls, shot in the head" or " falls")))
    if blows then
        self:blast(who.npc.transform.position, LevelPlay.BLAST_RADIUS)
    end
    if not who.target and who.config and who.config.dieover then
        self:finish("lost: passer-by " .. who.id .. " was killed")
    end
end

---@param item LevelItem
function LevelPlay:explode(item)
    item.blown = true
    local position = item.object.transform.position
    if item.explosive then
        item.explosive:PlayState(NpcBase.NpcState.BOMB, 0)
        local effect = GlobalRes.Instantiate(LevelPlay.EXPLOSION)
        if not IsNull(effect) then
            effect.transform.position = position
        end
    end
    print("FpsScene: item " .. item.config.itemId .. " explodes")
    self:blast(position, math.max(item.config.radius, 1))
end

-- Everyone within `radius` of `center` is brought down (as a ragdoll); explosives go off too.
---@param center Vector3
---@param radius number
function LevelPlay:blast(center, radius)
    for _, who in ipairs(self.order) do
        if not who.down and Vector3.Distance(who.npc.transform.position, center) <= radius then
            self:bringDown(who, true)
        end
    end
    for _, item in ipairs(self.items) do
        if item.explosive and not item.blown and Vector3.Distance(item.object.transform.position, center) <= radius then
            self:explode(item)
        end
    end
end

-- The level's targets still up, in the order they were made.
---@return LevelNpc[]
function LevelPlay:targetsUp()
    local out = {}
    for _, who in ipairs(self.order) do
        if who.target and not who.down then
            out[#out + 1] = who
        end
    end
    return out
end

return LevelPlay
