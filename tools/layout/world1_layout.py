#!/usr/bin/env python3
"""Writes world 1's layout data: the buildings' level models, the world scene's markers, the
character and prop templates, the animator controllers and the survivor configuration.

    tools/layout/world1_layout.py [DATA_DIR]

The files are checked in; run this after changing the layout here, then `datacheck data` (it
checks that every reference resolves and every place lies where survivors can reach it).
Positions are in metres on the raft's deck (y = 0). Building origins are where the world scene
puts the building objects; a level model's points are local to its building.
"""
import json
import math
import os
import sys

DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")

# The layer of building objects that taps hit.
BUILDING_LAYER = 10

# ---------------------------------------------------------------- the raft

BUILDINGS = [  # id, type, world origin (x, z)
    (10, "Camp", (-20.0, -6.8)),
    (11, "CatchMaterial", (-26.0, -0.8)),
    (12, "Warehouse", (-14.0, -0.8)),
    (13, "CatchFish", (-26.0, -12.8)),
    (14, "Kitchen", (-14.0, -12.8)),
    (15, "Bedroom", (-20.0, -18.8)),
    (16, "Discovery", (-20.0, 5.2)),
]
ORIGIN = {t: o for _, t, o in BUILDINGS}
DECK = (-31.0, -23.0, -9.0, 9.0)  # x0, z0, x1, z1
BODY = 1.0  # each building's body takes a square of 2 x 2 round its origin
LEVELS = 5


def r(v):
    return round(v, 3)


def obj(name, pos=None, children=None, components=None, active=None, rot=None, scale=None, tag=None, layer=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [r(pos[0]), r(pos[1]), r(pos[2])]
    if rot is not None:
        o["rotation"] = [r(rot[0]), r(rot[1]), r(rot[2])]
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def p(x, z, y=0.0):
    return (x, y, z)


def points(prefix, pts, child=None):
    """Named points; `child` names a child each point carries."""
    out = []
    for i, q in enumerate(pts):
        kids = [obj(child)] if child else None
        out.append(obj(f"{prefix}_{i}", q, kids))
    return out


def row(x0, z0, dx, dz, n):
    return [p(x0 + dx * i, z0 + dz * i) for i in range(n)]


def queue(name, pts, **flags):
    comp = {"type": "CQueue"}
    comp.update(flags)
    return obj(name, (0, 0, 0), points("Place", pts), [comp])


def renderer():
    return {"type": "Renderer"}


# ---------------------------------------------------------------- the walkable area

def walkable_area():
    """The deck as convex rectangles round the buildings' bodies: every row of the deck that a
    body crosses is cut round it, and the rows between run the deck's width. Each rim carries the
    corners of its neighbours so that rectangles join along parts of their edges."""
    x0, z0, x1, z1 = DECK
    holes = [(o[0] - BODY, o[1] - BODY, o[0] + BODY, o[1] + BODY) for _, _, o in BUILDINGS]
    zs = sorted({z0, z1} | {h[1] for h in holes} | {h[3] for h in holes})
    xs_all = sorted({x0, x1} | {h[0] for h in holes} | {h[2] for h in holes})
    polys = []
    for a, b in zip(zs, zs[1:]):
        cut = sorted([h for h in holes if h[1] <= a and h[3] >= b], key=lambda h: h[0])
        spans, x = [], x0
        for h in cut:
            if h[0] > x:
                spans.append((x, h[0]))
            x = h[2]
        if x < x1:
            spans.append((x, x1))
        for s0, s1 in spans:
            inner = [v for v in xs_all if s0 < v < s1]
            bottom = [(s0, a)] + [(v, a) for v in inner] + [(s1, a)]
            top = [(s1, b)] + [(v, b) for v in reversed(inner)] + [(s0, b)]
            rim = [[r(px), 0, r(pz)] for px, pz in bottom + top]
            polys.append({"points": rim, "area": 0})
    return obj("WalkableArea", (0, 0, 0), None, [{"type": "NavMeshSurface", "id": 1, "polygons": polys},
                                                 {"type": "NavMeshSurfaceNavigation", "id": 1}])


# ---------------------------------------------------------------- level models

def frame(kind, level, extra, parts=None):
    """What every level model carries for the building framework: the body parts, the
    construction tip, the upgrade arrow, the camera tags and the directors' waypoints."""
    n = parts if parts is not None else level + 1
    body = []
    for i in range(n):
        # Parts of the body in a small grid inside the body's square.
        cx = -0.6 + 1.2 * ((i % 2))
        cz = -0.6 + 0.6 * (i // 2)
        body.append(obj(f"Part_{i}", p(cx, cz), None, [renderer()]))
    kids = [
        obj("ModelParent", (0, 0, 0), body),
        # The construction tip takes taps while it shows (its building scene sets its ids).
        obj("MakeUpgrade", (0, 3, 0), [obj("Text", components=[{"type": "Text"}])],
            [{"type": "BuildingTag"}, {"type": "BoxCollider", "size": [2, 1.5, 0.5]}],
            active=False, layer=BUILDING_LAYER),
        obj("UpgradePropAni", (0, 0, 0), active=False),
        obj("UpgradeArrow", (float(level), 0, 0)),
        obj("BuildingShot", (0, 0, 0)),
    ]
    return kids + extra


def director_points(kind, pts):
    bid = next(b for b, t, _ in BUILDINGS if t == kind)
    # Every point neighbours the others of its set, so a director can stroll to any free one.
    kids = [obj(f"Point_{i}", q, None, [{"type": "DirectorPathPoint", "CanReset": True,
                                         "CanWalkPoint": [f"DirectorPos/Point_{j}" for j in range(len(pts)) if j != i]}])
            for i, q in enumerate(pts)]
    comp = {"type": "DirectorPointParent", "PathId": bid, "IsUseNav": True,
            "directorPathPoints": [f"DirectorPos/Point_{i}" for i in range(len(pts))]}
    return obj("DirectorPos", (0, 0, 0), kids, [comp])


def model(kind, level, extra, components=None, parts=None):
    return obj(f"{kind}_Lv{level}", None, frame(kind, level, extra, parts), components)


def camp(level):
    # Eleven rectangles round the fire (the last is never wandered to), and the two stools.
    spread = 3.2 + 0.15 * level
    areas = []
    for i in range(11):
        a = 2 * math.pi * i / 11
        areas.append(obj(f"Area_{i}", p(spread * math.cos(a), spread * math.sin(a) * 0.8), scale=[1.2, 1, 1.2]))
    stools = [obj("Stool_0", p(-1.6, 0.0), rot=(0, 90, 0)), obj("Stool_1", p(1.6, 0.0), rot=(0, -90, 0))]
    furniture = [obj(f"Furniture_{i}", p(-0.8 + 0.8 * (i % 3), -0.5 + 1.0 * (i // 3)), None, [renderer()],
                     active=False) for i in range(6)]
    extra = [
        obj("Areas", (0, 0, 0), areas),
        obj("Stools", (0, 0, 0), stools),
        obj("Furniture", (0, 0, 0), furniture,
            [{"type": "Seat", "gameObjects": [f"Furniture/Furniture_{i}" for i in range(6)]}]),
        director_points("Camp", [p(-2.5, 2.4), p(2.5, 2.4), p(0, -2.6)]),
    ]
    comps = [{"type": "Camp_Area", "areas": [f"Areas/Area_{i}" for i in range(11)],
              "stools": ["Stools/Stool_0", "Stools/Stool_1"]}]
    return model("Camp", level, extra, comps)


def catch_material(level):
    # Catchers stand on the raft's west edge and hook debris drifting past beyond it.
    work = [obj(f"Work_{i}", p(-2.6, -1.6 + 1.6 * i), [obj("Tool", (0, 0, 0), None, [renderer()]),
                                                       obj("Pull", p(-1.0, 0))],
                [{"type": "Seat", "gameObjects": ["Work_%d/Tool" % i]}]) for i in range(3)]
    work_parent = obj("Work", (0, 0, 0), work)
    for w in work:  # paths inside a Seat are from the model's root
        w["components"][0]["gameObjects"] = [f"Work/{w['name']}/Tool"]
    poter = [obj(f"Poter_{i}", p(2.2, -1.6 + 1.6 * i), [obj("CartModel", (0, 0, 0), None, [renderer()])])
             for i in range(3)]
    sorting = points("Sort", row(-1.2, 2.0, 1.2, 0, 3))
    piles = [obj(f"Pile_{i}", p(-0.4 + 0.4 * i, -2.2), None, [renderer()], active=False) for i in range(5)]
    rails = [obj(f"Rail_{i}", p(-3.6, -2.4 + 1.6 * i), None, [renderer()], active=False) for i in range(4)]
    # The spawner: debris starts upstream (north), stops downstream (south) and leaves beyond.
    nets, storages = [], []
    for lane in range(3):
        lx = -5.0 - 1.2 * lane
        nets.append(queue(f"Net_{lane}", [p(lx, -1.0 - 1.0 * k) for k in range(3)], backToFront=False, expand=False))
        storages.append(queue(f"Storage_{lane}", [p(lx, 0.6 + 0.9 * k) for k in range(3)], backToFront=False,
                              expand=False))
    models = [obj("FloatingObjects", (0, 0, 0), [obj(f"Level_{n}", (0, 0, 0), [obj(f"Debris_{n}_{k}", None, None,
                                                                                 [renderer()]) for k in range(2)])
                                              for n in range(1, 5)] +
                  [obj("Ice", (0, 0, 0), [obj("Ice_0", None, None, [renderer()])])], active=False)]
    spawner = obj("FloatingObjParent", (0, 0, 0), [
        obj("StartPos", p(-6.2, 9.0)), obj("StopPos", p(-6.2, -4.0)), obj("OutPos", p(-6.2, -12.0)),
        obj("Lanes", (0, 0, 0), nets + storages)] + models,
        [{"type": "CatchFloatingObj", "startPos": "FloatingObjParent/StartPos", "stopPos": "FloatingObjParent/StopPos",
          "OutPos": "FloatingObjParent/OutPos",
          "cQueues": [f"FloatingObjParent/Lanes/Net_{i}" for i in range(3)],
          "storageCQueues": [f"FloatingObjParent/Lanes/Storage_{i}" for i in range(3)]}])
    hook = obj("WorkPool", (0, 0, 0), [obj("Hook", (0, 0, 0), [obj("HookModel", None, None, [renderer()])],
                                           [{"type": "Seat", "gameObjects": ["WorkPool/Hook/HookModel"]}],
                                           active=False)])
    extra = [work_parent, obj("PoterWork", (0, 0, 0), poter), obj("FloatingObjectSorting", (0, 0, 0), sorting),
             obj("FloatingObjStackingParent", (0, 0, 0), piles), obj("CatchMaterialRail", (0, 0, 0), rails), hook,
             spawner, director_points("CatchMaterial", [p(1.5, 2.6), p(2.8, 0.0), p(1.5, -2.6)])]
    return model("CatchMaterial", level, extra)


def warehouse(level):
    def room(name, x, z):
        return obj(name, p(x, z), [obj("Fill", (0, 0, 0), [obj(f"Fill_{k}", None, None, [renderer()], active=False)
                                                            for k in range(4)]),
                                   obj("Label", (0, 2, 0))],
                   [{"type": "Seat", "gameObjects": [f"Rooms/Wood/{name}/Fill", f"Rooms/Wood/{name}/Label"]}])
    wood = [room(f"WoodRoom_{i}", -0.6 + 0.6 * i, 0.4) for i in range(3)]
    metal = [room("MetalRoom_0", 0.6, -0.5)]
    metal[0]["components"][0]["gameObjects"] = ["Rooms/Metal/MetalRoom_0/Fill", "Rooms/Metal/MetalRoom_0/Label"]
    rooms = obj("Rooms", (0, 0, 0), [
        obj("Wood", (0, 0, 0), wood, [{"type": "Seat", "gameObjects": [f"Rooms/Wood/WoodRoom_{i}" for i in range(3)]}]),
        obj("Metal", (0, 0, 0), metal, [{"type": "Seat", "gameObjects": ["Rooms/Metal/MetalRoom_0"]}])],
        [{"type": "Seat", "gameObjects": ["Rooms/Wood", "Rooms/Metal"]}])
    tips = obj("UnitUnlockTips", (0, 0, 0), [obj(f"Tip_{i}", p(-1.5 + 1.5 * i, 2.0), active=False) for i in range(3)],
               [{"type": "Seat", "gameObjects": [f"UnitUnlockTips/Tip_{i}" for i in range(3)]}])
    extra = [rooms, tips, director_points("Warehouse", [p(2.5, 2.4), p(2.8, -1.0), p(0.0, -2.7)])]
    return model("Warehouse", level, extra)


def catch_fish(level):
    seat_objs = ["LevelSeat/FishRes", "LevelSeat/FishTimelines", "LevelSeat/RodRack", "LevelSeat/RodWork",
                 "LevelSeat/PorterTimelines", "LevelSeat/Unused", "LevelSeat/Boards", "LevelSeat/BreedPool",
                 "LevelSeat/BreedLock", "LevelSeat/BreedTip", "LevelSeat/BreedQueue", "LevelSeat/BreedOpen"]
    seats = [p(-3.2 - (i % 2), -2.5 + 0.9 * (i // 2)) for i in range(11)]
    children = [
        obj("FishRes", (0, 0, 0), [obj(f"Res_{k}", p(0.3 * k, 0.9), None, [renderer()], active=False) for k in range(4)]),
        obj("FishTimelines", (0, 0, 0), points("Timeline", seats)),
        obj("RodRack", (0, 0, 0), [obj(f"Rod_{k}", p(-1.9, -1.5 + 0.3 * k), None, [renderer()]) for k in range(11)]),
        obj("RodWork", p(-2.2, 1.6)),
        obj("PorterTimelines", (0, 0, 0), points("Porter", row(2.3, -2.4, 0, 1.2, 5))),
        obj("Unused", (0, 0, 0)),
        obj("Boards", (0, 0, 0), [obj(f"Board_{k}", p(-3.7, -2.5 + 0.9 * k), None, [renderer()], active=False)
                                  for k in range(6)]),
        obj("BreedPool", p(1.5, 2.6), [obj(f"Fx_{k}", None, None, [renderer()], active=False) for k in range(4)]),
        obj("BreedLock", p(1.5, 2.6), None, [renderer()]),
        obj("BreedTip", p(1.5, 3.6), active=False),
        queue("BreedQueue", [p(0.3 + 0.8 * k, 3.6) for k in range(5)], backToFront=False),
        obj("BreedOpen", p(1.5, 2.6), None, [renderer()], active=False),
        obj("CountBoard", p(0.0, 1.6)),
        obj("BreedCollider", p(1.5, 2.6), None, [{"type": "BoxCollider", "size": [2, 1, 1.2]}]),
    ]
    extra = [obj("LevelSeat", (0, 0, 0), children, [{"type": "Seat", "gameObjects": seat_objs}]),
             director_points("CatchFish", [p(2.6, 0.0), p(0.0, 2.7), p(-2.0, 2.8)])]
    return model("CatchFish", level, extra)


def kitchen(level):
    # The kitchen's places are in its scene (one layout per level); the model is its look.
    extra = [obj("Fridge", p(0.6, 0.6), None, [renderer()]),
             director_points("Kitchen", [p(2.6, 2.5), p(2.8, -1.0), p(-2.6, 2.5)])]
    return model("Kitchen", level, extra)


def bedroom(level):
    beds = []
    counts = {150101: 11, 150102: 9, 150103: 7, 150104: 5}
    for b, unit in enumerate(sorted(counts)):
        n = counts[unit]
        zz = -1.6 - 0.7 * b
        places = [obj(f"Bed_{k}", p(-4.4 + 0.8 * k, zz), [obj("GoPos", p(0, 0.5)), obj("SleepPos", (0, 0.3, 0))],
                      [renderer()]) for k in range(n)]
        beds.append(obj(str(unit), (0, 0, 0), places,
                        [{"type": "Seat", "gameObjects": [f"{unit}/Bed_{k}" for k in range(n)]}]))
    bed_queues = [queue(f"BedQueue_{b}", [p(1.4 + 0.7 * k, 1.5 + 0.4 * b) for k in range(4)]) for b in range(4)]
    items = obj("Items", (0, 0, 0), [obj(f"Item_{k}", p(-1 + 0.6 * k, 0.8), None, [renderer()]) for k in range(4)],
                [{"type": "Seat", "gameObjects": [f"Bedroom/Items/Item_{k}" for k in range(4)]}])
    extra = [
        obj("Bedroom", (0, 0, 0), [items, obj("Bridge", p(0, 2.4), None, [renderer()])],
            [{"type": "Seat", "gameObjects": ["Bedroom/Bridge"]}]),
        obj("Beds", (0, 0, 0), []),
        obj("Smoke", (0, 0, 0), [obj(f"Smoke_{k}", p(-1 + 0.6 * k, 0, ), active=False) for k in range(4)],
            [{"type": "Seat", "gameObjects": [f"Smoke/Smoke_{k}" for k in range(4)]}]),
        obj("BedQueues", (0, 0, 0), bed_queues),
        obj("BuildingShotBeds", (0, 0, 0)),
        director_points("Bedroom", [p(2.6, 2.5), p(-2.6, 2.5), p(3.4, -1.0)]),
    ] + beds
    own = [{"type": "Seat", "gameObjects": [f"BedQueues/BedQueue_{b}" for b in range(4)]}]
    m = model("Bedroom", level, extra, own)
    # "BuildingShot/Bedroom/<unit>": the beds' camera tags.
    for k in m["children"]:
        if k["name"] == "BuildingShot":
            k["children"] = [obj("Bedroom", (0, 0, 0), [obj(str(u), (0, 0, 0)) for u in sorted(counts)])]
    m["children"] = [k for k in m["children"] if k["name"] not in ("Beds", "BuildingShotBeds")]
    return m


def discovery(level):
    extra = [obj("Ship", (0, 0, 0), [obj("Boat", p(0, 2.4), None, [renderer()])],
                 [{"type": "Seat", "gameObjects": ["Ship/Boat"]}]),
             obj("ExplorePos", (0, 0, 0), points("Crew", row(-2.0, -2.2, 0.4, 0, 11))),
             director_points("Discovery", [p(2.6, -2.0), p(-2.6, -2.0), p(2.8, 1.0)])]
    return model("Discovery", level, extra)


MODELS = {"Camp": camp, "CatchMaterial": catch_material, "Warehouse": warehouse, "CatchFish": catch_fish,
          "Kitchen": kitchen, "Bedroom": bedroom, "Discovery": discovery}


# ---------------------------------------------------------------- timelines

def timelines():
    """The timelines of world 1's buildings: lengths, how they end, tracks and events."""
    def clip(start, dur, name=None, loop=False):
        c = {"start": start, "duration": dur}
        if name:
            c["clip"] = name
        if loop:
            c["loop"] = True
        return c
    fishing_d = round(814 / 60, 3)
    return {
        # A cast, the wait (looped between frames 155 and 330 of 814 while the catch takes
        # longer than the timeline) and the pull.
        "Fishing": {"name": "Fishing", "duration": fishing_d, "wrapMode": "Hold", "tracks": [
            {"name": "Animation Track", "type": "Animation",
             "clips": [clip(0, 2.6, "ThrowHook"), clip(2.6, 7.0, "Thinking", True), clip(9.6, fishing_d - 9.6, "PullBackHook")]},
            {"name": "Animation Track (1)", "type": "Animation", "clips": [clip(0, 2.6, "Cast"), clip(9.6, fishing_d - 9.6, "Reel")]},
            {"name": "Animation Track (2)", "type": "Animation", "clips": [clip(0, fishing_d, "Idle", True)]},
            {"name": "Activation Track", "type": "Activation", "clips": [clip(2.0, 8.0)]}]},
        "FishPorter": {"name": "FishPorter", "duration": 3.5, "wrapMode": "Hold", "tracks": [
            {"name": "Animation Track", "type": "Animation", "clips": [clip(0, 3.5, "Kitchen_TakeFish", True)]},
            {"name": "Animation Track (2)", "type": "Animation", "clips": [clip(0, 3.5, "Idle", True)]},
            {"name": "Activation Track", "type": "Activation", "clips": [clip(0.5, 2.6)]}]},
        "FishBreed": {"name": "FishBreed", "duration": 2.5, "wrapMode": "Loop", "tracks": [
            {"name": "Animation Track", "type": "Animation", "clips": [clip(0, 2.5, "PickWood", True)]},
            {"name": "Animation Track (1)", "type": "Animation", "clips": [clip(0, 2.5, "Cast")]},
            {"name": "Activation Track", "type": "Activation", "clips": [clip(0.8, 1.2)]}]},
        "KitchenCut": {"name": "KitchenCut", "duration": 3.0, "wrapMode": "Loop", "tracks": [
            {"name": "Character", "type": "Animation", "clips": [clip(0, 3.0, "Kitchen_TakeFish", True)]}],
            "events": [{"time": 0.05, "functionName": "HideAllFishCut"}] +
                      [{"time": 0.6 + 0.6 * k, "functionName": "ShowFishCut", "intParameter": k} for k in range(4)]},
        "KitchenTransportIn": {"name": "KitchenTransportIn", "duration": 2.03, "wrapMode": "Hold", "tracks": [
            {"name": "Character", "type": "Animation", "clips": [clip(0, 2.03, "Walk", True)]},
            {"name": "Fish", "type": "Activation", "clips": [clip(1.2, 0.83)]}]},
        # Two takes from the cart per loop; the kitchen counts every second one.
        "KitchenTransportLoop": {"name": "KitchenTransportLoop", "duration": 3.533, "wrapMode": "Loop", "tracks": [
            {"name": "CharacterLoop", "type": "Animation", "clips": [clip(0, 3.533, "Kitchen_TakeFish", True)]},
            {"name": "FishLoop", "type": "Activation", "clips": [clip(0.4, 1.2), clip(2.1, 1.2)]}],
            "events": [{"time": 1.5, "functionName": "TakeFinsh"}, {"time": 1.7, "functionName": "ShowFinsh"},
                       {"time": 3.2, "functionName": "TakeFinsh"}]},
        "KitchenTransportOut": {"name": "KitchenTransportOut", "duration": 1.2, "wrapMode": "Hold", "tracks": []},
        "KitchenTransportOutFull": {"name": "KitchenTransportOutFull", "duration": 1.5, "wrapMode": "Hold", "tracks": []},
    }


def director(asset, **extra):
    comp = {"type": "PlayableDirector", "asset": f"Timelines/{asset}"}
    comp.update(extra)
    return comp

# ---------------------------------------------------------------- units in the world

def upgrade_units():
    """Every building's units, as the upgrade data lists them (the upgrade panel shows these)."""
    with open(os.path.join(DATA, "GameData", "UpgradeData", "upgrade_data_1.json"), encoding="utf-8") as f:
        d = json.load(f)
    return {b["id"]: list(b["allUnitId"]) for b in d["buildingData"]}


# The diamond units: their object shows from level 1 on, with a model per level.
DIAMOND_UNITS = {100801: "CampDiamond1", 100901: "CampDiamond2", 110601: "CatchMaterialDiamond1",
                 110701: "CatchMaterialDiamond2", 130601: "CatchFishDiamond1", 130701: "CatchFishDiamond2",
                 140501: "KitchenDiamond1", 150201: "BedroomDiamond1", 160501: "DiscoveryDiamond1"}
DIAMOND_LEVELS = 5


def unit_place(uid):
    """Where a unit stands, local to its building: the camera frames it there and a diamond
    unit's object stands there."""
    t, k = uid // 100, uid % 100 - 1
    places = {
        1001: (0.0, 0.0), 1008: (2.4, -2.2), 1009: (-2.4, -2.2),
        1101: (-3.6, 0.0), 1102: (-2.6, -1.6 + 1.6 * k), 1103: (2.2, -1.6 + 1.6 * k), 1104: (-2.6, 0.0),
        1105: (0.0, 2.0), 1106: (1.6, -2.6), 1107: (-1.0, 2.6),
        1201: (-0.6 + 0.6 * k, 0.4), 1202: (0.6, -0.5), 1203: (0.0, 0.0),
        1301: (-3.5, -1.0), 1302: (-1.9, -0.5), 1303: (1.5, 2.6), 1304: (2.3, -2.4 + 1.2 * k), 1305: (-3.5, -1.0),
        1306: (1.2, -2.6), 1307: (-1.0, 3.0),
        1401: (-1.4, -2.0), 1402: (2.3, -1.7), 1403: (0.6, 0.6), 1404: (-1.4, -2.0), 1405: (2.4, 2.4),
        1501: (-4.4 + 0.4 * ({0: 11, 1: 9, 2: 7, 3: 5}.get(k, 5) - 1), -1.6 - 0.7 * k), 1502: (2.4, -2.4),
        1601: (0.0, 2.4), 1602: (0.0, 2.4), 1603: (0.0, 2.4), 1604: (0.0, 2.4), 1605: (2.4, -2.4),
    }
    if 1002 <= t <= 1007:  # the camp's furniture pieces
        i = t - 1002
        return (-0.8 + 0.8 * (i % 3), -0.5 + 1.0 * (i // 3))
    return places.get(t, (0.0, 0.0))


def unit_tags(bid, kind, units):
    """A camera tag per unit of the building: the upgrade panel frames the unit it selects. Fish
    porters' tags follow their cart while it rolls."""
    tags = []
    for uid in units:
        x, z = unit_place(uid)
        tag = {"type": "BuildingTag", "buildId": bid, "tagId": uid,
               "cameraList": [{"level": 0, "cameraArea": f"{kind}/UnitTags/{uid}/Area", "offsetSize": 2}]}
        if uid // 100 == 1304:
            tag["cameraFollow"] = True
        tags.append(obj(str(uid), p(x, z), [obj("Area", (0, 0, 0), scale=[6, 1, 6])], [tag]))
    return obj("UnitTags", (0, 0, 0), tags)


def diamond_model_key(name, level):
    return f"Assets/zDriftholm/Resource/Build/Scene_1/Units/{name}_Lv{level}.prefab"


def diamond_unit(uid):
    name = DIAMOND_UNITS[uid]
    x, z = unit_place(uid)
    comps = [{"type": "BuildUnit", "unitId": uid,
              "modelNameList": [diamond_model_key(name, lv) for lv in range(1, DIAMOND_LEVELS + 1)]},
             {"type": "DiamondUnitProp"}]
    return obj(str(uid), p(x, z), [obj("ModelParent", (0, 0, 0))], comps, active=False)


def diamond_model(uid, level):
    """A diamond unit's model at a level: a gem-studded crate that grows with the level; the
    bedroom's carries the birds, one per bed, on its Seat."""
    name = DIAMOND_UNITS[uid]
    k = round(0.8 + 0.1 * level, 2)
    kids = [obj(f"DiamondCrate_{name}", (0, 0, 0), None, [renderer()], scale=[k, k, k])]
    comps = None
    if uid == 150201:
        kids += [obj(f"Bird_{b}", (-0.6 + 0.4 * b, 1.2, 0), None, [renderer()], active=False) for b in range(4)]
        comps = [{"type": "Seat", "gameObjects": [f"Bird_{b}" for b in range(4)]}]
    return obj(f"{name}_Lv{level}", None, kids, comps)


# ---------------------------------------------------------------- the world scene

def building_scene(bid, kind, origin):
    x, z = origin
    comp = {"type": kind}
    kids = []
    if kind == "Camp":
        # Where the start-up scatters survivors: round the fire, inside the camp.
        spots = [p(-3.0, 0), p(3.0, 0), p(0, -2.7), p(0, 2.6)]
        kids.append(obj("Areas", (0, 0, 0), points("Area", spots)))
        comp["areas"] = [f"Camp/Areas/Area_{i}" for i in range(4)]
    elif kind == "CatchMaterial":
        kids += [queue("WorkQueue", [p(-1.4, -2.8 - 0.6 * k) for k in range(6)]),
                 queue("PorterQueue", [p(2.8, 2.6 + 0.6 * k) for k in range(6)])]
        comp.update(workCQueue="CatchMaterial/WorkQueue", porterCQueue="CatchMaterial/PorterQueue")
    elif kind == "Warehouse":
        kids += [obj("WoodWork", (0, 0, 0), points("Post", row(-1.6, -2.0, 1.6, 0, 3))),
                 obj("MetalWork", (0, 0, 0), points("Post", [p(2.4, 0.4)])),
                 queue("WoodQueue", [p(-1.6 + 0.0 * k, -2.8 - 0.6 * k) for k in range(6)]),
                 queue("MetalQueue", [p(3.2, 0.9 + 0.6 * k) for k in range(6)])]
        comp.update(woodWorkTransParent="Warehouse/WoodWork", metalWorkTransParent="Warehouse/MetalWork",
                    workCQueues_Wood="Warehouse/WoodQueue", workCQueues_Metal="Warehouse/MetalQueue")
    elif kind == "CatchFish":
        seats = [p(-3.2 - (i % 2), -2.5 + 0.9 * (i // 2)) for i in range(11)]
        kids += [obj("WorkTrans", (0, 0, 0), points("Seat", seats, child="Sit")),
                 queue("WorkQueue", [p(-1.6, 2.4 + 0.6 * k) for k in range(6)]),
                 queue("TransportQueue", [p(2.9, 2.8 + 0.6 * k) for k in range(6)]),
                 obj("TransportTrans", (0, 0, 0), [obj(f"Slot_{k}", p(2.3, -2.4 + 1.2 * k),
                                                       [obj("Cart", (0, 0, 0), [obj("CartModel")])])
                                                   for k in range(5)]),
                 obj("BreedTrans", (0, 0, 0), points("Breed", [p(0.3 + 0.8 * k, 3.6) for k in range(5)])),
                 obj("Paths", (0, 0, 0), [
                     obj("Path_1", (0, 0, 0), points("P", [p(3.2, -2.4), p(3.2, -3.4)]),
                         [{"type": "LinePath", "id": 1}, {"type": "PathShow"}]),
                     obj("Path_2", (0, 0, 0), points("P", [p(3.2, -3.4), p(3.2, -2.4)]),
                         [{"type": "LinePath", "id": 2}, {"type": "PathShow"}])],
                     [{"type": "PathManager", "rubbishPaths": ["CatchFish/Paths/Path_1", "CatchFish/Paths/Path_2"]}])]
        # One timeline per seat, per porter slot (its child 0 the timeline's own cart, whose
        # children but the last are the load pieces) and per breeding seat.
        fish_tl = [obj(f"Fishing_{i}", q, None, [director("Fishing")]) for i, q in enumerate(seats)]
        cart = lambda: obj("Cart", (0, 0, 0), [obj(f"Load_{k}", (0.15 * k - 0.3, 0.4, 0), None, [renderer()], active=False)
                                               for k in range(5)] + [obj("Bed", None, None, [renderer()])])
        porter_tl = [obj(f"Porter_{k}", p(2.3, -2.4 + 1.2 * k), [cart(), obj("P_Fish", active=False)], [director("FishPorter")])
                     for k in range(5)]
        breed_tl = [obj(f"Breed_{k}", p(0.3 + 0.8 * k, 3.6), None, [director("FishBreed")]) for k in range(5)]
        kids += [obj("Timelines", (0, 0, 0), [obj("Fish", (0, 0, 0), fish_tl), obj("Porter", (0, 0, 0), porter_tl),
                                              obj("Breed", (0, 0, 0), breed_tl)])]
        comp.update(workTransParent="CatchFish/WorkTrans", workCQueue="CatchFish/WorkQueue",
                    transportCQueue="CatchFish/TransportQueue", transportTransParent="CatchFish/TransportTrans",
                    breedTransParent="CatchFish/BreedTrans", pathManager="CatchFish/Paths",
                    globalPathManager="GlobalPaths",
                    playableDirectors_Fish=[f"CatchFish/Timelines/Fish/Fishing_{i}" for i in range(len(seats))],
                    playableDirectors_Porter=[f"CatchFish/Timelines/Porter/Porter_{k}" for k in range(5)],
                    catchFishAquacultureArea_PlayableDirector=[f"CatchFish/Timelines/Breed/Breed_{k}" for k in range(5)])
    elif kind == "Kitchen":
        layouts = []
        for lv in range(1, LEVELS + 1):
            name = f"Lv{lv}Seat"
            s = 0.05 * (lv - 1)  # the kitchen spreads a little as it grows
            stoves = [obj(f"Stove_{k}", p(-2.4 + 1.0 * k, -2.0 - s), [obj(f"S{j}", (0, 0, 0)) for j in range(7)],
                          [{"type": "Seat", "gameObjects": [f"Kitchen/{name}/Work/Stove_{k}/S{j}" for j in range(7)]}])
                      for k in range(3)]
            eats = [obj(f"Eat_{k}", p(1.6 + 0.7 * (k % 3), -2.4 + 0.7 * (k // 3) - s),
                        [obj("Meal", (0, 0, 0), None, [renderer()], active=False)]) for k in range(12)]
            reads = []
            for k in range(3):
                names = ["Fish", "Cover", "CutPos", "TakePos"]
                reads.append(obj(f"Read_{k}", p(-2.4 + 1.0 * k, 1.8 + s), [obj(n, (0, 0, 0)) for n in names],
                                 [{"type": "Seat",
                                   "gameObjects": [f"Kitchen/{name}/Read/Read_{k}/{n}" for n in names]}]))
            idle = [obj(f"Idle_{k}", p(-3.2, -1.0 + 0.8 * k), None, [{"type": "KitchenIdlePos"}]) for k in range(4)]
            parts = [
                obj("Work", (0, 0, 0), stoves), obj("Eat", (0, 0, 0), eats), obj("Read", (0, 0, 0), reads),
                obj("Transport", p(2.6, 2.2)), obj("WorkQueuePos", p(-1.4, -3.0)), obj("EatQueuePos", p(3.4, -3.0)),
                obj("TransportQueuePos", p(3.2, 3.0)), obj("TimeLine_Fridge", p(0.6, 0.6)),
                obj("outposLine", (0, 0, 0), points("P", [p(2.6, 2.2), p(3.4, 3.4), p(3.4, 4.2)]),
                    [{"type": "LinePath", "id": 1}]),
                obj("IdlePos", (0, 0, 0), idle)]
            order = ["Work", "Eat", "Read", "Transport", "WorkQueuePos", "EatQueuePos", "TransportQueuePos",
                     "TimeLine_Fridge", "outposLine", "IdlePos"]
            layouts.append(obj(name, (0, 0, 0), parts,
                               [{"type": "Seat", "gameObjects": [f"Kitchen/{name}/{n}" for n in order]}]))
        kids += layouts

        def placed_queue(name, at, offsets):
            q = queue(name, offsets)
            q["position"] = [r(at[0]), 0, r(at[2])]
            return q
        kids += [placed_queue("WorkQueue", p(-1.4, -3.0), [p(0, -0.6 * k) for k in range(6)]),
                 placed_queue("EatQueue", p(3.4, -3.0), [p(0, -0.5 * k) for k in range(8)]),
                 placed_queue("TransportQueue", p(3.2, 3.0), [p(0, 0.6 * k) for k in range(4)])]
        # The cutting boards' timelines, one per stove: the whole fish and its cut pieces.
        cuts = []
        for k in range(3):
            pieces = [obj(f"Cut_{j}", (0.1 * j - 0.15, 0.9, 0), None, [renderer()], active=False) for j in range(4)]
            base = f"Kitchen/CutFish/Cut_{k}"
            cuts.append(obj(f"Cut_{k}", p(-2.4 + 1.0 * k, 1.8), [obj("Fish", (0, 0.9, 0), None, [renderer()], active=False),
                                                                obj("Pieces", (0, 0, 0), pieces)],
                            [director("KitchenCut"),
                             {"type": "KitchenFlateEvent", "FishCuts": [f"{base}/Pieces/Cut_{j}" for j in range(4)]},
                             {"type": "KitchenCutFishTimeline", "playableDirector": base, "flateEvent": base,
                              "Fish": f"{base}/Fish"}]))
        kids.append(obj("CutFish", (0, 0, 0), cuts))
        # The fridge's unloading timeline: the porter's anchor, the timeline's cart with its fish
        # loads (each with pieces), the fridge door, the full sign and the fish inside.
        tf = "Kitchen/TimeLine_Fridge"
        loads = [obj(f"Fish_{k}", (0.15 * k - 0.3, 0.4, 0), [obj("Piece", None, None, [renderer()])], [renderer()],
                     active=False) for k in range(5)]
        kids.append(obj("TimeLine_Fridge", p(0.6, 0.6), [
            obj("Char_Pos", (0.6, 0, 0.6)),
            obj("Cart", (0.6, 0, 1.2), loads, [renderer()], active=False),
            obj("FridgeDoor", (0, 0, 0), None, [renderer()]),
            obj("FishMax", (0, 2.2, 0), None, [renderer()], active=False),
            obj("FridgeFish_0", (0, 0.8, 0), None, [renderer()], active=False),
            obj("FridgeFish_1", (0, 1.2, 0), None, [renderer()], active=False)],
            [director("KitchenTransportIn"),
             {"type": "KitchenTransportTimeline",
              "TimeLineList": ["Timelines/KitchenTransportIn", "Timelines/KitchenTransportLoop",
                               "Timelines/KitchenTransportOut", "Timelines/KitchenTransportOutFull"],
              "Cart": f"{tf}/Cart", "TimelineFish": [f"{tf}/Cart/Fish_{k}" for k in range(5)],
              "playableDirector": tf, "kitchen": "Kitchen", "Char_Pos": f"{tf}/Char_Pos",
              "FridgeDoor": f"{tf}/FridgeDoor", "FishMax": f"{tf}/FishMax",
              "FridgeFish": [f"{tf}/FridgeFish_0", f"{tf}/FridgeFish_1"]}]))
        kids.append(obj("T_LinePath", (0, 0, 0), points("P", [p(2.0, 1.8), p(1.4, 1.4)]), [{"type": "LinePath", "id": 1}]))
        kids.append(obj("FridgeText", p(0.6, 0.6), None, [{"type": "Text"}]))
        comp.update(workCQueue="Kitchen/WorkQueue", TransportCQueue="Kitchen/TransportQueue", eatCQueue="Kitchen/EatQueue",
                    SeatList=[f"Kitchen/Lv{lv}Seat" for lv in range(1, LEVELS + 1)],
                    CutFishTimelines=[f"Kitchen/CutFish/Cut_{k}" for k in range(3)],
                    T_timeline=tf, T_LinePath="Kitchen/T_LinePath", NumberTextObject="Kitchen/FridgeText",
                    MaxImage=f"{tf}/FishMax")
    elif kind == "Bedroom":
        kids.append(queue("LockWaitQueue", [p(2.4 + 0.6 * k, 3.0) for k in range(6)]))
        comp["LockWaitQueue"] = "Bedroom/LockWaitQueue"
    elif kind == "Discovery":
        # The boat's moving root, where it waits at sea, its way back, the crew's way home, and
        # the cargo display: wood and fish piles in eleven layouts of ten pieces.
        def piles(name):
            return obj(name, (0, 0, 0), [obj(f"Layout_{n}", (0, 0, 0),
                                             [obj(f"Piece_{i}", p(-0.9 + 0.2 * i, 2.4, 0.3), None, [renderer()])
                                              for i in range(10)]) for n in range(11)])
        kids += [obj("ModelParent", (0, 0, 0), [obj("ShipParent", (0, 0, 0))]),
                 obj("outSide", p(0, 16)),
                 obj("BackLinePath", (0, 0, 0), points("P", [p(0, 16), p(0, 8), p(0, 0)]), [{"type": "LinePath", "id": 1}]),
                 obj("GotoSleepPath", (0, 0, 0), points("P", [p(0, -1.5), p(3.0, -2.5), p(6.0, -3.0)]),
                     [{"type": "LinePath", "id": 2}]),
                 obj("FishWood", (0, 0, 0), [piles("WoodObj"), piles("FishObj")],
                     [{"type": "DiscoveryFishWood", "WoodObj": "Discovery/FishWood/WoodObj",
                       "FishObj": "Discovery/FishWood/FishObj"}]),
                 obj("RepairObj", p(0, 2.4, 1.0), None, [renderer()], active=False),
                 obj("Fx1", (0, 0, 0), active=False), obj("Fx2", (0, 0, 0), active=False),
                 obj("UI_Camera", (0, 0, 0)), obj("Sky", (0, 0, 0), None, [renderer()])]
        comp.update(ModelParent="Discovery/ModelParent", ShipParent="Discovery/ModelParent/ShipParent",
                    outSide="Discovery/outSide", BackLinePath="Discovery/BackLinePath",
                    GotoSleepPath="Discovery/GotoSleepPath", FishWood="Discovery/FishWood",
                    RepairObj="Discovery/RepairObj", Fx1="Discovery/Fx1", Fx2="Discovery/Fx2",
                    UI_Camera="Discovery/UI_Camera", Sky="Discovery/Sky")
    units = upgrade_units().get(bid, [])
    kids.append(unit_tags(bid, kind, units))
    kids += [diamond_unit(u) for u in units if u in DIAMOND_UNITS]
    # The building takes the taps on its place of the raft, locked or not; the camera frames its
    # plot and the deck round it.
    kids.append(obj("CameraArea", (0, 0, 0), scale=[9, 1, 9]))
    tap = [{"type": "BuildingTag", "buildId": bid, "tagId": bid,
            "cameraList": [{"level": 0, "cameraArea": f"{kind}/CameraArea", "offsetSize": 2}]},
           {"type": "BoxCollider", "center": [0, 1, 0], "size": [2 * BODY, 2, 2 * BODY]}]
    if kind in REPAIRED:
        kids.append(repair_point(bid, kind))
    return obj(kind, p(x, z), kids, [comp] + tap, tag="Building", layer=BUILDING_LAYER)


# The buildings with a damaged spot; the world's repair table gives each its series of repairs.
REPAIRED = ("Camp", "CatchMaterial", "CatchFish", "Kitchen", "Bedroom")


def repair_point(bid, kind):
    """A damaged spot: its marker floats above the roof, where a tap reaches it first."""
    base = f"{kind}/RepairPoint"
    kids = [obj("ShowPoint", (0, 4.5, 0), None, [{"type": "SphereCollider", "radius": 1}], active=False,
                tag="Repairbuilding"),
            obj("StartRepairFx", (0, 0, 0), active=False),
            obj("EndRepairFx", (0, 0, 0), active=False)]
    comp = {"type": "RestorePoint", "buildingType": bid, "showPoint": f"{base}/ShowPoint",
            "startRepairFx": f"{base}/StartRepairFx", "endRepairFx": f"{base}/EndRepairFx"}
    return obj("RepairPoint", p(1.5, 1.5), kids, [comp])


def hull():
    """The raft's hull at the waterline (what the foam ring is cast round), the registry of the
    walkable surfaces and the camera registry of the buildings' tags."""
    x0, z0, x1, z1 = DECK
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    return [obj("RaftHull", p(cx, cz), None,
                [{"type": "MeshFilter"},
                 {"type": "BoxCollider", "center": [0, -0.25, 0], "size": [r(x1 - x0), 1, r(z1 - z0)]}]),
            obj("FoamRing", (0, 0, 0), None, [{"type": "FoamMeshCreate", "meshObj": "RaftHull"}]),
            obj("NavigationManager", (0, 0, 0), None,
                [{"type": "NavigationManager", "navMeshSurfaceNavigations": ["WalkableArea"]}]),
            obj("ShotManager", (0, 0, 0), [task_arrow()],
                [{"type": "ShotManager", "taskTipsPrefabs": "ShotManager/TaskArrow"}])]


def task_arrow():
    """The task arrow's model, copied above each building: high over the roof, where a tap meets
    it before the building."""
    return obj("TaskArrow", (0, 3.5, 0), [obj("Arrow", (0, 0, 0), None, [renderer()])],
               [{"type": "UpgradeArrowSign"}, {"type": "SphereCollider", "radius": 1.2}],
               active=False, tag="UpgradeArrow")


def world_scene():
    roots = [building_scene(bid, kind, o) for bid, kind, o in BUILDINGS]
    roots.append(walkable_area())
    roots += hull()
    # Fish building to the kitchen (1) and back (2), along the deck between the rows.
    fx, fz = ORIGIN["CatchFish"]
    kx, kz = ORIGIN["Kitchen"]
    # Along the deck south of the fish building and the kitchen, then up the kitchen's east side
    # to the back of its porters' line.
    there = [p(fx + 3.2, fz - 3.4), p(kx + 3.8, kz - 3.4), p(kx + 3.8, kz + 5.6)]
    roots.append(obj("GlobalPaths", (0, 0, 0), [
        obj("Path_1", (0, 0, 0), points("P", there), [{"type": "LinePath", "id": 1}]),
        obj("Path_2", (0, 0, 0), points("P", list(reversed(there))), [{"type": "LinePath", "id": 2}])],
        [{"type": "PathManager", "rubbishPaths": ["GlobalPaths/Path_1", "GlobalPaths/Path_2"]}]))
    # The rescue boat's lanes, each from its mooring out to the open sea east of the raft: the
    # boat sails in along the raft's near edge and moors in the open water before it, where the
    # camera keeps it in view beside the bunkhouse: lane 1 in, lane 2 out, lane 3 in (a little
    # further out) once the fish building or the last bed has grown.
    x0, z0, x1, z1 = DECK
    lanes = [
        [p(x1 - 4.0, z0 - 3.7), p(x1 + 1.0, z0 - 3.9), p(x1 + 10.0, z0 - 4.2), p(x1 + 30.0, z0 - 5.0)],
        [p(x1 - 4.0, z0 - 3.7), p(x1 + 2.0, z0 - 2.9), p(x1 + 12.0, z0 - 1.0), p(x1 + 32.0, z0 + 2.0)],
        [p(x1 - 4.0, z0 - 4.2), p(x1 + 1.0, z0 - 4.6), p(x1 + 10.0, z0 - 5.2), p(x1 + 30.0, z0 - 6.0)],
    ]
    # The boat template: the hull on the instance's first child, its tap target, the person
    # aboard, the glow shown on arrival and the wake hidden then.
    boat = obj("Boat", (0, 0, 0), [
        obj("Click", (0, 1, 0), None, [{"type": "BoxCollider", "center": [0, 0, 0], "size": [3, 2, 5]}], tag="Boat"),
        obj("DyingPerson", (0, 2.8, 0.5), None, [{"type": "DyingPerson"}, renderer()]),
        obj("effctGold", (0, 1.5, 0), None, [renderer()], active=False),
        obj("water", (0, 0, -2.5), None, [renderer()]),
    ], [{"type": "Boat", "speed": 4, "stopSpeed": 1}, renderer()])
    roots.append(obj("SurvivorGameManager", (0, 0, 0), [
        obj("BoatPos", (0, 0, 0), [
            obj(f"Lane_{i + 1}", (0, 0, 0), points("P", lane), [{"type": "LinePath", "id": i + 1}])
            for i, lane in enumerate(lanes)]),
        obj("BoatTemplate", (0, 0, 0), [boat], active=False)], [{"type": "SurvivorGameManager"}]))
    # New survivors step onto the raft at the camp.
    cx, cz = ORIGIN["Camp"]
    spawns = [p(cx - 2.0, cz + 2.6), p(cx, cz + 2.8), p(cx - 1.0, cz + 3.4)]
    models = [f"Prefabs/Characters/{m}" for m in SURVIVOR_MODELS]
    dmodels = [f"Prefabs/Characters/{m}" for m in DIRECTOR_MODELS]
    roots.append(obj("CharacterManager", (0, 0, 0), [obj("SpawnPoints", (0, 0, 0), points("Spawn", spawns))],
                     [{"type": "CharacterManager", "characterPrefabPath": "Prefabs/Characters/Survivor",
                       "directorPrefabPath": "Prefabs/Characters/Director", "charModelPaths": models,
                       "directorModelPaths": dmodels,
                       "spawnPoints": [f"CharacterManager/SpawnPoints/Spawn_{i}" for i in range(3)]}]))
    roots.append(obj("PropManager", (0, 0, 0), None, [{"type": "PropManager", "propDatas": PROP_DATAS}]))
    effects = ["cash", "buildLevelUp", "buildMoney", "smoke", "recycleSmoke", "inspireBuff", "footprintLeft",
               "footprintRight", "repair", "prop"]
    ecomp = {"type": "EffectManager"}
    for e in effects:
        ecomp[e] = f"EffectManager/Templates/{e}"
    # Each effect is a burst of particles that lives a moment where it is played.
    bursts = {"cash": 6, "buildLevelUp": 10, "buildMoney": 8, "smoke": 5, "recycleSmoke": 5, "inspireBuff": 4,
              "footprintLeft": 1, "footprintRight": 1, "repair": 6, "prop": 3}
    lives = {"footprintLeft": 1.5, "footprintRight": 1.5, "smoke": 1.2, "recycleSmoke": 1.2}
    roots.append(obj("EffectManager", (0, 0, 0), [obj("Templates", (0, 0, 0),
                                                      [obj(e, None, None, [{"type": "ParticleSystem", "burst": bursts[e],
                                                                            "startLifetime": lives.get(e, 1.0)}])
                                                       for e in effects],
                                                      active=False)], [ecomp]))
    # The upgrade panel's previews: a marker per unit id the buildings preview (hidden until a
    # building asks for it), the preview material, and an effect anchor per unit of the loop.
    tip_ids = [100201, 100301, 100401, 100501, 100601, 100701, 100801, 100901, 110101, 1102, 1103, 110601,
               110701, 1202, 120102, 120103, 160501]
    tips = [obj(f"Tip_{i}", (0, 0.2, 0), None, [{"type": "UpgradeTipItem", "Id": i}, renderer()], active=False)
            for i in tip_ids]
    tips.append(obj("GreenTemplete", (0, 0, 0), None, [renderer()], active=False))
    roots.append(obj("UpgradeTipsMgr", (0, 0, 0), tips, [{"type": "UpgradeTipsMgr"}]))
    roots += display_figures()
    return {"objects": roots}


def display_figures():
    """Figures that only stand in the scene: the coach at the discovery boat's dock, who sets
    himself up and stands (nobody gives him his walks), and a swimmer off the raft's east edge who
    swims only when a scene control waves him on."""
    dx, dz = ORIGIN["Discovery"]
    coach = obj("Coach", p(dx + 3.4, dz + 1.0), [obj("Figure", (0, 0, 0), None,
                                                     [{"type": "Animator", "controller": "Animators/Survivor"}])],
                [{"type": "CoachAni", "noNeedToMove": True, "path1": [[r(dx + 3.4), 0, r(dz + 1.0)]],
                  "path2": [[r(dx + 3.4), 0, r(dz + 1.0)]]},
                 {"type": "CharacterAnimatorRandom"}])
    cx, cz = ORIGIN["Camp"]
    swimmer = obj("Swimmer", p(-6.0, cz + 3.0), [obj("Figure", (0, 0, 0), None,
                                                     [{"type": "Animator", "controller": "Animators/Survivor"}])],
                  [{"type": "CoachCompetitionAni", "path1": [[-6.0, 0, r(cz + 3.0)], [-3.0, 0, r(cz + 6.0)],
                                                             [-6.0, 0, r(cz + 9.0)]]}])
    return [coach, swimmer]


# ---------------------------------------------------------------- characters and props

SURVIVOR_MODELS = ["Char_chef_1", "Char_fisher_1", "Char_porter_1", "Char_cleaner_1", "Char_normal_1",
                   "Char_chef_2", "Char_fisher_2", "Char_porter_2", "Char_cleaner_2", "Char_normal_2"]
DIRECTOR_MODELS = ["Director_1", "Director_2", "Director_3", "Director_4"]


def survivor_template():
    return obj("Survivor", None, [
        obj("ModelParent", (0, 0, 0), [obj("Shadow_CircleBig", (0, 0.02, 0)), obj("Fx_ZZZ", (0, 2.2, 0), active=False)]),
        obj("CartRotatePos", (0, 0.4, 0))],
        [{"type": "Character", "cartRotatePos": "CartRotatePos"},
         {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [0.8, 1.8, 0.8]}], tag="Survivor")


def director_template():
    return obj("Director", None, [obj("ModelParent", (0, 0, 0), [obj("Shadow_CircleBig", (0, 0.02, 0))])],
               [{"type": "DirectorAI"}, {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [0.8, 1.8, 0.8]}],
               tag="Director")


def character_model(name, controller):
    # A humanoid's bones at a person's proportions; props hang on them.
    bones = obj("Hips", (0, 0.95, 0), [
        obj("Spine", (0, 0.35, 0), [obj("Head", (0, 0.55, 0)),
                                   obj("LeftHand", (-0.45, 0.0, 0.1)), obj("RightHand", (0.45, 0.0, 0.1))]),
        obj("LeftFoot", (-0.15, -0.9, 0.05)), obj("RightFoot", (0.15, -0.9, 0.05))])
    return obj(name, None, [bones], [
        {"type": "Animator", "controller": controller},
        {"type": "CharacterBody", "Body": "Hips", "Head": "Hips/Spine/Head", "LeftHand": "Hips/Spine/LeftHand",
         "RightHand": "Hips/Spine/RightHand", "LeftFoot": "Hips/LeftFoot", "RightFoot": "Hips/RightFoot"}])


# Each prop's bone and its place there.
PROP_DATAS = [
    {"PropName": "Knife", "bodyType": "RightHand", "Pos": [0.05, 0, 0.1], "Rota": [0, 0, 90]},
    {"PropName": "plate_fish", "bodyType": "LeftHand", "Pos": [0, 0, 0.2], "Rota": [0, 0, 0]},
    {"PropName": "pan", "bodyType": "LeftHand", "Pos": [0, 0, 0.25], "Rota": [0, 0, 0]},
    {"PropName": "plate_food", "bodyType": "RightHand", "Pos": [0, 0, 0.2], "Rota": [0, 0, 0]},
    {"PropName": "Spatula", "bodyType": "RightHand", "Pos": [0.05, 0, 0.1], "Rota": [0, 0, 90]},
    {"PropName": "Spoon", "bodyType": "RightHand", "Pos": [0.05, 0, 0.1], "Rota": [0, 0, 90]},
    {"PropName": "FishingRod", "bodyType": "RightHand", "Pos": [0, 0, 0.05], "Rota": [-40, 0, 0]},
    {"PropName": "FishesCart", "bodyType": "None", "Pos": [0, 0, 0.9], "Rota": [0, 0, 0]},
    {"PropName": "Fish", "bodyType": "LeftHand", "Pos": [0, 0, 0.1], "Rota": [0, 90, 0]},
    {"PropName": "KitchenFish", "bodyType": "LeftHand", "Pos": [0, 0, 0.1], "Rota": [0, 90, 0]},
    {"PropName": "WoodRes", "bodyType": "Body", "Pos": [0, 0.2, 0.35], "Rota": [0, 0, 0]},
    {"PropName": "SpoonNet", "bodyType": "RightHand", "Pos": [0, 0, 0.05], "Rota": [-30, 0, 0]},
    {"PropName": "MetalRes", "bodyType": "Body", "Pos": [0, 0.2, 0.35], "Rota": [0, 0, 0]},
    {"PropName": "Fx_InspireBuff", "bodyType": "Head", "Pos": [0, 0.4, 0], "Rota": [0, 0, 0]},
    {"PropName": "ExploreNet", "bodyType": "RightHand", "Pos": [0, 0, 0.05], "Rota": [-30, 0, 0]},
]


def prop(name):
    body = [obj("Model", None, None, [renderer()])]
    comps = None
    if name == "FishingRod":
        body.append(obj("Line", (0, 0, 1.2), None, [{"type": "Animator", "controller": "Animators/Prop"}]))
        comps = [{"type": "Seat", "gameObjects": ["Line"]}]
    elif name == "SpoonNet":
        nets = [obj(f"Net_{k}", (0, 0, 0.6 + 0.1 * k), None, [{"type": "Animator", "controller": "Animators/Prop"}])
                for k in range(3)]
        body += nets
        comps = [{"type": "Seat", "gameObjects": [f"Net_{k}" for k in range(3)]}]
    elif name == "FishesCart":
        # Child 0 holds the fish; its last child is the cart's bed, not a fish.
        holder = obj("Fishes", (0, 0.4, 0), [obj(f"Fish_{k}", (0.15 * k - 0.3, 0, 0), None, [renderer()], active=False)
                                             for k in range(5)] + [obj("Bed", None, None, [renderer()])])
        body = [holder] + body
    return obj(name, None, body, comps)


def prop_controller():
    return {"name": "Prop", "clips": [{"name": "Idle", "length": 1, "loop": True},
                                      {"name": "Cast", "length": 0.8}, {"name": "Reel", "length": 1.2}],
            "defaultState": "Idle"}


def survivor_controller():
    clips = [("Idle", 2.0, True), ("Walk", 1.0, True), ("Run", 0.7, True), ("SitFire", 3.0, True),
             ("Cheering", 2.4, False), ("Swing", 2.6, False), ("Twist", 2.6, False), ("Excited", 2.2, False),
             ("Clapping", 2.0, False), ("ThrowHook", 1.5, False), ("PullBackHook", 2.0, True), ("PickWood", 1.75, True),
             ("PutWarehouseRes", 1.2, False), ("PutWarehouseRes_Mirror", 1.2, False), ("Kitchen_TakeFish", 1.4, True),
             ("TakeSpatula", 1.6, True), ("Eat", 2.0, True), ("SleepDown", 3.0, True),
             ("ExploreCatchMaterial", 2.0, True), ("Swimming", 1.6, True), ("Swimming2", 1.6, True),
             ("Yawn", 2.4, False), ("WarmingUp", 2.8, False), ("Thinking", 3.0, True)]
    clips += [(f"CampIdle{k}", 3.0 + 0.4 * k, True) for k in range(1, 6)]
    clips += [(f"Cheering{k}", 2.2 + 0.2 * k, False) for k in range(1, 4)]
    out = {"name": "Survivor",
           "clips": [{"name": n, "length": l, "loop": lp} for n, l, lp in clips],
           "parameters": [{"name": "WalkSpeed", "type": "Float", "defaultValue": 1},
                          {"name": "RunSpeed", "type": "Float", "defaultValue": 0.75},
                          {"name": "PullCar", "type": "Bool"}, {"name": "TakeFish", "type": "Bool"}],
           "defaultState": "Idle"}
    out["states"] = [{"name": n} for n, _, _ in clips]
    for s in out["states"]:
        if s["name"] == "Walk":
            s["speedParameter"] = "WalkSpeed"
        if s["name"] == "Run":
            s["speedParameter"] = "RunSpeed"
    return out


def director_controller():
    clips = [("Idle", 2.0, True), ("Walk", 1.1, True), ("Run", 0.8, True), ("Upgrade", 1.5, False),
             ("Ascension", 2.0, False)]
    return {"name": "Director", "clips": [{"name": n, "length": l, "loop": lp} for n, l, lp in clips],
            "parameters": [{"name": "WalkSpeed", "type": "Float", "defaultValue": 1},
                           {"name": "RunSpeed", "type": "Float", "defaultValue": 0.75},
                           {"name": "Director", "type": "Int"}, {"name": "Upgrade", "type": "Trigger"},
                           {"name": "Ascension", "type": "Trigger"}],
            "states": [{"name": "Idle"}, {"name": "Walk", "speedParameter": "WalkSpeed"},
                       {"name": "Run", "speedParameter": "RunSpeed"}, {"name": "Upgrade"}, {"name": "Ascension"}],
            "transitions": [{"from": "Any", "to": "Upgrade", "duration": 0.1,
                             "conditions": [{"parameter": "Upgrade", "mode": "If"}]},
                            {"from": "Upgrade", "to": "Idle", "exitTime": 1, "duration": 0.2},
                            {"from": "Any", "to": "Ascension", "duration": 0.1,
                             "conditions": [{"parameter": "Ascension", "mode": "If"}]},
                            {"from": "Ascension", "to": "Idle", "exitTime": 1, "duration": 0.2}],
            "defaultState": "Idle"}


# ---------------------------------------------------------------- writing

def write(rel, data):
    path = os.path.join(DATA, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    for kind, make in MODELS.items():
        for level in range(1, LEVELS + 1):
            write(f"Prefabs/Build/{kind}_Lv{level}.json", make(level))
    write("Scenes/Scene_1.json", world_scene())
    write("Prefabs/Characters/Survivor.json", survivor_template())
    write("Prefabs/Characters/Director.json", director_template())
    for m in SURVIVOR_MODELS:
        write(f"Prefabs/Characters/{m}.json", character_model(m, "Animators/Survivor"))
    for m in DIRECTOR_MODELS:
        write(f"Prefabs/Characters/{m}.json", character_model(m, "Animators/Director"))
    for d in PROP_DATAS:
        write(f"Prop/{d['PropName']}.json", prop(d["PropName"]))
    write("Animators/Survivor.json", survivor_controller())
    write("Animators/Director.json", director_controller())
    write("Animators/Prop.json", prop_controller())
    for name, t in timelines().items():
        write(f"Timelines/{name}.json", t)
    for uid, name in DIAMOND_UNITS.items():
        for level in range(1, DIAMOND_LEVELS + 1):
            write(f"Prefabs/Units/{name}_Lv{level}.json", diamond_model(uid, level))
    # The manifest's level models point at these files (edited in place, its layout kept).
    manifest_path = os.path.join(DATA, "assets.json")
    with open(manifest_path, encoding="utf-8") as f:
        text = f.read()
    for kind in MODELS:
        for level in range(1, LEVELS + 1):
            name = f"{kind}_Lv{level}"
            text = text.replace(f'"source": "Build/{name}" }}', f'"source": {{ "data": "Prefabs/Build/{name}" }} }}')
    # The diamond units' models, after the buildings' level models.
    anchor = '    "Assets/zDriftholm/Resource/Build/Scene_1/Discovery/Discovery_Lv5.prefab"'
    lines = text.split("\n")
    lines = [l for l in lines if "/Scene_1/Units/" not in l]
    at = next(i for i, l in enumerate(lines) if l.startswith(anchor)) + 1
    entries = [f'    "{diamond_model_key(name, lv)}": {{ "kind": "prefab", "source": {{ "data": "Prefabs/Units/{name}_Lv{lv}" }} }},'
               for name in DIAMOND_UNITS.values() for lv in range(1, DIAMOND_LEVELS + 1)]
    lines[at:at] = entries
    text = "\n".join(lines)
    with open(manifest_path, "w", encoding="utf-8") as f:
        f.write(text)

if __name__ == "__main__":
    main()
