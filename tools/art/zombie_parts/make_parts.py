#!/usr/bin/env python3
"""Writes this set's art.json and the death animations' sources.

A killed zombie flies apart: every look has a model of its parts (head,
torso, arms, legs, the fourth look's cap) and a keyframe animation that
throws each part from its place in the figure. One table below gives both,
so a part's drawing and the point it flies from agree.

    tools/art/zombie_parts/make_parts.py     writes art.json and tools/anim/dhw_zomb_*_vzriv_01.json
    tools/art/zombie_parts/make_parts.py --check   exit 1 when either is not what this makes

Then run tools/make_art.py tools/art/zombie_parts and
tools/make_anim.py tools/anim/*.json GameData/Data/Animation.
"""
import json
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent.parent
ANIM = ROOT / "tools" / "anim"

RATE = 30
FRAMES = 136  # 4.5 s of the death clock, which runs three times as fast as play
GRAVITY = 600.0

# Look number -> (skin, cloth), as the walking figures of tools/art/zombies.
LOOKS = {
    1: ("#6cb04a", "#6a4a2a"), 2: ("#7fc85a", "#3a4a7a"), 3: ("#5a9a3a", "#7a2a2a"),
    4: ("#90c070", "#4a4a4a"), 5: ("#4e8a36", "#6a5a1a"), 6: ("#a0d060", "#5a2a6a"),
    7: ("#5c7a4a", "#8a3a1a"),
}
FLY = ("#7ab060", "#3a6a4a")

# Part -> drawing, size [w, h], turn of the drawing, place in the figure
# [x, z], throw velocity [vx, vz] (units per second of the death clock), spin
# in degrees over the flight. Sizes and places are for the common figure
# (60 x 68 units); the big zombie is half as large again.
PARTS = {
    "body":   ("body", [28, 28], 0,  [0, -8],  [0, 80],    -90),
    "hand_l": ("limb", [28, 7], 180, [-14, 2], [-90, 180], -540),
    "head":   ("head", [22, 22], 0,  [0, 15],  [20, 260],  720),
    "hand_r": ("limb", [28, 7], 0,   [14, 2],  [100, 170], 600),
    "leg_l":  ("limb", [26, 8], 90,  [-7, -22], [-55, 120], -300),
    "leg_r":  ("limb", [26, 8], 90,  [7, -22], [60, 130],  360),
    "mafon":  ("hat", [20, 13], 0,   [0, 30],  [-25, 320], 900),
}
GROUND = -32  # where the parts come to lie: the figure's feet

# Which parts a look's death has (the third look lost its left leg long ago;
# only the fourth wears the cap).
def look_parts(n):
    if n == 3:
        return ["body", "hand_l", "head", "hand_r", "leg_r"]
    if n == 4:
        return list(PARTS)
    return ["body", "hand_l", "head", "hand_r", "leg_l", "leg_r"]

FLY_PARTS = {"body": "body", "hand_l": "wing", "leg_r": "leg_r", "hand_r": "wing", "leg_l": "leg_l", "head": "head"}
FLY_ORDER = ["body", "hand_l", "leg_r", "hand_r", "leg_l", "head"]


def texture(name, svg, w, h, skin, cloth, eye="#f0f060"):
    return {"name": name, "svg": svg + ".svg", "width": w, "height": h,
            "vars": {"SKIN": skin, "CLOTH": cloth, "EYE": eye}}


SVG_SIZE = {"head": (48, 48), "body": (56, 56), "limb": (64, 16), "hat": (48, 32), "wing": (64, 40)}


def landing_frame(z0, vz, g, ground):
    a, b, c = 0.5 * g, -vz, ground - z0
    t = (-b + math.sqrt(b * b - 4 * a * c)) / (2 * a)
    return min(FRAMES - 1, max(1, math.ceil(t * RATE)))


def node(name, place, velocity, spin, scale):
    x, z = place[0] * scale, place[1] * scale
    vx, vz = velocity[0] * scale, velocity[1] * scale
    ground = GROUND * scale
    land = landing_frame(z, vz, GRAVITY * scale, ground)
    return {"name": name,
            "throw": {"from": [x, 0, z], "velocity": [vx, 0, vz], "gravity": GRAVITY * scale, "ground": ground},
            "spin": [[0, 0], [land, spin], [FRAMES - 1, spin]],
            "visibility": [[0, 1], [105, 1], [FRAMES - 1, 0]]}


def build():
    textures, models, anims = [], [], {}

    def add_look(tag, prefix, parts, drawing_of, colours, scale, eye):
        skin, cloth = colours
        made = set()
        objects, nodes = [], []
        for part in parts:
            key = drawing_of(part)
            svg, size, turn, place, velocity, spin = PARTS[key] if key in PARTS else PARTS[part]
            if key == "wing":
                svg, size, turn = "wing", [30, 19], (180 if part == "hand_l" else 0)
            tex = "zpart_%s_%s" % (tag, svg)
            if tex not in made:
                made.add(tex)
                w, h = SVG_SIZE[svg]
                textures.append(texture(tex, svg, w, h, skin, cloth, eye))
            w, h = size[0] * scale, size[1] * scale
            quad = {"rect": [-w / 2, -h / 2, w / 2, h / 2], "y": 0, "texture": tex}
            if turn:
                quad["rotate"] = turn
            objects.append({"name": prefix + part, "quads": [quad]})
            place, velocity, spin = PARTS[part][3], PARTS[part][4], PARTS[part][5]
            nodes.append(node(prefix + part, place, velocity, spin, scale))
        return objects, nodes

    for n in range(1, 8):
        scale = 1.5 if n == 7 else 1.0
        objects, nodes = add_look("%02d" % n, "zomb_%02d_" % n, look_parts(n) if n < 7 else look_parts(1),
                                  lambda p: p, LOOKS[n], scale, "#f0f060")
        models.append({"out": "GameData/Data/Models/dhw_pers_zomb_%02d_vzriv_01.QELM" % n,
                       "comment": "zombie look %d torn apart: the parts its death throws" % n
                       if n < 7 else "the big zombie torn apart: the parts its death throws",
                       "objects": objects})
        anims["dhw_zomb_%02d_vzriv_01" % n] = nodes
    objects, nodes = add_look("fly", "zomb_aircraft_", FLY_ORDER, lambda p: FLY_PARTS[p], FLY, 1.0, "#ff4030")
    models.append({"out": "GameData/Data/Models/dhw_pers_zomb_aircraft_vzriv_01.QELM",
                   "comment": "the flying zombie torn apart: the parts its death throws", "objects": objects})
    anims["dhw_zomb_aircraft_vzriv_01"] = nodes

    art = {"textures": textures, "models": models}
    sources = {stem: {"file": stem, "frameRate": RATE, "ticksPerFrame": 160, "frames": FRAMES, "nodes": nodes}
               for stem, nodes in anims.items()}
    return art, sources


def text(data):
    return json.dumps(data, indent=1) + "\n"


def main(argv):
    check = "--check" in argv
    art, sources = build()
    files = {HERE / "art.json": text(art)}
    for stem, src in sources.items():
        files[ANIM / (stem + ".json")] = text(src)
    stale = []
    for path, data in files.items():
        if check:
            if not path.exists() or path.read_text() != data:
                stale.append(str(path))
        else:
            path.write_text(data)
    if stale:
        sys.exit("out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main(sys.argv[1:])
