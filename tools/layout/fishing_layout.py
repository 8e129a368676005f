#!/usr/bin/env python3
"""Writes the ice-fishing game's scene: the fishing camera, the ice and the water's dressing, the
fisher with the rod, the line and the hook, one fish template per species of
GameData/Fishing_data (in id order, named as the species' icon) and the catch effects; and the
fisher's animator controller.

    tools/layout/fishing_layout.py [DATA_DIR]

The files are checked in; run this after changing the scene here or the species in
Fishing_data, then `datacheck data` (it checks that every species has its template).
Units are metres: y points up, the hole in the ice is at x = 0 and the hook rests at y = 0.2.
"""
import json
import os
import sys

DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")

HOOK_REST = [0, 0.2, 0]
CAMERA_Y = -2.5          # the camera rig sits below the hole: the ice shows in the upper third
CAMERA_SIZE = 8          # half the view's height
HALF_WIDTH = 4.4978      # half the view's width on the phone's 750 x 1334 screen

# The picture and hit box of each species' template, in the template's own units (the template is
# shown at half size): width and height of the picture, and of its hit box.
SHAPES = {
    "fish_smelt": ((1.6, 0.6), (1.4, 0.5)),
    "fish_perch": ((1.8, 0.9), (1.6, 0.8)),
    "fish_roach": ((1.8, 0.8), (1.6, 0.7)),
    "fish_pike": ((2.8, 0.8), (2.6, 0.6)),
    "fish_char": ((2.2, 0.9), (2.0, 0.8)),
    "fish_burbot": ((2.6, 0.9), (2.4, 0.7)),
    "fish_whitefish": ((2.4, 1.0), (2.2, 0.9)),
    "fish_grayling": ((2.4, 1.1), (2.2, 1.0)),
    "fish_trout": ((2.8, 1.1), (2.6, 1.0)),
    "fish_goldpike": ((3.0, 0.9), (2.8, 0.8)),
    "fish_sturgeon": ((3.4, 1.1), (3.2, 1.0)),
    "fish_icedragon": ((3.6, 1.4), (3.4, 1.2)),
}


def sprite(key, size, order, pivot=(0.5, 0.5), color=None):
    c = {"type": "SpriteRenderer", "sprite": key, "size": list(size), "pivot": list(pivot), "sortingOrder": order}
    if color:
        c["color"] = color
    return c


def obj(name, position=(0, 0, 0), components=(), children=(), active=True, rotation=None, scale=None):
    o = {"name": name, "position": list(position)}
    if rotation:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = scale
    if not active:
        o["active"] = False
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def fish_template(icon):
    (w, h), (bw, bh) = SHAPES[icon]
    return obj(icon, active=False,
               components=[{"type": "Fish", "boxCenter": [0, 0, 0], "boxSize": [bw, bh, 1]}],
               children=[obj("Sprite", components=[sprite(icon, (w, h), 10)],
                             children=[obj("MouthPos", (w * 0.46, h * 0.05, 0))])])


# The fisher's points, local to the fisher: the hole is at (1.9, -0.3); the rod turns about the
# hands, its tip 2.2 m out.
HOLE = [1.9, -0.3, 0]


def key(t, hanger, rod, angle=0, line_end=None):
    return {"t": t, "hanger": hanger, "lineEnd": line_end or hanger, "hangerAngle": angle, "rodAngle": rod}


ROD_CLIPS = [
    {"state": "Idle", "keys": [key(0, HOLE, 20)]},
    {"state": "Work", "keys": [key(0, HOLE, 20), key(0.35, [0.9, 3.0, 0], 75, 30), key(0.6, [2.8, 2.4, 0], 8, -20),
                               key(0.85, [2.2, 0.6, 0], 14, -8), key(1, HOLE, 20)]},
    {"state": "End", "keys": [key(0, [1.4, -0.3, 0], 20), key(0.5, [1.75, 1.3, 0], 48, 12), key(1, [1.9, -0.1, 0], 24)]},
]


def scene(species):
    view = CAMERA_SIZE
    camera = obj("CameraRig", (0, CAMERA_Y, 0), children=[
        obj("FishingCamera", (0, 0, -50),
            components=[{"type": "Camera", "orthographicSize": CAMERA_SIZE, "depth": 10,
                         "backgroundColor": [0.07, 0.23, 0.36, 1]}],
            children=[
                obj("HeightCube", (0, 0, 50), children=[obj("Left", (-0.5, 0, 0)), obj("Right", (0.5, 0, 0))]),
                obj("ViewTop", (0, view, 50)), obj("ViewBottom", (0, -view, 50)),
                obj("ViewLeft", (-HALF_WIDTH, 0, 50)), obj("ViewRight", (HALF_WIDTH, 0, 50)),
            ]),
    ])
    dressing = obj("Scene", components=[{
        "type": "FishingGameScene", "camera": "CameraRig/FishingCamera",
        "cameraButtom": "CameraRig/FishingCamera/ViewBottom", "cameraTop": "CameraRig/FishingCamera/ViewTop",
        "cameraLeft": "CameraRig/FishingCamera/ViewLeft", "cameraRight": "CameraRig/FishingCamera/ViewRight",
        "bg": "Scene/Bg", "startBg": "Scene/StartBg", "endBg": "Scene/EndBg",
        "bubblePrefab": "Scene/Bubbles/Bubble", "linePrefab": "Scene/Lines/Line", "depthTextPrefab": "Scene/DepthText"}],
        children=[
            obj("Bg"),
            obj("Sky", (0, 5.4, 0), components=[sprite("fishing_sky", (12, 10.4), -90)]),
            obj("Ice", (0, 0, 0), components=[sprite("fishing_ice", (12, 1.6), 5)]),
            # The two pieces that take turns below the camera; the water's colour is the camera's,
            # darkening with depth, so they carry no picture of their own.
            obj("StartBg", (0, -100, 0)),
            obj("EndBg", (0, -300, 0)),
            obj("Rays", (0, -5.6, 0), components=[sprite("fishing_rays", (11, 11), -95)]),
            obj("Lines", (0, -10, 0), children=[obj("Line", components=[sprite("fishing_depth_line", (0.3, 0.04), -50)])]),
            obj("DepthText", (HALF_WIDTH - 0.3, -10, 0),
                components=[{"type": "WorldText", "text": "10 m", "height": 0.34, "align": 1, "sortingOrder": -40,
                             "color": [0.85, 0.95, 1, 0.9]}]),
            obj("Bubbles", children=[obj("Bubble", active=False, components=[sprite("fishing_bubble", (1, 1), 30)])]),
        ])
    fisher = obj("Fisher", (-1.9, 0.5, 0),
                 components=[sprite("fishing_fisher", (1.5, 2.1), 6, pivot=(0.5, 0)),
                             {"type": "Animator", "controller": "Animators/Fisher"},
                             {"type": "FishingRodPose", "animator": "Fisher", "hanger": "Fisher/AnimationHanger",
                              "lineEnd": "Fisher/AnimationLineEnd", "rod": "Fisher/Rod", "clips": ROD_CLIPS}],
                 children=[
                     obj("Rod", (0.45, 1.1, 0), rotation=(0, 0, 20),
                         components=[sprite("fishing_rod", (2.2, 0.14), 7, pivot=(0, 0.5)),
                                     {"type": "Animator", "controller": "Animators/Fisher"}],
                         children=[obj("Tip", (2.2, 0, 0))]),
                     obj("AnimationHanger", HOLE),
                     obj("AnimationLineEnd", HOLE),
                 ])
    hook = obj("Hanger", HOOK_REST, components=[sprite("fishing_hook", (0.42, 0.62), 25, pivot=(0.5, 0.85))], children=[
        obj("Protect", active=False, components=[sprite("fishing_shield", (1.5, 1.5), 26)],
            children=[obj("Glow", components=[sprite("fishing_shield_glow", (2.3, 2.3), 24)])]),
        obj("Star", active=False, components=[{"type": "FishingStarTrail"}, sprite("fishing_star_trail", (0.9, 2.6), 23, pivot=(0.5, 1))]),
    ])
    templates = obj("FishTemplates", children=[fish_template(s["icon"]) for s in species])
    fx = obj("Fx", children=[
        obj("HangeFish", active=False, components=[sprite("fishing_splash", (1.4, 1.4), 27)]),
        obj("ExpLabel", active=False, children=[
            obj("Icon", (-0.35, 0, 0), components=[sprite("FishingExp", (0.45, 0.45), 40)]),
            obj("Text", (0.25, 0, 0), components=[{"type": "WorldText", "text": "+0", "height": 0.42, "sortingOrder": 41,
                                                  "color": [1, 0.95, 0.45, 1]}]),
        ]),
    ])
    return obj("Game", children=[
        camera, dressing, fisher,
        obj("RodLine", components=[{"type": "FishingLineDrawer", "from": "Fisher/Rod/Tip", "to": "FishingLineEnd"},
                                   sprite("fishing_line", (0.035, 1), 8, pivot=(0.5, 0))]),
        obj("FishingLineEnd", HOOK_REST),
        obj("Cord", HOOK_REST, scale=[1, 0, 1], components=[sprite("fishing_line", (0.035, 1), 8, pivot=(0.5, 1))],
            children=[obj("HangerPoint", (0, -1, 0))]),
        hook, templates, fx,
    ])


def controller():
    return {"name": "Fisher", "clips": [{"name": "Idle", "length": 2, "loop": True}, {"name": "Work", "length": 0.93333334},
                                        {"name": "End", "length": 0.6}], "defaultState": "Idle"}


def write(path, doc):
    with open(os.path.join(DATA, path), "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    with open(os.path.join(DATA, "GameData", "Fishing_data.json"), encoding="utf-8") as f:
        species = json.load(f)["fishDatas"]
    missing = [s["icon"] for s in species if s["icon"] not in SHAPES]
    if missing:
        sys.exit("no shape for " + ", ".join(missing))
    os.makedirs(os.path.join(DATA, "Prefabs", "Fishing"), exist_ok=True)
    write(os.path.join("Prefabs", "Fishing", "FishingGame.json"), scene(species))
    write(os.path.join("Animators", "Fisher.json"), controller())


if __name__ == "__main__":
    main()
