#!/usr/bin/env python3
"""Writes this art set (art.json and its SVG drawings) and the forms and
scenes that use it: the upgrade shop with its purchase window and weapon
chest, the level's market window and armoury, and the field windows.

Everything is laid out here in world units (x right, z up, the screen is
-512..512 by -384..384), so a window's drawing, its models, its pick models
and the controls of its form stay in one place. Run it, then
tools/make_art.py.
"""
import json
import math
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent.parent
DATA = ROOT / "GameData" / "Data"
textures, models = [], []

MODELS = "GameData/Data/Models/"
BACKS = "GameData/Data/Backs/"


def svg(name, w, h, body):
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
    (HERE / f"{name}.svg").write_text(head + body + "</svg>\n")
    textures.append({"name": f"shop_{name}", "svg": f"{name}.svg", "width": w, "height": h})
    return f"shop_{name}"


def quad(rect, tex=None, y=0, color=None, alpha=None, px=None):
    q = {"rect": [round(v, 2) for v in rect], "y": y}
    if tex:
        q["texture"] = tex
    if px:
        q["px"] = px
    if color:
        q["color"] = color
    if alpha is not None:
        q["alpha"] = alpha
    return q


def box(cx, cz, w, h):
    return [cx - w / 2, cz - h / 2, cx + w / 2, cz + h / 2]


def obj(name, *quads):
    return {"name": name, "quads": list(quads)}


def pick(name, cx, cz, w, h):
    return obj(name, quad(box(cx, cz, w, h), color=[1, 1, 1], alpha=1))


def model(out, comment, objects, is_pick=False):
    m = {"out": out, "comment": comment, "objects": objects}
    if is_pick:
        m["pick"] = True
    models.append(m)


# --- drawings --------------------------------------------------------------

def plate(w, h, fill, edge, inner="#00000000", r=14):
    return (f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="{r}" fill="{fill}" stroke="{edge}" '
            f'stroke-width="5"/><rect x="12" y="12" width="{w - 24}" height="{h - 24}" rx="{r - 4}" '
            f'fill="{inner}" stroke="{edge}" stroke-width="1.5" opacity="0.6"/>')


def blueprint_board(w, h):
    lines = "".join(f'<path d="M{x},0 V{h}" stroke="#9cc4e8" stroke-width="0.6" opacity="0.35"/>'
                    for x in range(0, w, 32))
    lines += "".join(f'<path d="M0,{y} H{w}" stroke="#9cc4e8" stroke-width="0.6" opacity="0.35"/>'
                     for y in range(0, h, 32))
    return (f'<rect width="{w}" height="{h}" fill="#1d3556"/>' + lines +
            f'<rect x="8" y="8" width="{w - 16}" height="{h - 16}" fill="none" stroke="#d9e8f6" stroke-width="4"/>'
            f'<rect x="18" y="18" width="{w - 36}" height="{h - 36}" fill="none" stroke="#d9e8f6" '
            f'stroke-width="1.5" stroke-dasharray="12 6"/>'
            f'<path d="M40,72 H{w - 40}" stroke="#d9e8f6" stroke-width="2"/>')


def star(cx, cy, r, fill):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy - rr * math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="#7a5200" stroke-width="2"/>'


def buy_button(look):
    fill = {"n": "#3f7a3a", "o": "#5aa64f", "d": "#2b5427", "x": "#555555"}[look]
    return (f'<rect x="2" y="2" width="106" height="26" rx="8" fill="{fill}" stroke="#10240e" stroke-width="2"/>'
            + star(16, 15, 10, "#ffd84a" if look != "x" else "#999999"))


def weapon(kind):
    """A standing weapon, 64 x 160, handle at the bottom."""
    wood = '<rect x="28" y="40" width="8" height="116" rx="3" fill="#7a4b22" stroke="#3b220c" stroke-width="2"/>'
    if kind == "posoh_violet":
        return wood + '<circle cx="32" cy="26" r="18" fill="#a05ae8" stroke="#3d1466" stroke-width="3"/>' \
                      '<circle cx="26" cy="20" r="5" fill="#ffffff" opacity="0.7"/>'
    if kind == "molot":
        return wood + '<rect x="6" y="14" width="52" height="30" rx="4" fill="#8d939c" stroke="#2d3138" stroke-width="3"/>'
    if kind == "bulava":
        spikes = "".join(f'<circle cx="{32 + 20 * dx}" cy="{30 + 20 * dy}" r="5" fill="#c9cdd4"/>'
                         for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return wood + spikes + '<circle cx="32" cy="30" r="18" fill="#6c727c" stroke="#25282d" stroke-width="3"/>'
    if kind == "posoh_zmeya":
        return wood + '<path d="M32,44 C10,34 54,24 32,12 C20,6 40,2 44,10" fill="none" stroke="#3fae4a" ' \
                      'stroke-width="9" stroke-linecap="round"/><circle cx="44" cy="10" r="3" fill="#ffdd33"/>'
    if kind == "dubina":
        return ('<path d="M26,156 L22,60 C14,30 20,8 32,6 C46,8 52,30 42,60 L38,156 Z" fill="#8a5a2b" '
                'stroke="#3b220c" stroke-width="3"/><circle cx="30" cy="30" r="3" fill="#3b220c"/>'
                '<circle cx="38" cy="46" r="3" fill="#3b220c"/>')
    if kind == "topor":
        return wood + '<path d="M36,16 C60,18 62,52 36,56 Z" fill="#b7bcc4" stroke="#2d3138" stroke-width="3"/>'
    raise SystemExit(kind)


def lock():
    return ('<rect x="14" y="28" width="36" height="28" rx="4" fill="#6f6f78" stroke="#2a2a30" stroke-width="3"/>'
            '<path d="M20,28 V20 A12,12 0 0 1 44,20 V28" fill="none" stroke="#2a2a30" stroke-width="5"/>'
            '<circle cx="32" cy="40" r="4" fill="#2a2a30"/>')


def glow(w):
    """A soft glow with rays that fade out before the picture's edge, so no
    edge of it shows where the glow meets a frame."""
    c = w / 2
    rays = "".join(f'<path d="M{c},{c} L{c + c * 0.9 * math.cos(a * math.pi / 6):.1f},'
                   f'{c + c * 0.9 * math.sin(a * math.pi / 6):.1f}" stroke="#ffe27a" '
                   f'stroke-width="5" opacity="0.55"/>' for a in range(12))
    return (f'<defs><radialGradient id="g"><stop offset="0.3" stop-color="#fff3a8" stop-opacity="0.7"/>'
            f'<stop offset="1" stop-color="#ffb700" stop-opacity="0"/></radialGradient>'
            f'<radialGradient id="f"><stop offset="0.2" stop-color="#fff" stop-opacity="1"/>'
            f'<stop offset="0.9" stop-color="#fff" stop-opacity="0"/></radialGradient>'
            f'<mask id="m"><circle cx="{c}" cy="{c}" r="{c}" fill="url(#f)"/></mask></defs>'
            f'<circle cx="{c}" cy="{c}" r="{c}" fill="url(#g)"/><g mask="url(#m)">' + rays + '</g>')


def collection_item(i):
    shapes = [
        '<path d="M22,58 C8,40 16,18 24,12 H40 C48,18 56,40 42,58 Z" fill="{c}" stroke="#222" stroke-width="3"/>',
        '<rect x="12" y="14" width="40" height="40" rx="3" fill="{c}" stroke="#222" stroke-width="3"/>'
        '<path d="M32,14 V54" stroke="#222" stroke-width="2"/>',
        '<circle cx="32" cy="28" r="18" fill="{c}" stroke="#222" stroke-width="3"/>'
        '<circle cx="25" cy="26" r="4" fill="#222"/><circle cx="39" cy="26" r="4" fill="#222"/>'
        '<rect x="24" y="42" width="16" height="12" fill="{c}" stroke="#222" stroke-width="2"/>',
        '<circle cx="32" cy="32" r="22" fill="{c}" stroke="#222" stroke-width="3"/>'
        '<circle cx="32" cy="32" r="12" fill="none" stroke="#222" stroke-width="2"/>',
        '<polygon points="32,8 54,30 32,58 10,30" fill="{c}" stroke="#222" stroke-width="3"/>',
    ]
    return shapes[i]


# --- the upgrade shop -------------------------------------------------------

COLS = [-375, -225, -75, 75, 225, 375]
ROWS = [235, 90, -55]
ART_ROW = -200
CELL = 136


def cell_pos(n):
    if n <= 16:
        return COLS[n % 6], ROWS[n // 6]
    return COLS[n - 17], ART_ROW


CHEST_BUTTON = (COLS[5], ROWS[2])

t_board = svg("board", 1024, 768, blueprint_board(1024, 768))
t_cell = svg("cell", 136, 136, plate(136, 136, "#2f4e77", "#d9e8f6", "#24406a"))
t_cell_dis = svg("cell_dis", 136, 136, plate(136, 136, "#3a3f47", "#7d848e", "#33373e"))
t_red = svg("red", 136, 136, '<rect x="3" y="3" width="130" height="130" rx="14" fill="none" stroke="#e03a2a" stroke-width="6"/>')
t_box = svg("box", 26, 26, '<rect x="2" y="2" width="22" height="22" rx="4" fill="#183052" stroke="#d9e8f6" stroke-width="2"/>')
t_tick = svg("tick", 26, 26, '<path d="M5,13 L11,20 L22,5" fill="none" stroke="#7ee06a" stroke-width="4" stroke-linecap="round"/>')
t_glow = svg("glow", 128, 128, glow(128))
t_star = svg("star", 48, 48, star(24, 25, 21, "#ffd84a"))
t_lock = svg("lock", 64, 64, lock())
t_buy = {look: svg(f"buy_{look}", 110, 30, buy_button(look)) for look in "nodx"}
t_chest = svg("chest", 120, 100,
              '<rect x="8" y="38" width="104" height="56" rx="6" fill="#7a4b22" stroke="#2f1a08" stroke-width="4"/>'
              '<path d="M8,42 C8,6 112,6 112,42 Z" fill="#93602e" stroke="#2f1a08" stroke-width="4"/>'
              '<rect x="52" y="36" width="16" height="20" rx="2" fill="#e6c14a" stroke="#2f1a08" stroke-width="2"/>'
              '<path d="M8,60 H112" stroke="#e6c14a" stroke-width="4"/>')
t_chest_over = svg("chest_over", 120, 100,
                   '<rect x="8" y="38" width="104" height="56" rx="6" fill="#9a6532" stroke="#ffe27a" stroke-width="4"/>'
                   '<path d="M8,42 C8,6 112,6 112,42 Z" fill="#b07a40" stroke="#ffe27a" stroke-width="4"/>'
                   '<rect x="52" y="36" width="16" height="20" rx="2" fill="#ffe27a" stroke="#2f1a08" stroke-width="2"/>'
                   '<path d="M8,60 H112" stroke="#ffe27a" stroke-width="4"/>')

model(MODELS + "dhw_shop_01.QELM", "The upgrade shop's board, its item cells and buttons.", [
    obj("shop_board", quad([-512, -384, 512, 384], t_board, 0)),
    obj("shop_cell", quad(box(0, 0, CELL, CELL), t_cell, 1)),
    obj("shop_cell_dis", quad(box(0, 0, CELL, CELL), t_cell_dis, 1)),
    obj("shop_red", quad(box(0, 0, CELL, CELL), t_red, 2)),
    obj("shop_box", quad(box(0, 0, 22, 22), t_box, 2)),
    obj("shop_tick", quad(box(0, 0, 22, 22), t_tick, 3)),
    obj("shop_glow", quad(box(0, 0, 110, 110), t_glow, 12)),
    obj("shop_star", quad(box(0, 0, 40, 40), t_star, 3)),
    obj("shop_buy", quad(box(0, 0, 110, 30), t_buy["n"], 4)),
    obj("shop_buy_over", quad(box(0, 0, 110, 30), t_buy["o"], 4)),
    obj("shop_buy_down", quad(box(0, 0, 110, 30), t_buy["d"], 4)),
    obj("shop_buy_dis", quad(box(0, 0, 110, 30), t_buy["x"], 4)),
    obj("shop_chest", quad(box(0, 0, 120, 100), t_chest, 3)),
    obj("shop_chest_over", quad(box(0, 0, 120, 100), t_chest_over, 3)),
])
model(MODELS + "Shop_window.QELT", "Pick models of the shop's item cells.",
      [pick(f"yacheyka_{n + 1:02d}_T", *cell_pos(n), CELL, CELL) for n in range(17)] +
      [pick(f"yacheyka_artefakt_{n - 16:02d}_T", *cell_pos(n), CELL, CELL) for n in range(17, 22)], True)

# Locked icons of the items that may be locked: the level icon's name with 0, and "_dis".
LOCKED = ["morda", "bomby", "bombox", "tkamen", "golem", "golems", "sok", "gaz", "web", "rope", "katapulty"]
model(MODELS + "dhw_ico_house.QELM", "Locked shop items (a lock over the cell).",
      [obj(f"ico_{n}0_dis", quad(box(0, 0, 44, 44), t_lock, 10)) for n in LOCKED] +
      [obj(f"ico_{n}_dis", quad(box(0, 0, 44, 44), t_lock, 10))
       for n in ("boloto", "gribnik", "item_05", "item_06", "item_03")])

# --- the purchase window ----------------------------------------------------

t_info = svg("info", 600, 360, plate(600, 360, "#2b2233", "#d8b46a", "#231b2a", 18))
HINT_PIC = (-165, 40)
HOUSES = ["morda", "bomby", "bombox", "tkamen", "golem", "golems", "sok", "gaz", "web", "rope", "katapulty"]
model(BACKS + "market_info.qelm", "The purchase window: its board and the pictures of each building's levels.",
      [obj("info_back", quad([-300, -180, 300, 180], t_info, 0))] +
      [obj(f"dom_{h}{n}_hint", quad(box(HINT_PIC[0], HINT_PIC[1], 96 + 16 * n, 96 + 16 * n), f"ico_{h}", 2))
       for h in HOUSES for n in (1, 2, 3)])
model(BACKS + "market_info.qelt", "The purchase window's board (it takes no clicks of its own).",
      [pick("info_back_T", 0, 0, 600, 360)], True)
model(MODELS + "dhw_market_info_01.QELT", "Where the purchase window puts the level icon.", [
    pick("market_info_ico_01_T", -205, -115, 44, 44),
    pick("market_info_ico_02_T", HINT_PIC[0], HINT_PIC[1], 44, 44),
], True)

# --- the weapon chest -------------------------------------------------------

SLOTS = ["posoh_violet", "molot", "bulava", "posoh_zmeya", "dubina", "topor"]
t_chest_back = svg("chest_back", 760, 520,
                   '<rect x="4" y="4" width="752" height="512" rx="20" fill="#4a2d14" stroke="#1e1006" stroke-width="8"/>'
                   '<rect x="30" y="60" width="700" height="400" rx="10" fill="#2a170a" stroke="#c99a3a" stroke-width="4"/>'
                   + "".join(f'<path d="M30,{y} H730" stroke="#3d2310" stroke-width="3"/>' for y in range(100, 460, 40)))
t_weapons = {s: svg(f"w_{s}", 64, 160, weapon(s)) for s in SLOTS}


def slot_x(i):
    # The glows (150 wide) of the end slots stay inside the chest's inner frame (x -350..350).
    return -250 + 100 * i


model(BACKS + "back_sundyk.qelm", "The weapon chest: its inside, the six weapons and the glow of the chosen one.",
      [obj("sundyk_back", quad([-380, -260, 380, 260], t_chest_back, 0))] +
      [o for i, s in enumerate(SLOTS) for o in (
          obj(f"{s}_effect", quad(box(slot_x(i), 0, 150, 150), t_glow, 2)),
          obj(s, quad(box(slot_x(i), 0, 64, 160), t_weapons[s], 3)))])
model(BACKS + "back_sundyk.qelt", "Pick models of the chest's weapons.",
      [pick(f"{s}_T", slot_x(i), 0, 80, 170) for i, s in enumerate(SLOTS)], True)
model(MODELS + "Collection_pushki_window.QELM", "The new weapon in the field window.",
      [obj(s, quad(box(0, 40, 64, 160), t_weapons[s], 3)) for s in SLOTS])

# --- the market window ------------------------------------------------------

LINE_Z0 = 190
SLOT_X = -290
BOXES = [(170, 110), (290, 110), (170, -20), (290, -20)]
t_market = svg("market", 760, 560, plate(760, 560, "#3a2a1a", "#d8b46a", "#30221a", 18))
t_line = svg("line", 440, 42, '<rect x="1" y="1" width="438" height="40" rx="8" fill="#4d3a26" stroke="#8a6d44" stroke-width="2"/>')
t_crate = svg("crate", 90, 90,
              '<rect x="3" y="3" width="84" height="84" rx="6" fill="#6b4a26" stroke="#2b1a08" stroke-width="4"/>'
              '<path d="M3,30 H87 M3,60 H87" stroke="#2b1a08" stroke-width="3"/>')
t_fill = svg("fill", 76, 14, '<rect x="0" y="0" width="76" height="14" fill="#7ee06a" opacity="0.8"/>')
t_small = {look: svg(f"small_{look}", 44, 30,
                     f'<rect x="2" y="2" width="40" height="26" rx="6" fill="{c}" stroke="#10240e" stroke-width="2"/>')
           for look, c in (("n", "#3f7a3a"), ("o", "#5aa64f"), ("d", "#2b5427"), ("x", "#555555"))}
model(MODELS + "dhw_rinok_menu_01.QELM", "The market window: its board, line, crate and fill stripes, buttons.", [
    obj("rinok_back", quad([-380, -280, 380, 280], t_market, 0)),
    obj("rinok_line", quad(box(0, 0, 440, 42), t_line, 1)),
    obj("sklad_pod_yashik_01", quad(box(0, 0, 90, 90), t_crate, 2)),
] + [obj(f"sklad_yashik_progres_{i + 1:02d}",
        # An invisible quad over the whole crate keeps every stripe's centre on the crate's.
        quad(box(0, 0, 90, 90), color=[0, 0, 0], alpha=0, y=3),
        quad([-38, -40 + 16 * i, 38, -26 + 16 * i], t_fill, 3)) for i in range(5)] + [
    obj("rinok_b", quad(box(0, 0, 44, 30), t_small["n"], 2)),
    obj("rinok_b_over", quad(box(0, 0, 44, 30), t_small["o"], 2)),
    obj("rinok_b_down", quad(box(0, 0, 44, 30), t_small["d"], 2)),
    obj("rinok_b_dis", quad(box(0, 0, 44, 30), t_small["x"], 2)),
])
model(MODELS + "dhw_rinok_menu_01.QELT", "The market window's goods slots and the crates of each market level.",
      [pick(f"sklad_menu_ico_{i + 1:02d}_T", SLOT_X, LINE_Z0 - 45 * i, 36, 36) for i in range(8)] +
      [pick(f"sklad_pod_yashik{L + 1}_{b + 1:02d}_T", *BOXES[b], 90, 90) for L in range(3) for b in range(L + 2)],
      True)

GOODS = ["katapulty", "doski", "bomby", "gaz", "morda", "sok", "kamen", "chesnok", "tykva", "brain", "dynomite",
         "box", "bombox", "tkamen", "golem", "golems", "katushka", "web", "spider", "rope"]
sheet = json.loads((HERE.parent / "goods" / "art.json").read_text())
sheet_px = {o["name"]: o["quads"][0]["px"] for o in sheet["models"][0]["objects"] if "px" in o["quads"][0]}
model(MODELS + "dhw_pole_ico_01.QELM", "The market window's goods icons.",
      [obj(f"sklad_ico_{g}", quad(box(0, 0, 36, 36), "goods_sheet", 20,
                                  px=sheet_px.get(f"pole_ico_{g}", sheet_px.get(f"pole_ico_{g}_01"))))
       for g in GOODS if g != "katapulty"])

# --- the armoury ------------------------------------------------------------

ARMORY_X = [-210, 0, 210]
t_arm_back = svg("armory", 700, 460, plate(700, 460, "#26303a", "#b8c4d0", "#1f2830", 18))
t_arm_item = svg("arm_item", 180, 240, plate(180, 240, "#3a4a5a", "#d0dce8", "#324050"))
t_arm_nomoney = svg("arm_nomoney", 180, 240, plate(180, 240, "#5a3a3a", "#e0a0a0", "#4a3030"))
t_arm_dis = svg("arm_dis", 180, 240, plate(180, 240, "#3a3a3e", "#7d7d86", "#323236"))
t_sel = svg("sel", 190, 250, '<rect x="4" y="4" width="182" height="242" rx="16" fill="none" stroke="#ffe27a" stroke-width="6"/>')
t_down = svg("down", 64, 64, '<circle cx="32" cy="32" r="28" fill="#2f7a2a" stroke="#0e2a0b" stroke-width="3"/>'
             '<path d="M18,33 L28,44 L47,20" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>')
PIECES = ["sablya", "shlem", "karabin"]
arm_objects = [obj("armory_back", quad([-350, -230, 350, 230], t_arm_back, 0)),
               obj("armory_item", quad(box(0, 0, 180, 240), t_arm_item, 1)),
               obj("armory_nomoney", quad(box(0, 0, 180, 240), t_arm_nomoney, 1)),
               obj("armory_dis", quad(box(0, 0, 180, 240), t_arm_dis, 1)),
               obj("armory_sel", quad(box(0, 0, 190, 250), t_sel, 4)),
               obj("armory_down", quad(box(0, 0, 48, 48), t_down, 5)),
               obj("armory_glow", quad(box(0, 0, 150, 150), t_glow, 2)),
               obj("armory_lock", quad(box(0, 0, 80, 80), t_lock, 3))]
arm_objects += [obj(f"armory_{p}", quad(box(0, 0, 96, 96), f"ico_ment_{p}", 3)) for p in PIECES]
model(MODELS + "dhw_armory_01.QELM", "The armoury window: board, item plates, pieces, marks.", arm_objects)

# --- the field windows --------------------------------------------------------

COLLECTIONS = ["Africa", "Voodu", "Vamp", "Trans", "zomb_01", "zomb_02", "zomb_03", "zomb_04", "zomb_05", "zomb_06"]
COLOURS = ["#d8a24a", "#b04a8c", "#c23a3a", "#4a8cc2", "#6aa84a", "#8c6a3a", "#5a9c9c", "#9c9c5a", "#7a5ac2",
           "#c27a4a"]
t_kol = svg("kol_sheet", 320, 640, "".join(
    f'<g transform="translate({64 * i},{64 * g})">' + collection_item(i).replace("{c}", COLOURS[g]) + "</g>"
    for g in range(10) for i in range(5)))
model(MODELS + "dhw_kol_l.QELM", "Collection items, large (the field window shows the one just found).",
      [obj(f"kol_{COLLECTIONS[g]}_L_{i + 1}",
           quad(box(0, 0, 120, 120), t_kol, 3, px=[64 * i, 64 * g, 64 * i + 64, 64 * g + 64]))
       for g in range(10) for i in range(5)])
model(MODELS + "Collection_bonus_window.QELT", "Where the collection reward window puts the five items.",
      [pick(f"predmet{c + 1}_T", -160 + 80 * c, 40, 64, 64) for c in range(5)], True)


# --- forms and scenes -----------------------------------------------------------

FORM_NOTE = "Written by tools/art/shop/layout.py with the art it places; edit it there."


def place(cx, cz, w, h):
    return f'X="{cx - w / 2 + 512:g}" Y="{384 - cz - h / 2:g}" Width="{w:g}" Height="{h:g}"'


def looks(file, over=None, down=None, dis=None, sounds=False):
    a = f'Default_FileName_Model="{file}"'
    if over:
        a += f' Over_LoadName="{over}"'
    if down:
        a += f' Down_LoadName="{down}"'
    if dis:
        a += f' Disable_LoadName="{dis}"'
    inner = "<Sounds><Click Name=\"I_Button_Small_Down\"/><Up Name=\"I_Button_Small_Up\"/></Sounds>" if sounds else ""
    return f"<BaseProperty {a}>{inner}</BaseProperty>" if inner else f"<BaseProperty {a}/>"


def background(name, loadname, file, cx, cz, w, h, visible=True):
    v = "" if visible else ' Visible="0"'
    return f'  <Background Name="{name}" LoadName="{loadname}" {place(cx, cz, w, h)}{v}>\n    {looks(file)}\n  </Background>\n'


def label(name, cx, cz, w, h, height=16, key=None, value="", color="0xFFF4E4B0", wrap=False, align=None,
          visible=True, font="Font_interface"):
    t = f'NameText="{key}"' if key else f'Value="{value}"'
    if wrap:
        t += ' fPerenos="1" Fit="1"'
    if align:
        t += f' HOrientation="{align}"'
    v = "" if visible else ' Visible="0"'
    return (f'  <Label Name="{name}" {place(cx, cz, w, h)}{v}>\n    <Font Name="{font}" Height="{height}"/>\n'
            f'    <Text {t} Color="{color}"/>\n  </Label>\n')


def button(name, loadname, file, cx, cz, w, h, key=None, value=None, over=None, down=None, dis=None,
           height=16, visible=True, align=None):
    v = "" if visible else ' Visible="0"'
    text = ""
    if key or value is not None:
        t = f'NameText="{key}"' if key else f'Value="{value}"'
        if align:
            t += f' HOrientation="{align}"'
        text = f'    <Font Name="Font_interface" Height="{height}"/>\n    <Text {t} Color="0xFFFFF4D0"/>\n'
    return (f'  <Button Name="{name}" LoadName="{loadname}" {place(cx, cz, w, h)}{v}>\n'
            f'    {looks(file, over, down, dis, True)}\n{text}  </Button>\n')


def write_form(file, name, section, comment, body, root="Form"):
    ts = f' TextSection="{section}"' if section else ""
    (DATA / "Interface" / file).write_text(
        f'<?xml version="1.0" encoding="utf-8"?>\n<!-- {comment}\n     {FORM_NOTE} -->\n'
        f'<{root} Name="{name}"{ts}>\n{body}</{root}>\n')


def okno(name, cx, cz, key):
    return button(name, "okno_knopka", "dhw_menu_01.qelm", cx, cz, 160, 44, key=key, over="okno_knopka_over",
                  down="okno_knopka_down", height=18)


SHOP = "dhw_shop_01.QELM"
write_form("ShopMenu.xml", "ShopMenu", "k_shop_menu",
           "The upgrade shop's board: stars, the chest, play and back to the laboratory.",
           background("Board", "shop_board", SHOP, 0, 0, 1024, 768)
           + label("LTitle", -200, 344, 500, 40, 26, key="t_title", align="LEFT", font="Font_title")
           + background("Star", "shop_star", SHOP, 330, 344, 40, 40)
           + label("LStars", 410, 344, 110, 40, 24, value="0", align="LEFT", font="Font_title")
           + button("BCHest", "shop_chest", SHOP, *CHEST_BUTTON, 120, 100, over="shop_chest_over")
           + label("LChest", CHEST_BUTTON[0], CHEST_BUTTON[1] - 60, 136, 20, 14, key="t_chest")
           + okno("BClose", -300, -325, "t_close")
           + okno("BPlay", 300, -325, "t_play"))

item = (background("Back", "shop_cell", SHOP, 0, 0, CELL, CELL)
        + background("BackDis", "shop_cell_dis", SHOP, 0, 0, CELL, CELL, False)
        + background("BuyRed", "shop_red", SHOP, 0, 0, CELL, CELL, False)
        + "".join(background(f"Box{k + 1}", "shop_box", SHOP, -28 + 28 * k, 47, 22, 22) for k in range(3))
        + "".join(background(f"Check{k + 1}", "shop_tick", SHOP, -28 + 28 * k, 47, 22, 22, False) for k in range(3))
        + background("Effect", "shop_glow", SHOP, 0, 0, 110, 110)
        + button("BBuy", "shop_buy", SHOP, 0, -46, 110, 30, value="", over="shop_buy_over", down="shop_buy_down",
                 dis="shop_buy_dis", height=16))
write_form("ShopMenuItem.xml", "ShopMenuItem", "k_shop_menu",
           "One item cell of the shop, drawn at the centre of the screen (the shop moves each of its 22 copies\n"
           "     to its cell). Children 0 to 5 are drawn under the item's icon, the rest over it.", item)

write_form("MarketInfo.xml", "MarketInfo", "k_shop_menu",
           "The purchase window over its scene (market_info.xml): the item, what the level brings, its price.",
           label("LCaption", 130, 140, 300, 36, 22, align="LEFT", font="Font_title")
           + label("LInfo", 130, 50, 300, 130, 15, wrap=True, align="LEFT")
           + background("Star", "shop_star", SHOP, 0, -60, 40, 40)
           + label("LPrice", 80, -60, 120, 36, 22, align="LEFT", font="Font_title")
           + okno("BOk", 40, -130, "t_buy")
           + okno("BCancel", 210, -130, "t_cancel"))

write_form("GunsMenu.xml", "GunsMenu", "k_guns_menu", "The weapon chest over its scene (back_sundyk.xml).",
           label("LTitle", 0, 225, 600, 40, 24, key="t_title", font="Font_title")
           + label("LInfo", 0, -150, 640, 30, 15, key="t_info")
           + okno("BOK", 0, -215, "t_ok"))

RINOK = "dhw_rinok_menu_01.QELM"
write_form("MarketMenu.xml", "MarketMenu", "k_market_menu",
           "The market window: money, the price of the crates, buy and cancel (the goods lines are\n"
           "     MarketMenuLine.xml).",
           background("Back", "rinok_back", RINOK, 0, 0, 760, 560)
           + label("LTitle", 0, 245, 600, 36, 24, key="t_title", font="Font_title")
           + label("LMoneyText", 170, -110, 150, 26, 15, key="t_money_have", align="LEFT")
           + label("LMoney", 300, -110, 90, 26, 18, value="0", align="LEFT")
           + label("LProfitText", 170, -145, 150, 26, 15, key="t_cost", align="LEFT")
           + label("LProfit", 300, -145, 90, 26, 18, value="0", align="LEFT")
           + okno("BOK", 110, -225, "t_buy")
           + okno("BCancel", 280, -225, "t_cancel"))

line = (background("Back", "rinok_line", RINOK, -130, LINE_Z0, 440, 42)
        + label("LName", -170, LINE_Z0, 150, 30, 15, align="LEFT")
        + label("LPrice", -60, LINE_Z0, 60, 30, 15, align="RIGHT")
        + "".join(button(f"B{n}", "rinok_b", RINOK, -5 + 50 * k, LINE_Z0, 44, 30, value=str(n), over="rinok_b_over",
                         down="rinok_b_down", dis="rinok_b_dis", height=15)
                  for k, n in enumerate((1, 5, 10))))
write_form("MarketMenuLine.xml", "MarketMenuLine", "k_market_menu",
           "One goods line of the market window, as the first line stands; the window moves line i\n"
           "     down by 45 x i.", line)

ARM = "dhw_armory_01.QELM"
arm = background("Back", "armory_back", ARM, 0, 0, 700, 460)
arm += label("LTitle", 0, 195, 600, 36, 24, key="t_title", font="Font_title")
for i, x in enumerate(ARMORY_X):
    arm += background(f"Back{i}", "armory_item", ARM, x, 20, 180, 240)
    arm += background(f"Back{i}_nomoney", "armory_nomoney", ARM, x, 20, 180, 240, False)
    arm += background(f"Back{i}_dis", "armory_dis", ARM, x, 20, 180, 240, False)
    arm += background(f"Down{i}_body", "armory_glow", ARM, x, 50, 150, 150, False)
    arm += background(f"Item{i}_def", f"armory_{PIECES[i]}", ARM, x, 50, 96, 96, False)
    arm += background(f"Item{i}_dis", "armory_lock", ARM, x, 50, 80, 80, False)
    arm += background(f"Down{i}", "armory_down", ARM, x + 60, 120, 48, 48, False)
    arm += label(f"Down{i}_meb", x, -25, 170, 24, 15, key="t_bought", visible=False)
    arm += label(f"LDesc{i + 1}", x, -55, 170, 40, 14, key=f"t_desc_{i + 1}", wrap=True)
    arm += label(f"LDesc{i + 1}Active", x, -55, 170, 40, 14, key=f"t_desc_{i + 1}_active", wrap=True,
                 color="0xFFFFE27A", visible=False)
    arm += background(f"Sel0_{i}", "armory_sel", ARM, x, 20, 190, 250, False)
    arm += background(f"Sel1_{i}", "armory_down", ARM, x - 60, 120, 48, 48, False)
    arm += button(f"BBuy{i}", "okno_knopka", "dhw_menu_01.qelm", x, -135, 160, 44, value="", over="okno_knopka_over",
                  down="okno_knopka_down", height=18)
arm += okno("BClose", 0, -200, "t_close")
write_form("ArmoryMenu.xml", "ArmoryMenu", "k_armory_menu",
           "The armoury over a level: sabre, helmet and carbine for the protectors, one a visit.", arm)

WIN = "dhw_player_windows_01.qelm"


def small_window(title_key):
    return (background("Back", "window_small", WIN, 0, 20, 440, 280)
            + label("LTitleText", 0, 135, 400, 30, 20, key=title_key, font="Font_title"))


write_form("CollectionsIconsWindow.xml", "CollectionsIconsWindow", "k_collections",
           "A collection item found on the field; the window draws the item's model under its name.",
           background("Back", "window_big", WIN, 0, 0, 560, 440)
           + label("LTitleText", 0, 185, 500, 30, 20, key="t_found", font="Font_title")
           + label("LGroup", 0, 150, 500, 24, 16)
           + label("LName", 0, 115, 500, 26, 18, font="Font_title")
           + label("LTitle", 0, 85, 500, 22, 14)
           + okno("BOK", 0, -175, "t_ok"))
write_form("CollectionsStarsWindow.xml", "CollectionsStarsWindow", "k_collections",
           "A completed collection: its five items and the stars it brings.",
           small_window("t_complete")
           + background("Star", "shop_star", SHOP, -40, -40, 40, 40)
           + label("LStars", 30, -40, 100, 36, 24, value="0", align="LEFT", font="Font_title")
           + okno("BOK", 0, -110, "t_ok"))
write_form("FieldKeysWindow.xml", "FieldKeysWindow", "k_keys_menu", "A castle key found on the field.",
           small_window("t_found")
           + "".join(background(f"Key{k}", f"mini_castle_key_0{k}", "dhw_pole_ico_01.QELM", 0, 40, 80, 80, False)
                     for k in (1, 2, 3))
           + label("L_Item", 0, -40, 400, 30, 18, font="Font_title")
           + okno("BOk", 0, -110, "t_ok"))
write_form("GunsIconsWindow.xml", "GunsIconsWindow", "k_guns_menu", "A new weapon for the chest.",
           small_window("t_new_weapon")
           + label("LName", 110, 60, 200, 30, 20, align="LEFT", font="Font_title")
           + label("LDesc", 110, 0, 200, 90, 14, wrap=True, align="LEFT")
           + okno("BOK", 0, -110, "t_ok"))


def write_scene(name, comment, objects, pick_file=True):
    tri = f' FileTriangle="Data\\Backs\\{name}.qelt"' if pick_file else ""
    rows = "".join(f'    <Object NameModel="{m}"' + (f' TriangleModel="{t}"' if t else "") + "/>\n" for m, t in objects)
    (DATA / "Backs" / f"{name}.xml").write_text(
        f'<?xml version="1.0" encoding="utf-8"?>\n<!-- {comment}\n     {FORM_NOTE} -->\n'
        f'<Level FileRender="Data\\Backs\\{name}.qelm"{tri}>\n  <RenderObject>\n{rows}  </RenderObject>\n</Level>\n')


write_scene("back_sundyk", "The inside of the weapon chest: six weapons, each with the glow shown under the chosen one.",
            [("sundyk_back", None)] + [o for s in SLOTS for o in ((f"{s}_effect", None), (s, f"{s}_T"))])
write_scene("market_info", "The purchase window's board and the pictures of the building upgrades (one shown at a time).",
            [("info_back", "info_back_T")] + [(f"dom_{h}{n}_hint", None) for h in HOUSES for n in (1, 2, 3)])

(HERE / "art.json").write_text(json.dumps({"textures": textures, "models": models}, indent=1) + "\n")
