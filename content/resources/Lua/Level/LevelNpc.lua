-- One NPC of a level as the level script plays it: its record from the level file, its live
-- behaviour, its hit points and its timeline. The timeline plays the file's events at their
-- start times (seconds since the level began); after an unexpected event (a shot heard) the NPC
-- reacts once, after a delay on the timer service, and its reaction events (the file's
-- "exceptEvents", timed from the moment it reacts) replace what is left of the first timeline.
--
-- An event's eventType is the state it plays (an NpcState: 1 idle, 2 walk, 3 run, 4 fall down,
-- 5 shoot, 6 bomb, 7 scared, 8 escape) and its subType the variant (-1 lets the NPC choose). A
-- walk or run loops along the event's movePath (else the spline its pathComponentIndex names,
-- else the NPC's totalMovePath); an escape runs once from where the NPC stands to the next
-- waypoint of that loop and on to its last; a shoot aims as shootDirType says (1 at shootPos,
-- 2 at the NPC shootNpcId, 3 at the player) and fires when shootAble. When an event ends and no
-- other has begun the NPC stands idle.

local State = NpcBase.NpcState

---@class LevelNpc
---@field play LevelPlay the level the NPC belongs to
---@field config NpcConfig|nil its record in the level file (nil for traffic cars)
---@field npc NpcBase its behaviour
---@field id integer
---@field person boolean a person (else a vehicle)
---@field target boolean one of the level's targets
---@field hp integer hit points left
---@field down boolean fallen, blown up or parked
---@field events NpcEvent[] the timeline being played
---@field next integer index of the next event of the timeline to start
---@field origin number level time at which the timeline began
---@field current NpcEvent|nil the event under way
---@field tween PathTween|nil the path tween moving the NPC
---@field loop Vector3[]|nil the waypoints of the loop the NPC walks (for an escape)
---@field except ExceptEvent|nil the pending or played reaction
---@field reacted boolean the reaction has begun
---@field escaped boolean it ran its escape path to the end
local LevelNpc = {}
LevelNpc.__index = LevelNpc

-- Ground speeds, in units per second, of the ways an NPC moves.
LevelNpc.WALK_SPEED = 1.4
LevelNpc.RUN_SPEED = 3.6
LevelNpc.CAR_SPEED = 8
-- The bullet an armed NPC fires (a template below Assets/FPS/Res/).
LevelNpc.BULLET = "Character/Prefabs/npc_bullet"
-- Where a person is aimed at: this high above its feet.
LevelNpc.CHEST_HEIGHT = 1.3

---@param play LevelPlay
---@param npc NpcBase
---@param id integer
---@param config NpcConfig|nil
---@return LevelNpc
function LevelNpc.new(play, npc, id, config)
    local hp = 100
    if config and config.hp > 0 then
        hp = config.hp
    end
    local self = setmetatable({
        play = play,
        config = config,
        npc = npc,
        id = id,
        -- Traffic cars have no record in the file.
        person = config ~= nil and config.type == 0,
        target = config ~= nil and config.locate == 0,
        hp = hp,
        down = false,
        events = {},
        next = 1,
        origin = 0,
        reacted = false,
        escaped = false,
    }, LevelNpc)
    if config then
        self.events = LevelNpc.sorted(config.events)
    end
    return self
end

-- The events of `list` (a level file's array) by start time; events that start together keep
-- their order in the file.
---@param list NpcEvent[]|nil
---@return NpcEvent[]
function LevelNpc.sorted(list)
    local out = {}
    for index = 1, list and #list or 0 do
        out[index] = { event = list[index], index = index }
    end
    table.sort(out, function(a, b)
        if a.event.startTime ~= b.event.startTime then
            return a.event.startTime < b.event.startTime
        end
        return a.index < b.index
    end)
    for index, entry in ipairs(out) do
        out[index] = entry.event
    end
    return out
end

-- Plays what falls due by level time `now`.
---@param now number
function LevelNpc:update(now)
    if self.down then
        return
    end
    local clock = now - self.origin
    local upcoming = self.events[self.next]
    while upcoming and clock >= upcoming.startTime do
        self.next = self.next + 1
        self.current = upcoming
        self:playEvent(upcoming)
        if self.down then
            return
        end
        upcoming = self.events[self.next]
    end
    local current = self.current
    if current and current.endTime > current.startTime and clock >= current.endTime then
        self.current = nil
        if current.eventType ~= State.ESCAPE then
            self:stop()
            self.npc:PlayState(State.IDLE, -1)
        end
    end
end

---@param event NpcEvent
function LevelNpc:playEvent(event)
    local kind = event.eventType
    local npc = self.npc
    if self.person then
        npc:CarryBriefcase(event.briefcase)
    end
    if kind == State.WALK or kind == State.RUN then
        local speed = (not self.person) and LevelNpc.CAR_SPEED
            or (kind == State.RUN and LevelNpc.RUN_SPEED or LevelNpc.WALK_SPEED)
        self:walkLoop(self:pathOf(event), speed, kind, event.subType)
    elseif kind == State.ESCAPE then
        self:escape(event)
    elseif kind == State.SHOOT then
        self:stop()
        self:shoot(event)
    elseif kind == State.FALLDOWN or kind == State.BOMB then
        -- A scripted end: the NPC is out of the level, and nobody shot it.
        self:stop()
        self.down = true
        npc:RemoveExceptRespTimer()
        npc:PlayState(kind, event.subType)
    elseif kind == State.IDLE or kind == State.SCARED then
        self:stop()
        npc:PlayState(kind, event.subType)
    end
end

-- The waypoints an event moves along, as 3D vectors.
---@param event NpcEvent
---@return Vector3[]
function LevelNpc:pathOf(event)
    local points = {}
    local texts = event.movePath
    if texts and #texts > 0 then
        for index = 1, #texts do
            points[index] = ExtendFunction.String2Vector3(texts[index])
        end
        return points
    end
    local config = self.config
    local splines = config and config.pathComponentArr
    local spline = splines and splines[event.pathComponentIndex + 1]
    if spline and #spline.controlPoints > 0 then
        for index = 1, #spline.controlPoints do
            points[index] = spline.controlPoints[index] + spline.position
        end
        return points
    end
    local total = config and config.totalMovePath or {}
    for index = 1, #total do
        points[index] = total[index]
    end
    return points
end

---@param points Vector3[]
---@return number
local function PathLength(points)
    local length = 0
    for index = 2, #points do
        length = length + Vector3.Distance(points[index - 1], points[index])
    end
    return length
end

-- Walks (or drives) round `points` for ever, back to the first one after the last.
---@param points Vector3[]
---@param speed number
---@param state integer WALK or RUN
---@param variant integer
function LevelNpc:walkLoop(points, speed, state, variant)
    self:stop()
    local npc = self.npc
    npc:SetAnimatorSpeed(speed)
    npc:PlayState(state, variant)
    if #points < 2 then
        return
    end
    self.loop = points
    local closed = { table.unpack(points) }
    if Vector3.Distance(closed[#closed], closed[1]) > 0.01 then
        closed[#closed + 1] = closed[1]
    end
    self.tween = ExtendFunction.TweenPath(npc.transform, closed, PathLength(closed) / speed, -1, function(index)
        -- The loop's closing point is its first waypoint again.
        npc.CurrentWaypointIndex = index % #points
        npc.TotalWayPointIndex = npc.TotalWayPointIndex + 1
    end)
end

-- Runs from where the NPC stands to the next waypoint of its loop and on to the loop's last
-- waypoint (or along the event's own path when it was not walking one); a target that gets to
-- the end has got away.
---@param event NpcEvent
function LevelNpc:escape(event)
    local npc = self.npc
    local loop = self.loop or self:pathOf(event)
    local path = ExtendFunction.GetNpcEscapePath(npc.transform.position, loop, npc.CurrentWaypointIndex)
    self:stop()
    npc:SetAnimatorSpeed(LevelNpc.RUN_SPEED)
    npc:PlayState(self.person and State.RUN or State.WALK, event.subType)
    if #path < 2 then
        self:escapedAway()
        return
    end
    self.tween = ExtendFunction.TweenPath(npc.transform, path, PathLength(path) / LevelNpc.RUN_SPEED, 1, nil)
    self.tween:OnComplete(function()
        self.tween = nil
        self:escapedAway()
    end)
end

function LevelNpc:escapedAway()
    if self.down or self.escaped then
        return
    end
    self.escaped = true
    self.npc:PlayState(State.IDLE, -1)
    self.play:escaped(self)
end

-- Aims as the event says and, when it may, fires one bullet at what it aims at.
---@param event NpcEvent
function LevelNpc:shoot(event)
    local npc = self.npc
    local aim
    if event.shootDirType == 1 then
        aim = ExtendFunction.String2Vector3(event.shootPos)
        npc:ShootAtPos(aim)
    elseif event.shootDirType == 2 then
        local other = self.play.npcs[event.shootNpcId]
        if other and not other.down then
            npc:ShootAtNpc(other.npc.transform)
            aim = other.npc.transform.position + Vector3(0, LevelNpc.CHEST_HEIGHT, 0)
        end
    elseif event.shootDirType == 3 then
        local camera = self.play.camera
        if not IsNull(camera) then
            npc:ShootAtCamera(camera.transform)
            aim = camera.transform.position
        end
    end
    npc:PlayState(State.SHOOT, event.subType)
    if event.shootAble and aim then
        npc:DoShoot(aim, LevelNpc.BULLET)
        print("FpsScene: NPC " .. self.id .. " fires at " .. tostring(aim))
    end
end

-- Stops the NPC where it is (its path tween ends there).
function LevelNpc:stop()
    if self.tween then
        self.tween:Kill()
        self.tween = nil
    end
end

-- Schedules the NPC's one reaction to an unexpected event `distance` units away; false when it
-- has none, has already reacted or is down.
---@param distance number
---@return boolean
function LevelNpc:scheduleReaction(distance)
    local config = self.config
    if self.down or self.except or not config or not config.exceptEvents or #config.exceptEvents == 0 then
        return false
    end
    local reaction = LevelNpc.sorted(config.exceptEvents)
    local except = ExceptEvent()
    except.type = reaction[1].eventType
    except.respTime = 1 + math.floor(distance / LevelNpc.REACTION_DISTANCE)
    for _, event in ipairs(reaction) do
        if event.eventType == State.ESCAPE and event.movePath then
            except.exceptPath = event.movePath
            except.escapeTime = math.floor(event.endTime - event.startTime)
            except:Parse()
        end
    end
    self.except = except
    self.reaction = reaction
    print("FpsScene: NPC " .. self.id .. " will react in " .. except.respTime .. " s")
    if not self.play:takeTimer() then
        -- No timer to spare: the reaction comes at once rather than never.
        self:react()
        return true
    end
    self.npc:ExceptRespTimer(except.respTime, function()
        -- The NPC has forgotten the fired timer (respTimerId is 0 again) before this runs.
        self.play:giveTimer()
        self:react()
    end)
    if self.npc.respTimerId == 0 then
        -- The timer service refused it (its ids all in use elsewhere; it logged why).
        self.play:giveTimer()
        self:react()
    end
    return true
end

-- How far, in units, the news of a shot travels in a second.
LevelNpc.REACTION_DISTANCE = 20

-- The reaction begins: its events replace the rest of the timeline, timed from now. Called
-- when its timer fires, or earlier when the NPC is hit (its timer is then cancelled); an NPC
-- without a scheduled reaction goes on as it was.
function LevelNpc:react()
    if self.down or self.reacted or not self.reaction then
        return
    end
    self.reacted = true
    if self.npc.respTimerId > 0 then
        self.npc:RemoveExceptRespTimer()
        self.play:giveTimer()
    end
    print("FpsScene: NPC " .. self.id .. " reacts")
    self.events = self.reaction
    self.next = 1
    self.origin = self.play.elapsed
    self.current = nil
    self:update(self.play.elapsed)
end

-- Hit points lost to a shot; true when they are all gone.
---@param damage integer
---@return boolean
function LevelNpc:hurt(damage)
    self.hp = self.hp - damage
    return self.hp <= 0
end

-- The NPC is brought down: a person falls (as a ragdoll when `ragdoll`), a vehicle or a person
-- with a body bomb blows up. Its pending reaction and its movement end.
---@param ragdoll boolean
function LevelNpc:bringDown(ragdoll)
    if self.down then
        return
    end
    self.down = true
    self:stop()
    local npc = self.npc
    npc:RemoveExceptRespTimer()
    if self.except and not self.reacted then
        self.play:giveTimer()
    end
    local variant = self.config and self.config.deathAct or -1
    if not self.person or (self.config and self.config.bomb) then
        npc:PlayState(State.BOMB, variant)
    else
        npc:PlayState(State.FALLDOWN, ragdoll and LevelNpc.RAGDOLL or variant)
    end
end

-- The fall-down variant that hands the body to physics.
LevelNpc.RAGDOLL = -10000

-- Where a shot at this NPC should go: for a person the middle of its head (between the head
-- bone and the head-top end) when `head`, else its upper spine; for a vehicle its middle.
---@param head boolean
---@return Vector3
function LevelNpc:aimPoint(head)
    local npc = self.npc
    if self.person then
        if head and not IsNull(npc.head) and not IsNull(npc.headTopEnd) then
            return Vector3.Lerp(npc.head.position, npc.headTopEnd.position, 0.5)
        elseif not head and not IsNull(npc.upper) then
            return npc.upper.position
        end
    end
    return npc.transform.position + Vector3(0, self.person and LevelNpc.CHEST_HEIGHT or 1, 0)
end

return LevelNpc
