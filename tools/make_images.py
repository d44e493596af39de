#!/usr/bin/env python3
"""Writes the start-up logo images of the data set.

The logo slideshow reads "DataLoc\\Logo\\Logo001" .. "Logo0010" as ".jpg" or
".tga"; we ship run-length encoded 32-bit TGA files drawn here from a few
shapes, so the images can be made again at any time:

    tools/make_images.py GameData/DataLoc/Logo

With --check nothing is written; the exit code is 1 when a file differs from
what would be written.
"""
import math
import struct
import sys
from pathlib import Path

WIDTH, HEIGHT = 256, 128


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def studio_mark(x, y):
    """A pale moon with a crescent cut out, over a night gradient."""
    sky = mix((46, 14, 18), (70, 24, 40), y / HEIGHT)  # (b, g, r)
    cx, cy, r = WIDTH / 2, HEIGHT / 2, 40
    d = math.hypot(x - cx, y - cy)
    cut = math.hypot(x - cx - 16, y - cy + 10)
    if d < r and cut >= r - 4:
        return mix((190, 228, 235), sky, (d - (r - 1.5)) / 1.5) + (255,)
    glow = max(0.0, 1.0 - abs(d - r) / 18.0) * 0.35
    return mix(sky, (120, 160, 190), glow) + (255,)


def game_mark(x, y):
    """A red bar with wings: the game's sign, on black."""
    cx, cy = WIDTH / 2, HEIGHT / 2
    dx, dy = abs(x - cx), y - cy
    wing = dx < 96 and abs(dy + 8 * math.sin(dx / 12.0)) < 14 - dx / 9.0
    body = math.hypot((x - cx) / 1.4, y - cy - 4) < 18
    if wing or body:
        return (30, 24, 170, 255)
    return (10, 6, 8, 255)


def encode_tga(pixel):
    """Type 10 (RLE true colour), 32 bits, top-left origin."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 32, 0x28)
    out = bytearray(header)
    for y in range(HEIGHT):
        row = [bytes(pixel(x, y)) for x in range(WIDTH)]
        x = 0
        while x < WIDTH:
            run = 1
            while x + run < WIDTH and run < 128 and row[x + run] == row[x]:
                run += 1
            if run > 1:
                out.append(0x80 | (run - 1))
                out += row[x]
                x += run
                continue
            start = x
            while x < WIDTH and x - start < 128 and (x + 1 >= WIDTH or row[x + 1] != row[x]):
                x += 1
            out.append(x - start - 1)
            for p in row[start:x]:
                out += p
    return bytes(out)


IMAGES = {"Logo001.tga": studio_mark, "Logo002.tga": game_mark}


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if len(args) != 1:
        print(__doc__)
        return 2
    folder = Path(args[0])
    folder.mkdir(parents=True, exist_ok=True)
    differs = False
    for name, pixel in IMAGES.items():
        data = encode_tga(pixel)
        path = folder / name
        if check:
            if not path.exists() or path.read_bytes() != data:
                print(f"{path} is not what {Path(__file__).name} makes")
                differs = True
        else:
            path.write_bytes(data)
    return 1 if differs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
