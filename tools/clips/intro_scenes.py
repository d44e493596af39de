#!/usr/bin/env python3
"""Writes the scenes of the intro film as SVG drawings, one per part of its
story, and the list that tools/make_clip.cpp takes: the second each scene
starts at (when its subtitle does) and its picture.

    intro_scenes.py OUTDIR    writes OUTDIR/scene_NN.svg and OUTDIR/scenes.txt

tools/make_clips.sh draws them (rsvg-convert) and films them. The drawings
are 512 x 288 (16:9), the film's picture is half that."""
import os
import random
import sys

W, H = 512, 288


def svg(body):
    halo = ('<defs><radialGradient id="halo"><stop offset="0.4" stop-color="#fff8d0" stop-opacity="0.5"/>'
            '<stop offset="1" stop-color="#fff8d0" stop-opacity="0"/></radialGradient></defs>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>\n'
            % (W, H, W, H, halo, body))


def sky(top="#0c0a24", bottom="#3a2a5a"):
    return ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient></defs>'
            '<rect width="%d" height="%d" fill="url(#sky)"/>' % (top, bottom, W, H))


def stars(seed, n=40, below=160):
    r = random.Random(seed)
    return "".join('<circle cx="%d" cy="%d" r="%.1f" fill="#fff8e0" opacity="%.2f"/>'
                   % (r.randrange(W), r.randrange(below), r.choice((0.8, 1.1, 1.5)), r.uniform(0.5, 1))
                   for _ in range(n))


def moon(x, y, r=22):
    return ('<circle cx="%d" cy="%d" r="%d" fill="url(#halo)"/><circle cx="%d" cy="%d" r="%d" fill="#f4ecc0"/>'
            '<circle cx="%d" cy="%d" r="%d" fill="#dcd2a0"/><circle cx="%d" cy="%d" r="%d" fill="#dcd2a0"/>'
            % (x, y, r * 3, x, y, r, x - r // 3, y - r // 4, r // 4, x + r // 3, y + r // 3, r // 5))


def ground(y, colour="#1e2a1a", curve=12):
    return '<path d="M0 %d Q%d %d %d %d T%d %d V%d H0 Z" fill="%s"/>' % (
        y, W // 4, y - curve, W // 2, y, W, y, H, colour)


def hill(x0, x1, top, base, colour):
    mid = (x0 + x1) / 2
    return '<path d="M%d %d Q%d %d %d %d Z" fill="%s"/>' % (x0, base, mid, 2 * top - base, x1, base, colour)


def house(x, y, s=1.0, lit=True):
    w, h = 44 * s, 30 * s
    win = "#ffd060" if lit else "#302030"
    return ('<rect x="%g" y="%g" width="%g" height="%g" fill="#4a3848"/>' % (x, y - h, w, h) +
            '<path d="M%g %g L%g %g L%g %g Z" fill="#6a2a3a"/>' % (x - 4 * s, y - h, x + w / 2, y - h - 22 * s,
                                                               x + w + 4 * s, y - h) +
            '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x + 8 * s, y - h + 8 * s, 9 * s, 9 * s, win) +
            '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x + 27 * s, y - h + 8 * s, 9 * s, 9 * s, win))


def pumpkin(x, y, r=7, squashed=False):
    if squashed:
        return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#a04a10"/>' % (x, y + r * 0.5, r * 1.4, r * 0.4) +
                '<path d="M%g %g l4 -2 l3 3" stroke="#4a3010" stroke-width="1.5" fill="none"/>' % (x - 3, y + r * 0.4))
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#e07818" stroke="#803a08" stroke-width="1"/>'
            % (x, y, r * 1.2, r) +
            '<path d="M%g %g v%g M%g %g q-1 %g 0 %g" stroke="#803a08" stroke-width="1" fill="none"/>'
            % (x, y - r, 2 * r, x - r * 0.5, y - r * 0.9, r, 1.8 * r) +
            '<rect x="%g" y="%g" width="2" height="4" fill="#3a6a20"/>' % (x - 1, y - r - 3))


def field(y0, rows, x0=20, x1=492, step=34, seed=1, squashed=()):
    out = ""
    for k in range(rows):
        y = y0 + k * 18
        out += '<rect x="%d" y="%d" width="%d" height="6" rx="3" fill="#3a2a18"/>' % (x0, y + 3, x1 - x0)
        for i, x in enumerate(range(x0 + 12, x1, step)):
            out += pumpkin(x + (k % 2) * step / 2, y, 6 + k, (k, i) in squashed)
    return out


def tomb(x, y, s=1.0, open_=False):
    out = ('<path d="M%g %g v%g a%g %g 0 0 1 %g 0 v%g z" fill="#6a6a78" stroke="#2a2a34" stroke-width="1.5"/>'
           % (x - 8 * s, y, -16 * s, 8 * s, 8 * s, 16 * s, 16 * s))
    out += '<path d="M%g %g h%g M%g %g v%g" stroke="#3a3a44" stroke-width="%g"/>' % (
        x - 4 * s, y - 14 * s, 8 * s, x, y - 19 * s, 10 * s, 1.5 * s)
    if open_:
        out += '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#140c08"/>' % (x + 14 * s, y + 2 * s, 10 * s, 3 * s)
        out += '<path d="M%g %g q4 -6 12 -4 q6 2 10 6 z" fill="#4a3220"/>' % (x + 2 * s, y + 2 * s)
    return out


def hand(x, y, s=1.0):
    """A dead hand reaching out of the ground."""
    fingers = "".join('<path d="M%g %g l%g %g" stroke="#7aa050" stroke-width="%g" stroke-linecap="round"/>'
                      % (x + dx * s, y - 20 * s, ex * s, -8 * s, 2.2 * s)
                      for dx, ex in ((-4, -2), (-1.5, -0.5), (1.5, 0.5), (4, 2)))
    return ('<path d="M%g %g v%g" stroke="#7aa050" stroke-width="%g" stroke-linecap="round"/>'
            % (x, y, -16 * s, 5 * s) +
            '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#7aa050"/>' % (x, y - 19 * s, 5 * s, 4 * s) + fingers +
            '<path d="M%g %g l%g %g" stroke="#7aa050" stroke-width="%g" stroke-linecap="round"/>'
            % (x - 5 * s, y - 17 * s, -5 * s, -3 * s, 2.2 * s) +
            '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#3a2a18"/>' % (x, y, 8 * s, 2.5 * s))


def zombie(x, y, s=1.0, step=0):
    """A walking zombie, its arms held out to the left."""
    lean = 3 * s
    return (
        '<path d="M%g %g l%g %g M%g %g l%g %g" stroke="#3a3020" stroke-width="%g" stroke-linecap="round"/>'
        % (x - 2 * s, y - 14 * s, -5 * s - step, 14 * s, x + 2 * s, y - 14 * s, 5 * s + step, 14 * s, 4 * s) +
        '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#4a5a6a"/>'
        % (x - 6 * s, y - 34 * s, 12 * s, 22 * s, 3 * s) +
        '<path d="M%g %g h%g" stroke="#7aa050" stroke-width="%g" stroke-linecap="round"/>'
        % (x - 4 * s, y - 30 * s, -16 * s, 3.5 * s) +
        '<path d="M%g %g h%g" stroke="#7aa050" stroke-width="%g" stroke-linecap="round"/>'
        % (x + 2 * s, y - 27 * s, -18 * s, 3.5 * s) +
        '<circle cx="%g" cy="%g" r="%g" fill="#8ab060" stroke="#2a3a18" stroke-width="1"/>'
        % (x - lean, y - 40 * s, 7 * s) +
        '<circle cx="%g" cy="%g" r="%g" fill="#f0f0d0"/><circle cx="%g" cy="%g" r="%g" fill="#c02020"/>'
        % (x - lean - 3 * s, y - 41 * s, 2 * s, x - lean - 3 * s, y - 41 * s, 0.9 * s))


def vampire(x, y, s=1.0, cape="#8a1020", facing=1, tool=None, old=False):
    """A vampire in a cape; tool: "fork" or "lantern"."""
    hair = "#d8d8e0" if old else "#1a1020"
    out = ('<path d="M%g %g L%g %g L%g %g Z" fill="%s"/>' % (x - 12 * s, y, x, y - 40 * s, x + 12 * s, y, cape) +
           '<path d="M%g %g L%g %g L%g %g Z" fill="#1a1020"/>' % (x - 7 * s, y, x, y - 34 * s, x + 7 * s, y) +
           '<path d="M%g %g l%g %g l%g %g z" fill="%s"/>' % (x - 10 * s, y - 36 * s, 10 * s, -6 * s, 10 * s,
                                                              6 * s, cape) +
           '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#dcd4e4"/>' % (x, y - 46 * s, 6 * s, 7 * s) +
           '<path d="M%g %g q%g %g %g 0 l%g %g l%g %g l%g %g z" fill="%s"/>'
           % (x - 6 * s, y - 48 * s, 6 * s, -9 * s, 12 * s, -3 * s, 2 * s, -3 * s, 3 * s, -3 * s, -3 * s, hair) +
           '<circle cx="%g" cy="%g" r="%g" fill="#c01818"/><circle cx="%g" cy="%g" r="%g" fill="#c01818"/>'
           % (x - 2 * s, y - 46 * s, 1.2 * s, x + 2 * s, y - 46 * s, 1.2 * s))
    if tool == "fork":
        hx = x + 12 * s * facing
        out += ('<path d="M%g %g V%g" stroke="#8a6a40" stroke-width="%g"/>' % (hx, y, y - 52 * s, 2 * s) +
                '<path d="M%g %g v%g M%g %g v%g M%g %g v%g M%g %g h%g" stroke="#a0a8b8" stroke-width="%g" '
                'fill="none"/>' % (hx - 4 * s, y - 52 * s, -8 * s, hx, y - 52 * s, -9 * s, hx + 4 * s, y - 52 * s,
                                   -8 * s, hx - 4 * s, y - 52 * s, 8 * s, 1.5 * s))
    if tool == "lantern":
        hx = x + 12 * s * facing
        out += ('<circle cx="%g" cy="%g" r="%g" fill="url(#halo)"/>' % (hx, y - 26 * s, 16 * s) +
                '<rect x="%g" y="%g" width="%g" height="%g" fill="#ffd060" stroke="#3a2a10"/>'
                % (hx - 3 * s, y - 30 * s, 6 * s, 8 * s))
    return out


def coffin(x, y, s=1.0, lid=True):
    out = ('<path d="M%g %g l%g %g h%g l%g %g l%g %g h%g z" fill="#4a2a18" stroke="#1a0c06" stroke-width="2"/>'
           % (x, y, 10 * s, -12 * s, 40 * s, 10 * s, 12 * s, -10 * s, 12 * s, -40 * s))
    if lid:
        out += '<path d="M%g %g h%g M%g %g v%g" stroke="#c8a060" stroke-width="%g"/>' % (
            x + 26 * s, y - 4 * s, 8 * s, x + 30 * s, y - 8 * s, 8 * s, 1.5 * s)
    out += '<text x="%g" y="%g" font-family="DejaVu Sans" font-size="%g" fill="#c8c8ff">z</text>' % (
        x + 40 * s, y - 18 * s, 10 * s)
    return out


def candle(x, y, s=1.0):
    return ('<circle cx="%g" cy="%g" r="%g" fill="url(#halo)"/>' % (x, y - 14 * s, 14 * s) +
            '<rect x="%g" y="%g" width="%g" height="%g" fill="#f0e8d0"/>' % (x - 2 * s, y - 10 * s, 4 * s, 10 * s) +
            '<path d="M%g %g q%g %g 0 %g q%g %g 0 %g z" fill="#ffc040"/>' % (x, y - 17 * s, 3 * s, 4 * s, 7 * s,
                                                                         -3 * s, -3 * s, -7 * s))


def furnace(x, y, s=1.0):
    return ('<path d="M%g %g v%g q%g %g %g 0 v%g z" fill="#5a4a48" stroke="#2a2020" stroke-width="2"/>'
            % (x - 30 * s, y, -60 * s, 30 * s, -30 * s, 60 * s, 60 * s) +
            '<path d="M%g %g v%g q%g %g %g 0 v%g z" fill="#ff8020"/>'
            % (x - 14 * s, y, -22 * s, 14 * s, -14 * s, 28 * s, 22 * s) +
            '<path d="M%g %g q%g %g %g %g q%g %g %g %g z" fill="#ffd040"/>'
            % (x - 8 * s, y, 2 * s, -18 * s, 8 * s, -24 * s, 4 * s, 10 * s, 8 * s, 24 * s) +
            '<rect x="%g" y="%g" width="%g" height="%g" fill="#3a2a28"/>' % (x - 6 * s, y - 120 * s, 12 * s, 36 * s) +
            '<circle cx="%g" cy="%g" r="%g" fill="#a0a0b0" opacity="0.4"/>' % (x + 4 * s, y - 128 * s, 10 * s))


def cart(x, y, s=1.0):
    return ('<rect x="%g" y="%g" width="%g" height="%g" fill="#7a5030" stroke="#2a1a0a" stroke-width="2"/>'
            % (x, y - 22 * s, 50 * s, 16 * s) +
            "".join(pumpkin(x + (10 + 14 * i) * s, y - 26 * s, 5 * s) for i in range(3)) +
            '<circle cx="%g" cy="%g" r="%g" fill="#3a2a1a" stroke="#c8a060" stroke-width="2"/>'
            % (x + 12 * s, y - 4 * s, 8 * s) +
            '<circle cx="%g" cy="%g" r="%g" fill="#3a2a1a" stroke="#c8a060" stroke-width="2"/>'
            % (x + 38 * s, y - 4 * s, 8 * s) +
            '<path d="M%g %g l%g %g" stroke="#6a4a20" stroke-width="3"/>' % (x + 50 * s, y - 16 * s, 16 * s, 6 * s))


def marsh(y):
    return ('<rect x="0" y="%d" width="%d" height="%d" fill="#1a2a2a"/>' % (y, W, H - y) +
            "".join('<ellipse cx="%d" cy="%d" rx="%d" ry="4" fill="#2a4a4a" opacity="0.8"/>' % (x, y + 12 + (x % 5) * 6,
                                                                                             30 + x % 20)
                    for x in range(20, W, 70)) +
            "".join('<path d="M%d %d v-16 M%d %d v-12" stroke="#3a5a2a" stroke-width="2"/>' % (x, y + 8, x + 4,
                                                                                             y + 8)
                    for x in range(10, W, 37)))


def graveyard_hill(n, opened, hands=0, seed=3, y0=150):
    r = random.Random(seed)
    out = hill(60, 452, y0 - 50, y0 + 40, "#2a2a30")
    spots = []
    for _ in range(n):
        x = r.uniform(110, 400)
        top = y0 - 50 + ((x - 256) / 196) ** 2 * 90
        y = r.uniform(top + 18, y0 + 30)
        spots.append((x, y))
    for i, (x, y) in enumerate(sorted(spots, key=lambda p: p[1])):
        out += tomb(x, y, 0.6 + (y - y0 + 50) / 180, i < opened)
        if i < hands:
            out += hand(x + 10, y + 2, 0.5 + (y - y0 + 50) / 200)
    return out


def mist(y, opacity=0.35):
    return ('<defs><linearGradient id="mist" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#80c080" '
            'stop-opacity="0"/><stop offset="1" stop-color="#80c080" stop-opacity="%g"/></linearGradient></defs>'
            '<rect x="0" y="%d" width="%d" height="%d" fill="url(#mist)"/>' % (opacity, y, W, H - y))


def scenes():
    out = []
    # Beyond the marsh lies the village (0 s).
    out.append((0.0, sky() + stars(1) + moon(420, 60) + hill(-60, 300, 120, 190, "#1a1a2a") +
                "".join(house(x, 170 + (x % 3) * 2, 0.8) for x in (90, 150, 210)) +
                '<path d="M250 170 l10 -40 l10 40 z" fill="#2a1a2a"/>' + marsh(190)))
    # Vampires tending pumpkins by moonlight (8.3 s).
    out.append((8.3, sky() + stars(2) + moon(90, 56) + ground(150, "#1e2a1a") + field(170, 5) +
                vampire(180, 200, 1.0, tool="lantern") + vampire(340, 250, 1.1, "#5a1040", -1, "fork")))
    # The graveyard on the hill stirs (11.5 s).
    out.append((11.5, sky("#0a0a1a", "#2a2a3a") + stars(3, 25) + moon(430, 50, 18) + ground(230, "#151a15") +
                graveyard_hill(14, 0) + mist(120, 0.5)))
    # First one grave opened (14 s).
    out.append((14.0, sky("#0a0a1a", "#2a2a3a") + moon(90, 60, 26) + ground(200, "#1a1a14", 4) +
                tomb(256, 210, 3.2, True) + hand(310, 214, 2.4) + mist(160, 0.4)))
    # ...then a hundred (16 s).
    out.append((16.0, sky("#0a0a1a", "#2a2a3a") + stars(4, 20) + moon(440, 46, 16) + ground(240, "#151a15") +
                graveyard_hill(40, 40, 40, seed=5) + mist(110, 0.55)))
    # The dead come down the hill and trample the fields (34 s).
    crushed = {(k, i) for k in range(5) for i in range(14) if (k * 3 + i) % 4 == 0}
    out.append((34.0, sky() + moon(450, 40, 16) + hill(200, 560, 40, 160, "#2a2a30") +
                "".join(tomb(x, 100 + (x - 380) ** 2 / 600, 0.6, True) for x in (330, 380, 430, 480)) +
                ground(160, "#1e2a1a", 4) + field(176, 5, squashed=crushed) +
                "".join(zombie(x, y, s, step) for x, y, s, step in
                        ((420, 150, 0.8, 0), (360, 190, 1.0, 3), (460, 215, 1.1, -2), (290, 240, 1.3, 2),
                         (400, 270, 1.5, -3)))))
    # The old guard asleep in its coffins (38.5 s).
    out.append((38.5, '<rect width="%d" height="%d" fill="#1a1018"/>' % (W, H) +
                '<rect x="0" y="200" width="%d" height="88" fill="#2a1a14"/>' % W + candle(60, 200, 1.5) +
                candle(452, 200, 1.5) + coffin(100, 230, 1.6) + coffin(280, 260, 1.8) + coffin(190, 190, 1.2)))
    # Only the young ones are left (40.5 s).
    out.append((40.5, sky() + stars(6) + moon(256, 50, 20) + ground(200, "#1e2a1a") +
                "".join(house(x, 200, 0.7) for x in (20, 420)) +
                vampire(170, 260, 1.5, "#8a1020", 1, "fork") + vampire(256, 270, 1.7, "#5a1040", 1, "lantern") +
                vampire(342, 260, 1.5, "#2a3a6a", -1, "fork")))
    # The elders in the great hall (62.3 s).
    out.append((62.3, '<rect width="%d" height="%d" fill="#2a1414"/>' % (W, H) +
                "".join('<path d="M%d 0 v180 q30 -40 60 0 V0 z" fill="#3a1c1c"/>' % x for x in range(10, W, 100)) +
                '<rect x="0" y="190" width="%d" height="98" fill="#3a2418"/>' % W +
                "".join(vampire(x, 196, 1.1, "#4a1030", 1, old=True) for x in (120, 200, 312, 392)) +
                vampire(256, 190, 1.3, "#6a1030", 1, old=True) +
                '<rect x="70" y="196" width="372" height="16" fill="#5a3a20" stroke="#1a0c06" stroke-width="2"/>'
                '<rect x="90" y="212" width="10" height="50" fill="#4a2a18"/><rect x="412" y="212" width="10" '
                'height="50" fill="#4a2a18"/>' + candle(150, 196) + candle(256, 196, 1.2) + candle(362, 196)))
    # The village wakes, one field at a time: vampires grow from the earth (80.4 s).
    out.append((80.4, sky("#1a1a3a", "#6a4a6a") + moon(80, 70, 20) + ground(150, "#223020") + field(170, 5) +
                "".join('<ellipse cx="%d" cy="%d" rx="14" ry="4" fill="#3a2a18"/>' % (x, 232) + vampire(x, 232, 0.8)
                        for x in (140, 256, 372))))
    # The general takes command of the night watch (87.9 s).
    out.append((87.9, sky() + stars(7) + moon(430, 60) + ground(220, "#1e2a1a") +
                '<rect x="60" y="120" width="26" height="100" fill="#3a3a44"/><path d="M56 120 h34 l-4 -12 h-26 z" '
                'fill="#2a2a34"/>' +
                vampire(256, 270, 2.4, "#1a2a5a") +
                '<rect x="237" y="130" width="38" height="8" fill="#1a2a5a"/><rect x="243" y="112" width="26" '
                'height="18" fill="#1a2a5a"/><rect x="226" y="186" width="12" height="5" fill="#e0b030"/>'
                '<rect x="274" y="186" width="12" height="5" fill="#e0b030"/>' +
                "".join(vampire(x, 240, 0.8, "#5a1040", 1, "fork") for x in (380, 420, 460))))
    # The trader opens the roads through the swamp (101.1 s).
    out.append((101.1, sky("#141828", "#3a4a4a") + moon(400, 50, 16) + marsh(150) +
                '<path d="M-10 288 Q200 200 520 170 L520 186 Q220 220 40 288 z" fill="#6a5a40"/>' +
                cart(220, 230, 1.4) + vampire(330, 226, 1.3, "#6a4a10", 1)))
    # The laboratory lights its furnaces again (107.5 s).
    out.append((107.5, '<rect width="%d" height="%d" fill="#201818"/>' % (W, H) +
                '<rect x="0" y="230" width="%d" height="58" fill="#302420"/>' % W +
                furnace(130, 240, 1.1) + furnace(380, 240, 1.1) +
                '<rect x="210" y="190" width="90" height="8" fill="#5a3a20"/>'
                '<path d="M226 190 v-18 q8 -12 16 0 v18 z M262 190 v-26 h10 v26 z" fill="#80c0a0" opacity="0.8"/>'
                + vampire(256, 250, 1.2, "#2a5a3a")))
    # But the graveyard is deep, and the dead are many (112.5 s).
    out.append((112.5, sky("#0a0a14", "#2a2030") + moon(256, 40, 14) + hill(-40, 552, 60, 200, "#22222a") +
                "".join(zombie(x, y, s) for x, y, s in
                        ((60, 150, 0.6), (120, 160, 0.7), (190, 150, 0.6), (250, 170, 0.8), (320, 158, 0.7),
                         (390, 166, 0.8), (460, 154, 0.6), (90, 220, 1.0), (200, 230, 1.1), (310, 226, 1.0),
                         (420, 234, 1.1), (150, 290, 1.4), (360, 292, 1.5))) + mist(150, 0.35)))
    # Someone must stand in the fields each night (114.4 s).
    out.append((114.4, sky() + stars(8) + moon(400, 70, 26) + ground(180, "#1e2a1a") + field(196, 4) +
                vampire(256, 250, 1.8, "#8a1020", 1, "lantern")))
    # That someone is you (126.9 s): the heir before the village, the dead far off.
    out.append((126.9, sky("#1a1030", "#5a3050") + moon(256, 70, 30) +
                "".join(house(x, 200, 0.9) for x in (60, 140, 330, 410)) + ground(200, "#1e2a1a", 6) +
                "".join(zombie(x, 200, 0.4) for x in (230, 250, 270, 290)) +
                vampire(256, 288, 3.0, "#8a1020", -1, "fork")))
    return out


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    lines = []
    for n, (start, body) in enumerate(scenes(), 1):
        name = "scene_%02d.svg" % n
        with open(os.path.join(outdir, name), "w") as f:
            f.write(svg(body))
        lines.append("%g %s" % (start, name))
    with open(os.path.join(outdir, "scenes.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
