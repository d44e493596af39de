#!/usr/bin/env python3
"""Writes this art set (art.json and its SVG drawings): the collections room,
the cinema, the trophy room's extras and the balcony.

Laid out in world units (x right, z up, the screen is -512..512 by
-384..384). Run it, then tools/make_art.py tools/art/rooms.
"""
import json
from pathlib import Path

HERE = Path(__file__).resolve().parent
textures, models = [], []


def svg(name, w, h, body, bg=None, vars_=None, file=None):
    file = file or f"{name}.svg"
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
    (HERE / file).write_text(head + (bg or "") + body + "</svg>\n")
    t = {"name": f"rooms_{name}", "svg": file, "width": w, "height": h}
    if vars_:
        t["vars"] = vars_
    textures.append(t)
    return f"rooms_{name}"


def variant(name, file, w, h, vars_):
    textures.append({"name": f"rooms_{name}", "svg": file, "width": w, "height": h, "vars": vars_})
    return f"rooms_{name}"


def R(x0, z0, x1, z1, fill, extra=""):
    """A world rectangle in a full-screen drawing."""
    return (f'<rect x="{x0 + 512}" y="{384 - z1}" width="{x1 - x0}" height="{z1 - z0}" '
            f'fill="{fill}" {extra}/>')


def quad(rect, tex=None, y=0, color=None, alpha=None, **kw):
    q = {"rect": list(rect), "y": y}
    if tex:
        q["texture"] = tex
    if color:
        q["color"] = color
    if alpha is not None:
        q["alpha"] = alpha
    q.update(kw)
    return q


def obj(name, *quads):
    return {"name": name, "quads": list(quads)}


def model(out, comment, objects, pick=False):
    m = {"out": out, "comment": comment, "objects": objects}
    if pick:
        m["pick"] = True
    models.append(m)


def box(x, z, w, h):
    return (x - w / 2, z - h / 2, x + w / 2, z + h / 2)


FULL = (-512, -384, 512, 384)

ARROW = svg("arrow", 64, 64,
            '<polygon points="32,4 60,34 44,34 44,60 20,60 20,34 4,34" fill="#f4e2a0" '
            'stroke="#5a3a10" stroke-width="3"/>')
STAR = svg("star", 64, 64,
           '<polygon points="32,3 40,23 61,24 44,37 50,58 32,46 14,58 20,37 3,24 24,23" '
           'fill="#ffe680" stroke="#fff6c0" stroke-width="2"/>'
           '<circle cx="32" cy="31" r="7" fill="#fffbe0" opacity="0.8"/>')


def stars(stem, places, comment):
    model(f"GameData/Data/Models/{stem}.QELM", comment,
          [obj(f"zvezda_{i + 1:02d}", quad(box(x, z, 28, 28), STAR, 60)) for i, (x, z) in enumerate(places)])
    model(f"GameData/Data/Models/{stem}.QELT", comment + " Pick models.",
          [obj(f"zvezda_{i + 1:02d}_T", quad(box(x, z, 32, 32))) for i, (x, z) in enumerate(places)], pick=True)


def back_arrow():
    return obj("go_arrow_back", quad((-20, -20, 20, 20), ARROW, 50, rotate=180))


# --- the collections room -------------------------------------------------------
# Two rows of five cells, one collection each: its header and reward above it.

CELL_X = [-320, -160, 0, 160, 320]
ROW_Z = [95, -135]
MARKER_X = [-150, -75, 0, 75, 150]
MARKER_Z = -250

book = (R(-512, -384, 512, 384, "#2a1a12") +
        R(-480, -300, 480, 320, "#e8d8b0", 'rx="18" stroke="#5a3a1a" stroke-width="10"') +
        R(-4, -300, 4, 320, "#8a6a40") +
        ''.join(R(-440, z - 62, 440, z + 62, "#dcc89a", 'rx="10" opacity="0.8"') for z in ROW_Z) +
        '<text x="512" y="30" font-family="DejaVu Sans" font-weight="bold" font-size="28" '
        'text-anchor="middle" fill="#f0dca0">The Book of Collections</text>')
COLL_BACK = svg("coll_back", 1024, 768, book)
CELL = svg("cell", 100, 100, '<rect x="4" y="4" width="92" height="92" rx="10" fill="#fff4d0" '
           'stroke="#b08030" stroke-width="6"/>')
CELL_DIS = svg("cell_dis", 100, 100, '<rect x="4" y="4" width="92" height="92" rx="10" fill="#b8ac90" '
               'stroke="#7a7060" stroke-width="6"/>')
# The name tag over a found item's frame: the cell's name label (light text)
# is drawn on it, so the tag comes with the frame of a found cell only.
NAME_TAG = svg("name_tag", 110, 30, '<rect x="2" y="2" width="106" height="26" rx="8" fill="#5a3a1a" '
               'stroke="#b08030" stroke-width="3"/>')
PAGE_SEL = svg("page_sel", 60, 50, '<ellipse cx="30" cy="25" rx="27" ry="22" fill="#ffe890" opacity="0.6"/>')
PAGE_SEL2 = svg("page_sel2", 60, 50, '<ellipse cx="30" cy="25" rx="26" ry="21" fill="none" '
                'stroke="#c04010" stroke-width="5"/>')
PAGE_DIS = svg("page_dis", 60, 50, '<ellipse cx="30" cy="25" rx="26" ry="21" fill="#807060" opacity="0.6"/>')
# Page markers sit on small round plates drawn in the book's picture.
for x in MARKER_X:
    book += f'<ellipse cx="{x + 512}" cy="{384 - MARKER_Z}" rx="26" ry="21" fill="#c8b080" stroke="#6a4a20" stroke-width="3"/>'
(HERE / "coll_back.svg").write_text(
    '<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768" viewBox="0 0 1024 768">' + book + "</svg>\n")

model("GameData/Data/Backs/back_collections.qelm", "The collections room: the open book.",
      [obj("Fon", quad(FULL, COLL_BACK, 0))])
model("GameData/Data/Models/Collections_window.QELM", "The collection book's cell frames and page markers.",
      # (the tag's clear twin below keeps the frame's centre on the cell)
      [obj("yacheyka_def", quad((-50, -50, 50, 50), CELL, 10), quad((-55, 40, 55, 70), NAME_TAG, 11),
           quad((-55, -70, 55, -40), NAME_TAG, 11, alpha=0)),
       obj("yacheyka_dis", quad((-50, -50, 50, 50), CELL_DIS, 10)),
       obj("page_sel", quad((-30, -25, 30, 25), PAGE_SEL, 12)),
       obj("page_sel2", quad((-30, -25, 30, 25), PAGE_SEL2, 13)),
       obj("page_dis", quad((-30, -25, 30, 25), PAGE_DIS, 12))])
model("GameData/Data/Models/Collections_window.QELT", "Where the book's cells and page markers lie.",
      [obj(f"yacheyka_{r * 5 + i + 1:02d}_T", quad(box(x, z, 100, 100)))
       for r, z in enumerate(ROW_Z) for i, x in enumerate(CELL_X)] +
      [obj(f"page_sel_{i + 1:02d}_T", quad(box(x, MARKER_Z, 56, 44))) for i, x in enumerate(MARKER_X)], pick=True)

# The items on the shelves: five shapes per collection in its colours, and grey.
COLLECTIONS = ["Africa", "Voodu", "Vamp", "Trans", "zomb_01", "zomb_02", "zomb_03", "zomb_04", "zomb_05", "zomb_06"]
COLOURS = [("#c07a20", "#5a3010"), ("#8a3aa0", "#e0c0f0"), ("#b01830", "#f0e0e0"), ("#3a80c0", "#d0f0ff"),
           ("#5aa040", "#203a10"), ("#70b090", "#103020"), ("#a0a030", "#303010"), ("#a06040", "#301808"),
           ("#6070c0", "#101840"), ("#c05080", "#401020")]
items = ('<circle cx="50" cy="50" r="34" fill="{{A}}" stroke="{{B}}" stroke-width="6"/>'
         '<polygon points="150,14 186,86 114,86" fill="{{A}}" stroke="{{B}}" stroke-width="6"/>'
         '<rect x="218" y="18" width="64" height="64" rx="8" fill="{{A}}" stroke="{{B}}" stroke-width="6"/>'
         '<polygon points="350,12 386,50 350,88 314,50" fill="{{A}}" stroke="{{B}}" stroke-width="6"/>'
         '<polygon points="450,12 460,40 490,40 466,58 476,88 450,70 424,88 434,58 410,40 440,40" '
         'fill="{{A}}" stroke="{{B}}" stroke-width="5"/>')
(HERE / "kol.svg").write_text('<svg xmlns="http://www.w3.org/2000/svg" width="500" height="100" '
                              'viewBox="0 0 500 100">' + items + "</svg>\n")
shelf = []
for c, name in enumerate(COLLECTIONS):
    a, b = COLOURS[c]
    lit = variant(f"kol_{c:02d}", "kol.svg", 500, 100, {"A": a, "B": b})
    grey = variant(f"kol_{c:02d}_g", "kol.svg", 500, 100, {"A": "#9a9488", "B": "#6a665e"})
    for i in range(5):
        px = [i * 100, 0, i * 100 + 100, 100]
        shelf.append(obj(f"kol_{name}_M_{i + 1}", quad((-35, -35, 35, 35), lit, 20, px=px)))
        shelf.append(obj(f"kol_{name}_M_{i + 1}__g", quad((-35, -35, 35, 35), grey, 20, px=px)))
model("GameData/Data/Models/dhw_kol_m.QELM", "The collection items as the book shows them, found and grey.", shelf)

# --- the cinema -------------------------------------------------------------------

PYLT = (-380, -220, -300, -150)
KARTINA = (300, 60, 460, 240)
CINEMA_PORTAL = (-480, -120, -400, 120)
cinema = (R(-512, -384, 512, 384, "#1c1020") +
          R(-512, -384, 512, -200, "#3a1a1a") +
          R(-330, -80, 330, 280, "#f0f0e8", 'stroke="#2a2a2a" stroke-width="8"') +
          R(-330, -80, 330, 280, "#d8d4c8", 'opacity="0.5"') +
          ''.join(f'<path d="M{x},520 q30,-40 60,0 v60 h-60 z" fill="#6a1020" stroke="#2a0810" stroke-width="3"/>'
                  for x in range(150, 900, 80)) +
          R(*PYLT, "#303038", 'rx="10" stroke="#101010" stroke-width="4"') +
          f'<circle cx="{PYLT[0] + 552}" cy="{384 - PYLT[3] + 20}" r="10" fill="#d02020"/>' +
          R(*KARTINA, "#5a4030", 'stroke="#c0a050" stroke-width="10"') +
          f'<circle cx="{(KARTINA[0] + KARTINA[2]) / 2 + 512}" cy="{384 - (KARTINA[1] + KARTINA[3]) / 2}" r="45" '
          'fill="#e8c8a0"/>' +
          R(*CINEMA_PORTAL, "#4a2a14", 'stroke="#20100a" stroke-width="6"') +
          '<text x="512" y="60" font-family="DejaVu Sans" font-weight="bold" font-size="30" '
          'text-anchor="middle" fill="#f0dca0">Cinema</text>')
CINEMA = svg("cinema_back", 1024, 768, cinema)
model("GameData/Data/Backs/back_movies.qelm", "The cinema: the screen, the remote, the painting, the door.",
      [obj("Fon", quad(FULL, CINEMA, 0)), back_arrow()])
model("GameData/Data/Backs/back_movies.qelt", "The cinema's clickable things.",
      [obj("pylt_T", quad(PYLT)), obj("kartina_T", quad(KARTINA)), obj("portal_T", quad(CINEMA_PORTAL))], pick=True)
stars("dhw_back_cinema", [(-440, 300), (-250, 320), (250, 320), (460, -40), (-200, -250), (-60, -250),
                          (80, -250), (200, -250), (-460, -250), (350, -250), (470, 300), (-150, 320),
                          (140, 320), (-470, 200), (460, -200)], "The cinema's hidden stars.")

# --- the trophy room's extras ---------------------------------------------------------

TROPHY_PORTAL = (-150, -370, 150, -290)
trophy_places = [(-375 + 150 * (i % 6), 188 - 170 * (i // 6)) for i in range(18)]
model("GameData/Data/Models/dhw_trophy_room_items_01.QELM", "The trophy room's door arrow.", [back_arrow()])
model("GameData/Data/Models/dhw_trophy_room_items_01.QELT", "Where the trophies' hints point.",
      # Beside its trophy, towards the middle: the award's box, centred there,
      # leaves the trophy under the cursor in sight.
      [obj(f"hint_pos_{i + 1:02d}_T", quad(box(x + (210 if x < 0 else -210), z, 10, 10)))
       for i, (x, z) in enumerate(trophy_places)],
      pick=True)
# A point model: each rectangle's four corners are sparkle points on its trophy.
model("GameData/Data/Models/dhw_trophy_room_items_01.QELP", "The sparkle points of each trophy.",
      [obj(f"dhw_shine_items_{i + 1:02d}", quad(box(x + 6 * (i % 3 - 1), z + 8, 60 - 4 * (i % 4), 64)))
       for i, (x, z) in enumerate(trophy_places)], pick=True)
model("GameData/Data/Backs/back_trophies.qelt", "The trophy room's way out.",
      [obj("portal_T", quad(TROPHY_PORTAL))], pick=True)
SPARK = svg("sparkle", 32, 32, '<polygon points="16,0 19,13 32,16 19,19 16,32 13,19 0,16 13,13" fill="#fffce0"/>'
            '<circle cx="16" cy="16" r="4" fill="#ffffff"/>')
model("GameData/Data/Models/part_zvezda_06.QELM", "The trophies' sparkle.",
      [obj("part_zvezda_06", quad((-10, -10, 10, 10), SPARK, 80))])

# --- the balcony ------------------------------------------------------------------------
# Back to front: the night sky, the far sky with the moon (Window_fon), the
# castle (A_zamok), the fir trees (A_elki) and the balcony's railing with its
# door. The game puts the castle's centre at its CastleOffsetZ (-200), so
# the castle is drawn around that height. The parallax layers are wider than the screen so that they never
# show an edge when they slide with the cursor.

sky = ('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#0a0a28"/>'
       '<stop offset="1" stop-color="#3a2850"/></linearGradient></defs><rect width="1024" height="768" fill="url(#g)"/>')
SKY = svg("balc_sky", 1024, 768, sky)
far = ('<circle cx="900" cy="140" r="60" fill="#f8f0c8"/><circle cx="880" cy="125" r="12" fill="#e0d8b0"/>' +
       ''.join(f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="22" fill="#605878" opacity="0.6"/>'
               for x, y, rx in [(150, 120, 110), (420, 200, 140), (700, 90, 90), (1050, 230, 120)]) +
       ''.join(f'<circle cx="{x}" cy="{y}" r="2" fill="#ffffff"/>'
               for x, y in [(60, 40), (240, 60), (330, 30), (520, 80), (610, 40), (780, 50), (1000, 70), (1150, 40)]))
FAR = svg("balc_far", 1200, 400, far)
castle = ('<path d="M0,700 V260 h60 v-40 h30 v40 h40 V120 l40,-60 l40,60 V260 h60 v-90 h30 v-30 h30 v30 h30 v90 '
          'h80 V180 l30,-50 l30,50 V260 h60 v-60 h40 v60 h70 V150 l45,-70 l45,70 V260 h80 v-30 h40 v30 h90 V700 Z" '
          'fill="#3a3052" stroke="#1a1428" stroke-width="4"/>' +
          ''.join(f'<rect x="{x}" y="{y}" width="10" height="16" fill="#f0c050"/>'
                  for x, y in [(160, 170), (480, 200), (800, 180), (300, 300), (650, 310), (950, 300)]))
CASTLE = svg("balc_castle", 1200, 700, castle)
firs = ''.join(f'<polygon points="{x},{300 - h} {x + 45},300 {x - 45},300" fill="#10241a"/>'
               f'<rect x="{x - 6}" y="300" width="12" height="30" fill="#1a1008"/>'
               for x, h in [(40, 180), (120, 220), (210, 160), (330, 240), (430, 170), (560, 210), (690, 180),
                            (800, 250), (900, 170), (1010, 230), (1110, 190), (1190, 210)])
FIRS = svg("balc_firs", 1280, 330, firs)
rail = ('<rect x="0" y="190" width="1024" height="20" fill="#4a3020" stroke="#20140a" stroke-width="4"/>' +
        ''.join(f'<rect x="{x}" y="210" width="14" height="80" fill="#5a3a24"/>' for x in range(20, 1024, 48)) +
        '<rect x="0" y="290" width="1024" height="50" fill="#3a2418"/>'
        '<rect x="0" y="0" width="110" height="340" fill="#5b3418" stroke="#2a160a" stroke-width="6"/>'
        '<circle cx="90" cy="180" r="7" fill="#c8a040"/>')
RAIL = svg("balc_rail", 1024, 340, rail)
BALC_PORTAL = (-512, -384, -402, -44)
model("GameData/Data/Backs/back_balcony.qelm", "The balcony: sky, far sky, castle, fir trees, railing and door.",
      [obj("Fon", quad(FULL, SKY, 0)),
       obj("Window_fon", quad((-600, 40, 600, 440), FAR, 1)),
       obj("A_zamok", quad((-600, -500, 600, 100), CASTLE, 2)),
       obj("A_elki", quad((-640, -300, 640, 30), FIRS, 3)),
       obj("balkon", quad((-512, -384, 512, -44), RAIL, 4)),
       back_arrow()])
model("GameData/Data/Backs/back_balcony.qelt", "The balcony's door.", [obj("portal_T", quad(BALC_PORTAL))], pick=True)
stars("dhw_back_balkon", [(-300, -75), (-150, -75), (0, -75), (200, -75), (380, -75)],
      "The balcony's hidden stars.")
PUMPKIN = svg("shell_tykva", 64, 64,
              '<ellipse cx="32" cy="36" rx="26" ry="22" fill="#e07818" stroke="#803808" stroke-width="3"/>'
              '<path d="M32,14 v44 M18,18 q-8,18 0,36 M46,18 q8,18 0,36" stroke="#a04a10" stroke-width="3" fill="none"/>'
              '<rect x="28" y="6" width="8" height="12" rx="2" fill="#406020"/>')
model("GameData/Data/Models/dhw_sp_level_01.QELM", "The balcony's pumpkin shell.",
      [obj("shell_tykva", quad((-12, -12, 12, 12), PUMPKIN, 0))])
AIM = svg("cur_aim", 64, 64, '<circle cx="32" cy="32" r="22" fill="none" stroke="#ffe060" stroke-width="4"/>'
          '<path d="M32,2 v20 M32,42 v20 M2,32 h20 M42,32 h20" stroke="#ffe060" stroke-width="4"/>'
          '<circle cx="32" cy="32" r="3" fill="#ff4020"/>')
model("GameData/Data/Cursors/cur_aim.qelm", "The balcony's aiming cursor; its centre is the hot spot.",
      [obj("cur_aim", quad((-20, -20, 20, 20), AIM, 0))])

(HERE / "art.json").write_text(json.dumps({"textures": textures, "models": models}, indent=1) + "\n")
