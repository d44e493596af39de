#!/usr/bin/env python3
"""Writes this set's art.json: the protector and the helper vampires.

The protector (dhw_pers_vamp_ment_01.QELM) walks in eight directions, falls
and punches; its equipment models add what it carries over the walk and the
fall (sabre _s_, carbine _k_, helmet _sh_) and the whole figures of the
sabre's and the carbine's fights. The helpers (dhw_helper_vamp_01..03.QELM:
basic, flying, recovering) walk or fly in six views and have their idle
animations. Every frame is a flat quad showing one of a few drawings.

    tools/art/fighters/make_fighters.py          writes art.json
    tools/art/fighters/make_fighters.py --check  exit 1 when art.json is not what this makes

Then run tools/make_art.py tools/art/fighters.
"""
import json
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent

SECTORS = ["l", "bl", "b", "br", "r", "fr", "f", "fl"]
MIRRORED = {"br", "r", "fr"}  # drawn facing right
FIGURE = [-30, -34, 30, 34]
HELPER = [-24, -28, 24, 28]

FACE = ('<circle cx="57" cy="38" r="3" fill="#c01020"/><circle cx="71" cy="38" r="3" fill="#c01020"/>'
        '<path d="M56 49 Q64 54 72 49" stroke="#0a0e1a" stroke-width="2" fill="none"/>'
        '<path d="M59 50 L60 55 L62 51 M66 51 L68 55 L69 50" fill="#fff" stroke="#0a0e1a" stroke-width="1"/>')
BACK = '<path d="M45 38 Q64 16 83 38 Q80 56 64 58 Q48 56 45 38 Z" fill="#1a1426"/>'
LEGS_A = '<path d="M54 114 L44 140"/><path d="M74 114 L84 140"/>'
LEGS_B = '<path d="M58 114 L56 140"/><path d="M70 114 L72 140"/>'


def hands(*points):
    return "".join('<circle cx="%d" cy="%d" r="5" fill="#e4dcec"/>' % p for p in points)


def arms(a, b):
    return '<path d="M40 68 L%d %d"/><path d="M88 68 L%d %d"/>' % (a + b)


SABRE = '<path d="M{x} {y} L{x2} {y2}" stroke="#d0d4e0" stroke-width="4"/><rect x="{hx}" y="{hy}" width="10" height="5" fill="#e0b040"/>'
CARBINE_HELD = ('<path d="M{x0} {y0} L{x1} {y1}" stroke="#5a3214" stroke-width="8" stroke-linecap="round"/>'
                '<path d="M{x1} {y1} L{x2} {y2}" stroke="#34343c" stroke-width="4"/>')
FLASH = '<path d="M122 62 L110 56 L112 64 L100 66 L112 68 L110 76 Z" fill="#ffd040" stroke="#c05010" stroke-width="1.5"/>'

MENT_TEXTURES = {
    "ment_walk_a": dict(LEGS=LEGS_A, FACE=FACE, ARMS=arms((30, 100), (98, 100)), HANDS=hands((30, 100), (98, 100)), HELD=""),
    "ment_walk_b": dict(LEGS=LEGS_B, FACE=FACE, ARMS=arms((34, 98), (94, 98)), HANDS=hands((34, 98), (94, 98)), HELD=""),
    "ment_back_a": dict(LEGS=LEGS_A, FACE=BACK, ARMS=arms((30, 100), (98, 100)), HANDS=hands((30, 100), (98, 100)), HELD=""),
    "ment_back_b": dict(LEGS=LEGS_B, FACE=BACK, ARMS=arms((34, 98), (94, 98)), HANDS=hands((34, 98), (94, 98)), HELD=""),
    "ment_fall": dict(LEGS=LEGS_A, FACE=FACE, ARMS=arms((22, 40), (106, 40)), HANDS=hands((22, 40), (106, 40)), HELD=""),
    "ment_punch_a": dict(LEGS=LEGS_A, FACE=FACE, ARMS=arms((30, 98), (120, 64)), HANDS=hands((30, 98), (120, 64)), HELD=""),
    "ment_punch_b": dict(LEGS=LEGS_B, FACE=FACE, ARMS=arms((112, 70), (98, 98)), HANDS=hands((112, 70), (98, 98)), HELD=""),
    "ment_sabre_a": dict(LEGS=LEGS_A, FACE=FACE, ARMS=arms((30, 98), (100, 40)), HANDS=hands((30, 98), (100, 40)),
                         HELD=SABRE.format(x=100, y=40, x2=96, y2=2, hx=95, hy=40)),
    "ment_sabre_b": dict(LEGS=LEGS_B, FACE=FACE, ARMS=arms((30, 98), (112, 84)), HANDS=hands((30, 98), (112, 84)),
                         HELD=SABRE.format(x=112, y=84, x2=126, y2=124, hx=107, hy=80)),
    "ment_shoot_a": dict(LEGS=LEGS_A, FACE=FACE, ARMS=arms((70, 74), (96, 70)), HANDS=hands((70, 74), (96, 70)),
                         HELD=CARBINE_HELD.format(x0=56, y0=76, x1=90, y1=70, x2=120, y2=66)),
    "ment_shoot_b": dict(LEGS=LEGS_A, FACE=FACE, ARMS=arms((70, 74), (96, 70)), HANDS=hands((70, 74), (96, 70)),
                         HELD=CARBINE_HELD.format(x0=56, y0=76, x1=90, y1=70, x2=120, y2=66) + FLASH),
    "ment_butt_a": dict(LEGS=LEGS_A, FACE=FACE, ARMS=arms((60, 60), (84, 50)), HANDS=hands((60, 60), (84, 50)),
                        HELD=CARBINE_HELD.format(x0=104, y0=24, x1=70, y1=56, x2=44, y2=80)),
    "ment_butt_b": dict(LEGS=LEGS_B, FACE=FACE, ARMS=arms((80, 84), (104, 80)), HANDS=hands((80, 84), (104, 80)),
                        HELD=CARBINE_HELD.format(x0=122, y0=92, x1=92, y1=84, x2=60, y2=76)),
}
OVERLAYS = {
    "ment_ov_sabre": '<path d="M92 94 Q104 116 98 140" stroke="#d0d4e0" stroke-width="4" fill="none"/>'
                     '<rect x="86" y="88" width="12" height="6" fill="#e0b040" stroke="#0a0e1a" stroke-width="1"/>',
    "ment_ov_carbine": '<path d="M26 112 L96 36" stroke="#5a3214" stroke-width="7" stroke-linecap="round"/>'
                       '<path d="M80 54 L108 24" stroke="#34343c" stroke-width="4"/>',
    "ment_ov_helmet": '<path d="M40 34 Q64 -2 88 34 Z" fill="#a8a8b4" stroke="#202028" stroke-width="3"/>'
                      '<path d="M34 34 L94 34" stroke="#202028" stroke-width="5" stroke-linecap="round"/>'
                      '<path d="M64 3 L64 12" stroke="#c01828" stroke-width="5"/>',
}

# Helper kinds: cloak colour, whether it flies, what it holds.
BOTTLE = ('<g transform="translate({x} {y})"><rect x="-6" y="-4" width="12" height="16" rx="3" fill="#3a2410" stroke="#140a14" stroke-width="2"/>'
          '<rect x="-3" y="-10" width="6" height="7" fill="#6a4a20" stroke="#140a14" stroke-width="1.5"/></g>')
HELPERS = {1: ("#3a7a3a", False, False), 2: ("#3a5a9a", True, False), 3: ("#9a2a3a", True, True)}
WINGS_FOLDED = '<path d="M48 70 L30 96 L46 92 Z M80 70 L98 96 L82 92 Z" fill="#3a2a44" stroke="#140a14" stroke-width="2"/>'
WINGS_UP = ('<path d="M50 72 Q30 30 4 20 Q16 50 12 70 Q30 62 50 84 Z M78 72 Q98 30 124 20 Q112 50 116 70 Q98 62 78 84 Z"'
            ' fill="#3a2a44" stroke="#140a14" stroke-width="2.5"/>')
WINGS_DOWN = ('<path d="M50 72 Q26 84 4 118 Q24 104 30 112 Q40 96 50 90 Z M78 72 Q102 84 124 118 Q104 104 98 112 Q88 96 78 90 Z"'
              ' fill="#3a2a44" stroke="#140a14" stroke-width="2.5"/>')
HFACE = ('<circle cx="58" cy="46" r="2.5" fill="#c01020"/><circle cx="70" cy="46" r="2.5" fill="#c01020"/>'
         '<path d="M58 55 Q64 59 70 55" stroke="#140a14" stroke-width="2" fill="none"/>')
HBACK = '<path d="M48 46 Q64 28 80 46 Q76 62 64 63 Q52 62 48 46 Z" fill="#2a1a30"/>'
HLEGS_A = '<path d="M56 114 L50 136"/><path d="M72 114 L78 136"/>'
HLEGS_B = '<path d="M60 114 L58 136"/><path d="M68 114 L70 136"/>'
HLEGS_HANG = '<path d="M58 114 L56 130"/><path d="M70 114 L72 130"/>'


def helper_textures():
    out = {}
    for n, (cloak, flies, bottle) in HELPERS.items():
        held = lambda x, y: BOTTLE.format(x=x, y=y) if bottle else ""
        walk_arms = '<path d="M50 74 L40 100"/><path d="M78 74 L88 100"/>'
        if flies:
            poses = {
                "walk_a": (WINGS_UP, HLEGS_HANG, HFACE, walk_arms, held(88, 104)),
                "walk_b": (WINGS_DOWN, HLEGS_HANG, HFACE, walk_arms, held(88, 104)),
                "back_a": (WINGS_UP, HLEGS_HANG, HBACK, walk_arms, ""),
                "back_b": (WINGS_DOWN, HLEGS_HANG, HBACK, walk_arms, ""),
                "idle_a": (WINGS_FOLDED, HLEGS_A, HFACE, walk_arms, held(88, 104)),
                "idle_b": (WINGS_FOLDED, HLEGS_A, HFACE, '<path d="M50 74 L40 100"/><path d="M78 74 L96 62"/>', held(96, 62)),
            }
        else:
            poses = {
                "walk_a": (WINGS_FOLDED, HLEGS_A, HFACE, walk_arms, ""),
                "walk_b": (WINGS_FOLDED, HLEGS_B, HFACE, walk_arms, ""),
                "back_a": (WINGS_FOLDED, HLEGS_A, HBACK, walk_arms, ""),
                "back_b": (WINGS_FOLDED, HLEGS_B, HBACK, walk_arms, ""),
                "idle_a": (WINGS_UP, HLEGS_A, HFACE, '<path d="M50 74 L30 50"/><path d="M78 74 L98 50"/>', ""),
                "idle_b": (WINGS_FOLDED, HLEGS_B, HFACE, '<path d="M50 74 L36 62"/><path d="M78 74 L92 62"/>', ""),
            }
        for pose, (wings, legs, face, arms_, held_) in poses.items():
            out["helper_%d_%s" % (n, pose)] = dict(CLOAK=cloak, WINGS=wings, LEGS=legs, FACE=face, ARMS=arms_, HELD=held_)
    return out


def quad(texture, rect=FIGURE, mirror=False, rotate=0):
    q = {"rect": rect, "y": 0, "texture": texture}
    if mirror:
        q["mirror"] = True
    if rotate:
        q["rotate"] = rotate
    return q


def obj(name, *quads):
    return {"name": name, "quads": list(quads)}


def step(frame, a, b):
    """Two drawings taking turns every four frames."""
    return a if (frame - 1) // 4 % 2 == 0 else b


def walk_set(pattern, front, back, rect=FIGURE, sectors=SECTORS):
    objects = []
    for s in sectors:
        for f in range(1, 17):
            a, b = back if s == "b" else front
            objects.append(obj(pattern % (s, f), quad(step(f, a, b), rect, s in MIRRORED)))
    return objects


def fall_set(pattern, texture):
    return [obj(pattern % f, quad(texture, FIGURE, False, 10 * f)) for f in range(1, 9)]


def frames(pattern, a, b, count=16):
    return [obj(pattern % f, quad(step(f, a, b))) for f in range(1, count + 1)]


def build():
    textures = []
    for name, v in MENT_TEXTURES.items():
        textures.append({"name": name, "svg": "ment.svg", "width": 128, "height": 144, "vars": v})
    for name, item in OVERLAYS.items():
        textures.append({"name": name, "svg": "overlay.svg", "width": 128, "height": 144, "vars": {"ITEM": item}})
    for name, v in helper_textures().items():
        textures.append({"name": name, "svg": "helper.svg", "width": 128, "height": 144, "vars": v})

    models = []
    body = (walk_set("vamp_ment_hod_%s_%02d", ("ment_walk_a", "ment_walk_b"), ("ment_back_a", "ment_back_b"))
            + fall_set("vamp_ment_burn_fl_%02d", "ment_fall")
            + frames("vamp_ment_battle_%02d", "ment_punch_a", "ment_punch_b"))
    models.append({"out": "GameData/Data/Models/dhw_pers_vamp_ment_01.QELM",
                   "comment": "The protector: walking in eight directions, falling, fighting with its fists.",
                   "objects": body})
    sabre = (walk_set("vamp_ment_hod_s_%s_%02d", ("ment_ov_sabre",) * 2, ("ment_ov_sabre",) * 2)
             + fall_set("vamp_ment_burn_s_fl_%02d", "ment_ov_sabre")
             + frames("vamp_ment_battle_s_%02d", "ment_sabre_a", "ment_sabre_b"))
    models.append({"out": "GameData/Data/Models/dhw_pers_vamp_ment_s_01.QELM",
                   "comment": "The protector's sabre: worn over the walk and the fall; the whole figure cutting.",
                   "objects": sabre})
    carbine = (walk_set("vamp_ment_hod_k_%s_%02d", ("ment_ov_carbine",) * 2, ("ment_ov_carbine",) * 2)
               + fall_set("vamp_ment_burn_k_fl_%02d", "ment_ov_carbine")
               + frames("vamp_ment_battle_k2_%02d", "ment_butt_a", "ment_butt_b")
               + frames("vamp_ment_battle_k1_%02d", "ment_shoot_a", "ment_shoot_b"))
    models.append({"out": "GameData/Data/Models/dhw_pers_vamp_ment_k_01.QELM",
                   "comment": "The protector's carbine: worn over the walk and the fall; the whole figure\n"
                              "striking with the butt (k2) and shooting (k1).",
                   "objects": carbine})
    helmet = (walk_set("vamp_ment_hod_shlem_%s_%02d", ("ment_ov_helmet",) * 2, ("ment_ov_helmet",) * 2)
              + fall_set("vamp_ment_burn_shlem_fl_%02d", "ment_ov_helmet")
              + frames("vamp_ment_battle_shlem_%02d", "ment_ov_helmet", "ment_ov_helmet"))
    models.append({"out": "GameData/Data/Models/dhw_pers_vamp_ment_sh_01.QELM",
                   "comment": "The protector's helmet, worn over the walk, the fall and the fight.",
                   "objects": helmet})

    views = ["fl", "bl", "b", "br", "fr", "f"]
    for n, (_, flies, _) in HELPERS.items():
        t = "helper_%d_" % n
        objects = walk_set("vamp_helper_hod_%02d_%%s_%%02d" % n, (t + "walk_a", t + "walk_b"),
                           (t + "back_a", t + "back_b"), HELPER, views)
        if flies:
            # Landing (wings folding), then standing; taking off plays it backwards.
            for f in range(1, 17):
                texture = t + ("walk_b" if f <= 4 else "idle_a" if f <= 12 else "idle_b")
                objects.append(obj("vamp_helper_stat_%02d_%02d" % (n, f), quad(texture, HELPER)))
        else:
            for f in range(1, 17):
                objects.append(obj("vamp_helper_attack_%02d_%02d" % (n, f), quad(step(f, t + "idle_a", t + "idle_b"), HELPER)))
        kind = {1: "basic", 2: "flying", 3: "recovering"}[n]
        models.append({"out": "GameData/Data/Models/dhw_helper_vamp_%02d.QELM" % n,
                       "comment": "The %s helper: %s in six views and its idle animation." %
                                  (kind, "flying" if flies else "walking"),
                       "objects": objects})
    return {"textures": textures, "models": models}


def main(argv):
    text = json.dumps(build(), indent=1) + "\n"
    path = HERE / "art.json"
    if "--check" in argv:
        if not path.exists() or path.read_text() != text:
            sys.exit("out of date: " + str(path))
        return
    path.write_text(text)


if __name__ == "__main__":
    main(sys.argv[1:])
