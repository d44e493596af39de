"""The game's music and its short musical cues, written as notes.

Each piece is a function returning (parts, bpm, beats, loop): loop pieces
are rendered so that their end runs on into their start. GM programs:
0 piano, 6 harpsichord, 8 celesta, 9 glockenspiel, 10 music box,
11 vibraphone, 19 church organ, 21 accordion, 24 nylon guitar, 32 acoustic
bass, 40 violin, 42 cello, 45 pizzicato strings, 46 harp, 48/49 strings,
52 choir, 56 trumpet, 57 trombone, 58 tuba, 60 French horn, 61 brass,
68 oboe, 70 bassoon, 71 clarinet, 73 flute, 47 timpani.
"""
from midi import Part, parse


def chords_to(part, at, chords, beats_per_chord, pattern, velocity=60, octave_shift=0):
    """Plays a chord symbol list with a rhythm pattern per chord: pattern is
    a list of (offset beat, length, which) where which is "root", "fifth",
    "chord" or "high"."""
    for i, ch in enumerate(chords.split()):
        keys = CHORDS[ch]
        base = at + i * beats_per_chord
        for off, length, which in pattern:
            if which == "root":
                ks = [keys[0] - 12]
            elif which == "fifth":
                ks = [keys[2] - 24 if keys[2] - 12 > keys[0] else keys[2] - 12]
            elif which == "chord":
                ks = keys
            elif which == "high":
                ks = [k + 12 for k in keys]
            elif which == "arp":
                ks = None
            else:
                raise ValueError(which)
            ks = [k + 12 * octave_shift for k in ks]
            part.events.append((base + off, length, ks, velocity))


def _triad(root, kind):
    from midi import note_number
    r = note_number(root)
    iv = {"m": (0, 3, 7), "M": (0, 4, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "dim": (0, 3, 6)}[kind]
    return [r + i for i in iv]


CHORDS = {
    "Dm": _triad("D4", "m"), "Gm": _triad("G3", "m"), "Bb": _triad("Bb3", "M"), "A7": _triad("A3", "7"),
    "A": _triad("A3", "M"), "C": _triad("C4", "M"), "F": _triad("F3", "M"), "Am": _triad("A3", "m"),
    "E7": _triad("E3", "7"), "G": _triad("G3", "M"), "Em": _triad("E3", "m"), "B7": _triad("B3", "7"),
    "D": _triad("D4", "M"), "Cm": _triad("C4", "m"), "F#m": _triad("F#3", "m"), "Bm": _triad("B3", "m"),
    "E": _triad("E3", "M"), "C7": _triad("C4", "7"), "D7": _triad("D4", "7"), "Dm7": _triad("D4", "m7"),
}


# --- the main menu (also the hub's): a dusk waltz in D minor --------------------------------------

MENU_A = ("A4:1 D5:1 E5:1 F5:2 E5:1 D5:1 Bb4:1 D5:1 A4:3 "
          "D5:1 F5:1 Bb5:1 A5:2 G5:1 F5:1 E5:1 D5:1 E5:3 "
          "A4:1 D5:1 E5:1 F5:2 G5:1 A5:1 Bb5:1 G5:1 E5:2 C5:1 "
          "F5:1 A5:1 C6:1 D6:1.5 C6:0.5 Bb5:1 G5:1 A5:1 C#5:1 D5:3")
MENU_A_CH = "Dm Dm Gm Dm Bb A7 Dm A7 Dm Dm Gm C F Bb A7 Dm"
MENU_B = ("C6:1 A5:1 F5:1 G5:2 E5:1 F5:1 D5:1 A5:1 E5:3 "
          "D5:1 F5:1 Bb5:1 A5:1 F5:1 C5:1 Bb4:1 D5:1 G5:1 E5:2 C#5:1 "
          "C6:1 A5:1 F5:1 G5:1 E5:1 C5:1 D5:1 F5:1 A5:1 C#5:2 E5:1 "
          "F5:1 E5:1 D5:1 G5:1 F5:1 E5:1 A5:1 G5:1 C#5:1 D5:3")
MENU_B_CH = "F C Dm A Bb F Gm A F C Dm A Dm Gm A7 Dm"

WALTZ = [(0, 0.9, "root"), (1, 0.5, "chord"), (2, 0.5, "chord")]


def music_menu():
    lead1 = Part(8, 0, volume=100, reverb=70)        # celesta
    lead2 = Part(73, 1, volume=88, reverb=70)        # flute
    lead3 = Part(40, 2, volume=92, reverb=80)        # violin
    box = Part(10, 3, volume=80, reverb=80)          # music box
    bass = Part(45, 4, volume=100, reverb=40)        # pizzicato
    harp = Part(6, 5, volume=62, reverb=50)          # harpsichord chords
    pad = Part(49, 6, volume=64, reverb=90)          # slow strings
    bar = 3
    at = 0
    sections = [(MENU_A, MENU_A_CH, [lead1], False), (MENU_B, MENU_B_CH, [box, lead2], False),
                (MENU_A, MENU_A_CH, [lead3], True), (MENU_B, MENU_B_CH, [lead2, lead1], True)]
    for mel, chords, leads, with_pad in sections:
        for i, lead in enumerate(leads):
            lead.add(at, mel, velocity=84 - 14 * i, transpose=12 * i if lead is box else 0)
        chords_to(bass, at, chords, bar, [(0, 0.9, "root")], velocity=88)
        chords_to(harp, at, chords, bar, [(1, 0.4, "chord"), (2, 0.4, "chord")], velocity=52)
        if with_pad:
            chords_to(pad, at, chords, bar, [(0, 2.9, "chord")], velocity=46)
        at += 16 * bar
    return [lead1, lead2, lead3, box, bass, harp, pad], 150, at, True


# --- a level: a bouncy march in A minor -----------------------------------------------------------

L1_A = ("A4:0.5 C5:0.5 E5:0.5 A5:0.5 G#5:1 E5:1 F5:0.5 E5:0.5 D5:0.5 B4:0.5 G#4:1 E4:1 "
        "A4:0.5 B4:0.5 C5:0.5 D5:0.5 E5:1 A5:1 G5:1.5 F5:0.5 E5:1 D5:1 "
        "C5:0.5 D5:0.5 E5:0.5 F5:0.5 A5:1 F5:1 E5:0.5 F5:0.5 E5:0.5 D5:0.5 B4:2 "
        "C5:0.5 E5:0.5 A5:0.5 C6:0.5 B5:1 A5:1 G#5:1 B5:1 E5:2")
L1_A_CH = "Am E7 Am G F E7 Am E7"
L1_B = ("E5:1 G5:1 C6:1.5 B5:0.5 A5:1 G5:1 D5:2 C5:1 E5:1 A5:1.5 G5:0.5 G5:1 E5:1 B4:2 "
        "A4:0.5 C5:0.5 F5:1 A5:1 G5:0.5 F5:0.5 E5:1 G5:1 C5:2 D5:1 F5:1 G#5:1 B5:1 A5:3 r:1")
L1_B_CH = "C G Am Em F C E7 Am"
L1_C = ("D5:1 F5:0.5 A5:0.5 D6:1 A5:1 C6:1 A5:0.5 E5:0.5 C5:2 B4:0.5 C5:0.5 D5:0.5 E5:0.5 G#5:1 B5:1 A5:2 E5:2 "
        "D5:1 F5:0.5 A5:0.5 D6:1 A5:1 E6:1 C6:0.5 A5:0.5 E5:2 D#5:1 F#5:1 A5:1 B5:1 G#5:2 B4:2")
L1_C_CH = "Dm Am E7 Am Dm Am B7 E7"


def music_level1():
    clar = Part(71, 0, volume=100, reverb=45, legato=0.7)     # clarinet, detached
    glock = Part(9, 1, volume=60, reverb=60, legato=0.5)      # glockenspiel doubling
    bsn = Part(70, 2, volume=100, reverb=35, legato=0.6)      # bassoon lead in C
    bass = Part(58, 3, volume=92, reverb=30, legato=0.55)     # tuba oom
    pizz = Part(45, 4, volume=84, reverb=40)                  # pah
    drums = Part(0, 9, volume=70, reverb=30)
    bar = 4
    at = 0
    form = [("A", False), ("B", True), ("A", True), ("C", False), ("B", True), ("A", True)]
    for name, glock_on in form:
        mel, ch = {"A": (L1_A, L1_A_CH), "B": (L1_B, L1_B_CH), "C": (L1_C, L1_C_CH)}[name]
        if name == "C":
            bsn.add(at, mel, velocity=118, transpose=-12)
            clar.add(at, mel, velocity=58)
        else:
            clar.add(at, mel, velocity=90)
            if glock_on:
                glock.add(at, mel, velocity=70, transpose=12)
        chords_to(bass, at, ch, bar, [(0, 0.8, "root"), (2, 0.8, "fifth")], velocity=90)
        chords_to(pizz, at, ch, bar, [(1, 0.4, "chord"), (3, 0.4, "chord")], velocity=64)
        for b in range(8):
            base = at + b * bar
            drums.add(base, "kick:1:70 r:1 kick:1:60 r:1")
            drums.add(base, "hat:0.5:40 hat:0.5:28 " * 4)
            if name != "C":
                drums.add(base, "r:1 tamb:1:50 r:1 tamb:1:50")
            else:
                drums.add(base, "r:1 wood:1:55 r:1 woodlo:1:55")
        at += 8 * bar
    return [clar, glock, bsn, bass, pizz, drums], 116, at, True


# --- a level: a swampy tarantella in E minor (6/8, counted in eighths) ---------------------------

L2_A = ("E5:1 F#5:1 G5:1 B5:2 G5:1 F#5:1 E5:1 D#5:1 E5:3 A5:1 B5:1 C6:1 E6:2 C6:1 B5:3 G5:3 "
        "F#5:1 G5:1 A5:1 B5:2 A5:1 G5:1 F#5:1 E5:1 B4:3 C5:1 E5:1 A5:1 F#5:1 A5:1 D#5:1 E5:6")
L2_A_CH = "Em Em Am Em B7 Em Am Em"
L2_B = ("D5:1 G5:1 B5:1 D6:2 B5:1 A5:1 F#5:1 D5:1 A5:3 G5:1 B5:1 E6:1 D6:1 B5:1 G5:1 F#5:3 D#5:3 "
        "E5:1 G5:1 C6:1 E6:2 C6:1 D6:1 B5:1 G5:1 D5:3 C5:1 E5:1 A5:1 B4:1 D#5:1 F#5:1 E5:6")
L2_B_CH = "G D Em B7 C G B7 Em"
L2_C = ("B4:1 E5:1 G5:1 B5:1 G5:1 E5:1 D#5:1 F#5:1 B5:1 F#5:3 C5:1 E5:1 A5:1 C6:1 A5:1 E5:1 G5:3 E5:3 "
        "B4:1 D#5:1 F#5:1 A5:1 F#5:1 D#5:1 E5:1 G5:1 B5:1 E6:3 C6:1 B5:1 A5:1 B5:1 A5:1 F#5:1 E5:3 r:3")
L2_C_CH = "Em B7 Am Em B7 Em B7 Em"


def music_level2():
    acc = Part(21, 0, volume=96, reverb=40, legato=0.8)       # accordion
    mand = Part(24, 1, volume=80, reverb=40, legato=0.5)      # guitar strums
    clar = Part(71, 2, volume=84, reverb=50, legato=0.75)     # clarinet in B
    tuba = Part(58, 3, volume=96, reverb=30, legato=0.5)
    vio = Part(40, 4, volume=80, reverb=60, legato=0.9)       # fiddle in C
    drums = Part(0, 9, volume=72, reverb=30)
    bar = 6
    at = 0
    form = ["A", "B", "A", "C", "B", "C", "A"]
    for k, name in enumerate(form):
        mel, ch = {"A": (L2_A, L2_A_CH), "B": (L2_B, L2_B_CH), "C": (L2_C, L2_C_CH)}[name]
        lead = {"A": acc, "B": clar, "C": vio}[name]
        lead.add(at, mel, velocity=92)
        if name == "A" and k > 0:
            clar.add(at, mel, velocity=60, transpose=-12)
        chords_to(tuba, at, ch, bar, [(0, 1.5, "root"), (3, 1.5, "fifth")], velocity=92)
        chords_to(mand, at, ch, bar, [(1, 0.6, "chord"), (2, 0.6, "chord"), (4, 0.6, "chord"), (5, 0.6, "chord")],
                  velocity=58)
        for b in range(8):
            base = at + b * bar
            drums.add(base, "kick:1:70 tamb:1:35 tamb:1:45 kick:1:60 tamb:1:35 tamb:1:45")
            if name == "C":
                drums.add(base, "r:3 clap:1:40 r:2")
        at += 8 * bar
    return [acc, mand, clar, tuba, vio, drums], 276, at, True


# --- the intro film (133 s, played once and looped by the cinema with the film) -----------------

THEME = ("D5:2 F5:1 A5:1 Bb5:3 A5:1 G5:2 Bb5:1 G5:1 E5:4 "
         "F5:2 A5:1 D6:1 C6:3 A5:1 Bb5:2 G5:1 E5:1 D5:4")
THEME_CH = "Dm Bb Gm A Dm F Gm Dm"


def rolik(length_s=133.0):
    pad = Part(49, 0, volume=86, reverb=100)
    harp = Part(46, 1, volume=84, reverb=90)
    cel = Part(8, 2, volume=84, reverb=100)
    horn = Part(60, 3, volume=96, reverb=90)
    choir = Part(52, 4, volume=74, reverb=110)
    brass = Part(61, 5, volume=82, reverb=80)
    cello = Part(42, 6, volume=88, reverb=80)
    timp = Part(47, 7, volume=90, reverb=70)
    drums = Part(0, 9, volume=80, reverb=90)
    bar = 4
    arp = [(0, 1.9, "root")] + [(i * 0.5, 0.5, "chord") for i in range(0)]

    def harp_arps(at, chords, vel=58):
        for i, ch in enumerate(chords.split()):
            keys = CHORDS[ch]
            seq = [keys[0] - 12, keys[1 % len(keys)] - 12, keys[2 % len(keys)] - 12, keys[0], keys[1 % len(keys)],
                   keys[2 % len(keys)], keys[0] + 12, keys[2 % len(keys)]]
            for j, k in enumerate(seq):
                harp.events.append((at + i * bar + j * 0.5, 1.5, [k], vel - (j % 4) * 3))

    at = 0
    # 1: night falls: the pad, the harp and the celesta's first phrase.
    chords_to(pad, at, THEME_CH, bar, [(0, 4, "chord")], velocity=44)
    chords_to(cello, at, THEME_CH, bar, [(0, 4, "root")], velocity=50)
    harp_arps(at, THEME_CH)
    cel.add(at + 16, "D6:2 F6:1 A6:1 Bb6:4 G6:2 E6:2 A5:4", velocity=56)
    at += 8 * bar
    # 2: the horn tells the theme.
    chords_to(pad, at, THEME_CH, bar, [(0, 4, "chord")], velocity=50)
    chords_to(cello, at, THEME_CH, bar, [(0, 2, "root"), (2, 2, "fifth")], velocity=60)
    harp_arps(at, THEME_CH, 52)
    horn.add(at, THEME, velocity=84)
    at += 8 * bar
    # 3: unrest: the choir and the timpani, climbing.
    ch3 = "Bb C Dm A Bb C A7 A7"
    chords_to(pad, at, ch3, bar, [(0, 4, "chord")], velocity=60)
    chords_to(choir, at, ch3, bar, [(0, 4, "chord")], velocity=56)
    chords_to(cello, at, ch3, bar, [(i * 0.5, 0.45, "root") for i in range(8)], velocity=62)
    for b in range(8):
        timp.add(at + b * bar, "D3:1:%d r:1 A2:1:%d r:1" % (60 + 5 * b, 55 + 5 * b))
    horn.add(at, "F5:4 G5:4 A5:4 E5:4 F5:4 G5:4 A5:2 C#6:2 E6:4", velocity=80)
    at += 8 * bar
    # 4: the village stands: the theme with brass and choir.
    chords_to(pad, at, THEME_CH, bar, [(0, 4, "chord")], velocity=70)
    chords_to(choir, at, THEME_CH, bar, [(0, 4, "chord")], velocity=64)
    chords_to(brass, at, THEME_CH, bar, [(0, 1.5, "chord"), (2, 1.5, "chord")], velocity=70)
    chords_to(cello, at, THEME_CH, bar, [(0, 2, "root"), (2, 2, "fifth")], velocity=72)
    horn.add(at, THEME, velocity=100)
    brass.add(at, THEME, velocity=72, transpose=-12)
    drums.add(at, "crash:4:80")
    for b in range(8):
        timp.add(at + b * bar, "D3:1:80 D3:1:55 A2:1:70 A2:1:55")
    at += 8 * bar
    # 5: calm again, ending on a major chord.
    ch5 = "Dm Bb Gm A Dm Gm A D"
    chords_to(pad, at, ch5, bar, [(0, 4, "chord")], velocity=46)
    harp_arps(at, ch5, 50)
    cel.add(at, "A5:2 D6:2 F6:4 D6:2 Bb5:2 A5:4 r:4 F5:2 A5:2 D6:4 C#6:4 D6:8", velocity=60)
    at += 8 * bar
    bpm = at * 60.0 / length_s
    return [pad, harp, cel, horn, choir, brass, cello, timp, drums], bpm, at, False


# --- the end film: the theme in D major -----------------------------------------------------------

THEME_MAJOR = ("D5:2 F#5:1 A5:1 B5:3 A5:1 G5:2 B5:1 G5:1 E5:4 "
               "F#5:2 A5:1 D6:1 C#6:3 A5:1 B5:2 G5:1 E5:1 D5:4")
THEME_MAJOR_CH = "D G Em A D A Em D"


def ending():
    strings = Part(48, 0, volume=90, reverb=90)
    horn = Part(60, 1, volume=96, reverb=80)
    trumpet = Part(56, 2, volume=86, reverb=80)
    harp = Part(46, 3, volume=80, reverb=80)
    choir = Part(52, 4, volume=70, reverb=100)
    timp = Part(47, 5, volume=86, reverb=70)
    drums = Part(0, 9, volume=80, reverb=90)
    bar = 4
    at = 0
    chords_to(strings, at, THEME_MAJOR_CH, bar, [(0, 4, "chord")], velocity=56)
    chords_to(harp, at, THEME_MAJOR_CH, bar, [(i, 1.5, "chord") for i in range(4)], velocity=50)
    horn.add(at, THEME_MAJOR, velocity=86)
    at += 8 * bar
    chords_to(strings, at, THEME_MAJOR_CH, bar, [(0, 4, "chord")], velocity=70)
    chords_to(choir, at, THEME_MAJOR_CH, bar, [(0, 4, "chord")], velocity=60)
    trumpet.add(at, THEME_MAJOR, velocity=92)
    horn.add(at, THEME_MAJOR, velocity=70, transpose=-12)
    drums.add(at, "crash:4:80")
    for b in range(8):
        timp.add(at + b * bar, "D3:1:76 r:1 A2:1:64 r:1")
    at += 8 * bar
    strings.add(at, "D4+F#4+A4+D5:8:76")
    choir.add(at, "D4+F#4+A4:8:64")
    trumpet.add(at, "D5+A5:4:90")
    timp.add(at, "D3:0.25:70 " * 8)
    drums.add(at, "crash:8:90")
    at += 8
    return [strings, horn, trumpet, harp, choir, timp, drums], 84, at, False


# --- short cues -----------------------------------------------------------------------------------

def toccata():
    organ = Part(19, 0, volume=110, reverb=100)
    organ.add(0, "A5:0.25 G5:0.25 A5:1.5 r:0.5 G5:0.25 F5:0.25 E5:0.25 D5:0.25 C#5:1 D5:2.5")
    organ.add(0, "A4:0.25 G4:0.25 A4:1.5 r:0.5 G4:0.25 F4:0.25 E4:0.25 D4:0.25 C#4:1 D4:2.5")
    organ.add(5.0, "D2+A2+D3+F3+A3:2.5")
    return [organ], 96, 9, False


def trophy():
    tr = Part(56, 0, volume=110, reverb=70)
    tr2 = Part(56, 1, volume=96, reverb=70)
    timp = Part(47, 2, volume=96, reverb=60)
    glock = Part(9, 3, volume=80, reverb=70)
    tr.add(0, "G4:0.333 G4:0.333 G4:0.333 C5:1 E5:0.5 G5:2", velocity=100)
    tr2.add(0, "r:1 G4:1 C5:0.5 E5:2", velocity=80)
    timp.add(0, "G2:0.333:70 G2:0.333:70 G2:0.333:70 C3:1:100 r:0.5 C3:0.25:80 C3:0.25:80 C3:1.5:100")
    glock.add(1.5, "C6:0.25 E6:0.25 G6:0.25 C7:1.5", velocity=80)
    return [tr, tr2, timp, glock], 132, 6, False


def win():
    tr = Part(56, 0, volume=110, reverb=70)
    hr = Part(60, 1, volume=96, reverb=70)
    st = Part(48, 2, volume=90, reverb=80)
    timp = Part(47, 3, volume=96, reverb=60)
    drums = Part(0, 9, volume=90, reverb=70)
    tr.add(0, "C5:0.5 E5:0.5 G5:0.5 C6:1 G5:0.5 C6:0.333 D6:0.333 E6:0.333 F6:0.5 E6:0.5 D6:0.5 E6:3", velocity=100)
    hr.add(0, "C4+E4:1.5 G4+C5:1.5 A4+C5:1 G4+B4:1.5 G4+C5+E5:3", velocity=84)
    st.add(0, "C3+G3+E4:4 G3+D4+B4:1.5 C3+G3+E4+C5:3", velocity=70)
    timp.add(0, "C3:1.5:90 G2:1.5:80 G2:1:80 G2:1.5:80 C3:0.25:80 C3:0.25:80 C3:0.25:80 C3:2:110")
    drums.add(5.5, "crash:3:100")
    return [tr, hr, st, timp, drums], 120, 11.5, False


def contract():
    tr = Part(56, 0, volume=104, reverb=70)
    hr = Part(60, 1, volume=90, reverb=70)
    tr.add(0, "E5:0.25 G5:0.25 C6:1.25", velocity=96)
    hr.add(0, "C4+G4:0.5 C4+E4+G4:1.25", velocity=76)
    return [tr, hr], 120, 3.5, False


def lab_purchase():
    cel = Part(8, 0, volume=110, reverb=90)
    gl = Part(9, 1, volume=80, reverb=90)
    cel.add(0, "C5:0.25 E5:0.25 G5:0.25 C6:0.25 E6:0.25 G6:1.5", velocity=90)
    gl.add(1.0, "C7+E7:1.5", velocity=70)
    return [cel, gl], 150, 5, False


def goal_line():
    gl = Part(9, 0, volume=110, reverb=70)
    gl.add(0, "G6:0.25 C7:1", velocity=90)
    return [gl], 150, 2.5, False


def zombie_through():
    tb = Part(57, 0, volume=110, reverb=60)
    tu = Part(58, 1, volume=100, reverb=60)
    tb.add(0, "D3:0.5 Db3:0.5 C3:0.5 B2:2", velocity=100)
    tu.add(0, "D2:0.5 Db2:0.5 C2:0.5 B1:2", velocity=90)
    return [tb, tu], 140, 5, False


PIECES = {
    "music_menu": music_menu, "music_level1": music_level1, "music_level2": music_level2,
    "rolik_gloamrise": rolik, "dhw_r02": ending,
    "tocatta": toccata, "i_trophy": trophy, "i_win": win, "sbrannyi_kontrakt": contract,
    "pokupka_v_laboratorii": lab_purchase, "vypolnenie_punkta": goal_line, "sp_probralsya": zombie_through,
}
