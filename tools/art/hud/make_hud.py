#!/usr/bin/env python3
"""Writes the HUD art set (art.json and its one drawing sheet, hud_sheet.svg).

The HUD lies in the bottom strip and the corners of the screen, which the
level scenes keep calm. One sheet of tiles serves every icon, badge, plate
and cup: a disc or plate with a picture of what it stands for (tools/art/
pictures.py; the goods are those of the goods set); tools/make_art.py then draws it and builds the models. Run it
after changing the layout below, then tools/make_art.py tools/art/hud.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import pictures  # noqa: E402
CELL = 64
COLS = 16


tiles = []  # (name, picture, fill, shape)


def tile(name, pic, fill, shape="round"):
    """A tile: its background ("round" disc, "tag", "plate" or "bare": none)
    and the picture drawn on it (a key of pictures.picture, or none)."""
    tiles.append((name, pic, fill, shape))
    return len(tiles) - 1


def px(index):
    c, r = index % COLS, index // COLS
    return [c * CELL, r * CELL, (c + 1) * CELL, (r + 1) * CELL]


def quad(index, w, h, x=0.0, z=0.0, y=0, alpha=None):
    q = {"rect": [x - w / 2, z - h / 2, x + w / 2, z + h / 2], "y": y, "texture": "hud_sheet", "px": px(index)}
    if alpha is not None:
        q["alpha"] = alpha
    return q


def obj(name, quads):
    return {"name": name, "quads": quads if isinstance(quads, list) else [quads]}


def pick(name, x, z, w=40, h=40):
    return obj(name, {"rect": [x - w / 2, z - h / 2, x + w / 2, z + h / 2], "y": 0, "color": [1, 1, 1], "alpha": 1})


# Screen layout in world units (x right, z up, the screen centre at 0).
# The five buy slots keep clear of the bonuses on their left and of the
# warehouse's fill bar on their right.
SLOTS_X = [-100, -40, 20, 80, 140]
SLOTS_Z = -362
BONUS_X = [-280, -220, -160]
BONUS_Z = -340
# The task lines: their counts (the left one up to four digits of money) keep
# inside the plate, which reaches the right edge of the screen.
TASKS_X = [254, 324, 394, 462]
TASKS_Z = 352

ICON_COLOURS = {"vamp": "#7a3b8c", "help": "#2f7a5a", "prot": "#8c5a2a"}

buy_icons = [("pokup_ico_vamp_tykva", "vamp_tykva", "#c8641e"), ("pokup_ico_vamp_chesnok", "vamp_chesnok", "#d8d0a0"),
             ("pokup_ico_vamp_kamen", "vamp_kamen", "#8a8a8a"), ("pokup_ico_pomoshnik_01", "helper_01", "#2f9a6a"),
             ("pokup_ico_pomoshnik_02", "helper_02", "#2f9a6a"), ("pokup_ico_pomoshnik_03", "helper_03", "#2f9a6a"),
             ("pokup_ico_zashitnik_00", "protector_00", "#a0662a"),
             ("pokup_ico_zashitnik_01", "protector_01", "#a0662a"),
             ("pokup_ico_zashitnik_02", "protector_02", "#a0662a"),
             ("pokup_ico_zashitnik_03", "protector_03", "#a0662a")]

# A slot stands on its place: the price tag (the buy button) there, the plate
# and the icon above it. The HUD draws the plate and the icon at the place, so
# their drawings carry a clear twin below that keeps their centres on it.
SLOT_LIFT = 30


def lifted(index, w, h, lift, y):
    return [quad(index, w, h, z=lift, y=y), quad(index, w, h, z=-lift, y=y, alpha=0)]


gp_objects = []
for name, label, fill in buy_icons:
    gp_objects.append(obj(name, lifted(tile(name, label, fill), 40, 40, SLOT_LIFT + 2, 2)))
    gp_objects.append(obj(name + "_dis", lifted(tile(name + "_dis", label, "#555555", "round_dim"), 40, 40, SLOT_LIFT + 2, 2)))
gp_objects.append(obj("pod_pokup", lifted(tile("pod_pokup", "", "#3a2a4a", "plate"), 56, 66, SLOT_LIFT - 2, 1)))
gp_objects.append(obj("pod_pokup_dis", lifted(tile("pod_pokup_dis", "", "#2a2a2a", "plate"), 56, 66, SLOT_LIFT - 2, 1)))
gp_objects.append(obj("B_pod_pokup", quad(tile("B_pod_pokup", "", "#e0c060", "tag"), 50, 18, y=3)))
gp_objects.append(obj("task_check", quad(tile("task_check", "check", "#2a1f33"), 30, 30, y=4)))
plates = {
    "gp_plate_tl": (tile("gp_plate_tl", "", "#2a1f33", "plate"), 210, 80),
    "gp_plate_tr": (tile("gp_plate_tr", "", "#2a1f33", "plate"), 296, 70),
    "gp_coin": (tile("gp_coin", "good:monetka", "", "bare"), 26, 26),
    "gp_clock": (tile("gp_clock", "clock", "", "bare"), 22, 22),
    "gp_worker": (tile("gp_worker", "worker", "#80a060"), 22, 22),
    "gp_redwork": (tile("gp_redwork", "warning", "", "bare"), 22, 22),
    "gp_badge_gold": (tile("gp_badge_gold", "badge_gold", "#5a3a60"), 24, 24),
    "gp_badge_silver": (tile("gp_badge_silver", "badge_silver", "#3a3a50"), 24, 24),
    "gp_menu": (tile("gp_menu", "", "#503060", "plate"), 80, 34),
    "gp_menu_over": (tile("gp_menu_over", "", "#7a4a90", "plate"), 80, 34),
    "gp_mount": (tile("gp_mount", "store", "#5a4030", "plate"), 70, 60),
    "gp_mount_over": (tile("gp_mount_over", "store", "#8a6040", "plate"), 70, 60),
    "gp_upcart": (tile("gp_upcart", "", "#3a7a3a", "plate"), 44, 22),
    "gp_defup": (tile("gp_defup", "", "#7a3a3a", "plate"), 44, 22),
    "gp_road": (tile("gp_road", "", "#6a5a40", "plate"), 180, 30),
    "gp_road2": (tile("gp_road2", "", "#4a6a40", "plate"), 60, 30),
    # The vehicles (cart, truck, steam engine) are mirrored on the way home.
    "gp_cart0": (tile("gp_cart0", "cart", "#e8d8a8"), 40, 34),
    "gp_cart1": (tile("gp_cart1", "truck", "#e8d8a8"), 40, 34),
    "gp_cart2": (tile("gp_cart2", "steam", "#e8d8a8"), 40, 34),
    "gp_cargo": (tile("gp_cargo", "good:monetka", "", "bare"), 20, 20),
    "gp_bonus_back": (tile("gp_bonus_back", "", "#30304a", "plate"), 54, 54),
    "gp_bonus_btn": (tile("gp_bonus_btn", "", "#e0c060", "tag"), 50, 16),
}
for name, (i, w, h) in plates.items():
    gp_objects.append(obj(name, quad(i, w, h)))

gp_picks = [pick("pod_pokup_%02d_T" % (n + 1), x, SLOTS_Z) for n, x in enumerate(SLOTS_X)]
# The buy buttons' click area, moved with them and centred on the price tag:
# tall enough to take the slot's plate and icon above the tag too (what lies
# below the tag is off the screen).
gp_picks.append(pick("B_pod_pokup_T", 0, 0, 56, 2 * (SLOT_LIFT + 33)))
gp_picks += [pick("task_ico_%02d_T" % (n + 1), x, TASKS_Z, 30, 30) for n, x in enumerate(TASKS_X)]
gp_picks += [pick("B_bonus_use_%02d_T" % (n + 1), x, BONUS_Z + 8, 30, 30) for n, x in enumerate(BONUS_X)]

# The goals' icons of the goods themselves come from the goods set, which
# draws the same names first; the creatures' and the catapult's are here.
field_icons = [obj("ico_monetka", quad(tile("ico_monetka", "good:monetka", "#3a6a8a"), 30, 30))]
for key, pic in (("tykva", "vamp_tykva"), ("kamen", "vamp_kamen"), ("chesnok", "vamp_chesnok"),
                 ("pomoshnik_01", "helper_01"), ("zashitnik_00", "protector_00")):
    name = ("sklad_ico_vamp_" + key) if key in ("tykva", "kamen", "chesnok") else "sklad_ico_" + key
    field_icons.append(obj(name, quad(tile(name, pic, "#7a3b8c"), 30, 30)))
kat = tile("sklad_ico_katapulty", "good:katapulty", "#3a6a8a")
field_icons.append(obj("sklad_ico_katapulty", quad(kat, 30, 30)))
# The catapults' goal icon of the shared table comes from the warehouse icons.
sklad_icons = [obj("ico_sklad_katapulty", quad(kat, 30, 30))]

bonus_items = [obj("dhw_bonus_item_05", quad(tile("bonus_end", "end_production", "#c07020"), 36, 36, y=2)),
               obj("dhw_bonus_item_06", quad(tile("bonus_drop", "drop_products", "#2080c0"), 36, 36, y=2)),
               obj("dhw_bonus_item_03", quad(tile("bonus_stop", "time_stop", "#8040c0"), 36, 36, y=2))]

# The results window draws its cup where the cup model lies: above the prize
# name (CUP_Z), clear of the lines below it. The window scales the cup about
# the centre of the screen, so a large cup flies in from above.
CUP_Z = 92
results = [obj("kubok_zoloto", quad(tile("kubok_zoloto", "cup_gold", "", "bare"), 90, 90, z=CUP_Z, y=5)),
           obj("kubok_serebro", quad(tile("kubok_serebro", "cup_silver", "", "bare"), 90, 90, z=CUP_Z, y=5)),
           obj("kubok_galka", quad(tile("kubok_galka", "wreath", "", "bare"), 90, 90, z=CUP_Z, y=5)),
           obj("win_window", quad(tile("win_window", "", "#2a1f33", "plate"), 420, 420)),
           obj("win_ok", quad(tile("win_ok", "", "#5a3a70", "plate"), 120, 40)),
           obj("win_ok_over", quad(tile("win_ok_over", "", "#8a5aa0", "plate"), 120, 40)),
           obj("quest_window", quad(tile("quest_window", "", "#2a1f33", "plate"), 420, 360))]
quest_picks = [pick("soberite_slot%d_T" % (n + 1), -135 + 90 * n, 20, 30, 30) for n in range(4)]

# The transport's idle animations: three vehicles, three short sways each.
dom_objects = []
for vehicle, pic in ((1, "cart"), (3, "truck"), (2, "steam")):
    i = tile("transport%d" % vehicle, pic, "", "bare")
    for anim in (1, 2, 3):
        last = 17 if vehicle == 1 and anim > 1 else 16
        for frame in range(1, last + 1):
            dz = [0, 2, 4, 2][frame % 4] * anim / 2
            dom_objects.append(obj("pole_dom_transport%d_anim%d_%02d" % (vehicle, anim, frame),
                                   quad(i, 48, 40, x=-418, z=-330 + dz, y=1)))


def svg():
    rows = (len(tiles) + COLS - 1) // COLS
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (COLS * CELL, rows * CELL)]
    for n, (name, pic, fill, shape) in enumerate(tiles):
        x0, y0 = (n % COLS) * CELL, (n // COLS) * CELL
        inset = 8
        if shape == "bare":
            inset = 0
        elif shape in ("round", "round_dim"):
            out.append('<circle cx="%d" cy="%d" r="29" fill="%s" stroke="#1a1020" stroke-width="4"/>'
                       % (x0 + 32, y0 + 32, fill))
        elif shape == "tag":
            out.append('<rect x="%d" y="%d" width="60" height="60" rx="14" fill="%s" stroke="#402a10" '
                       'stroke-width="5"/>' % (x0 + 2, y0 + 2, fill))
        else:
            out.append('<rect x="%d" y="%d" width="60" height="60" rx="8" fill="%s" fill-opacity="0.92" '
                       'stroke="#c8a860" stroke-width="3"/>' % (x0 + 2, y0 + 2, fill))
        if pic:
            drawing = pictures.place_svg(pictures.picture(pic), x0 + inset, y0 + inset, CELL - 2 * inset)
            if shape == "round_dim":
                # Out of reach: the picture greyed.
                drawing = '<g opacity="0.45">%s</g>' % drawing
            out.append(drawing)
    out.append("</svg>")
    return "\n".join(out) + "\n", rows


def main():
    text, rows = svg()
    with open(os.path.join(HERE, "hud_sheet.svg"), "w") as f:
        f.write(text)
    art = {
        "comment": "Written by make_hud.py: the HUD, the goals and results windows and their icons.",
        "textures": [{"name": "hud_sheet", "svg": "hud_sheet.svg", "width": COLS * CELL, "height": rows * CELL}],
        "models": [
            {"out": "GameData/Data/Models/DHW_GP.QELM", "comment": "HUD plates, buy slots and icons",
             "objects": gp_objects},
            {"out": "GameData/Data/Models/DHW_GP.QELT", "pick": True, "comment": "HUD places",
             "objects": gp_picks},
            {"out": "GameData/Data/Models/dhw_pole_ico_01.QELM", "comment": "goal icons", "objects": field_icons},
            {"out": "GameData/Data/Models/dhw_sklad_ico_01.QELM", "comment": "warehouse icons used by the goals",
             "objects": sklad_icons},
            {"out": "GameData/Data/Models/dhw_bonus_item_01.QELM", "comment": "bonus icons",
             "objects": bonus_items},
            {"out": "GameData/Data/Models/Results_window.QELM", "comment": "cups and the two windows",
             "objects": results},
            {"out": "GameData/Data/Models/Quest_window.QELT", "pick": True, "comment": "goal slots",
             "objects": quest_picks},
            {"out": "GameData/Data/Models/dhw_dom_01.QELM", "comment": "the transport's idle animations",
             "objects": dom_objects},
        ],
    }
    with open(os.path.join(HERE, "art.json"), "w") as f:
        json.dump(art, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
