#!/usr/bin/env python3
"""Writes the plate drawings of the windows set (the SVG files beside it).

The buttons are carved stone plates in four looks (normal, lit under the
mouse, pressed, disabled), the windows are dark wooden boards in a carved,
gilded frame. Every drawing is one size of one look, so the borders keep
their width. Run it after changing it, then tools/make_art.py; with --check
it writes nothing and exits 1 when a drawing is not what it makes.
"""
import random
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent

STONE = {
    "normal": ("#645e74", "#36303f", "#8c86a0", "#1c1824", None),
    "over": ("#7e7490", "#4a3f58", "#b4a8c8", "#1c1824", "#ffd878"),
    "down": ("#3c3548", "#2a2434", "#1e1a26", "#5c566c", None),
    "dis": ("#55545a", "#3a393e", "#6a696e", "#222226", None),
}


def svg(w, h, body, comment):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  <!-- {comment} -->\n{body}</svg>\n')


def chamfer(x0, y0, x1, y1, c):
    return (f"M{x0 + c},{y0} H{x1 - c} L{x1},{y0 + c} V{y1 - c} L{x1 - c},{y1} H{x0 + c} "
            f"L{x0},{y1 - c} V{y0 + c} Z")


def stone_button(w, h, look, seed):
    top, bottom, light, dark, glow = STONE[look]
    c = max(3, min(9, h // 5))
    rnd = random.Random(seed)
    out = [f'  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
           f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
           f'</linearGradient></defs>\n']
    out.append(f'  <path d="{chamfer(0, 0, w, h, c)}" fill="#120e16"/>\n')
    out.append(f'  <path d="{chamfer(1.5, 1.5, w - 1.5, h - 1.5, c - 0.5)}" fill="url(#g)"/>\n')
    # bevel: light upper-left edge, dark lower-right edge (the other way round when pressed)
    out.append(f'  <path d="M{1.5 + c},2.5 H{w - 1.5 - c} M2.5,{1.5 + c} V{h - 1.5 - c}" '
               f'stroke="{light}" stroke-width="1.5" opacity="0.8"/>\n')
    out.append(f'  <path d="M{1.5 + c},{h - 2.5} H{w - 1.5 - c} M{w - 2.5},{1.5 + c} V{h - 1.5 - c}" '
               f'stroke="{dark}" stroke-width="1.5" opacity="0.9"/>\n')
    # the carved groove a little inside the edge
    if w >= 60 and h >= 30:
        i = 5
        out.append(f'  <path d="{chamfer(i, i, w - i, h - i, max(2, c - 3))}" fill="none" '
                   f'stroke="#1a1620" stroke-width="1.2" opacity="0.55"/>\n')
        out.append(f'  <path d="{chamfer(i + 1, i + 1, w - i + 1, h - i + 1, max(2, c - 3))}" fill="none" '
                   f'stroke="{light}" stroke-width="0.8" opacity="0.3"/>\n')
    # grain of the stone
    dots = []
    for _ in range(int(w * h / 90)):
        x, y = rnd.uniform(4, w - 4), rnd.uniform(4, h - 4)
        shade = rnd.choice(["#000000", "#ffffff"])
        dots.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rnd.uniform(0.4, 1.1):.1f}" fill="{shade}" '
                    f'opacity="{rnd.uniform(0.05, 0.14):.2f}"/>')
    out.append("  " + "".join(dots) + "\n")
    if w >= 100:
        x = rnd.uniform(w * 0.15, w * 0.3)
        out.append(f'  <path d="M{x:.0f},{h - 3} l4,-{h * 0.2:.0f} l-2,-{h * 0.15:.0f}" stroke="{dark}" '
                   f'stroke-width="0.8" fill="none" opacity="0.5"/>\n')
    if glow:
        out.append(f'  <path d="{chamfer(1.5, 1.5, w - 1.5, h - 1.5, c - 0.5)}" fill="none" stroke="{glow}" '
                   f'stroke-width="2.2"/>\n')
    return "".join(out)


def wood_window(w, h, band, f, notch=True):
    """A dark board in a carved frame (f wide) with gilded trim; band = the bottom of the title plate."""
    rnd = random.Random(w * 1000 + h)
    out = ['  <defs>\n'
           '    <linearGradient id="frame" x1="0" y1="0" x2="1" y2="1">'
           '<stop offset="0" stop-color="#6a4028"/><stop offset="0.5" stop-color="#4a2a18"/>'
           '<stop offset="1" stop-color="#2e180c"/></linearGradient>\n'
           '    <linearGradient id="board" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#2e1c16"/><stop offset="1" stop-color="#1c100c"/></linearGradient>\n'
           '    <linearGradient id="band" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#4a1c26"/><stop offset="1" stop-color="#2a0c14"/></linearGradient>\n'
           '    <linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#f4d27a"/><stop offset="0.5" stop-color="#c0903a"/>'
           '<stop offset="1" stop-color="#7a5218"/></linearGradient>\n'
           '  </defs>\n']
    out.append(f'  <rect x="0" y="0" width="{w}" height="{h}" rx="10" fill="#140a06"/>\n')
    out.append(f'  <rect x="1.5" y="1.5" width="{w - 3}" height="{h - 3}" rx="9" fill="url(#frame)"/>\n')
    # carving along the frame
    out.append(f'  <rect x="5" y="5" width="{w - 10}" height="{h - 10}" rx="6" fill="none" stroke="#24120a" '
               f'stroke-width="1.5" opacity="0.8"/>\n')
    # a row of carved beads along the middle of the frame, a lit upper edge
    m = f / 2 + 1
    beads = []
    for x in range(40, int(w) - 39, 14):
        beads.append(f'<circle cx="{x}" cy="{m:.1f}" r="1.7"/><circle cx="{x}" cy="{h - m:.1f}" r="1.7"/>')
    for y in range(40, int(h) - 39, 14):
        beads.append(f'<circle cx="{m:.1f}" cy="{y}" r="1.7"/><circle cx="{w - m:.1f}" cy="{y}" r="1.7"/>')
    out.append(f'  <g fill="#1c0e06" opacity="0.85">{"".join(beads)}</g>\n')
    out.append(f'  <path d="M10,2.5 H{w - 10}" stroke="#a07050" stroke-width="1" opacity="0.7"/>\n')
    out.append(f'  <rect x="{f - 2}" y="{f - 2}" width="{w - 2 * f + 4}" height="{h - 2 * f + 4}" rx="3" '
               f'fill="url(#gold)"/>\n')
    out.append(f'  <rect x="{f}" y="{f}" width="{w - 2 * f}" height="{h - 2 * f}" fill="url(#board)"/>\n')
    # planks and grain of the board
    n = max(3, round((w - 2 * f) / 70))
    step = (w - 2 * f) / n
    lines = []
    for i in range(1, n):
        x = f + i * step
        lines.append(f'M{x:.1f},{f} V{h - f}')
    out.append(f'  <path d="{" ".join(lines)}" stroke="#0e0604" stroke-width="1.6" opacity="0.8"/>\n')
    grain = []
    for i in range(n):
        for _ in range(3):
            x = f + i * step + rnd.uniform(8, step - 8)
            d = rnd.uniform(-4, 4)
            grain.append(f'M{x:.1f},{f + 2} C{x + d:.1f},{h * 0.3:.0f} {x - d:.1f},{h * 0.7:.0f} {x + d / 2:.1f},{h - f - 2}')
    out.append(f'  <path d="{" ".join(grain)}" stroke="#4a2e22" stroke-width="0.8" fill="none" opacity="0.45"/>\n')
    if band:
        out.append(f'  <rect x="{f}" y="{f}" width="{w - 2 * f}" height="{band - f}" fill="url(#band)"/>\n')
        out.append(f'  <rect x="{f}" y="{band - 2}" width="{w - 2 * f}" height="3" fill="url(#gold)"/>\n')
        if notch:
            out.append(f'  <path d="M{w / 2 - 16},{band + 1} L{w / 2},{band + 9} L{w / 2 + 16},{band + 1} Z" fill="url(#gold)"/>\n')
    # gilded corner pieces with a rivet
    for cx, cy, sx, sy in ((0, 0, 1, 1), (w, 0, -1, 1), (0, h, 1, -1), (w, h, -1, -1)):
        out.append(f'  <path transform="translate({cx},{cy}) scale({sx},{sy})" '
                   f'd="M3,3 H34 L28,10 H10 V28 L3,34 Z" fill="url(#gold)" stroke="#5a3a10" stroke-width="1"/>\n')
        out.append(f'  <circle cx="{cx + sx * 9}" cy="{cy + sy * 9}" r="2.6" fill="#fff0b8" stroke="#7a5218" '
                   f'stroke-width="1"/>\n')
    # a carved bat in the middle of the bottom edge
    bx = w / 2
    out.append(f'  <path transform="translate({bx},{h - 6})" d="M0,-3 C-5,-8 -12,-8 -18,-4 C-13,-3 -11,0 -10,3 '
               f'C-6,0 -3,1 0,3 C3,1 6,0 10,3 C11,0 13,-3 18,-4 C12,-8 5,-8 0,-3 Z" fill="url(#gold)"/>\n')
    return "".join(out)


STALE = []


def write(name, w, h, body, comment):
    path = HERE / (name + ".svg")
    text = svg(w, h, body, comment)
    if "--check" in sys.argv[1:]:
        if not path.is_file() or path.read_text() != text:
            STALE.append(path.name)
        return
    path.write_text(text)


def main():
    sizes = {
        "mm_big": (240, 70), "mm": (170, 48), "mm_small": (200, 36), "okno": (160, 44), "okno_dl": (260, 44),
        "button": (150, 40), "button_narrow": (120, 40), "button_small": (40, 36),
    }
    looks = {"normal": "", "over": "_over", "down": "_down"}
    for i, (name, (w, h)) in enumerate(sizes.items()):
        for look, suffix in looks.items():
            write(f"{name}{suffix}", w, h, stone_button(w, h, look, i),
                  f"A carved stone button, {w} x {h}, {look}.")
    write("button_dis", 150, 40, stone_button(150, 40, "dis", 5), "A carved stone button, 150 x 40, disabled.")
    # The title plates hold the forms' caption labels.
    for name, (w, h, band, f) in {"okno_fon": (480, 260, 66, 12), "okno_pauza": (360, 460, 64, 12),
                                  "window_small": (440, 280, 48, 9), "window_big": (560, 440, 48, 9)}.items():
        # the pause window's first button comes right under its title plate
        write(name, w, h, wood_window(w, h, band, f, notch=name != "okno_pauza"),
              f"A wooden window in a carved, gilded frame, {w} x {h}.")
    if STALE:
        print("not current (run tools/art/windows/plates.py): " + " ".join(STALE))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
