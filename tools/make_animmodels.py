#!/usr/bin/env python3
"""Makes the animated models of the data set (".qelx") from their JSON sources.

Every source is a file tools/animmodels/<name>.json:

    {
      "out": "GameData/Data/Models/Anim/dhw_anim_lampa.qelx",
      "comment": "what it shows",
      "parts": [
        {"name": "body", "pivot": [0, 0, 0],
         "rect": [-20, -30, 20, 30], "y": 0, "texture": "deco3_lampa",
         "px": [0, 0, 64, 96], "size": [256, 256]},
        {"name": "flame", "parent": "body", "pivot": [0, 0, 20],
         "rect": [-8, 10, 8, 34], "y": 1, "color": [1, 0.8, 0.3, 1]}
      ],
      "clips": [
        {"name": "kach", "length": 2.0, "blend": 0.25,
         "tracks": {"body": [{"t": 0}, {"t": 1, "turn": 8}, {"t": 2}]}}
      ]
    }

The camera looks down the y axis at the x/z plane (x to the right, z up
the screen), as in tools/make_art.py. A part is a textured quad [x0, z0, x1,
z1] in model space at height y; the model's origin is the point its owner
places. "texture" names a texture of the data set (an image name as the
game loads it, e.g. a texture of an art set, without extension: ".png" is
added); "uv" [u0, v0, u1, v1] (v down the image) or "px" [x0, y0, x1, y1]
with the texture's pixel "size" [w, h] picks a part of it; "color" [r, g, b,
a] tints it (default white). "pivot" is the point the part turns and scales
about, "parent" a part named before it that it moves with.

A key: "t" (seconds), "move" [dx, dy, dz], "turn" (degrees about y, that is
on the screen, counter-clockwise) or [ax, ay, az] degrees about x, y and z,
"scale" (one number, or [sx, sy, sz]) and "alpha"; what a key leaves out is
the rest pose (no move, no turn, scale 1, alpha 1). A part without a track
rests. The byte layout is at the top of Engine/QelGame/qelgame/AnimModels.h.

    tools/make_animmodels.py           makes every model
    tools/make_animmodels.py --check   writes nothing; exit 1 when a
                                       committed model is not what its source makes
"""
import json
import math
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCES = ROOT / "tools" / "animmodels"


def string(text):
    data = text.encode("utf-8")
    if len(data) > 0xFFFF:
        raise ValueError("string too long: " + text[:40])
    return struct.pack("<H", len(data)) + data


def vec(values, default, count=3):
    if values is None:
        return [default] * count
    if isinstance(values, (int, float)):
        return [float(values)] * count
    if len(values) != count:
        raise ValueError("expected %d numbers, got %r" % (count, values))
    return [float(v) for v in values]


def uv_of(part):
    if "uv" in part:
        return [float(v) for v in part["uv"]]
    if "px" in part:
        w, h = part["size"]
        x0, y0, x1, y1 = part["px"]
        return [x0 / w, y0 / h, x1 / w, y1 / h]
    return [0.0, 0.0, 1.0, 1.0]


def texture_name(part):
    name = part.get("texture", "")
    if name and "." not in Path(name).name:
        name += ".png"
    return name


def build(source):
    parts = source["parts"]
    index = {}
    out = bytearray(b"QELX")
    out += struct.pack("<I", 1)
    out += struct.pack("<I", len(parts))
    for i, part in enumerate(parts):
        name = part["name"]
        if name in index:
            raise ValueError("part %s twice" % name)
        parent = part.get("parent")
        if parent is not None and parent not in index:
            raise ValueError("part %s: parent %s is not named before it" % (name, parent))
        pivot = vec(part.get("pivot"), 0.0)
        x0, z0, x1, z1 = [float(v) for v in part["rect"]]
        y = float(part.get("y", 0))
        u0, v0, u1, v1 = uv_of(part)
        color = vec(part.get("color"), 1.0, 4) if "color" in part and len(part["color"]) == 4 else \
            vec(part.get("color"), 1.0, 3) + [1.0]
        corners = [(x0, z0, u0, v1), (x1, z0, u1, v1), (x1, z1, u1, v0), (x0, z1, u0, v0)]
        out += string(name)
        out += struct.pack("<i", index[parent] if parent is not None else -1)
        out += struct.pack("<3f", *pivot)
        out += string(texture_name(part))
        out += struct.pack("<4f", *color)
        out += struct.pack("<I", len(corners))
        for x, z, u, v in corners:
            out += struct.pack("<5f", x - pivot[0], y - pivot[1], z - pivot[2], u, v)
        indices = [0, 1, 2, 0, 2, 3]
        out += struct.pack("<I", len(indices))
        out += struct.pack("<%dH" % len(indices), *indices)
        index[name] = i
    clips = source.get("clips", [])
    out += struct.pack("<I", len(clips))
    for clip in clips:
        out += string(clip["name"])
        out += struct.pack("<2f", float(clip["length"]), float(clip.get("blend", 0.25)))
        tracks = clip.get("tracks", {})
        out += struct.pack("<I", len(tracks))
        for part_name in sorted(tracks, key=lambda n: index[n]):
            keys = sorted(tracks[part_name], key=lambda k: k["t"])
            if not keys:
                raise ValueError("clip %s: part %s has no keys" % (clip["name"], part_name))
            out += struct.pack("<2I", index[part_name], len(keys))
            for key in keys:
                turn = key.get("turn", 0.0)
                turn = [0.0, float(turn), 0.0] if isinstance(turn, (int, float)) else vec(turn, 0.0)
                out += struct.pack("<f", float(key["t"]))
                out += struct.pack("<3f", *vec(key.get("move"), 0.0))
                out += struct.pack("<3f", *[math.radians(a) for a in turn])
                out += struct.pack("<3f", *vec(key.get("scale"), 1.0))
                out += struct.pack("<f", float(key.get("alpha", 1.0)))
    return bytes(out)


def main(argv):
    check = "--check" in argv
    stale = []
    for path in sorted(SOURCES.glob("*.json")):
        source = json.loads(path.read_text(encoding="utf-8"))
        data = build(source)
        target = ROOT / source["out"]
        if check:
            if not target.exists() or target.read_bytes() != data:
                stale.append(str(target.relative_to(ROOT)))
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        if not target.exists() or target.read_bytes() != data:
            target.write_bytes(data)
            print("wrote", target.relative_to(ROOT))
    if stale:
        for name in stale:
            print("not current:", name, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
