#!/usr/bin/env python3
"""Writes the art set of the swaying trees, clouds, the bat and the glints
(art.json) and the point paths they follow (GameData/Data/Models/dhw_deco2.qelp).

Our models turn about the centre of their box, so every branch gets an
invisible quad that makes its box symmetric about the point it hangs from
(the foot of a trunk, where a branch leaves its parent). The branches of one
tree are separate objects of dhw_deco2.qelm; the scenes' _anim files build the
trees from them. Run it after changing the layout below, then
tools/make_art.py tools/art/deco2.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
MODELS = "GameData/Data/Models/dhw_deco2.qelm"
POINTS = os.path.join(ROOT, "GameData", "Data", "Models", "dhw_deco2.qelp")


def branch(name, rect, pivot, texture, y, mirror=False):
    """A picture on rect that turns about pivot (x, z)."""
    x0, z0, x1, z1 = rect
    px, pz = pivot
    hx = max(px - x0, x1 - px)
    hz = max(pz - z0, z1 - pz)
    picture = {"rect": rect, "y": y, "texture": texture}
    if mirror:
        picture["mirror"] = True
    return {"name": name, "quads": [
        {"rect": [px - hx, pz - hz, px + hx, pz + hz], "y": y, "color": [0, 0, 0], "alpha": 0},
        picture]}


def flat(name, rect, y, texture=None):
    q = {"rect": rect, "y": y}
    if texture:
        q["texture"] = texture
    else:
        q.update({"color": [0, 0, 0], "alpha": 0})
    return {"name": name, "quads": [q]}


objects = [
    # The round tree of the garden (where its flat picture Derevo_1 stood).
    branch("g1_stvol", [-342, 140, -318, 262], (-330, 140), "deco2_trunk", 3),
    branch("g1_bok", [-432, 180, -346, 240], (-346, 204), "deco2_crown", 3.05),
    branch("g1_krona", [-420, 196, -240, 320], (-330, 206), "deco2_crown", 3.1),
    branch("g1_verh", [-372, 268, -288, 326], (-330, 272), "deco2_crown", 3.2),
    # The bare tree of the garden (Derevo_2).
    branch("g2_stvol", [348, 140, 374, 290], (361, 140), "deco2_trunk", 3),
    branch("g2_vetka_r", [361, 222, 441, 262], (361, 242), "deco2_branch", 3.1),
    branch("g2_vetka_l", [281, 246, 361, 286], (361, 266), "deco2_branch", 3.1, mirror=True),
    branch("g2_verh", [336, 268, 390, 340], (363, 272), "deco2_twig", 3.2),
    # The dead tree at the left edge of the main menu.
    branch("m_stvol", [-496, -140, -448, 170], (-472, -140), "deco2_trunk", 4),
    branch("m_vetka_1", [-472, 70, -300, 150], (-472, 110), "deco2_branch", 4.1),
    branch("m_vetka_2", [-580, 100, -470, 150], (-470, 125), "deco2_branch", 4.1, mirror=True),
    branch("m_verh", [-506, 150, -430, 300], (-468, 156), "deco2_twig", 4.2),
    # Cloud emitters: their pivot is where clouds enter (off the left edge),
    # their box the area they drift over.
    flat("oblaka_ogorod", [-1800, 262, 600, 366], 2),
    flat("oblaka_map", [-1800, 150, 600, 340], 5),
    # The bat's two frames, the dew sparkle and the glint on water.
    flat("bat01", [-26, -13, 26, 13], 30, "deco2_bat01"),
    flat("bat02", [-26, -13, 26, 13], 30, "deco2_bat02"),
    flat("iskra", [-8, -8, 8, 8], 12, "deco2_sparkle"),
    flat("blik", [-7, -7, 7, 7], 12, "deco2_blik"),
]

art = {
    "textures": [
        {"name": "deco2_trunk", "svg": "trunk.svg", "width": 64, "height": 256},
        {"name": "deco2_crown", "svg": "crown.svg", "width": 256, "height": 200},
        {"name": "deco2_branch", "svg": "branch.svg", "width": 256, "height": 128},
        {"name": "deco2_twig", "svg": "twig.svg", "width": 128, "height": 192},
        {"name": "deco2_cloud", "svg": "cloud.svg", "width": 256, "height": 128},
        {"name": "deco2_bat01", "svg": "bat01.svg", "width": 128, "height": 64},
        {"name": "deco2_bat02", "svg": "bat02.svg", "width": 128, "height": 64},
        {"name": "deco2_sparkle", "svg": "sparkle.svg", "width": 64, "height": 64},
        {"name": "deco2_blik", "svg": "blik.svg", "width": 64, "height": 64},
    ],
    "models": [
        {"out": MODELS,
         "comment": "Swaying trees (one object per branch), cloud emitters, the bat's frames and the\n"
                    "glints of the scene decorations; their paths are in dhw_deco2.qelp.",
         "objects": objects},
    ],
}

# --- point paths ---------------------------------------------------------------

# The bat's flight across the garden's sky, left to right (y is depth: all
# equal, so it keeps one size).
bat = [(-580, 300), (-430, 332), (-300, 290), (-160, 338), (-20, 300), (120, 346), (260, 306), (400, 336),
       (580, 300)]

# Dew on the pumpkins of the garden's three beds: the pumpkins lie at these
# fractions of a bed's picture.
PUMPKINS = [(0.19, 0.42), (0.55, 0.30), (0.81, 0.55), (0.39, 0.88), (0.69, 0.95)]
BEDS = [(-499.6, -39.2, 211.2, 140.8), (269.4, 110.8, 211.2, 140.8), (289.6, -119.8, 172.8, 115.2)]
dew = [(x0 + u * w, top - v * h + 6) for (x0, top, w, h) in BEDS for (u, v) in PUMPKINS]

# Glints on the map's swamp ponds (centre, half width, half depth).
PONDS = [(158, 280, 80, 24), (418, 290, 50, 15), (348, 228, 105, 28), (238, 200, 80, 18)]
glints = []
for cx, cz, rx, rz in PONDS:
    for k in range(7):
        a = 2.4 * k + 0.7
        r = 0.25 + 0.6 * ((k * 5) % 7) / 6.0
        glints.append((cx + rx * r * math.cos(a), cz + rz * r * math.sin(a)))


def fmt(x):
    s = f"{x:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def point_object(name, points, y):
    lines = [f"o {name}"]
    for x, z in points:
        lines.append(f"v {fmt(x)} {fmt(y)} {fmt(z)}")
    return lines, len(points)


lines = ["# Made by tools/art/deco2/make_deco2.py: the paths of the scene decorations."]
first = 1
for name, points, y in (("bat_ogorod", bat, 30), ("iskry_ogorod", dew, 12), ("bliki_map", glints, 12)):
    body, n = point_object(name, points, y)
    lines += body
    lines.append("p " + " ".join(str(i) for i in range(first, first + n)))
    first += n

with open(os.path.join(HERE, "art.json"), "w") as f:
    json.dump(art, f, indent=1)
    f.write("\n")
with open(POINTS, "w") as f:
    f.write("\n".join(lines) + "\n")
