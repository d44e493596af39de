#!/usr/bin/env python3
"""Writes this art set (art.json and its SVG drawings): the hub's rooms.

The rooms are laid out here in world units (x right, z up, the screen is
-512..512 by -384..384), so a room's drawing, its scene models, its pick
models and its stars stay in one place. Run it, then tools/make_art.py.
"""
import json
from pathlib import Path

HERE = Path(__file__).resolve().parent
textures, models = [], []


def svg(name, w, h, body, bg=None):
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
    (HERE / f"{name}.svg").write_text(head + (bg or "") + body + "</svg>\n")
    textures.append({"name": f"hub_{name}", "svg": f"{name}.svg", "width": w, "height": h})
    return f"hub_{name}"


def S(x, z):
    """World point -> pixel of a full-screen drawing."""
    return x + 512, 384 - z


def R(x0, z0, x1, z1, fill, extra=""):
    """A world rectangle in a full-screen drawing."""
    return (f'<rect x="{x0 + 512}" y="{384 - z1}" width="{x1 - x0}" height="{z1 - z0}" '
            f'fill="{fill}" {extra}/>')


def quad(rect, tex=None, y=0, color=None, alpha=None):
    q = {"rect": list(rect), "y": y}
    if tex:
        q["texture"] = tex
    if color:
        q["color"] = color
    if alpha is not None:
        q["alpha"] = alpha
    return q


def obj(name, *quads):
    return {"name": name, "quads": list(quads)}


def model(out, comment, objects, pick=False):
    m = {"out": out, "comment": comment, "objects": objects}
    if pick:
        m["pick"] = True
    models.append(m)


FULL = (-512, -384, 512, 384)

# --- shared pieces ------------------------------------------------------------

STAR = svg("star", 64, 64,
           '<polygon points="32,3 40,23 61,24 44,37 50,58 32,46 14,58 20,37 3,24 24,23" '
           'fill="#ffe680" stroke="#fff6c0" stroke-width="2"/>'
           '<circle cx="32" cy="31" r="7" fill="#fffbe0" opacity="0.8"/>')
ARROW = svg("arrow", 64, 64,
            '<polygon points="32,4 60,34 44,34 44,60 20,60 20,34 4,34" fill="#f4e2a0" '
            'stroke="#5a3a10" stroke-width="3"/>')


def arrows():
    """The four door arrows of a room: up, back (down), left, right."""
    return [obj("go_arrow_up", quad((-20, -20, 20, 20), ARROW, 50)),
            obj("go_arrow_back", dict(quad((-20, -20, 20, 20), ARROW, 50), rotate=180)),
            obj("go_arrow_left", dict(quad((-20, -20, 20, 20), ARROW, 50), rotate=90)),
            obj("go_arrow_right", dict(quad((-20, -20, 20, 20), ARROW, 50), rotate=-90))]


def stars(stem, places, comment):
    """Star models and their pick models at the given centres."""
    model(f"GameData/Data/Models/{stem}.QELM", comment,
          [obj(f"zvezda_{i + 1:02d}", quad((x - 14, z - 14, x + 14, z + 14), STAR, 60))
           for i, (x, z) in enumerate(places)])
    model(f"GameData/Data/Models/{stem}.QELT", comment + " Pick models.",
          [obj(f"zvezda_{i + 1:02d}_T", quad((x - 16, z - 16, x + 16, z + 16)))
           for i, (x, z) in enumerate(places)], pick=True)


def hotspots(prefix, rects):
    """Room-form buttons over scene things: invisible, a warm glow under the cursor."""
    out = []
    for name, r in rects.items():
        w, h = (r[2] - r[0]) / 2, (r[3] - r[1]) / 2
        out.append(obj(f"{prefix}_{name}", quad((-w, -h, w, h), None, 0, [1, 1, 1], 0)))
        out.append(obj(f"{prefix}_{name}_over", quad((-w, -h, w, h), None, 0, [1, 0.85, 0.45], 0.22)))
        out.append(obj(f"{prefix}_{name}_down", quad((-w, -h, w, h), None, 0, [1, 0.7, 0.3], 0.35)))
    return out


CANDLE = ('<g><rect x="-5" y="0" width="10" height="28" fill="#efe6c8"/>'
          '<ellipse cx="0" cy="-8" rx="5" ry="10" fill="#ffb640"/>'
          '<ellipse cx="0" cy="-6" rx="2.5" ry="5" fill="#fff2a0"/></g>')


def candle(x, z):
    sx, sy = S(x, z)
    return f'<g transform="translate({sx},{sy})">{CANDLE}</g>'


def door(x0, z0, x1, z1, wood="#5b3418"):
    sx0, sy1 = S(x0, z1)
    w, h = x1 - x0, z1 - z0
    r = w / 2
    return (f'<path d="M{sx0},{sy1 + h} V{sy1 + r} A{r},{r} 0 0 1 {sx0 + w},{sy1 + r} V{sy1 + h} Z" '
            f'fill="{wood}" stroke="#2a160a" stroke-width="6"/>'
            f'<line x1="{sx0 + w / 2}" y1="{sy1 + 10}" x2="{sx0 + w / 2}" y2="{sy1 + h}" stroke="#3a200e" stroke-width="4"/>'
            f'<circle cx="{sx0 + w * 0.8}" cy="{sy1 + h * 0.58}" r="6" fill="#c8a040"/>')


def room_walls(wall, floor, horizon=-120):
    return (R(-512, horizon, 512, 384, wall) + R(-512, -384, 512, horizon, floor) +
            R(-512, horizon - 6, 512, horizon + 6, "#2a1408"))


# --- the cabinet ---------------------------------------------------------------

CAB_BOOKS = [(240, 170, 370, 250), (240, 60, 370, 140), (240, -50, 370, 30)]


def books(x0, z0, x1, z1):
    out, x, i = [], x0 + 4, 0
    cols = ["#7a1e1e", "#1e4a6a", "#2d5a2a", "#6a4a1a", "#4a2a5a", "#8a6a2a"]
    while x < x1 - 14:
        w = 12 + (i * 7) % 9
        h = (z1 - z0) - 8 - (i * 5) % 14
        out.append(R(x, z0 + 2, x + w, z0 + 2 + h, cols[i % len(cols)], 'stroke="#1a0e06" stroke-width="1"'))
        x += w + 2
        i += 1
    return "".join(out)


cab_body = room_walls("#5a1a1e", "#4a2a14", -140)
cab_body += '<g opacity="0.25">' + "".join(
    R(-512 + 64 * i, -134, -512 + 64 * i + 6, 384, "#2a0808") for i in range(17)) + "</g>"
# fireplace with its fire
cab_body += R(-490, -250, -270, 40, "#6e6660", 'stroke="#2c2824" stroke-width="6"')
cab_body += R(-505, 30, -255, 55, "#8a827a", 'stroke="#2c2824" stroke-width="4"')
cab_body += R(-450, -240, -310, -40, "#120a06")
fx, fy = S(-380, -235)
cab_body += (f'<path d="M{fx - 60},{fy} Q{fx - 50},{fy - 90} {fx - 20},{fy - 120} Q{fx - 10},{fy - 60} {fx},{fy - 150} '
             f'Q{fx + 20},{fy - 70} {fx + 30},{fy - 110} Q{fx + 55},{fy - 60} {fx + 60},{fy} Z" fill="#ff7a1a"/>'
             f'<path d="M{fx - 35},{fy} Q{fx - 20},{fy - 60} {fx},{fy - 90} Q{fx + 20},{fy - 50} {fx + 35},{fy} Z" fill="#ffd040"/>')
# portrait above the fireplace
cab_body += R(-450, 90, -310, 290, "#c8a040", 'stroke="#6a4a10" stroke-width="8"')
cab_body += R(-435, 105, -325, 275, "#2a2a3a")
px, py = S(-380, 215)
cab_body += (f'<circle cx="{px}" cy="{py}" r="30" fill="#d8c0a0"/>'
             f'<path d="M{px - 45},{py + 90} Q{px},{py + 20} {px + 45},{py + 90} Z" fill="#3a0a0a"/>'
             f'<path d="M{px - 32},{py - 12} Q{px},{py - 50} {px + 32},{py - 12} Z" fill="#1a1a1a"/>')
# bookcase with three shelves
cab_body += R(225, -140, 385, 270, "#4a2a12", 'stroke="#24140a" stroke-width="6"')
for (x0, z0, x1, z1) in CAB_BOOKS:
    cab_body += R(x0, z0 - 6, x1, z0, "#2a180a") + books(x0, z0, x1, z1)
# window light and the door
cab_body += R(-200, 120, -60, 300, "#1a2240", 'stroke="#3a2a1a" stroke-width="8"')
cx_, cy_ = S(-100, 250)
cab_body += f'<circle cx="{cx_}" cy="{cy_}" r="18" fill="#e8e8c8"/>'
cab_body += door(400, -200, 500, 120)
CAB_BACK = svg("cabinet_back", 1024, 768, cab_body)

desk_body = ('<rect x="10" y="40" width="500" height="130" fill="#6a3a18" stroke="#2a160a" stroke-width="6"/>'
             '<rect x="0" y="28" width="520" height="22" fill="#8a5226" stroke="#2a160a" stroke-width="4"/>'
             '<rect x="40" y="70" width="120" height="80" fill="#5a3014" stroke="#2a160a" stroke-width="3"/>'
             '<rect x="360" y="70" width="120" height="80" fill="#5a3014" stroke="#2a160a" stroke-width="3"/>'
             # telephone
             '<rect x="40" y="2" width="70" height="28" rx="6" fill="#1a1a1a"/>'
             '<path d="M34,4 Q75,-14 116,4" stroke="#111" stroke-width="10" fill="none"/>'
             '<circle cx="75" cy="16" r="9" fill="#c8c8c8"/>'
             # ink pot and quill
             '<rect x="395" y="8" width="30" height="22" rx="5" fill="#1a1a4a"/>'
             '<path d="M410,10 L446,-40 L452,-36 Z" fill="#f0f0f0"/>'
             # cup
             '<path d="M320,-30 h40 q0,30 -20,34 v14 h14 v10 h-28 v-10 h14 v-14 q-20,-4 -20,-34 z" fill="#e0b030"/>')
CAB_DESK = svg("cabinet_desk", 520, 210, desk_body.replace('y="', 'y="').replace("<rect", "<rect"),
               None)
# the desk drawing has room above its top for the things on it
(HERE / "cabinet_desk.svg").write_text(
    '<svg xmlns="http://www.w3.org/2000/svg" width="520" height="210" viewBox="0 -40 520 210">' + desk_body + "</svg>\n")

MAP = svg("map", 140, 60,
          '<rect x="6" y="8" width="128" height="44" fill="#e8d8a8" stroke="#6a4a1a" stroke-width="3"/>'
          '<path d="M20,40 Q40,15 60,30 T100,22 T126,34" stroke="#8a2a1a" stroke-width="3" fill="none" stroke-dasharray="6 4"/>'
          '<circle cx="100" cy="22" r="5" fill="#8a2a1a"/><circle cx="22" cy="40" r="4" fill="#2a4a1a"/>')


def figure(coat, face, hat, extra=""):
    return (f'<path d="M20,320 L40,120 Q80,90 120,120 L140,320 Z" fill="{coat}" stroke="#111" stroke-width="3"/>'
            f'<circle cx="80" cy="70" r="38" fill="{face}" stroke="#111" stroke-width="2"/>'
            f'<circle cx="66" cy="66" r="4" fill="#a00"/><circle cx="94" cy="66" r="4" fill="#a00"/>'
            f'<path d="M66,92 Q80,100 94,92" stroke="#411" stroke-width="3" fill="none"/>' + hat + extra)


GENERAL = svg("general", 160, 320, figure(
    "#1e2a4a", "#d8d0c0",
    '<rect x="38" y="14" width="84" height="22" fill="#1e2a4a"/><rect x="30" y="34" width="100" height="8" fill="#111"/>',
    '<rect x="44" y="130" width="20" height="10" fill="#e0b030"/><rect x="96" y="130" width="20" height="10" fill="#e0b030"/>'
    '<circle cx="80" cy="170" r="8" fill="#e0b030"/><circle cx="80" cy="200" r="8" fill="#e0b030"/>'))
TRADER = svg("trader", 160, 320, figure(
    "#4a3a12", "#e0c8a0",
    '<path d="M36,40 Q80,-10 124,40 Z" fill="#6a4a1a"/>',
    '<rect x="50" y="180" width="60" height="40" rx="8" fill="#8a6a2a" stroke="#3a2a0a" stroke-width="3"/>'
    '<circle cx="80" cy="200" r="8" fill="#e0b030"/>'))
SULTAN = svg("sultan", 160, 320, figure(
    "#6a1a5a", "#c8a078",
    '<ellipse cx="80" cy="34" rx="50" ry="26" fill="#f0f0e0"/><circle cx="80" cy="16" r="8" fill="#c02030"/>',
    '<path d="M50,120 L80,300 L110,120" stroke="#e0b030" stroke-width="6" fill="none"/>'))

FLAME = svg("flame", 48, 96, '<path d="M24,94 Q2,70 10,44 Q16,60 20,50 Q14,24 26,2 Q30,30 38,36 Q46,58 40,70 Q48,80 24,94 Z" '
            'fill="#ff9a2a" opacity="0.9"/><path d="M24,92 Q12,76 18,60 Q24,70 28,58 Q36,74 24,92 Z" fill="#fff0a0"/>')
CAB_FLAMES = [(-410, -170), (-380, -150), (-350, -175)]
CAB_STARS = [(-380, 60), (-470, -300), (-150, -200), (300, 200), (300, 90), (300, -20), (450, 150),
             (-250, 320), (150, 330), (-120, 100), (470, -330), (-300, -330), (0, -360), (190, -300), (-40, 300)]
# things on the desk: the desk drawing's top edge (y = -40) lies at z = -130
CAB_PICKS = {"telefon_T": (-228, -202, -142, -150), "pero_T": (130, -200, 195, -130),
             "kybok_01_T": (56, -200, 106, -138), "door_T": (400, -200, 500, 120),
             "knigi_01_T": CAB_BOOKS[0], "knigi_02_T": CAB_BOOKS[1], "knigi_03_T": CAB_BOOKS[2]}
model("GameData/Data/Backs/back_cabinet.qelm", "The cabinet's scene (back_cabinet.xml).",
      [obj("Fon", quad(FULL, CAB_BACK, 0)),
       obj("general", quad((-60, -160, 100, 160), GENERAL, 1)),
       obj("torgovec", quad((-60, -160, 100, 160), TRADER, 1)),
       obj("syltan", quad((-60, -160, 100, 160), SULTAN, 1)),
       obj("desk", quad((-260, -340, 260, -130), CAB_DESK, 2))] +
      [obj(f"A_fire_{i + 1:02d}", quad((x - 20, z - 45, x + 20, z + 45), FLAME, 1)) for i, (x, z) in enumerate(CAB_FLAMES)] +
      [obj(f"fire_{i + 1:02d}", quad((x - 1, z - 1, x + 1, z + 1), None, 1, [1, 1, 1], 0)) for i, (x, z) in enumerate(CAB_FLAMES)] +
      arrows())
model("GameData/Data/Backs/back_cabinet.qelt", "Pick models of the cabinet's scene.",
      [obj(n, quad(r)) for n, r in CAB_PICKS.items()], pick=True)
stars("dhw_back_cabinet", CAB_STARS, "Hidden stars of the cabinet.")

# --- hub buttons --------------------------------------------------------------

BTN = svg("button", 160, 48, '<rect x="2" y="2" width="156" height="44" rx="12" fill="#4a1a2a" stroke="#c8a060" stroke-width="3"/>')
BTN_OVER = svg("button_over", 160, 48, '<rect x="2" y="2" width="156" height="44" rx="12" fill="#6a2a3a" stroke="#f0d080" stroke-width="3"/>')
BTN_DOWN = svg("button_down", 160, 48, '<rect x="2" y="2" width="156" height="44" rx="12" fill="#2a0a1a" stroke="#c8a060" stroke-width="3"/>')
PLATE = svg("plate", 200, 80, '<rect x="2" y="2" width="196" height="76" rx="16" fill="#1a0a10" opacity="0.8" stroke="#6a4a2a" stroke-width="3"/>')


def key_svg(name, metal, dark):
    return svg(name, 96, 48,
               f'<circle cx="22" cy="24" r="17" fill="none" stroke="{metal}" stroke-width="8"/>'
               f'<rect x="38" y="19" width="52" height="10" fill="{metal}" stroke="{dark}" stroke-width="2"/>'
               f'<rect x="70" y="28" width="8" height="14" fill="{metal}"/><rect x="82" y="28" width="8" height="10" fill="{metal}"/>')


KEYS = [key_svg("key_1", "#e8c040", "#6a4a10"), key_svg("key_2", "#d0d0e0", "#4a4a5a"), key_svg("key_3", "#d07a40", "#5a2a10")]
btn_objects = [obj("meta_knopka", quad((-80, -24, 80, 24), BTN)),
               obj("meta_knopka_over", quad((-80, -24, 80, 24), BTN_OVER)),
               obj("meta_knopka_down", quad((-80, -24, 80, 24), BTN_DOWN)),
               obj("meta_plashka", quad((-100, -40, 100, 40), PLATE)),
               obj("meta_plashka_wide", quad((-190, -40, 190, 40), PLATE))]
btn_objects += [obj(f"meta_key_{i + 1:02d}", quad((-36, -18, 36, 18), k)) for i, k in enumerate(KEYS)]
btn_objects += [obj("cab_map", quad((-70, -30, 70, 30), MAP)),
                obj("cab_map_over", quad((-70, -30, 70, 30), MAP), quad((-74, -34, 74, 34), None, 1, [1, 0.85, 0.45], 0.25)),
                obj("cab_map_down", quad((-70, -30, 70, 30), MAP))]
ROOM_HOTSPOTS = {}


def add_hotspots(prefix, rects):
    btn_objects.extend(hotspots(prefix, rects))
    ROOM_HOTSPOTS[prefix] = rects


add_hotspots("cab", {"door": (400, -200, 500, 120)})

# --- halls ----------------------------------------------------------------------

LOCK = svg("lock", 40, 56, '<path d="M8,24 V14 a12,12 0 0 1 24,0 V24" stroke="#9a9aa8" stroke-width="6" fill="none"/>'
           '<rect x="2" y="22" width="36" height="32" rx="4" fill="#c8a040" stroke="#5a4010" stroke-width="3"/>'
           '<circle cx="20" cy="34" r="5" fill="#2a1a0a"/><rect x="17" y="36" width="6" height="12" fill="#2a1a0a"/>')
CHANDELIER = svg("chandelier", 240, 120,
                 '<line x1="120" y1="0" x2="120" y2="40" stroke="#3a2a1a" stroke-width="4"/>'
                 '<path d="M20,60 Q120,120 220,60" stroke="#c8a040" stroke-width="8" fill="none"/>'
                 + "".join(f'<g transform="translate({x},{y})">{CANDLE}</g>' for x, y in ((30, 40), (80, 62), (120, 68), (160, 62), (210, 40))))


def hall(name, doors, extra=""):
    body = room_walls("#3a2a3a", "#2a2222", -170)
    body += '<g opacity="0.3">' + "".join(R(-512, -170 + 40 * i, 512, -168 + 40 * i, "#1a101a") for i in range(14)) + "</g>"
    for d in doors:
        body += door(*d)
    body += extra
    body += "".join(candle(x, 40) for x in (-470, -330, -200, -80, 80, 200, 330, 470))
    return svg(name, 1024, 768, body)


FORK_DOORS = {"l_door_T": (-420, -170, -260, 130), "r_door_T": (260, -170, 420, 130), "exit_T": (-90, -170, 90, 200)}
PORTAL = (-200, -384, 200, -280)
fork_extra = (R(PORTAL[0], PORTAL[1], PORTAL[2], PORTAL[3], "#1a1010", 'opacity="0.6"') +
              f'<text x="512" y="{384 + 340}" font-family="DejaVu Serif, serif" font-size="26" fill="#c8a060" text-anchor="middle">the cabinet</text>'
              f'<text x="512" y="{384 - 215}" font-family="DejaVu Serif, serif" font-size="22" fill="#c8a060" text-anchor="middle">balcony</text>'
              f'<text x="{512 - 340}" y="{384 - 150}" font-family="DejaVu Serif, serif" font-size="22" fill="#c8a060" text-anchor="middle">left hall</text>'
              f'<text x="{512 + 340}" y="{384 - 150}" font-family="DejaVu Serif, serif" font-size="22" fill="#c8a060" text-anchor="middle">right hall</text>')
FORK_BACK = hall("fork_back", FORK_DOORS.values(), fork_extra)
FORK_STARS = [(-470, 200), (-340, 250), (-180, 300), (180, 300), (340, 250), (470, 200), (-470, -250), (470, -250),
              (-300, -330), (300, -330), (-150, -220), (150, -220), (0, 300), (-230, 80)]
model("GameData/Data/Backs/back_basefork.qelm", "The fork hall's scene (back_basefork.xml).",
      [obj("Fon", quad(FULL, FORK_BACK, 0)), obj("lystra", quad((-120, 240, 120, 360), CHANDELIER, 1))] + arrows())
model("GameData/Data/Backs/back_basefork.qelt", "Pick models of the fork hall.",
      [obj(n, quad(r)) for n, r in FORK_DOORS.items()] + [obj("portal_T", quad(PORTAL))], pick=True)
stars("dhw_back_razvilka", FORK_STARS, "Hidden stars of the fork hall.")
add_hotspots("fork", {"door": (-420, -170, -260, 130), "exit": (-90, -170, 90, 200)})

CORRIDOR_DOORS = {"l_door_T": (-440, -170, -300, 110), "c_door_T": (-70, -170, 70, 150), "r_door_T": (300, -170, 440, 110)}
HALL_STARS = [(-470, 220), (-380, -300), (-240, 250), (-150, -250), (0, 260), (150, -250), (240, 250),
              (380, -300), (470, 220), (-250, -340), (250, -340), (0, -200), (-470, -200)]
right_extra = (R(PORTAL[0], PORTAL[1], PORTAL[2], PORTAL[3], "#1a1010", 'opacity="0.6"') +
               f'<text x="{512 - 370}" y="{384 - 130}" font-family="DejaVu Serif, serif" font-size="20" fill="#c8a060" text-anchor="middle">secretary</text>'
               f'<text x="{512 + 370}" y="{384 - 130}" font-family="DejaVu Serif, serif" font-size="20" fill="#c8a060" text-anchor="middle">laboratory</text>'
               f'<text x="512" y="{384 - 170}" font-family="DejaVu Serif, serif" font-size="20" fill="#c8a060" text-anchor="middle">trophies</text>')
RIGHT_BACK = hall("right_back", CORRIDOR_DOORS.values(), right_extra)
model("GameData/Data/Backs/back_rightfork.qelm", "The right hall's scene (back_rightfork.xml).",
      [obj("Fon", quad(FULL, RIGHT_BACK, 0))] + arrows())
model("GameData/Data/Backs/back_rightfork.qelt", "Pick models of the right hall.",
      [obj(n, quad(r)) for n, r in CORRIDOR_DOORS.items()] + [obj("portal_T", quad(PORTAL))], pick=True)
stars("dhw_back_coridor", HALL_STARS, "Hidden stars of the right hall.")
add_hotspots("rhall", {"door": (-440, -170, -300, 110), "centre": (-70, -170, 70, 150)})

LOCKS = {"left_zamok_T": (-330, -30), "center_zamok_T": (40, -10), "right_zamok_T": (410, -30)}
left_extra = (R(PORTAL[0], PORTAL[1], PORTAL[2], PORTAL[3], "#1a1010", 'opacity="0.6"') +
              "".join(f'<text x="{512 + x}" y="{384 - z}" font-family="DejaVu Serif, serif" font-size="20" fill="#c8a060" '
                      f'text-anchor="middle">{t}</text>' for x, z, t in ((-370, 130, "collections"), (0, 170, "balcony"), (370, 130, "cinema"))))
LEFT_BACK = hall("left_back", CORRIDOR_DOORS.values(), left_extra)
model("GameData/Data/Backs/back_leftfork.qelm", "The left hall's scene (back_leftfork.xml).",
      [obj("Fon", quad(FULL, LEFT_BACK, 0))] + arrows())
model("GameData/Data/Backs/back_leftfork.qelt", "Pick models of the left hall: doors, portal, locks.",
      [obj(n, quad(r)) for n, r in CORRIDOR_DOORS.items()] + [obj("portal_T", quad(PORTAL))] +
      [obj(n, quad((x - 30, z - 38, x + 30, z + 38))) for n, (x, z) in LOCKS.items()], pick=True)
stars("dhw_back_coridor_2", HALL_STARS, "Hidden stars of the left hall.")
btn_objects.append(obj("hall_lock", quad((-20, -28, 20, 28), LOCK)))
btn_objects.append(obj("hall_lock_over", quad((-20, -28, 20, 28), LOCK), quad((-24, -32, 24, 32), None, 1, [1, 0.85, 0.45], 0.25)))
add_hotspots("lhall", {"door": (-70, -170, 70, 150), "side": (-440, -170, -300, 110)})

# --- secretary ------------------------------------------------------------------

SEC_PICKS = {"sekretar_T": (-80, -150, 80, 150), "telik_T": (-460, -60, -300, 60), "kartina_01_T": (-240, 170, -120, 290),
             "kartina_03_T": (120, 170, 240, 290), "kartina_02_T": (280, 150, 380, 300), "styl_T": (260, -280, 380, -140),
             "cvetok_T": (420, -200, 490, -40), "doska_T": (-260, -40, -140, 110), "yashik_T": (-480, -250, -370, -160),
             "portal_T": PORTAL}
sec = room_walls("#2a3a4a", "#3a2a1a", -150)
sec += '<g opacity="0.2">' + "".join(R(-512 + 50 * i, -150, -508 + 50 * i, 384, "#0a1a2a") for i in range(21)) + "</g>"
sec += R(*SEC_PICKS["telik_T"], "#1a1a1a", 'stroke="#555" stroke-width="6"') + R(-450, -50, -310, 50, "#3a6a8a")
for n, col in (("kartina_01_T", "#6a8a3a"), ("kartina_03_T", "#8a3a3a"), ("kartina_02_T", "#3a3a8a")):
    x0, z0, x1, z1 = SEC_PICKS[n]
    sec += R(x0, z0, x1, z1, "#c8a040", 'stroke="#6a4a10" stroke-width="6"') + R(x0 + 12, z0 + 12, x1 - 12, z1 - 12, col)
sec += R(*SEC_PICKS["doska_T"], "#2a4a2a", 'stroke="#6a4a2a" stroke-width="6"')
sec += R(*SEC_PICKS["yashik_T"], "#8a6a3a", 'stroke="#3a2a0a" stroke-width="4"')
sec += R(270, -280, 370, -200, "#6a1a1a") + R(270, -200, 370, -140, "#7a2a2a")
sec += R(440, -200, 470, -150, "#8a4a2a") + f'<circle cx="{512 + 455}" cy="{384 + 100}" r="36" fill="#3a7a3a"/>'
sec += f'<circle cx="{512 + 455}" cy="{384 + 80}" r="10" fill="#e04060"/>'
sec += R(PORTAL[0], PORTAL[1], PORTAL[2], PORTAL[3], "#1a1010", 'opacity="0.6"')
sec += "".join(candle(x, 60) for x in (-480, -80, 100, 480))
SEC_BACK = svg("secretary_back", 1024, 768, sec)
SECRETARY = svg("secretary", 160, 320, figure(
    "#2a2a2a", "#e8d8c8", '<path d="M40,60 Q80,0 120,60 L120,90 Q80,40 40,90 Z" fill="#3a1a0a"/>',
    '<rect x="50" y="130" width="60" height="10" fill="#f0f0f0"/>'))
sec_desk = svg("secretary_desk", 400, 120, '<rect x="4" y="10" width="392" height="106" fill="#5a3418" stroke="#2a160a" stroke-width="6"/>'
               '<rect x="0" y="0" width="400" height="16" fill="#7a4a22"/><rect x="150" y="-0" width="100" height="10" fill="#e8e8e8"/>')
model("GameData/Data/Backs/back_secretary.qelm", "The secretary's office (back_secretary.xml).",
      [obj("Fon", quad(FULL, SEC_BACK, 0)), obj("sekretar", quad((-80, -150, 80, 170), SECRETARY, 1)),
       obj("stol", quad((-200, -260, 200, -140), sec_desk, 2))] + arrows())
model("GameData/Data/Backs/back_secretary.qelt", "Pick models of the secretary's office.",
      [obj(n, quad(r)) for n, r in SEC_PICKS.items()], pick=True)
stars("dhw_back_sekretar", [(-470, 300), (-380, 120), (-180, 320), (0, 330), (180, 320), (330, 100), (470, 300),
                            (-470, -150), (-300, -330), (-100, -320), (100, -320), (300, -330), (470, -330), (-30, 200), (200, 60)],
      "Hidden stars of the secretary's office.")

# --- laboratory -----------------------------------------------------------------

LAB_PICKS = {"magaz_T": (-330, -40, -130, 150), "telo_T": (150, -220, 290, 120), "styl_T": (320, -300, 460, -160),
             "ryka_T": (-480, 160, -400, 260), "kykla_T": (-470, -240, -400, -140), "cherep_T": (380, 180, 440, 240),
             "kaktys_T": (440, -120, 500, -20), "bytilki_T": (-80, 200, 60, 270), "kletka_T": (-330, -330, -210, -200),
             "portal_T": PORTAL}
lab = room_walls("#2a3a2a", "#2a2a22", -160)
lab += R(-340, -50, -120, 160, "#dfe8f0", 'stroke="#4a5a6a" stroke-width="6"')  # the drawing
for i in range(8):
    lab += R(-330, -40 + 25 * i, -130, -39 + 25 * i, "#9ab0c8")
lab += (f'<circle cx="{512 - 230}" cy="{384 - 60}" r="50" fill="none" stroke="#2a4a8a" stroke-width="4"/>'
        f'<path d="M{512 - 300},{384 - 10} L{512 - 160},{384 - 120}" stroke="#2a4a8a" stroke-width="4"/>'
        f'<text x="{512 - 230}" y="{384 + 30}" font-family="DejaVu Sans, sans-serif" font-size="20" fill="#2a4a8a" text-anchor="middle">SHOP</text>')
lab += R(-90, 190, 70, 200, "#4a3a2a") + "".join(
    R(-80 + 28 * i, 200, -62 + 28 * i, 250 + (i % 2) * 15, c) for i, c in enumerate(("#3a8a5a", "#8a3a3a", "#3a5a8a", "#8a8a3a", "#6a3a8a")))
lab += R(-330, -330, -210, -200, "none", 'stroke="#8a8a8a" stroke-width="5"') + "".join(
    R(-330 + 17 * i, -330, -327 + 17 * i, -200, "#8a8a8a") for i in range(8))
lab += (f'<circle cx="{512 + 410}" cy="{384 - 210}" r="26" fill="#e8e0d0"/>'
        f'<circle cx="{512 + 401}" cy="{384 - 214}" r="6" fill="#111"/><circle cx="{512 + 419}" cy="{384 - 214}" r="6" fill="#111"/>')
lab += R(455, -120, 485, -40, "#3a7a3a") + R(445, -120, 495, -100, "#8a4a2a")
lab += R(330, -300, 450, -220, "#5a2a4a") + R(330, -220, 360, -160, "#5a2a4a")
lab += R(-470, -240, -400, -150, "#d8a0a0") + f'<circle cx="{512 - 435}" cy="{384 + 135}" r="18" fill="#f0d0c0"/>'
lab += R(-470, 170, -410, 250, "#c8c0b0", 'rx="10"')
lab += R(PORTAL[0], PORTAL[1], PORTAL[2], PORTAL[3], "#1a1010", 'opacity="0.6"')
lab += "".join(candle(x, 60) for x in (-480, -40, 120, 480))
LAB_BACK = svg("lab_back", 1024, 768, lab)
SCIENTIST = svg("scientist", 140, 340, figure(
    "#e8e8e0", "#c8d8c0", '<path d="M42,50 Q50,10 80,24 Q110,10 118,50 L130,40 L120,70 Z" fill="#d0d0d0"/>',
    '<circle cx="66" cy="66" r="12" fill="none" stroke="#333" stroke-width="3"/><circle cx="94" cy="66" r="12" fill="none" stroke="#333" stroke-width="3"/>'))
GEAR = svg("gear", 64, 64, '<circle cx="32" cy="32" r="22" fill="#8a6a3a" stroke="#3a2a0a" stroke-width="4"/>'
           '<circle cx="32" cy="32" r="7" fill="#2a1a0a"/>' + "".join(
               f'<rect x="28" y="2" width="8" height="12" fill="#8a6a3a" transform="rotate({a} 32 32)"/>' for a in range(0, 360, 45)))
LENS = svg("lens", 64, 64, '<circle cx="32" cy="32" r="26" fill="#a0d0f0" opacity="0.8" stroke="#c8a040" stroke-width="6"/>')
# machine parts: authored where the machine stands (right of the drawing);
# their keyframes (tools/anim) move them from there
LAB_PARTS = {"sharnir_sh_02": ((-60, 30), 40, GEAR), "sharnir_sh_03": ((-60, -60), 40, GEAR),
             "Layer3": ((20, -10), 60, None), "lenc_sh_01": ((0, 110), 36, LENS), "lenc_sh_02": ((60, 110), 36, LENS),
             "lenc_sh_03": ((120, 110), 36, LENS), "sharnir_01": ((-20, 60), 30, GEAR), "sharnir_02": ((40, 60), 30, GEAR),
             "sharnir_03": ((100, 60), 30, GEAR), "sharnir_04": ((100, -40), 30, GEAR), "lenc_01": ((0, -110), 30, LENS),
             "lenc_02": ((50, -110), 30, LENS), "lenc_03": ((100, -110), 30, LENS)}
lab_models = []
for n, ((x, z), s, tex) in LAB_PARTS.items():
    h = s / 2
    if tex:
        lab_models.append(obj(n, quad((x - h, z - h, x + h, z + h), tex, 5)))
    else:
        lab_models.append(obj(n, quad((x - 110, z - 20, x + 110, z + 20), None, 4, [0.45, 0.35, 0.2])))
model("GameData/Data/Models/dhw_back_labaratory.QELM", "Stars and machine parts of the laboratory.",
      [obj(f"zvezda_{i + 1:02d}", quad((x - 14, z - 14, x + 14, z + 14), STAR, 60)) for i, (x, z) in enumerate(
          [(-470, 300), (-300, 300), (-150, 320), (0, 330), (150, 320), (300, 300), (470, 300), (-300, -330), (-150, -330),
           (150, -330), (300, -250), (470, -330), (-470, 0)])] + lab_models)
model("GameData/Data/Models/dhw_back_labaratory.QELT", "Star pick models of the laboratory.",
      [obj(f"zvezda_{i + 1:02d}_T", quad((x - 16, z - 16, x + 16, z + 16))) for i, (x, z) in enumerate(
          [(-470, 300), (-300, 300), (-150, 320), (0, 330), (150, 320), (300, 300), (470, 300), (-300, -330), (-150, -330),
           (150, -330), (300, -250), (470, -330), (-470, 0)])], pick=True)
model("GameData/Data/Backs/back_shoplab.qelm", "The laboratory's scene (back_shoplab.xml).",
      [obj("Fon", quad(FULL, LAB_BACK, 0)), obj("uchenyi", quad((150, -220, 290, 120), SCIENTIST, 1)),
       obj("magaz", quad((-330, -40, -130, 150), None, 1, [1, 1, 1], 0))] + arrows())
model("GameData/Data/Backs/back_shoplab.qelt", "Pick models of the laboratory.",
      [obj(n, quad(r)) for n, r in LAB_PICKS.items()], pick=True)

# --- the rooms still without their own things -------------------------------------

bare = room_walls("#3a3030", "#2a2420", -150) + R(-200, -60, 200, 200, "#2a2020", 'stroke="#5a4a3a" stroke-width="8"')
bare += ('<text x="512" y="300" font-family="DejaVu Serif, serif" font-size="28" fill="#c8a060" text-anchor="middle">'
         'This room is being made ready.</text>') + "".join(candle(x, 40) for x in (-400, -150, 150, 400))
BARE = svg("bare_back", 1024, 768, bare)
model("GameData/Data/Backs/back_bare.qelm", "The scene of the rooms that are not furnished yet.", [obj("Fon", quad(FULL, BARE, 0))])
model("GameData/Data/Backs/back_bare.qelt", "Pick model of the rooms that are not furnished yet.",
      [obj("Fon_T", quad(FULL))], pick=True)

model("GameData/Data/Models/dhw_meta_buttons.qelm", "Looks of the hub buttons and the room-form buttons.", btn_objects)

(HERE / "art.json").write_text(json.dumps({"textures": textures, "models": models}, indent=1) + "\n")

# --- the laboratory machine's keyframes -------------------------------------------
# One node per part: out and back in one second, each part its own way.
import sys  # noqa: E402
sys.path.insert(0, str(HERE.parent.parent))
import make_anim  # noqa: E402

nodes = []
for i, (n, ((x, z), s, tex)) in enumerate(LAB_PARTS.items()):
    dx, dz = ((0, 30), (25, 0), (0, -25))[i % 3]
    src = {"name": n, "frames": 31, "path": [{"frame": 0, "position": [x, 5, z]},
                                              {"frame": 15, "position": [x + dx, 5, z + dz]},
                                              {"frame": 30, "position": [x, 5, z]}]}
    frames, vis, us, vs = make_anim.frames_of(src)
    text = make_anim.write_xml(src, frames, vis, us, vs).decode()
    nodes.append(text[text.index("  <Node"):text.index("</MaxAnimation>")])
fire_nodes = []
for i, (x, z) in enumerate(CAB_FLAMES):
    # a restless flicker: up and down by a few units, each tongue out of step
    pts = [(0, 0), (3, 5 + i), (6, -2), (9, 7 - i), (12, 1), (15, 6), (18, -1 - i), (21, 4), (24, 0)]
    src = {"name": f"fire_{i + 1:02d}", "frames": 25,
           "path": [{"frame": f, "position": [x + (1 if f % 6 == 3 else 0) * (i - 1) * 2, 1, z + dz]} for f, dz in pts]}
    frames, vis, us, vs = make_anim.frames_of(src)
    text = make_anim.write_xml(src, frames, vis, us, vs).decode()
    fire_nodes.append(text[text.index("  <Node"):text.index("</MaxAnimation>")])
(HERE.parent.parent.parent / "GameData/Data/Animation/back_cabinet_fire.xaf").write_text(
    '<?xml version="1.0" encoding="utf-8"?>\n<!-- The cabinet fire\'s flicker: made by tools/art/hub/layout.py -->\n'
    '<MaxAnimation>\n  <SceneInfo frameRate="30" ticksPerFrame="160"/>\n' + "".join(fire_nodes) + "</MaxAnimation>\n")
(HERE.parent.parent.parent / "GameData/Data/Animation/back_laboratory_meh.xaf").write_text(
    '<?xml version="1.0" encoding="utf-8"?>\n<!-- The laboratory machine: made by tools/art/hub/layout.py -->\n'
    '<MaxAnimation>\n  <SceneInfo frameRate="30" ticksPerFrame="160"/>\n' + "".join(nodes) + "</MaxAnimation>\n")
