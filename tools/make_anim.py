#!/usr/bin/env python3
"""Makes a keyframe animation from readable values: the XML export (root
MaxAnimation, read by CMaxAnim when there is no baked file) and the baked
".anim" key file beside it, both describing the same frames.

    tools/make_anim.py tools/anim/meteorit.json GameData/Data/Animation
    tools/make_anim.py --check tools/anim/*.json GameData/Data/Animation

(any number of sources, the output folder last).

The source (JSON):
    name           node name; the files are <name>.xaf and <name>.<name>.anim
    frameRate      frames per second (default 30)
    ticksPerFrame  animation ticks per frame (default 160)
    frames         number of frames
    path           [{"frame": f, "position": [x, y, z]}, ...], blended linearly
                   between points (engine axes: x right, y height, z up the screen)
    direction, up  the model's orientation, the same on every frame
    visibility     [[frame, alpha], ...] from the first frame to the last,
                   blended linearly (optional: alpha 1)
    uOffset, vOffset  [[frame, value], ...] texture offsets, first to last frame
                   (optional; either one makes the texture move; the export
                   writes V offsets negated, as the reader expects)
    spin           [[frame, degrees], ...] turn about the camera axis (the
                   y axis; counter-clockwise on screen), first to last frame,
                   blended linearly (optional; replaces direction and up)

A file of several nodes (a body that flies apart) gives "file" (the files are
<file>.xaf and <file>.<node>.anim per node), frameRate, ticksPerFrame, frames
and "nodes": a list of node sources as above, each with its "name". A node
may give "throw" instead of "path": {"from": [x, y, z], "velocity": [vx, vy,
vz], "gravity": g, "ground": z} flies the node from its place at that
velocity (units per second) with gravity pulling z down until it reaches
the ground height, where it lies for the remaining frames.

The ".anim" layout, little endian: int32 key count, int32 frame rate, int32
ticks per frame, int32 texture flag, float32 length (seconds); per key 16
float32 fields (position, direction, up, scale, alpha, 4 unused bytes, u, v);
int32 vertex flag (0 here: no vertex keys).
--check compares the files on disk with what would be written.
"""
import json
import math
import os
import struct
import sys


def blend(points, frame):
    """Linear value at a frame of [(frame, value), ...] sorted by frame."""
    for (f0, v0), (f1, v1) in zip(points, points[1:]):
        if f0 <= frame <= f1:
            if f1 == f0:
                return v1
            s = (frame - f0) / (f1 - f0)
            if isinstance(v0, list):
                return [(1 - s) * a + s * b for a, b in zip(v0, v1)]
            return (1 - s) * v0 + s * v1
    return points[-1][1]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def track(src, key, frames):
    points = [tuple(p) for p in src.get(key, [])]
    if not points:
        return None
    if points[0][0] != 0 or points[-1][0] != frames - 1:
        sys.exit(f"{key} must run from frame 0 to frame {frames - 1}")
    return points


def thrown_path(src, n):
    """One path point per frame of a part thrown from its place."""
    t = src["throw"]
    rate = int(src.get("frameRate", 30))
    x, y, z = t["from"]
    vx, vy, vz = t["velocity"]
    g, ground = t["gravity"], t["ground"]
    points, landed = [], None
    for f in range(n):
        if landed is None:
            s = f / rate
            pz = z + vz * s - 0.5 * g * s * s
            if f > 0 and pz <= ground:
                landed = [x + vx * s, y + vy * s, ground]
            else:
                points.append((f, [x + vx * s, y + vy * s, pz]))
                continue
        points.append((f, landed))
    return points


def frames_of(src):
    n = int(src["frames"])
    if "throw" in src:
        path = thrown_path(src, n)
    else:
        path = [(p["frame"], p["position"]) for p in src["path"]]
    if path[0][0] != 0 or path[-1][0] != n - 1:
        sys.exit(f"path must run from frame 0 to frame {n - 1}")
    vis = track(src, "visibility", n)
    us = track(src, "uOffset", n)
    vs = track(src, "vOffset", n)
    spin = track(src, "spin", n)
    out = []
    for f in range(n):
        out.append({
            "axes": axes(src, blend(spin, f) if spin else None),
            "position": blend(path, f),
            "alpha": blend(vis, f) if vis else 1.0,
            "u": blend(us, f) if us else 0.0,
            "v": blend(vs, f) if vs else 0.0,
        })
    return out, vis, us, vs


def axes(src, degrees):
    """Direction and up of a frame: the source's own, or turned about y."""
    if degrees is None:
        return src.get("direction", [0, 0, 1]), src.get("up", [0, 1, 0])
    a = math.radians(degrees)
    return [math.sin(a), 0.0, math.cos(a)], [0.0, 1.0, 0.0]


def num(x):
    text = repr(f32(x))
    return text[:-2] if text.endswith(".0") else text


def node_xml(src, frames, vis, us, vs, tpf):
    name = src["name"]
    lines = ['  <Node name="%s" parentNode="Scene Root">' % name,
             '    <Samples count="%d">' % len(frames)]
    for fr in frames:
        p = fr["position"]
        d, u = fr["axes"]
        # Rows: x axis, direction, up, translation; the file's z is the engine's y.
        row = [1, 0, 0, d[0], d[2], d[1], u[0], u[2], u[1], p[0], p[2], p[1]]
        lines.append('      <S v="%s"/>' % " ".join(num(x) for x in row))
    lines.append("    </Samples>")

    def controller(word, keys, sign):
        lines.append('    <Controller name="%s %s">' % (name, word))
        lines.append('      <Keys count="%d">' % len(keys))
        for f, value in keys:
            lines.append('        <Key t="%d" v="%s"/>' % (f * tpf, num(sign * value)))
        lines.append("      </Keys>")
        lines.append("    </Controller>")

    if vis:
        controller("Visibility", vis, 1)
    if us:
        controller("U Offset", us, 1)
    if vs:
        controller("V Offset", vs, -1)
    lines.append("  </Node>")
    return lines


def write_xml(src, nodes):
    """nodes: [(node source, frames, vis, us, vs)]."""
    stem = src.get("file", src.get("name"))
    tpf = int(src.get("ticksPerFrame", 160))
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Made by tools/make_anim.py from tools/anim/%s.json -->" % stem,
             "<MaxAnimation>",
             '  <SceneInfo frameRate="%d" ticksPerFrame="%d"/>' % (int(src.get("frameRate", 30)), tpf)]
    for node, frames, vis, us, vs in nodes:
        lines += node_xml(node, frames, vis, us, vs, tpf)
    lines += ["</MaxAnimation>", ""]
    return "\n".join(lines).encode("utf-8")


def write_anim(src, frames, has_uv):
    rate = int(src.get("frameRate", 30))
    out = struct.pack("<iiiif", len(frames), rate, int(src.get("ticksPerFrame", 160)), 1 if has_uv else 0,
                      (len(frames) - 1) / rate)
    for fr in frames:
        d, u = fr["axes"]
        out += struct.pack("<3f3f3f3ff", *fr["position"], *d, *u, 1.0, 1.0, 1.0, fr["alpha"])
        out += struct.pack("<i", 0)  # the in-memory vertex pointer: no meaning on disk
        out += struct.pack("<ff", fr["u"], fr["v"])
    out += struct.pack("<i", 0)  # no vertex keys
    return out


def outputs(src, outdir):
    """File path -> bytes for one source."""
    if "nodes" in src:
        shared = {k: src[k] for k in ("frameRate", "ticksPerFrame", "frames") if k in src}
        nodes = [dict(shared, **node) for node in src["nodes"]]
        stem = src["file"]
    else:
        nodes = [src]
        stem = src["name"]
    made = []
    files = {}
    for node in nodes:
        frames, vis, us, vs = frames_of(node)
        made.append((node, frames, vis, us, vs))
        files[os.path.join(outdir, "%s.%s.anim" % (stem, node["name"]))] = write_anim(node, frames, bool(us or vs))
    files[os.path.join(outdir, stem + ".xaf")] = write_xml(src, made)
    return files


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if len(args) < 2:
        sys.exit(__doc__)
    files = {}
    for source in args[:-1]:
        with open(source, encoding="utf-8") as f:
            files.update(outputs(json.load(f), args[-1]))
    stale = []
    for path, data in sorted(files.items()):
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        sys.exit("out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main(sys.argv[1:])
