#!/usr/bin/env python3
"""Writes the trade and wells art set (art.json and its drawing sheet,
trade_sheet.svg) and the forms that use it: the warehouse window, its line,
the contract form and the four well forms (GameData/Data/Interface).

One sheet of tiles serves every picture: a disc, tag or plate with a word
where the form shows one (OK, ALL, UP) or else a picture of what it stands
for (tools/art/pictures.py; the goods are those of the goods set); tools/make_art.py then
draws it and builds the models. Run it after changing the layout below,
then tools/make_art.py tools/art/trade.

Screen space: x right (-512..512), z up (-384..384). A form control is
placed by its centre (cx, cz) and size; the form files take the top-left
corner with y down, which form_xy works out.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
INTERFACE = os.path.join(ROOT, "GameData", "Data", "Interface")
sys.path.insert(0, os.path.dirname(HERE))
import pictures  # noqa: E402
CELL = 64
COLS = 16

tiles = []  # (name, label, fill, shape, picture)


def tile(name, label, fill, shape="round", pic=None):
    tiles.append((name, label, fill, shape, pic))
    return len(tiles) - 1


def px(index):
    c, r = index % COLS, index // COLS
    return [c * CELL, r * CELL, (c + 1) * CELL, (r + 1) * CELL]


def quad(index, w, h, x=0.0, z=0.0, y=0, alpha=None):
    q = {"rect": [x - w / 2, z - h / 2, x + w / 2, z + h / 2], "y": y, "texture": "trade_sheet", "px": px(index)}
    if alpha is not None:
        q["alpha"] = alpha
    return q


def pivoted(index, w, h, x, z, y=0):
    """A quad drawn at (x, z) from the pivot (0, 0): a clear twin mirrored
    through the pivot keeps the object's centre there."""
    return [quad(index, w, h, x=x, z=z, y=y), quad(index, w, h, x=-x, z=-z, y=y, alpha=0)]


def obj(name, quads):
    return {"name": name, "quads": quads if isinstance(quads, list) else [quads]}


def pick(name, x, z, w=30, h=30, y=5):
    return obj(name, {"rect": [x - w / 2, z - h / 2, x + w / 2, z + h / 2], "y": y, "color": [1, 1, 1], "alpha": 1})


def form_xy(cx, cz, w, h):
    return cx + 512 - w / 2, 384 - cz - h / 2


def fmt(v):
    return ("%d" % v) if float(v).is_integer() else ("%g" % v)


def place(cx, cz, w, h):
    x, y = form_xy(cx, cz, w, h)
    return 'X="%s" Y="%s" Width="%s" Height="%s"' % (fmt(x), fmt(y), fmt(w), fmt(h))


# --- the warehouse window -------------------------------------------------------------

MENU = "dhw_sklad_menu_01.QELM"
LINE_COLUMNS = [0, 276, 658]     # x offsets of the three columns of lines
LINE_TOP = 270                   # z of the first row
LINE_STEP = 37
LINE_ICON_X = -460               # the icon of line 0
SLOT_X = [-310, -230, -150, -70]  # the transport slots
SLOT_Z = -235
ANCHORS = [(235, -40), (385, -40)]
PRODUCTS = ["bomby", "morda", "sok", "katapulty", "gaz", "tykva", "chesnok", "kamen", "doski", "brain",
            "dynomite", "box", "bombox", "musor1", "tkamen", "golem", "golems", "katushka", "web", "spider",
            "rope"]
# The goods set names the two golems' drawing by its first frame.
GOOD_PICTURES = {"golems": "golems_01"}

menu_objects = []
menu_picks = []
t = tile("sklad_menu_back", "", "#2a1f33", "plate")
menu_objects.append(obj("sklad_menu_back", quad(t, 1000, 720, y=0)))
sizes = {"sklad_menu_ok": (130, 44), "sklad_menu_ok_over": (130, 44), "sklad_menu_cancel": (130, 44),
         "sklad_menu_cancel_over": (130, 44), "sklad_line_back": (250, 34), "sklad_line_one": (36, 26),
         "sklad_line_one_dis": (36, 26), "sklad_line_all": (44, 26), "sklad_line_all_dis": (44, 26),
         "sklad_coin": (20, 20), "sklad_transport0": (100, 70), "sklad_transport1": (100, 70),
         "sklad_transport2": (100, 70), "sklad_title": (360, 40)}
looks = {"sklad_menu_ok": ("OK", "#3a7a3a", "plate"), "sklad_menu_ok_over": ("OK", "#5aa05a", "plate"),
         "sklad_menu_cancel": ("X", "#7a3a3a", "plate"), "sklad_menu_cancel_over": ("X", "#a05a5a", "plate"),
         "sklad_line_back": ("", "#3a2c48", "plate"), "sklad_line_one": ("1", "#4a6a9a", "tag"),
         "sklad_line_one_dis": ("1", "#505050", "tag"), "sklad_line_all": ("ALL", "#4a8a6a", "tag"),
         "sklad_line_all_dis": ("ALL", "#505050", "tag"), "sklad_coin": ("", "", "bare", "good:monetka"),
         "sklad_transport0": ("", "#e8d8a8", "plate", "cart"), "sklad_transport1": ("", "#e8d8a8", "plate", "truck"),
         "sklad_transport2": ("", "#e8d8a8", "plate", "steam"), "sklad_title": ("", "#4a2a5a", "plate")}
for name, look in looks.items():
    w, h = sizes[name]
    menu_objects.append(obj(name, quad(tile(name, *look), w, h, y=1)))

# The slot box and its five fill bars, all pivoted on the slot's centre.
box = tile("sklad_pod_yashik", "", "#5a4030", "plate")
menu_objects.append(obj("sklad_pod_yashik_01", quad(box, 64, 64, y=1)))
bar = tile("sklad_yashik_bar", "", "#e0c060", "tag")
for i in range(5):
    menu_objects.append(obj("sklad_yashik_progres_%02d" % (i + 1), pivoted(bar, 54, 10, 0, -24 + 12 * i, y=2)))

for n in range(29):
    col, row = n // 12, n % 12
    menu_picks.append(pick("sklad_menu_ico_%02d_T" % (n + 1), LINE_ICON_X + LINE_COLUMNS[col],
                           LINE_TOP - LINE_STEP * row, 26, 26))
for level in range(3):
    for s in range(2 + level):
        menu_picks.append(pick("sklad_pod_yashik%d_%02d_T" % (level + 1, s + 1), SLOT_X[s], SLOT_Z + 15, 64, 64))
for k, (x, z) in enumerate(ANCHORS):
    menu_picks.append(pick("sklad_kontrakt_%02d_T" % (k + 1), x, z, 40, 40))
# The icons of a contract form, from the form's own centre.
for q in range(5):
    menu_picks.append(pick("ico_kontrakt_%02d_T" % (q + 1), -32, 56 - 28 * q, 24, 24))

# The contract form (its own centre at 0, 0; the window moves it to its anchor).
kb = tile("kontrakt_back", "", "#e8d8a8", "plate")
menu_objects.append(obj("kontrakt_back", quad(kb, 130, 190, y=1)))
ku = tile("kontrakt_roll", "", "#a07840", "tag")
ka = tile("kontrakt_roll_alpha", "", "#c8a060", "tag")
# The rollers sit near the middle while the scroll is rolled up (as drawn
# here) and move 75 up and down as it opens: each is drawn off a pivot 75
# below (the top ones) or above (the bottom ones) the form's centre.
def rolled(index, w, h, x, z, pivot_z, y):
    return [quad(index, w, h, x=x, z=z, y=y), quad(index, w, h, x=-x, z=2 * pivot_z - z, y=y, alpha=0)]


menu_objects.append(obj("kontrakt_up", rolled(ku, 146, 18, 0, 10, -75, 2)))
menu_objects.append(obj("kontrakt_up_alpha", rolled(ka, 140, 10, 0, 2, -75, 3)))
menu_objects.append(obj("kontrakt_down", rolled(ku, 146, 18, 0, -10, 75, 2)))
menu_objects.append(obj("kontrakt_down_alpha", rolled(ka, 140, 10, 0, -2, 75, 3)))
menu_objects.append(obj("kontrakt_coin", rolled(tile("kontrakt_coin", "", "", "bare", "good:monetka"), 20, 20, 45, 10, -75, 4)))
menu_objects.append(obj("kontrakt_check", quad(tile("kontrakt_check", "", "#2a1f33", "round", "check"), 20, 20, y=6)))
menu_objects.append(obj("kontrakt_done", quad(tile("kontrakt_done", "DONE", "#208020", "tag"), 80, 44, y=6)))

# --- icons shared with the field icons -------------------------------------------------

icon_objects = []
for word in PRODUCTS:
    icon_objects.append(obj("sklad_ico_" + word, quad(tile("sklad_ico_" + word, "", "#3a6a8a", "round",
                                                                "good:" + GOOD_PICTURES.get(word, word)),
                                                      28, 28, y=4)))
icon_objects.append(obj("pole_ico_apteka", quad(tile("pole_ico_apteka", "", "#f0e8f0", "round", "potion"), 40, 40, y=4)))
icon_objects.append(obj("pole_ico_boloto", quad(tile("pole_ico_boloto", "", "#2a3a2a", "round", "slime"), 30, 30, y=4)))
icon_objects.append(obj("pole_ico_fuel", quad(tile("pole_ico_fuel", "", "#e8d8a8", "round", "oil"), 22, 22, y=4)))

# --- wells -------------------------------------------------------------------------------

APTEKA = (330, 60)
DERRICK = (-345, 80)
DERRICK_PRICE = (-262, 100)
GRIBNIK_BTN = (-470, -200)
BOLOTO_BTN = (-405, -200)

dom_objects = []
dom_picks = []
house = tile("apteka_house", "", "#b0b0c8", "plate", "potion")
for f in range(1, 17):
    dz = [0, 1, 2, 1][f % 4]
    dom_objects.append(obj("pole_dom_apteka1_%02d" % f, quad(house, 100, 90, x=APTEKA[0], z=APTEKA[1] + dz, y=1)))
for i in range(4):
    dom_picks.append(pick("dom_apteka_res_%02d_T" % (i + 1), APTEKA[0] - 30 + 20 * i, APTEKA[1] + 58, 16, 16))
for level, (w, h, fill) in enumerate(((80, 100, "#6a5a4a"), (90, 112, "#7a6048"), (100, 124, "#8a6a40"))):
    d = tile("derrick%d" % (level + 1), "", fill, "plate", "derrick%d" % (level + 1))
    for f in range(1, 17):
        dz = [0, 2, 4, 2][f % 4]
        dom_objects.append(obj("pole_dom_neft%d_%02d" % (level + 1, f),
                               quad(d, w, h - dz, x=DERRICK[0], z=DERRICK[1] - dz / 2, y=1)))
    for i in range(level + 3):
        dom_picks.append(pick("pod_neft_%d_%02d_T" % (level + 1, i + 1),
                              DERRICK[0] - 13 * (level + 2) + 26 * i, DERRICK[1] + 80, 20, 20))
ring = tile("pod_neft_ring", "", "#f0d070")
for f in range(1, 17):
    size = 26 - abs(8 - f) * 2
    dom_objects.append(obj("pod_neft_%02d" % f, quad(ring, size, size, y=3)))

well_objects = []
well_objects.append(obj("well_gribnik_use", quad(tile("well_gribnik_use", "BLOOD", "#a02030", "roundtop", "blood"), 56, 56, y=2)))
well_objects.append(obj("well_boloto_use", quad(tile("well_boloto_use", "SLIME", "#308030", "roundtop", "slime"), 56, 56, y=2)))
well_objects.append(obj("well_trigger", quad(tile("well_trigger", "", "#ffffff", "plate"), 10, 10, y=0, alpha=0)))
well_objects.append(obj("well_price_ok", quad(tile("well_price_ok", "", "#306030", "plate"), 64, 22, y=2)))
well_objects.append(obj("well_price_low", quad(tile("well_price_low", "", "#703030", "plate"), 64, 22, y=2)))
well_objects.append(obj("well_up", quad(tile("well_up", "UP", "#3a7a3a", "tag"), 56, 22, y=2)))
well_objects.append(obj("well_up_dis", quad(tile("well_up_dis", "UP", "#505050", "tag"), 56, 22, y=2)))
gp_picks = [pick("B_gribnik_T", GRIBNIK_BTN[0], GRIBNIK_BTN[1], 40, 40),
            pick("B_boloto_T", BOLOTO_BTN[0], BOLOTO_BTN[1], 40, 40)]

# --- sky light ---------------------------------------------------------------------------

sun_objects = []
spot = tile("sun_spot", "", "#fff0a0")
sun_objects.append(obj("pole_sun_light_spot", quad(spot, 96, 56, y=1)))
ray = tile("sun_ray", "", "#fff8c0", "tag")
for i in range(7):
    sun_objects.append(obj("pole_sun_light_%02d" % i, pivoted(ray, 12, 110, -27 + 9 * i, 55, y=3)))
sun_objects.append(obj("pole_sun_light_weed", quad(tile("sun_weed", "", "", "bare", "cactus"), 34, 40, y=2)))
sun_objects.append(obj("pole_sun_light_weed_burn", quad(tile("sun_weed_burn", "", "#2a2018"), 34, 30, y=2)))
sun_objects.append(obj("antisun_fireball", quad(tile("sun_fireball", "", "#f08020"), 30, 30, y=4)))
sun_objects.append(obj("antisun_cloud", quad(tile("sun_cloud", "", "#808080"), 40, 30, y=4)))
sun_picks = [pick("pole_sun_light_spot_T", 0, 0, 96, 56, y=0)]
# The small dial counting a burn (drawn beside the light).
timer_objects = [
    obj("kaktus_timer_bacground", quad(tile("kaktus_timer_back", "", "#302018"), 30, 30, y=6)),
    obj("kaktus_timer_dial", quad(tile("kaktus_timer_dial", "", "#f08020"), 24, 24, y=7)),
    obj("kaktus_timer_dial_alfa", {"rect": [-12, -12, 12, 12], "y": 7, "color": [0.2, 0.1, 0.05], "alpha": 1}),
    obj("kaktus_timer_arrow", {"rect": [-1, 0, 1, 12], "y": 8, "color": [1, 1, 0.8], "alpha": 1}),
]


def svg():
    rows = (len(tiles) + COLS - 1) // COLS
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (COLS * CELL, rows * CELL)]
    for n, (name, label, fill, shape, pic) in enumerate(tiles):
        x0, y0 = (n % COLS) * CELL, (n // COLS) * CELL
        if shape == "bare":
            pass
        elif shape in ("round", "roundtop"):
            out.append('<circle cx="%d" cy="%d" r="29" fill="%s" stroke="#1a1020" stroke-width="4"/>'
                       % (x0 + 32, y0 + 32, fill))
        elif shape == "tag":
            out.append('<rect x="%d" y="%d" width="60" height="60" rx="14" fill="%s" stroke="#402a10" '
                       'stroke-width="5"/>' % (x0 + 2, y0 + 2, fill))
        else:
            out.append('<rect x="%d" y="%d" width="60" height="60" rx="8" fill="%s" fill-opacity="0.95" '
                       'stroke="#c8a860" stroke-width="3"/>' % (x0 + 2, y0 + 2, fill))
        if pic:
            # Below the word of a "roundtop" button, else filling the tile.
            inset, top = (0, 0) if shape == "bare" else (8, 0)
            if shape == "roundtop":
                inset, top = 16, 8
            out.append(pictures.place_svg(pictures.picture(pic), x0 + inset, y0 + inset + top, CELL - 2 * inset))
        if label and shape == "roundtop":
            out.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-weight="bold" font-size="11" '
                       'text-anchor="middle" fill="#ffffff" stroke="#000000" stroke-width="0.6">%s</text>'
                       % (x0 + 32, y0 + 22, label))
        elif label:
            size = 26 if len(label) <= 2 else 17 if len(label) <= 3 else 13 if len(label) <= 4 else 11
            out.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-weight="bold" font-size="%d" '
                       'text-anchor="middle" fill="#ffffff" stroke="#000000" stroke-width="1">%s</text>'
                       % (x0 + 32, y0 + 32 + size // 3, size, label))
    out.append("</svg>")
    return "\n".join(out) + "\n", rows


# --- forms -------------------------------------------------------------------------------

FONT = '<Font Name="Font_title" Height="%d"/>'


def label(name, cx, cz, w, h, size=16, color="0xFFF4E4B0", align="CENTER", value=""):
    return ('  <Label Name="%s" %s>\n    %s\n    <Text Value="%s" HOrientation="%s" Color="%s"/>\n  </Label>'
            % (name, place(cx, cz, w, h), FONT % size, value, align, color))


def background(name, look, model, cx, cz, w, h, extra=""):
    return ('  <Background Name="%s" LoadName="%s" %s%s>\n    <BaseProperty Default_FileName_Model="%s"/>\n'
            '  </Background>' % (name, look, place(cx, cz, w, h), extra, model))


def button(name, look, model, cx, cz, w, h, over=None, disabled=None, text="", size=14, extra="", valign="CENTER"):
    props = 'Default_FileName_Model="%s"' % model
    if over:
        props += ' Over_LoadName="%s"' % over
    if disabled:
        props += ' Disable_LoadName="%s"' % disabled
    return ('  <Button Name="%s" LoadName="%s" %s%s>\n    <BaseProperty %s>\n'
            '      <Sounds><Click Name="I_Button_Small_Down"/><Up Name="I_Button_Small_Up"/></Sounds>\n'
            '    </BaseProperty>\n    %s\n    <Text Value="%s" VOrientation="%s" Color="0xFFF4E4B0"/>\n  </Button>'
            % (name, look, place(cx, cz, w, h), extra, props, FONT % size, text, valign))


def box_of(name):
    """The centre and size of a model object, for a control that keeps it where it is drawn."""
    for o in menu_objects:
        if o["name"] == name:
            xs = [v for q in o["quads"] for v in (q["rect"][0], q["rect"][2])]
            zs = [v for q in o["quads"] for v in (q["rect"][1], q["rect"][3])]
            return (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2, max(xs) - min(xs), max(zs) - min(zs)
    raise KeyError(name)


def kept(name, look):
    return background(name, look, MENU, *box_of(look))


def form(name, comment, children, section=None):
    head = '<Form Name="%s"%s>' % (name, ' TextSection="%s"' % section if section else "")
    return ('<?xml version="1.0" encoding="utf-8"?>\n<!-- %s Written by tools/art/trade/make_trade.py. -->\n%s\n%s\n</Form>\n'
            % (comment, head, "\n".join(children)))


def forms():
    out = {}
    menu = [background("Back", "sklad_menu_back", MENU, 0, 0, 1000, 720),
            background("Title", "sklad_title", MENU, 0, 330, 360, 40),
            label("LTitle", 0, 330, 360, 40, 20, value="Warehouse"),
            label("LMoneyText", 250, 330, 120, 30, 16, align="RIGHT", value="Money:"),
            label("LMoney", 370, 330, 110, 30, 18, align="LEFT"),
            label("LProfitText", 60, SLOT_Z, 110, 30, 16, align="RIGHT", value="Profit:"),
            background("IcoProfit", "sklad_coin", MENU, 130, SLOT_Z, 20, 20),
            label("LProfit", 200, SLOT_Z, 110, 30, 18, align="LEFT"),
            button("BOK", "sklad_menu_ok", MENU, 300, -305, 130, 44, over="sklad_menu_ok_over", text="", size=18),
            button("BCancel", "sklad_menu_cancel", MENU, 440, -305, 130, 44, over="sklad_menu_cancel_over",
                   size=18)]
    for level in range(3):
        menu.append(background("BGTransport%d" % level, "sklad_transport%d" % level, MENU, -420, SLOT_Z, 100, 70,
                               extra=' Visible="0"'))
    out["WareMenu.xml"] = form("WareMenu", "The warehouse window: lines, transport slots, profit, OK and Cancel.",
                               menu)
    # One line of the list, drawn for line 0 (the window moves each copy to its row and column).
    x0 = LINE_ICON_X
    line = [background("Back", "sklad_line_back", MENU, x0 + 100, LINE_TOP, 250, 34),
            label("LPNum", x0 + 45, LINE_TOP, 44, 26, 16),
            background("IcoPrice", "sklad_coin", MENU, x0 + 78, LINE_TOP, 16, 16),
            label("LPrice", x0 + 110, LINE_TOP, 46, 26, 16, align="LEFT"),
            button("BOne", "sklad_line_one", MENU, x0 + 160, LINE_TOP, 36, 26, disabled="sklad_line_one_dis"),
            button("BAll", "sklad_line_all", MENU, x0 + 203, LINE_TOP, 44, 26, disabled="sklad_line_all_dis")]
    out["WareMenuLine.xml"] = form("WareMenuLine", "One line of the warehouse window.", line)
    contract = [background("Back", "kontrakt_back", MENU, 0, 0, 130, 190),
                kept("UpAlpha", "kontrakt_up_alpha"), kept("Up", "kontrakt_up"),
                kept("DownAlpha", "kontrakt_down_alpha"), kept("Down", "kontrakt_down"),
                kept("Coin", "kontrakt_coin")]
    for q in range(5):
        contract.append(label("LNum%d" % q, -30, 56 - 28 * q, 40, 22, 15, color="0xFF302010"))
    contract.append(label("LPrice", -40, 85, 50, 22, 15, color="0xFF302010", align="LEFT"))
    contract.append(label("LTitle", 0, 40, 10, 10, 8, value=""))
    for q in range(5):
        contract.append(background("Check%d" % q, "kontrakt_check", MENU, 40, 56 - 28 * q, 20, 20))
    contract.append(background("DoneCheck", "kontrakt_done", MENU, 0, -10, 80, 44))
    out["ContractForm.xml"] = form("ContractForm", "A contract scroll: five goods, the reward and the done tick.",
                                   contract)
    forms_file = "dhw_well_forms.QELM"
    out["WellGribnik.xml"] = form("WellGribnik", "The mushroom well: its bottles on the use button.",
                                  [button("BUse", "well_gribnik_use", forms_file, GRIBNIK_BTN[0], GRIBNIK_BTN[1],
                                          56, 56, size=18, valign="BOTTOM")])
    out["WellBoloto.xml"] = form("WellBoloto", "The swamp well: its bottles on the use button.",
                                 [button("BUse", "well_boloto_use", forms_file, BOLOTO_BTN[0], BOLOTO_BTN[1],
                                         56, 56, size=18, valign="BOTTOM")])
    out["WellApteka.xml"] = form("WellApteka", "The pharmacy: its click area and the price of a refill.",
                                 [button("Back", "well_trigger", forms_file, APTEKA[0], APTEKA[1], 100, 90),
                                  background("PriceBack", "well_price_ok", forms_file, APTEKA[0], APTEKA[1] - 55,
                                             64, 22),
                                  label("LPrice", APTEKA[0], APTEKA[1] - 55, 64, 22, 15)])
    out["WellFuel.xml"] = form("WellFuel", "The oil derrick: its click area, the drilling price and the upgrade.",
                               [button("Back", "well_trigger", forms_file, DERRICK[0], DERRICK[1], 100, 124),
                                background("podPriceDef", "well_price_ok", forms_file, DERRICK_PRICE[0],
                                           DERRICK_PRICE[1], 64, 22),
                                background("podPriceDis", "well_price_low", forms_file, DERRICK_PRICE[0],
                                           DERRICK_PRICE[1], 64, 22, extra=' Visible="0"'),
                                label("LPrice", DERRICK_PRICE[0], DERRICK_PRICE[1], 64, 22, 15),
                                button("BUp", "well_up", forms_file, DERRICK_PRICE[0], DERRICK_PRICE[1] - 28, 56, 22,
                                       disabled="well_up_dis", size=13)])
    return out


def main():
    text, rows = svg()
    with open(os.path.join(HERE, "trade_sheet.svg"), "w") as f:
        f.write(text)
    art = {
        "comment": "Written by make_trade.py: the warehouse window, contracts, wells, the derrick and the sky light.",
        "textures": [{"name": "trade_sheet", "svg": "trade_sheet.svg", "width": COLS * CELL, "height": rows * CELL}],
        "models": [
            {"out": "GameData/Data/Models/dhw_sklad_menu_01.QELM", "comment": "the warehouse window and contracts",
             "objects": menu_objects},
            {"out": "GameData/Data/Models/dhw_sklad_menu_01.QELT", "pick": True,
             "comment": "line points, transport slots and contract places", "objects": menu_picks},
            {"out": "GameData/Data/Models/dhw_pole_ico_01.QELM", "comment": "warehouse and well icons",
             "objects": icon_objects},
            {"out": "GameData/Data/Models/dhw_dom_01.QELM", "comment": "the pharmacy and the derrick",
             "objects": dom_objects},
            {"out": "GameData/Data/Models/dhw_dom_01.QELT", "pick": True, "comment": "bottle places",
             "objects": dom_picks},
            {"out": "GameData/Data/Models/dhw_well_forms.QELM", "comment": "the well forms' buttons",
             "objects": well_objects},
            {"out": "GameData/Data/Models/DHW_GP.QELT", "pick": True, "comment": "the bottles' homes on the HUD",
             "objects": gp_picks},
            {"out": "GameData/Data/Models/dhw_pole_sun_light_01.QELM", "comment": "the sky light",
             "objects": sun_objects},
            {"out": "GameData/Data/Models/dhw_pole_sun_light_01.QELT", "pick": True, "comment": "its click area",
             "objects": sun_picks},
            {"out": "GameData/Data/Models/DHW_GP.QELM", "comment": "the sky light's burn dial",
             "objects": timer_objects},
        ],
    }
    with open(os.path.join(HERE, "art.json"), "w") as f:
        json.dump(art, f, indent=1)
        f.write("\n")
    for name, text in forms().items():
        with open(os.path.join(INTERFACE, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
