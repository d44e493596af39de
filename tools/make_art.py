#!/usr/bin/env python3
"""Makes the drawn art of the data set: textures from SVG and flat models.

Every art set is a folder under tools/art/ with an "art.json" and the SVG
drawings it names. The camera looks down the y axis at the x/z plane (x to the
right, z up the screen, 1024 x 768 world units for the whole screen), so our
models are textured quads lying in that plane; y only orders what lies over
what (larger y is nearer the camera).

art.json:

    {
      "textures": [
        {"name": "ogorod_ground", "svg": "ground.svg", "width": 1024, "height": 768}
      ],
      "models": [
        {"out": "GameData/Data/Models/dhw_back_ogorod.QELM",
         "comment": "what the file holds",
         "objects": [
           {"name": "Fon", "quads": [
             {"rect": [-512, -384, 512, 384], "y": 0, "texture": "ogorod_ground"},
             {"rect": [-40, -30, 40, 30], "y": 1, "color": [0.3, 0.2, 0.1], "alpha": 1}
           ]}
         ]}
      ]
    }

- A texture is drawn with rsvg-convert at width x height pixels into
  GameData/Data/Textures/<name>.png (the textures' search folder), or into
  "out" when given. "format": "tga" writes a run-length encoded 32-bit TGA
  (top-left origin) instead of a PNG, for images the game reads as TGA.
- A texture may give "vars" {"NAME": "text"}: every "{{NAME}}" in the SVG is
  replaced by its text before drawing, so one drawing serves several
  textures (the same foundation in the colours of each scene).
- A quad is [x0, z0, x1, z1] at height y; "texture" maps the whole texture on
  it, or the part "uv" [u0, v0, u1, v1] (0..1, v down the image), or the part
  "px" [x0, y0, x1, y1] in pixels of that texture (for sheets of several
  drawings); "mirror": true flips the picture left to right. "color" and
  "alpha" make an untextured quad. "rotate" turns the quad about its centre
  (degrees, counter-clockwise on screen).
- Instead of "rect", "place": N with "size" [w, h] (and "offset" [dx, dz])
  centres the quad on building place N of tools/art/places.json, so every
  scene's grounds follow the one table of places.
- Several sets may write one model file: it holds the objects of them all
  (an object name drawn by an earlier set, in folder-name order, stays that
  set's).
- A model's material file is written beside it ("<stem>.mtl"); a model with
  "pick": true (a pick model, ".qelt") gets none.

    tools/make_art.py                 makes every set
    tools/make_art.py tools/art/ogorod  makes one set
    tools/make_art.py --check [sets]  writes nothing; exit 1 when a committed
                                      file is not what its sources make

The check does not draw again (the SVG renderer's version may differ from one
machine to the next): each set keeps "built.json" with the hash of every
texture's sources beside the hash of the picture made from them, and the check
compares both. Models are text and are compared byte for byte.
"""
import hashlib
import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ART = ROOT / "tools" / "art"
TEXTURES = ROOT / "GameData" / "Data" / "Textures"


def sha(data):
    return hashlib.sha256(data).hexdigest()


def fmt(x):
    """Numbers as short, stable text."""
    s = f"{x:.4f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def texture_format(tex):
    return tex.get("format", "png")


def texture_out(tex):
    return ROOT / tex["out"] if "out" in tex else TEXTURES / (tex["name"] + "." + texture_format(tex))


def texture_source_hash(setdir, tex):
    svg = (setdir / tex["svg"]).read_bytes()
    params = {"w": tex["width"], "h": tex["height"]}
    if tex.get("vars"):
        params["vars"] = tex["vars"]
    if "format" in tex:
        params["format"] = tex["format"]
    return sha(svg + b"\0" + json.dumps(params, sort_keys=True).encode())


def svg_text(setdir, tex):
    text = (setdir / tex["svg"]).read_text()
    for key, value in tex.get("vars", {}).items():
        text = text.replace("{{" + key + "}}", str(value))
    return text


def png_rgba(data):
    """Width, height and RGBA rows of an 8-bit, non-interlaced RGB(A) PNG (what rsvg-convert writes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit("unexpected PNG layout")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if channels == 3:
            line = bytearray(b for x in range(width) for b in (*line[x * 3:x * 3 + 3], 255))
        rows.append(bytes(line))
    return width, height, rows


def tga_rle(width, height, rows):
    """Type 10 (RLE true colour), 32 bits BGRA, top-left origin."""
    out = bytearray(struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, width, height, 32, 0x28))
    for row in rows:
        px = [bytes((row[i + 2], row[i + 1], row[i], row[i + 3])) for i in range(0, width * 4, 4)]
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 128 and px[x + run] == px[x]:
                run += 1
            if run > 1:
                out.append(0x80 | (run - 1))
                out += px[x]
                x += run
                continue
            start = x
            while x < width and x - start < 128 and (x + 1 >= width or px[x + 1] != px[x]):
                x += 1
            out.append(x - start - 1)
            for p in px[start:x]:
                out += p
    return bytes(out)


def draw_texture(setdir, tex, out):
    out.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        png = Path(tmp) / "t.png"
        src = setdir / tex["svg"]
        if tex.get("vars"):
            src = Path(tmp) / "t.svg"
            src.write_text(svg_text(setdir, tex))
        subprocess.run(["rsvg-convert", "-w", str(tex["width"]), "-h", str(tex["height"]),
                        "-o", str(png), str(src)], check=True)
        data = png.read_bytes()
        if texture_format(tex) == "tga":
            data = tga_rle(*png_rgba(data))
        out.write_bytes(data)


_places = None


def place_table():
    global _places
    if _places is None:
        path = ART / "places.json"
        _places = json.loads(path.read_text())["places"] if path.is_file() else {}
    return _places


def quad_rect(q):
    if "place" not in q:
        return q["rect"]
    place = place_table().get(str(q["place"]))
    if place is None:
        raise SystemExit(f"no building place {q['place']} in tools/art/places.json")
    w, h = q["size"]
    dx, dz = q.get("offset", [0, 0])
    cx, cz = place["x"] + dx, place["z"] + dz
    return [cx - w / 2, cz - h / 2, cx + w / 2, cz + h / 2]


def quad_uv(q, texture_sizes):
    if "px" in q:
        w, h = texture_sizes[q["texture"]]
        x0, y0, x1, y1 = q["px"]
        uv = [x0 / w, y0 / h, x1 / w, y1 / h]
    else:
        uv = list(q.get("uv", [0, 0, 1, 1]))
    if q.get("mirror"):
        uv[0], uv[2] = uv[2], uv[0]
    return uv


def quad_corners(q):
    x0, z0, x1, z1 = quad_rect(q)
    corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
    angle = math.radians(q.get("rotate", 0))
    if angle:
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        c, s = math.cos(angle), math.sin(angle)
        corners = [(cx + (x - cx) * c - (z - cz) * s, cz + (x - cx) * s + (z - cz) * c) for x, z in corners]
    return corners


def material_key(q):
    if "texture" in q:
        return ("tex", q["texture"], q.get("alpha", 1.0))
    r, g, b = q.get("color", [1, 1, 1])
    return ("col", round(r, 4), round(g, 4), round(b, 4), q.get("alpha", 1.0))


def build_model(model, texture_files, texture_sizes=None):
    """The OBJ text and its material text."""
    out = ROOT / model["out"]
    mtl_name = out.stem + ".mtl"
    materials = {}
    lines = []
    if model.get("comment"):
        for c in model["comment"].splitlines():
            lines.append("# " + c)
    lines.append("# Made by tools/make_art.py; edit the art set, not this file.")
    if not model.get("pick"):
        lines.append(f"mtllib {mtl_name}")
    vcount = 0
    tcount = 0
    for obj in model["objects"]:
        lines.append(f"o {obj['name']}")
        for q in obj["quads"]:
            key = material_key(q)
            if key not in materials:
                materials[key] = f"m{len(materials)}" if key[0] == "col" else f"t_{key[1]}"
                if key[0] == "tex" and key[2] != 1.0:
                    materials[key] += f"_a{fmt(key[2]).replace('.', '_')}"
            if not model.get("pick"):
                lines.append(f"usemtl {materials[key]}")
            y = q.get("y", 0)
            for x, z in quad_corners(q):
                lines.append(f"v {fmt(x)} {fmt(y)} {fmt(z)}")
            if "texture" in q:
                if q["texture"] not in texture_files:
                    raise SystemExit(f"{model['out']}: unknown texture {q['texture']}")
                u0, v0, u1, v1 = quad_uv(q, texture_sizes or {})
                # OBJ texture rows count from the bottom of the image.
                for u, v in ((u0, v1), (u1, v1), (u1, v0), (u0, v0)):
                    lines.append(f"vt {fmt(u)} {fmt(1 - v)}")
                a, b, c, d = (vcount + i for i in range(1, 5))
                ta, tb, tc, td = (tcount + i for i in range(1, 5))
                lines.append(f"f {a}/{ta} {b}/{tb} {c}/{tc} {d}/{td}")
                tcount += 4
            else:
                a, b, c, d = (vcount + i for i in range(1, 5))
                lines.append(f"f {a} {b} {c} {d}")
            vcount += 4
    mtl = ["# Made by tools/make_art.py."]
    for key, name in materials.items():
        mtl.append(f"newmtl {name}")
        if key[0] == "tex":
            if key[1] not in texture_files:
                raise SystemExit(f"{model['out']}: unknown texture {key[1]}")
            mtl.append("Kd 1 1 1")
            mtl.append(f"d {fmt(key[2])}")
            mtl.append(f"map_Kd {texture_files[key[1]]}")
        else:
            mtl.append(f"Kd {fmt(key[1])} {fmt(key[2])} {fmt(key[3])}")
            mtl.append(f"d {fmt(key[4])}")
    return out, "\n".join(lines) + "\n", out.with_name(mtl_name), "\n".join(mtl) + "\n"


def all_texture_files():
    """Texture name -> the file name a material gives (found through the search folders)."""
    names = {}
    for setdir in sorted(p for p in ART.iterdir() if (p / "art.json").is_file()):
        for tex in json.loads((setdir / "art.json").read_text()).get("textures", []):
            names[tex["name"]] = texture_out(tex).name
    return names


def all_texture_sizes():
    """Texture name -> (width, height) in pixels."""
    sizes = {}
    for setdir in sorted(p for p in ART.iterdir() if (p / "art.json").is_file()):
        for tex in json.loads((setdir / "art.json").read_text()).get("textures", []):
            sizes[tex["name"]] = (tex["width"], tex["height"])
    return sizes


def shared_model(model):
    """The model as every art set that writes the same file gives it together.

    Two sets may each draw some objects of one model file (the HUD and the
    goods share the icon files): the file holds the objects of every such
    set, in the order of the sets' folder names; an object name that an
    earlier set already drew is left to that set."""
    parts = []
    for setdir in sorted(p for p in ART.iterdir() if (p / "art.json").is_file()):
        for other in json.loads((setdir / "art.json").read_text()).get("models", []):
            if other["out"] == model["out"]:
                parts.append(other)
    if len(parts) < 2:
        return model
    merged = dict(parts[0])
    merged["objects"] = []
    seen = set()
    comments = []
    for part in parts:
        if part.get("comment") and part["comment"] not in comments:
            comments.append(part["comment"])
        for obj in part["objects"]:
            if obj["name"] not in seen:
                seen.add(obj["name"])
                merged["objects"].append(obj)
    merged["comment"] = "\n".join(comments)
    return merged


def run_set(setdir, check):
    art = json.loads((setdir / "art.json").read_text())
    built_path = setdir / "built.json"
    built = json.loads(built_path.read_text()) if built_path.is_file() else {}
    stale = []
    new_built = {}
    for tex in art.get("textures", []):
        out = texture_out(tex)
        src = texture_source_hash(setdir, tex)
        rel = str(out.relative_to(ROOT))
        entry = built.get(rel)
        if check:
            if not entry or entry["source"] != src or not out.is_file() or sha(out.read_bytes()) != entry["picture"]:
                stale.append(rel)
            continue
        if not entry or entry["source"] != src or not out.is_file() or sha(out.read_bytes()) != entry["picture"]:
            draw_texture(setdir, tex, out)
            print(f"drew {rel}")
        new_built[rel] = {"source": src, "picture": sha(out.read_bytes())}
    names = all_texture_files()
    sizes = all_texture_sizes()
    for model in art.get("models", []):
        obj_path, obj_text, mtl_path, mtl_text = build_model(shared_model(model), names, sizes)
        files = [(obj_path, obj_text)] if model.get("pick") else [(obj_path, obj_text), (mtl_path, mtl_text)]
        for path, text in files:
            rel = str(path.relative_to(ROOT))
            have = path.read_bytes() if path.is_file() else None
            if have == text.encode():
                continue
            if check:
                stale.append(rel)
            else:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(text.encode())
                print(f"wrote {rel}")
    if not check:
        built_path.write_text(json.dumps(new_built, indent=1, sort_keys=True) + "\n")
    return stale


def main(argv):
    check = "--check" in argv
    sets = [Path(a).resolve() for a in argv if a != "--check"]
    if not sets:
        sets = sorted(p for p in ART.iterdir() if (p / "art.json").is_file())
    stale = []
    for s in sets:
        stale += run_set(s, check)
    if stale:
        print("not current (run tools/make_art.py):")
        for s in stale:
            print("  " + s)
        return 1
    return 0


if __name__ == "__main__":
    os.chdir(ROOT)
    sys.exit(main(sys.argv[1:]))
