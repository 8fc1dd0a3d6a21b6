#!/usr/bin/env python3
"""Writes the NPC content under content/addressables/FPS/Res/: the person template with its
rig, ragdoll and animation controller (a clip per variant), the props, guns and bullet, the body
and head textures, the vehicle with its two animators, the level items, and their catalog
entries. The output is committed; run this only to change it (python3 alone, nothing else).

    python3 scripts/make-npc-content.py
"""
import json
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
RES = "addressables/FPS/Res"
KEY = "Assets/FPS/Res"

entries = []  # catalog entries written by this script, in order


def write(rel, text):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_json(rel, value):
    write(rel, json.dumps(value, indent=1) + "\n")


def catalog(key, rel, kind):
    entries.append({"key": key, "file": rel, "type": kind})


def png(width, height, pixel):
    """A small RGBA PNG; pixel(x, y) gives (r, g, b, a), row 0 at the top."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# --- Meshes -------------------------------------------------------------------------------------

def box_obj(name):
    lines = [f"# A unit box centred on its origin.", f"o {name}"]
    for x in (-0.5, 0.5):
        for y in (-0.5, 0.5):
            for z in (-0.5, 0.5):
                lines.append(f"v {x} {y} {z}")
    faces = [(1, 2, 4), (1, 4, 3), (5, 7, 8), (5, 8, 6), (1, 5, 6), (1, 6, 2),
             (3, 4, 8), (3, 8, 7), (1, 3, 7), (1, 7, 5), (2, 6, 8), (2, 8, 4)]
    lines += [f"f {a} {b} {c}" for a, b, c in faces]
    return "\n".join(lines) + "\n"


def capsule_obj(name, rings=4, sides=8, radius=0.5, height=2.0):
    """A capsule along Y, `height` long ends included, centred on its origin."""
    import math
    lines = [f"# A capsule along Y: {height} long with its ends, radius {radius}, centred on its origin.", f"o {name}"]
    half = height / 2 - radius
    verts = [(0, height / 2, 0)]
    rows = []
    for i in range(1, rings + 1):  # upper cap
        a = math.pi / 2 * i / rings
        rows.append((radius * math.sin(a), half + radius * math.cos(a)))
    for i in range(0, rings):  # lower cap
        a = math.pi / 2 + math.pi / 2 * i / rings
        rows.append((radius * math.sin(a), -half + radius * math.cos(a)))
    for r, y in rows:
        for s in range(sides):
            t = 2 * math.pi * s / sides
            verts.append((r * math.cos(t), y, r * math.sin(t)))
    verts.append((0, -height / 2, 0))
    lines += [f"v {x:.4f} {y:.4f} {z:.4f}" for x, y, z in verts]
    faces = []
    for s in range(sides):
        faces.append((1, 2 + (s + 1) % sides, 2 + s))
    for row in range(len(rows) - 1):
        a0, b0 = 2 + row * sides, 2 + (row + 1) * sides
        for s in range(sides):
            s1 = (s + 1) % sides
            faces.append((a0 + s, a0 + s1, b0 + s1))
            faces.append((a0 + s, b0 + s1, b0 + s))
    last, bottom = 2 + (len(rows) - 1) * sides, len(verts)
    for s in range(sides):
        faces.append((last + s, last + (s + 1) % sides, bottom))
    lines += [f"f {a} {b} {c}" for a, b, c in faces]
    return "\n".join(lines) + "\n"


MESHES = f"{RES}/Targets/Meshes"
write(f"{MESHES}/npc_box.obj", box_obj("npc_box"))
write(f"{MESHES}/npc_capsule.obj", capsule_obj("npc_capsule"))
BOX = f"{MESHES}/npc_box.obj"
CAPSULE = f"{MESHES}/npc_capsule.obj"

# --- Textures and materials ---------------------------------------------------------------------

TEX = f"{RES}/Targets/SAMcharacter/Textures"
BODY_COLOURS = [(70, 90, 160), (150, 60, 50), (60, 130, 70), (120, 120, 120), (170, 140, 60)]
for i, (r, g, b) in enumerate(BODY_COLOURS, start=1):
    for part, shade in (("Body", 1.0), ("Head", 0.0)):
        name = f"npc_{i:02d}_{part}.png"

        def pixel(x, y, r=r, g=g, b=b, shade=shade):
            if shade == 0.0:  # skin tone with the variant's tint in the hair rows
                return (200, 160, 130, 255) if y >= 2 else (r // 2, g // 2, b // 2, 255)
            return (r, g, b, 255) if (x + y) % 2 else (r * 3 // 4, g * 3 // 4, b * 3 // 4, 255)

        path = os.path.join(ROOT, TEX, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(4, 4, pixel))
        catalog(f"{KEY}/Targets/SAMcharacter/Textures/{name}", f"{TEX}/{name}", "Texture2D")

MAT = f"{RES}/Targets/Materials"


def material(name, colour, texture=None):
    value = {"shader": "Standard", "colors": {"_Color": colour}}
    if texture:
        value["textures"] = {"_MainTex": texture}
    write_json(f"{MAT}/{name}.mat", value)
    return f"{MAT}/{name}.mat"


BODY_MAT = material("npc_body", [1, 1, 1, 1], f"{TEX}/npc_01_Body.png")
HEAD_MAT = material("npc_head", [1, 1, 1, 1], f"{TEX}/npc_01_Head.png")
SHADOW_MAT = material("npc_shadow", [0, 0, 0, 0.5])
PROP_MAT = material("npc_prop", [0.2, 0.2, 0.2, 1])
CAR_MAT = material("npc_car", [0.8, 0.1, 0.1, 1])
FIRE_MAT = material("npc_fire", [1, 0.8, 0.2, 1])

# --- The person's animation: a clip per variant ----------------------------------------------

ANIM = f"{RES}/Targets/SAMcharacter/Anim"
HIPS = "mixamorig:Hips"
SPINE2 = f"{HIPS}/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2"
L_UPLEG, R_UPLEG = f"{HIPS}/mixamorig:LeftUpLeg", f"{HIPS}/mixamorig:RightUpLeg"
R_ARM = f"{SPINE2}/mixamorig:RightShoulder/mixamorig:RightArm"
L_ARM = f"{SPINE2}/mixamorig:LeftShoulder/mixamorig:LeftArm"


def curve(path, prop, keys):
    return {"path": path, "property": prop, "keys": [{"time": t, "value": v} for t, v in keys]}


def clip_for(state, variant):
    """Small motions that tell the variants apart; the locomotion clips swing the legs once per
    stride, a stride taking 1.2 / natural speed seconds."""
    if state == "Idle":
        sway = 2 + variant
        curves = [curve(SPINE2, "localEulerAngles", [(0, [0, 0, 0]), (1, [0, sway, 0]), (2, [0, 0, 0])])]
        return {"length": 2, "loop": True, "curves": curves}
    if state in ("Walk", "Run"):
        speeds = {"Walk": [1.7, 1.7, 0.9, 1.1, 0.9, 1.1], "Run": [4, 3]}[state]
        stride = 1.2 / speeds[variant]
        swing = 25 if state == "Walk" else 45
        legs = [curve(L_UPLEG, "localEulerAngles", [(0, [swing, 0, 0]), (stride / 2, [-swing, 0, 0]), (stride, [swing, 0, 0])]),
                curve(R_UPLEG, "localEulerAngles", [(0, [-swing, 0, 0]), (stride / 2, [swing, 0, 0]), (stride, [-swing, 0, 0])])]
        return {"length": round(stride, 4), "loop": True, "curves": legs}
    if state == "Scared":
        crouch = 10 + 5 * variant
        return {"length": 1.5, "loop": True,
                "curves": [curve(SPINE2, "localEulerAngles", [(0, [0, 0, 0]), (0.5, [crouch, 0, 0]), (1.5, [crouch, 0, 0])])]}
    if state == "Death":
        side = -90 if variant % 2 else 90
        return {"length": 1.2 + 0.05 * variant, "loop": False,
                "curves": [curve("", "localEulerAngles", [(0, [0, 0, 0]), (1.0, [side, 0, 0])]),
                           curve(HIPS, "localPosition", [(0, [0, 1, 0]), (1.0, [0, 0.15, 0])])]}
    if state == "Shoot":
        raise_to = -80 - (variant % 3) * 5
        arms = [curve(R_ARM, "localEulerAngles", [(0, [0, 0, 0]), (0.3, [0, raise_to, 0])])]
        if variant not in (2, 5, 6, 8, 16):  # long guns take both hands
            arms.append(curve(L_ARM, "localEulerAngles", [(0, [0, 0, 0]), (0.3, [0, -raise_to, 0])]))
        return {"length": 1, "loop": True, "curves": arms}
    raise ValueError(state)


STATES = [("Idle", "IdleTrigger", "IdleType", 7), ("Walk", "WalkTrigger", "WalkType", 6),
          ("Run", "RunTrigger", "RunType", 2), ("Scared", "ScaredTrigger", "ScaredType", 5),
          ("Death", "DeathTrigger", "DeathType", 15), ("Shoot", "ShootTrigger", "ShootType", 17)]

parameters, states, any_state = [], [], []
for state, trigger, kind, count in STATES:
    parameters.append({"name": trigger, "type": "Trigger"})
    parameters.append({"name": kind, "type": "Int", "default": 0})
    for v in range(count):
        name = f"{state}_{v}"
        clip_rel = f"{ANIM}/{name.lower()}.anim"
        write_json(clip_rel, clip_for(state, v))
        states.append({"name": name, "clip": clip_rel, "tag": state})
        any_state.append({"to": name, "duration": 0.15,
                          "conditions": [{"parameter": trigger, "mode": "If"},
                                         {"parameter": kind, "mode": "Equals", "threshold": v}]})
write_json(f"{ANIM}/npc_person.controller",
           {"parameters": parameters, "defaultState": "Idle_0", "states": states, "anyStateTransitions": any_state})

# --- The person template ------------------------------------------------------------------------


def obj(name, position=None, children=None, components=None, **extra):
    o = {"name": name}
    if "id" in extra:
        o["id"] = extra.pop("id")
    if position is not None:
        o["position"] = position
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def ref(id_, component=None):
    r = {"ref": id_}
    if component:
        r["component"] = component
    return r


def body(mass, joint_to=None, axis=(1, 0, 0)):
    comps = [{"type": "Rigidbody", "fields": {"mass": mass, "isKinematic": False}}]
    if joint_to:
        comps.append({"type": "CharacterJoint", "fields": {"connectedBody": ref(joint_to, "Rigidbody"), "axis": list(axis)}})
    return comps


def capsule(radius, height, direction, center):
    return {"type": "CapsuleCollider", "fields": {"radius": radius, "height": height, "direction": direction, "center": center}}


def limb(side, sign):
    """An arm: shoulder, upper arm and forearm with bodies, and the hand."""
    return obj(f"mixamorig:{side}Shoulder", [0.08 * sign, 0.12, 0], id=f"{side.lower()}Shoulder", children=[
        obj(f"mixamorig:{side}Arm", [0.1 * sign, 0, 0], id=f"{side.lower()}Arm",
            components=body(2, "spine2") + [capsule(0.05, 0.28, 0, [0.13 * sign, 0, 0])], children=[
                obj(f"mixamorig:{side}ForeArm", [0.26 * sign, 0, 0], id=f"{side.lower()}ForeArm",
                    components=body(1.5, f"{side.lower()}Arm") + [capsule(0.045, 0.26, 0, [0.12 * sign, 0, 0])], children=[
                        obj(f"mixamorig:{side}Hand", [0.24 * sign, 0, 0], id=f"{side.lower()}Hand")])])])


def leg(side, sign):
    return obj(f"mixamorig:{side}UpLeg", [0.1 * sign, -0.05, 0], id=f"{side.lower()}UpLeg",
               components=body(5, "hips") + [capsule(0.08, 0.46, 1, [0, -0.22, 0])], children=[
                   obj(f"mixamorig:{side}Leg", [0, -0.45, 0], id=f"{side.lower()}Leg",
                       components=body(3, f"{side.lower()}UpLeg") + [capsule(0.06, 0.46, 1, [0, -0.22, 0])], children=[
                           obj(f"mixamorig:{side}Foot", [0, -0.45, 0.05])])])


rig = obj(HIPS, [0, 1, 0], id="hips",
          components=body(10) + [{"type": "BoxCollider", "fields": {"size": [0.32, 0.2, 0.2]}}], children=[
              obj("mixamorig:Spine", [0, 0.1, 0], children=[
                  obj("mixamorig:Spine1", [0, 0.14, 0], children=[
                      obj("mixamorig:Spine2", [0, 0.14, 0], id="spine2",
                          components=body(10, "hips") + [{"type": "BoxCollider", "fields": {"size": [0.36, 0.3, 0.2], "center": [0, 0.05, 0]}}],
                          children=[
                              obj("mixamorig:Neck", [0, 0.2, 0],
                                  components=[capsule(0.05, 0.12, 1, [0, 0.04, 0])], children=[
                                      obj("mixamorig:Head", [0, 0.1, 0], id="head",
                                          components=body(4, "spine2") + [{"type": "SphereCollider", "fields": {"radius": 0.11, "center": [0, 0.1, 0]}}],
                                          children=[obj("mixamorig:HeadTop_End", [0, 0.21, 0])])]),
                              limb("Left", -1), limb("Right", 1)])])]),
              leg("Left", -1), leg("Right", 1)])

BONES = ["hips", "spine2", "head", "leftShoulder", "leftArm", "leftForeArm", "leftHand", "rightShoulder",
         "rightArm", "rightForeArm", "rightHand", "leftUpLeg", "leftLeg", "rightUpLeg", "rightLeg"]
person = obj("npc_person", components=[
    {"type": "Animator", "fields": {"runtimeAnimatorController": f"{ANIM}/npc_person.controller"}}], children=[
    obj("Body", [0, 1, 0], scale=[0.4, 0.85, 0.3], components=[
        {"type": "SkinnedMeshRenderer", "fields": {"materials": [BODY_MAT], "mesh": CAPSULE,
                                                   "bones": [ref(b, "Transform") for b in BONES],
                                                   "rootBone": ref("hips", "Transform")}}]),
    obj("Head", [0, 1.72, 0], scale=[0.22, 0.24, 0.22], components=[
        {"type": "SkinnedMeshRenderer", "fields": {"materials": [HEAD_MAT], "mesh": BOX,
                                                   "bones": [ref("head", "Transform")], "rootBone": ref("head", "Transform")}}]),
    obj("shadow", [0, 0.01, 0], scale=[0.8, 0.01, 0.8], components=[
        {"type": "MeshFilter", "fields": {"mesh": BOX}},
        {"type": "MeshRenderer", "fields": {"materials": [SHADOW_MAT]}}]),
    rig])
PERSON = f"{RES}/Targets/SAMcharacter/npc_person.prefab"
write_json(PERSON, {"root": person})
catalog(f"{KEY}/Targets/SAMcharacter/npc_person.prefab", PERSON, "GameObject")

# --- Props, guns and the bullet -----------------------------------------------------------------

PREFABS = f"{RES}/Character/Prefabs"


def model(scale, mat=PROP_MAT, position=(0, 0, 0)):
    return obj("Model", list(position), scale=list(scale), components=[
        {"type": "MeshFilter", "fields": {"mesh": BOX}}, {"type": "MeshRenderer", "fields": {"materials": [mat]}}])


def prop(name, marker, position, scale, rotation=None):
    root = obj(name, position, children=[model(scale)], components=[{"type": marker}])
    if rotation:
        root["rotation"] = rotation
    write_json(f"{PREFABS}/{name}.prefab", {"root": root})
    catalog(f"{KEY}/Character/Prefabs/{name}.prefab", f"{PREFABS}/{name}.prefab", "GameObject")


prop("phoneR", "NpcPhone", [0.05, 0, 0.03], [0.03, 0.12, 0.06])
prop("phoneL", "NpcPhone", [-0.05, 0, 0.03], [0.03, 0.12, 0.06])
prop("briefcase", "NpcBriefcase", [0.06, -0.2, 0], [0.1, 0.3, 0.4])
prop("hat", "NpcHat", [0, -0.03, 0], [0.3, 0.08, 0.3])
prop("mask", "NpcMask", [0, -0.1, 0.1], [0.2, 0.12, 0.04])
prop("C4", "NpcBomb", [0, 0, 0.14], [0.25, 0.15, 0.06])

for name, gun_type, length in (("handgun", 1, 0.2), ("rifle", 2, 0.8), ("sniper", 3, 1.1)):
    gun = obj(name, [0.08, 0, 0.04], components=[
        {"type": "NpcGun", "fields": {"Fire": ref("fire"), "GunType": gun_type}}], children=[
        model([0.05, 0.1, length], position=(0, 0, length / 2 - 0.1)),
        obj("Fire", [0, 0.02, length - 0.1], id="fire", active=False, scale=[0.08, 0.08, 0.08], components=[
            {"type": "MeshFilter", "fields": {"mesh": BOX}}, {"type": "MeshRenderer", "fields": {"materials": [FIRE_MAT]}}])])
    write_json(f"{PREFABS}/{name}.prefab", {"root": gun})
    catalog(f"{KEY}/Character/Prefabs/{name}.prefab", f"{PREFABS}/{name}.prefab", "GameObject")

bullet = obj("npc_bullet", scale=[0.02, 0.02, 0.12], components=[
    {"type": "MeshFilter", "fields": {"mesh": BOX}}, {"type": "MeshRenderer", "fields": {"materials": [FIRE_MAT]}}])
write_json(f"{PREFABS}/npc_bullet.prefab", {"root": bullet})
catalog(f"{KEY}/Character/Prefabs/npc_bullet.prefab", f"{PREFABS}/npc_bullet.prefab", "GameObject")

# --- The vehicle --------------------------------------------------------------------------------

CAR_ANIM = f"{RES}/Targets/Anim"
WHEELS = [("Wheel_FL", [-0.8, 0.35, 1.3]), ("Wheel_FR", [0.8, 0.35, 1.3]),
          ("Wheel_RL", [-0.8, 0.35, -1.3]), ("Wheel_RR", [0.8, 0.35, -1.3])]


def car_controller(name, stop_curves, run_curves, run_length):
    write_json(f"{CAR_ANIM}/{name}_stop.anim", {"length": 1, "loop": True, "curves": stop_curves})
    write_json(f"{CAR_ANIM}/{name}_run.anim", {"length": run_length, "loop": True, "curves": run_curves})
    write_json(f"{CAR_ANIM}/{name}.controller", {
        "parameters": [{"name": "Stop", "type": "Trigger"}, {"name": "Run", "type": "Trigger"}],
        "defaultState": "Stop",
        "states": [{"name": "Stop", "clip": f"{CAR_ANIM}/{name}_stop.anim"},
                   {"name": "Run", "clip": f"{CAR_ANIM}/{name}_run.anim"}],
        "anyStateTransitions": [
            {"to": "Stop", "canTransitionToSelf": False, "duration": 0.3, "conditions": [{"parameter": "Stop", "mode": "If"}]},
            {"to": "Run", "canTransitionToSelf": False, "duration": 0.3, "conditions": [{"parameter": "Run", "mode": "If"}]}]})
    return f"{CAR_ANIM}/{name}.controller"


# The wheels turn once per 0.6 s at playback speed 1; the body bobs on its springs while it runs.
wheel_controller = car_controller(
    "npc_car_wheels",
    [curve(f"Wheels/{w}", "localEulerAngles", [(0, [0, 0, 0])]) for w, _ in WHEELS],
    [curve(f"Wheels/{w}", "localEulerAngles", [(0, [0, 0, 0]), (0.3, [180, 0, 0]), (0.6, [360, 0, 0])]) for w, _ in WHEELS],
    0.6)
body_controller = car_controller(
    "npc_car_body",
    [curve("", "localPosition", [(0, [0, 0.9, 0])])],
    [curve("", "localPosition", [(0, [0, 0.9, 0]), (0.25, [0, 0.93, 0]), (0.5, [0, 0.9, 0])])],
    0.5)

car = obj("npc_car", components=[
    {"type": "Animator", "fields": {"runtimeAnimatorController": wheel_controller}}], children=[
    obj("Body", [0, 0.9, 0], components=[
        {"type": "Animator", "fields": {"runtimeAnimatorController": body_controller}},
        {"type": "BoxCollider", "fields": {"size": [1.8, 1.2, 4.2]}}], children=[model([1.8, 1.2, 4.2], CAR_MAT)]),
    obj("Wheels", children=[obj(w, pos, children=[model([0.25, 0.7, 0.7])]) for w, pos in WHEELS])])
CAR = f"{RES}/Targets/npc_car.prefab"
write_json(CAR, {"root": car})
catalog(f"{KEY}/Targets/npc_car.prefab", CAR, "GameObject")

# --- Level items: the explosive fuel truck and two static props ------------------------------

PROPS = f"{RES}/Props"
for name, size, mat in (("fuel_truck", [2.2, 2.6, 6], CAR_MAT), ("bench", [1.8, 0.5, 0.5], PROP_MAT),
                        ("kiosk", [2, 2.5, 2], PROP_MAT)):
    children = [model(size, mat, position=(0, size[1] / 2, 0))]
    if name == "fuel_truck":
        # Where the level script shows the explosion (FX_boomb, FX_FireSmoke) when it blows up.
        children.append(obj("FxAnchor", [0, size[1], 0]))
    item = obj(name, components=[{"type": "BoxCollider", "fields": {"size": size, "center": [0, size[1] / 2, 0]}}],
               children=children)
    write_json(f"{PROPS}/{name}.prefab", {"root": item})
    catalog(f"{KEY}/Props/{name}.prefab", f"{PROPS}/{name}.prefab", "GameObject")

# --- Catalog: this script's entries replace the ones it wrote before --------------------------

catalog_path = os.path.join(ROOT, "catalog.json")
with open(catalog_path, encoding="utf-8") as f:
    lines = f.read().splitlines()
mine = {e["file"] for e in entries}
lines = [l for l in lines if not any(f'"file": "{m}"' in l for m in mine)]
end = max(i for i, l in enumerate(lines) if l.strip() == "]")  # the end of the entry list
while not lines[end - 1].strip():
    del lines[end - 1]
    end -= 1
lines[end - 1] = lines[end - 1].rstrip().rstrip(",") + ","
lines[end:end] = [""] + [f"    {json.dumps(e)}," for e in entries]
lines[end + len(entries)] = lines[end + len(entries)].rstrip(",")
json.loads("\n".join(lines))  # still one valid catalog
with open(catalog_path, "w", encoding="utf-8") as f:
    f.write("\n".join(lines) + "\n")
print(f"{len(entries)} catalog entries")
