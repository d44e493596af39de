"""Small pictures shared by the sheet writers (hud, trade) and the one-off
icon drawings: each is SVG drawn in a 64 x 64 box from (0, 0), to be placed
with picture(key, x, y, size).

The goods are taken from goods/goods.svg (one drawing per line, by id), so a
good looks the same on the field, in the warehouse and on a building's sign;
the rest are drawn here."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
_goods = None


def goods():
    """Good id -> its drawing (the inner SVG of its 64 x 64 group)."""
    global _goods
    if _goods is None:
        _goods = {}
        with open(os.path.join(HERE, "goods", "goods.svg")) as f:
            for line in f:
                m = re.match(r'<g id="([^"]+)" transform="translate\([^)]*\)">(.*)</g>\s*$', line)
                if m:
                    _goods[m.group(1)] = m.group(2)
    return _goods


OUTLINE = 'stroke="#1a1020" stroke-width="2"'


def vampire(collar="#5a1018"):
    """A vampire's head and shoulders."""
    return ('<path d="M10 62 q22 -26 44 0 z" fill="%s" %s/>' % (collar, OUTLINE) +
            '<path d="M14 40 l8 10 l10 -6 l10 6 l8 -10 l-4 22 h-28 z" fill="#2a1020"/>'
            '<ellipse cx="32" cy="30" rx="14" ry="17" fill="#dcd4e4" %s/>' % OUTLINE +
            '<path d="M17 24 q15 -22 30 0 l-6 -3 l-9 9 l-9 -9 z" fill="#1a1020"/>'
            '<circle cx="26" cy="30" r="2.6" fill="#c01818"/><circle cx="38" cy="30" r="2.6" fill="#c01818"/>'
            '<path d="M27 39 h10 l-2 3 l-1 -1 l-1 1 l-1 -1 l-1 1 l-1 -1 l-1 1 z" fill="#ffffff"/>'
            '<path d="M28 40 l1.5 4 l1.5 -4 M33 40 l1.5 4 l1.5 -4" fill="#ffffff"/>')


def with_good(base, good, at=(34, 34), size=30):
    return base + place_svg(goods()[good], at[0], at[1], size)


def bat(wing, eyes="#ffd040"):
    """A flying helper: a little bat."""
    return ('<path d="M32 26 q-10 -12 -28 -6 q6 6 4 14 q6 -4 10 2 q4 -6 8 0 q2 -6 6 -6 '
            'q4 0 6 6 q4 -6 8 0 q4 -6 10 -2 q-2 -8 4 -14 q-18 -6 -28 6 z" fill="%s" %s/>' % (wing, OUTLINE) +
            '<ellipse cx="32" cy="34" rx="8" ry="10" fill="#3a2a40" %s/>' % OUTLINE +
            '<path d="M26 26 l2 -7 l3 5 M38 26 l-2 -7 l-3 5" fill="#3a2a40" %s/>' % OUTLINE +
            '<circle cx="29" cy="31" r="2" fill="%s"/><circle cx="35" cy="31" r="2" fill="%s"/>' % (eyes, eyes) +
            '<path d="M30 38 l1 3 l1 -3 M33 38 l1 3 l1 -3" stroke="#ffffff" stroke-width="1.2" fill="none"/>')


def shield(rim, face, marks=0):
    """A protector: a shield over a crossed sword; marks are its rank stripes."""
    out = ('<path d="M14 10 L50 54" stroke="#c8ccd8" stroke-width="5" stroke-linecap="round"/>'
           '<path d="M12 16 l8 -8" stroke="#6a4a20" stroke-width="4"/>'
           '<path d="M32 12 q12 6 20 4 v14 q0 18 -20 28 q-20 -10 -20 -28 v-14 q8 2 20 -4 z" '
           'fill="%s" stroke="%s" stroke-width="4"/>' % (face, rim))
    for i in range(marks):
        y = 26 + 8 * i
        out += '<path d="M22 %d l10 6 l10 -6" fill="none" stroke="%s" stroke-width="3.5"/>' % (y, rim)
    if marks == 0:
        out += '<circle cx="32" cy="34" r="6" fill="%s"/>' % rim
    return out


def check(fill="#40c040"):
    return ('<path d="M10 34 l14 14 l30 -32" fill="none" stroke="#1a1020" stroke-width="12" stroke-linecap="round" '
            'stroke-linejoin="round"/><path d="M10 34 l14 14 l30 -32" fill="none" stroke="%s" stroke-width="7" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % fill)


def clock(face="#f4ecd8", ring="#6080c0"):
    return ('<circle cx="32" cy="34" r="24" fill="%s" stroke="%s" stroke-width="5"/>' % (face, ring) +
            '<path d="M26 6 h12 v6 h-12 z" fill="%s"/>' % ring +
            ''.join('<circle cx="%.1f" cy="%.1f" r="1.8" fill="#2a1a10"/>' % (32 + 18 * c, 34 + 18 * s)
                    for c, s in ((1, 0), (0, 1), (-1, 0), (0, -1))) +
            '<path d="M32 34 V18 M32 34 L42 40" stroke="#2a1a10" stroke-width="3.5" stroke-linecap="round"/>')


def worker():
    """A working vampire with his spade."""
    return (vampire("#6a4a20") +
            '<path d="M50 8 L44 44" stroke="#8a6a40" stroke-width="4"/>'
            '<path d="M40 42 l8 2 l-2 12 l-10 -2 z" fill="#a0a8b8" %s/>' % OUTLINE)


def warning():
    return ('<path d="M32 6 L60 56 H4 Z" fill="#e03030" stroke="#1a1020" stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M32 22 V40" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>'
            '<circle cx="32" cy="49" r="4" fill="#ffffff"/>')


def cup(body, shade, base="#5a3a20"):
    """A trophy cup."""
    return ('<path d="M14 12 q-12 0 -10 12 q2 10 14 12" fill="none" stroke="%s" stroke-width="4"/>' % shade +
            '<path d="M50 12 q12 0 10 12 q-2 10 -14 12" fill="none" stroke="%s" stroke-width="4"/>' % shade +
            '<path d="M14 8 h36 v8 q0 22 -18 26 q-18 -4 -18 -26 z" fill="%s" stroke="%s" stroke-width="2.5"/>'
            % (body, shade) +
            '<path d="M20 14 q2 16 10 22" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="3"/>'
            '<rect x="28" y="42" width="8" height="8" fill="%s"/>' % shade +
            '<rect x="18" y="50" width="28" height="9" rx="2" fill="%s" stroke="%s" stroke-width="2"/>'
            % (base, shade))


def wreath():
    """Passed: a laurel wreath round a tick."""
    leaves = ""
    for i in range(7):
        a = 200 + i * 22
        leaves += ('<ellipse cx="32" cy="8" rx="4" ry="8" fill="#3a9a3a" stroke="#1a4a1a" stroke-width="1.2" '
                   'transform="rotate(%d 32 34)"/>' % a)
        leaves += ('<ellipse cx="32" cy="8" rx="4" ry="8" fill="#3a9a3a" stroke="#1a4a1a" stroke-width="1.2" '
                   'transform="rotate(%d 32 34)"/>' % (-a))
    return leaves + place_svg(check("#e8e040"), 16, 18, 32)


def wheel(cx, cy, r):
    return ('<circle cx="%g" cy="%g" r="%g" fill="#3a2a1a" stroke="#1a1020" stroke-width="2"/>'
            '<circle cx="%g" cy="%g" r="%g" fill="#c8a060"/>' % (cx, cy, r, cx, cy, r / 2.5))


def cart():
    """The transport's first vehicle: a hand cart with a crate."""
    return ('<path d="M4 22 L14 30" stroke="#6a4a20" stroke-width="4" stroke-linecap="round"/>'
            '<path d="M12 28 h44 l-4 16 h-36 z" fill="#a07040" %s/>' % OUTLINE +
            '<rect x="22" y="14" width="20" height="14" fill="#c89a50" %s/>' % OUTLINE + wheel(24, 48, 9) +
            wheel(46, 48, 9))


def truck():
    return ('<rect x="4" y="18" width="34" height="24" fill="#4070a0" %s/>' % OUTLINE +
            '<path d="M38 26 h12 l8 8 v8 h-20 z" fill="#5a8ac0" %s/>' % OUTLINE +
            '<rect x="42" y="29" width="7" height="6" fill="#c8e0f0"/>' + wheel(16, 46, 8) + wheel(48, 46, 8))


def steam():
    """The steam engine."""
    return ('<rect x="6" y="24" width="34" height="18" rx="6" fill="#606068" %s/>' % OUTLINE +
            '<rect x="38" y="14" width="18" height="28" fill="#707078" %s/>' % OUTLINE +
            '<rect x="42" y="18" width="10" height="8" fill="#f0c060"/>'
            '<rect x="12" y="12" width="7" height="13" fill="#404048" %s/>' % OUTLINE +
            '<circle cx="14" cy="8" r="4" fill="#d0d0d8" opacity="0.8"/><circle cx="8" cy="4" r="3" '
            'fill="#d0d0d8" opacity="0.6"/>' + wheel(16, 48, 8) + wheel(34, 48, 8) + wheel(50, 48, 6))


def store():
    """The warehouse: a barn with its doors and a crate."""
    return ('<path d="M6 28 L32 8 L58 28 V58 H6 Z" fill="#8a5a30" %s/>' % OUTLINE +
            '<rect x="20" y="34" width="24" height="24" fill="#5a3a20" %s/>' % OUTLINE +
            '<path d="M20 34 L44 58 M44 34 L20 58" stroke="#c8a060" stroke-width="2.5"/>'
            '<circle cx="32" cy="22" r="5" fill="#f0d070" stroke="#1a1020" stroke-width="1.5"/>')


def end_production():
    """The bonus that finishes every building's work at once: a hammer on an anvil, with sparks."""
    return ('<path d="M10 44 h40 l-6 8 h-28 z" fill="#505058" %s/>' % OUTLINE +
            '<rect x="22" y="52" width="16" height="8" fill="#404048"/>'
            '<path d="M44 8 L26 38" stroke="#8a6a40" stroke-width="5" stroke-linecap="round"/>'
            '<rect x="36" y="2" width="22" height="12" rx="2" fill="#a0a8b8" transform="rotate(30 47 8)" %s/>'
            % OUTLINE +
            '<path d="M14 34 l-6 -6 M18 30 l-2 -9 M24 32 l4 -8" stroke="#ffd040" stroke-width="3" '
            'stroke-linecap="round"/>')


def drop_products():
    """The bonus that drops what the vampires grow: a pumpkin falling, an arrow down."""
    return (place_svg(goods()["tykva"], 14, 20, 40) +
            '<path d="M10 6 V26 M4 20 L10 28 L16 20" fill="none" stroke="#ffffff" stroke-width="4" '
            'stroke-linecap="round" stroke-linejoin="round"/>'
            '<path d="M54 4 V20 M48 14 L54 22 L60 14" fill="none" stroke="#ffffff" stroke-width="3.5" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def time_stop():
    """The bonus that holds the clock: a clock in ice."""
    return (clock("#e8f4ff", "#80b0e0") +
            '<path d="M48 40 v20 M39 45 l18 10 M39 55 l18 -10" stroke="#ffffff" stroke-width="3.5" '
            'stroke-linecap="round"/><path d="M48 40 v20 M39 45 l18 10 M39 55 l18 -10" stroke="#4080c0" '
            'stroke-width="1.5" stroke-linecap="round"/>')


def cactus():
    """The weed the sun raises: a cactus in the sand."""
    return ('<ellipse cx="32" cy="58" rx="20" ry="5" fill="#c8a860"/>'
            '<rect x="24" y="10" width="16" height="48" rx="8" fill="#3a9a3a" %s/>' % OUTLINE +
            '<path d="M24 36 h-8 q-6 0 -6 -8 v-8" fill="none" stroke="#1a1020" stroke-width="9" '
            'stroke-linecap="round"/><path d="M24 36 h-8 q-6 0 -6 -8 v-8" fill="none" stroke="#3a9a3a" '
            'stroke-width="6" stroke-linecap="round"/>'
            '<path d="M40 30 h6 q6 0 6 -6 v-6" fill="none" stroke="#1a1020" stroke-width="9" '
            'stroke-linecap="round"/><path d="M40 30 h6 q6 0 6 -6 v-6" fill="none" stroke="#3a9a3a" '
            'stroke-width="6" stroke-linecap="round"/>'
            '<path d="M28 18 l-3 -2 M36 24 l3 -2 M28 34 l-3 -2 M36 44 l3 -2 M30 48 l-3 -1" stroke="#f0f0c0" '
            'stroke-width="1.5"/><circle cx="32" cy="9" r="4" fill="#e84080"/>')


def potion(liquid="#d03040"):
    """A healing bottle with a cross: the apothecary."""
    return ('<path d="M26 6 h12 v12 q16 6 16 22 q0 18 -22 18 q-22 0 -22 -18 q0 -16 16 -22 z" fill="#d8e8f0" '
            'fill-opacity="0.9" %s/>' % OUTLINE +
            '<path d="M14 38 q18 6 36 0 q0 16 -18 16 q-18 0 -18 -16 z" fill="%s"/>' % liquid +
            '<rect x="24" y="2" width="16" height="6" rx="2" fill="#8a6a40"/>'
            '<path d="M32 24 v16 M24 32 h16" stroke="#ffffff" stroke-width="5"/>')


def drop(fill, shine="#ffffff"):
    """A drop of slime or oil."""
    return ('<path d="M32 4 q20 28 20 38 q0 18 -20 18 q-20 0 -20 -18 q0 -10 20 -38 z" fill="%s" %s/>'
            % (fill, OUTLINE) +
            '<path d="M22 42 q0 8 8 10" fill="none" stroke="%s" stroke-opacity="0.7" stroke-width="3" '
            'stroke-linecap="round"/>' % shine)


def derrick(level):
    """An oil derrick; a higher level is taller and has more struts."""
    top = 12 - 4 * level
    out = ('<path d="M20 58 L30 %d L34 %d L44 58" fill="none" stroke="#3a2a1a" stroke-width="4"/>' % (top, top))
    for i in range(2 + level):
        y = 56 - (i + 1) * (44 - 4 * level) / (3 + level)
        out += '<path d="M%g %g H%g" stroke="#3a2a1a" stroke-width="3"/>' % (22 + (56 - y) / 5, y, 42 - (56 - y) / 5)
    out += '<path d="M28 %d h8" stroke="#e0c060" stroke-width="4"/>' % top
    out += '<ellipse cx="50" cy="54" rx="9" ry="5" fill="#1a1410"/>'
    out += '<path d="M50 40 q6 6 0 12 q-6 -6 0 -12 z" fill="#1a1410"/>'
    return out


def place_svg(svg, x, y, size):
    return '<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, y, size / 64.0, svg)


def picture(key):
    """The drawing named by key, in its 64 x 64 box."""
    if key.startswith("good:"):
        return goods()[key[5:]]
    return PICTURES[key]()


PICTURES = {
    "vamp_tykva": lambda: with_good(vampire("#c8641e"), "tykva"),
    "vamp_chesnok": lambda: with_good(vampire("#d8d0a0"), "chesnok"),
    "vamp_kamen": lambda: with_good(vampire("#8a8a8a"), "kamen"),
    "helper_01": lambda: bat("#4a7a5a"),
    "helper_02": lambda: bat("#4a5a8a", "#80ff80"),
    "helper_03": lambda: bat("#8a4a4a", "#ff8040"),
    "protector_00": lambda: shield("#8a6a40", "#5a3a20", 0),
    "protector_01": lambda: shield("#c08040", "#7a3a20", 1),
    "protector_02": lambda: shield("#d0d8e0", "#3a4a6a", 2),
    "protector_03": lambda: shield("#f0c030", "#6a1a2a", 3),
    "check": check,
    "clock": clock,
    "worker": worker,
    "warning": warning,
    "cup_gold": lambda: cup("#f0c830", "#8a6a00"),
    "cup_silver": lambda: cup("#d8dee8", "#6a7080"),
    "wreath": wreath,
    "badge_gold": lambda: cup("#f0c830", "#8a6a00"),
    "badge_silver": lambda: cup("#d8dee8", "#6a7080"),
    "cart": cart,
    "truck": truck,
    "steam": steam,
    "store": store,
    "end_production": end_production,
    "drop_products": drop_products,
    "time_stop": time_stop,
    "cactus": cactus,
    "potion": potion,
    "slime": lambda: drop("#50c040"),
    "blood": lambda: drop("#c01828"),
    "oil": lambda: drop("#1a1410", "#8080a0"),
    "derrick1": lambda: derrick(0),
    "derrick2": lambda: derrick(1),
    "derrick3": lambda: derrick(2),
}
