"""The game's sound effects and ambience loops, each a small recipe.

SOUNDS maps a file name (without extension) to (kind, recipe): kind "fx"
is a sound played once, "loop" an ambience that loops (made seamless
here). LEVEL shifts a sound's loudness target in dB (quiet clicks, loud
blasts). The names are the game's own, partly transliterated Russian.
"""
import numpy as np

from synth import (RATE, adsr, bandpass, bell, bubble, crackle, decay, echo, fade, fold_loop, glide, highpass,
                   loop_crossfade, lowpass, metal, mix, modal, noise, osc, pad_to, pink, resonate, reverb,
                   seq, silence, splash, sweep_filter, t_of, thud, tone, voice, whoosh, wobble, wood)

SOUNDS = {}
LEVEL = {}


def sound(kind="fx", level=0.0, name=None):
    def reg(fn):
        key = name or fn.__name__
        SOUNDS[key] = (kind, fn)
        if level:
            LEVEL[key] = level
        return fn
    return reg


def many(names, kind, fn_of, level=0.0):
    for i, n in enumerate(names):
        SOUNDS[n] = (kind, (lambda i=i: fn_of(i)))
        if level:
            LEVEL[n] = level


def lp_noise(d, seed, f):
    return lowpass(noise(d, seed), f)


# --- windows, buttons, the menus -------------------------------------------------------------------

@sound(level=-4)
def otkrytie_okna():
    # A board swung open: a rising swish and a soft wooden knock.
    return mix(whoosh(0.28, 300, 2500, 1, q=1.5), (0.22, wood(0.12, 220, seed=2), 0.5))


@sound(level=-4)
def zakrytie_okna():
    return mix(whoosh(0.22, 2200, 300, 3, q=1.5), (0.18, wood(0.14, 160, seed=4), 0.7))


@sound(level=-9)
def i_button_small_down():
    return mix(wood(0.06, 900, 0.012, seed=5), (0.0, lp_noise(0.02, 6, 6000) * decay(0.02, 0.003), 0.5))


@sound(level=-11)
def i_button_small_up():
    return wood(0.05, 1300, 0.008, seed=7)


@sound(level=-5)
def vyezjaet_tablichka():
    # A wooden sign slides out on its runner and stops.
    d = 0.45
    slide = bandpass(noise(d, 8), 600, 3000) * adsr(d, 0.05, 0.1) * (0.6 + 0.4 * np.sin(2 * np.pi * 37 * t_of(d)))
    return mix((0.0, slide, 0.5), (0.4, wood(0.12, 180, seed=9)))


@sound(level=-3)
def otricatelnyi_zvuk():
    # A "no": two dull buzzing tones falling.
    def buzz(d, f):
        return lowpass(osc(np.full(int(round(d * RATE)), f), "square"), 900) * adsr(d, 0.01, 0.05)
    return seq(buzz(0.14, 233), silence(0.04), buzz(0.26, 175))


@sound(level=-5)
def hint():
    # Two soft bells: a hint box opens.
    return mix(bell(0.9, 1568, 0.5, seed=10), (0.14, bell(1.0, 2093, 0.6, seed=11), 0.8))


@sound(level=-3)
def nedostatochno_deneg():
    # Short of money: an empty purse's dull rattle and a low "uh-uh".
    def buzz(d, f):
        return lowpass(osc(np.full(int(round(d * RATE)), f), "saw"), 700) * adsr(d, 0.01, 0.06)
    rattle = crackle(0.18, 60, 12, 2000, 6000) * 0.6
    return mix(buzz(0.15, 196), (0.2, buzz(0.22, 147)), (0.0, rattle, 0.6))


@sound(level=-6)
def vydelenie_urovnya():
    return mix(wood(0.05, 1400, 0.01, seed=13), (0.02, bell(0.5, 2637, 0.25, seed=14), 0.5))


def location_sting(i):
    # Choosing a location on the map: a chime and a touch of the place.
    notes = [784, 659, 523, 440, 587]
    base = bell(1.0, notes[i], 0.5, seed=20 + i)
    if i == 0:    # garden: leaves rustling
        touch = bandpass(noise(0.5, 30), 2000, 8000) * adsr(0.5, 0.05, 0.3) * 0.5
    elif i == 1:  # swamp: a blop
        touch = bubble(0.15, 250, 31) * 1.5
    elif i == 2:  # graveyard: a distant bell
        touch = bell(1.2, 196, 0.9, seed=32, bright=0.6)
    elif i == 3:  # volcano: a rumble
        touch = lowpass(noise(0.8, 33), 200) * decay(0.8, 0.3, 0.05) * 3
    else:         # ruins: a stone scrape
        touch = bandpass(noise(0.4, 34), 300, 1500) * adsr(0.4, 0.05, 0.2)
    return mix((0.0, touch), (0.05, base, 0.8))


many(["select_ogorod", "select_boloto", "select_kladbische", "select_vulkan", "select_zamok"], "fx",
     location_sting, level=-5)


@sound()
def krov_ili_jija():
    # Blood or slime poured: a thick gloop and bubbles.
    d = 0.6
    glug = sum(pad_to(np.concatenate([silence(0.09 * k), bubble(0.12, 180 + 60 * k, 40 + k)]), int(round(d * RATE)))
               for k in range(4))
    return mix(splash(0.4, 41, 200, 1800) * 0.7, glug)


@sound(level=-5)
def as_vhod_na_chertej():
    # Entering the drawing board: paper unrolled (played once, on the effects channel).
    d = 0.8
    x = bandpass(noise(d, 42), 1500, 7000) * adsr(d, 0.05, 0.3) * (0.5 + 0.5 * np.abs(np.sin(2 * np.pi * 9 * t_of(d))))
    return mix(x, (0.6, wood(0.1, 300, seed=43), 0.4))


# --- the vampires on the field ---------------------------------------------------------------------

KINDS = {"tykva": dict(f0=190, shift=1.0), "chesnok": dict(f0=270, shift=1.12), "kamen": dict(f0=110, shift=0.88)}


def vamp_voice(kind, d, contour, vowels, seed, rough=0.0, breath=0.12):
    k = KINDS[kind]
    f0 = np.array(contour) * k["f0"]
    return voice(d, f0, vowels, seed=seed, rough=rough, breath=breath, formant_shift=k["shift"]) * adsr(d, 0.02, 0.06)


def vamp_call(kind, seed):
    # Bought or set to work: a cheerful "ho-hey!".
    return seq(vamp_voice(kind, 0.16, [1.0, 1.1], "oo", seed), silence(0.03),
               vamp_voice(kind, 0.28, [1.25, 1.45, 1.2], "eei", seed + 1))


def vamp_sbit(kind, seed):
    # Knocked down: "whoa!" falling, then the thump on the ground.
    return mix(vamp_voice(kind, 0.45, [1.5, 1.7, 1.0], "uaa", seed, breath=0.2),
               (0.38, thud(0.25, 90, 0.08, seed + 2), 0.9))


def vamp_kaktus(kind, seed):
    # Burnt: a high yelp, "ai-ai!", and a sizzle.
    yelp = seq(vamp_voice(kind, 0.16, [2.0, 2.2, 1.8], "ai", seed, breath=0.25), silence(0.04),
               vamp_voice(kind, 0.22, [2.1, 2.3, 1.6], "ai", seed + 1, breath=0.25))
    sizzle = highpass(noise(0.5, seed + 3), 3000) * decay(0.5, 0.2, 0.01) * 0.25
    return mix(yelp, (0.0, sizzle))


def vamp_betsya(kind, seed):
    # Struggling with a zombie on its back: "nngh! hah!" efforts.
    return seq(vamp_voice(kind, 0.2, [1.2, 1.3, 1.1], "əə", seed, rough=0.3, breath=0.3), silence(0.06),
               vamp_voice(kind, 0.18, [1.4, 1.2], "aə", seed + 1, rough=0.3, breath=0.3))


for _i, _k in enumerate(KINDS):
    many(["voice_%s_call" % _k], "fx", lambda i, k=_k, s=50 + 10 * _i: vamp_call(k, s), level=-3)
    many(["voice_%s_sbit" % _k], "fx", lambda i, k=_k, s=53 + 10 * _i: vamp_sbit(k, s), level=-3)
    many(["voice_%s_kaktus" % _k], "fx", lambda i, k=_k, s=56 + 10 * _i: vamp_kaktus(k, s), level=-3)
    many(["voice_%s_betsya" % _k], "fx", lambda i, k=_k, s=58 + 10 * _i: vamp_betsya(k, s), level=-4)


@sound(level=-4)
def vamp_grow():
    # The pumpkin grower at work: a spade in soft earth and a swelling pop.
    dig = sum(pad_to(np.concatenate([silence(0.32 * k), bandpass(noise(0.14, 80 + k), 200, 2500) * decay(0.14, 0.05)]),
                     int(round(1.1 * RATE))) for k in range(2))
    swell = osc(glide(0.4, 200, 500)) * adsr(0.4, 0.3, 0.05) * 0.3
    return mix(dig, (0.7, swell), (1.05, bubble(0.1, 500, 82), 0.8))


@sound(level=-4)
def vamp_dig():
    # The garlic grower digging: three spade cuts with a scatter of soil.
    out = []
    for k in range(3):
        cut = bandpass(noise(0.12, 90 + k), 300, 3000) * decay(0.12, 0.03)
        soil = crackle(0.2, 80, 95 + k, 800, 4000) * 0.4
        out.append((0.3 * k, mix(cut, (0.04, soil))))
    return mix(*out)


@sound()
def kamen_kirka_yes():
    # The pickaxe bites the stone: a hard metal clink, a crack, chips falling.
    clink = metal(0.5, 1850, 0.09, seed=100)
    crack = bandpass(noise(0.05, 101), 1500, 8000) * decay(0.05, 0.01)
    chips = crackle(0.4, 40, 102, 1500, 6000) * decay(0.4, 0.15)
    return mix(clink * 0.6, crack, (0.03, chips, 0.8), (0.0, thud(0.2, 120, 0.05, 103), 0.5))


@sound()
def kamen_kirka_no():
    # The pickaxe glances off: a dull clank, nothing breaks.
    return mix(metal(0.3, 1100, 0.05, seed=104) * 0.5, thud(0.2, 140, 0.04, 105) * 0.6)


@sound(level=1)
def vampir_vzryvaetsya():
    # A vampire bursts into bats: a poof and a flurry of wings and squeaks.
    d = 1.2
    poof = lowpass(noise(0.4, 110), 1200) * decay(0.4, 0.1, 0.005)
    flap = bandpass(noise(d, 111), 400, 2500) * (0.5 + 0.5 * np.sign(np.sin(2 * np.pi * 14 * t_of(d)))) * adsr(d, 0.05, 0.5)
    squeaks = sum(pad_to(np.concatenate([silence(0.12 + 0.17 * k), osc(glide(0.06, 5000 - 400 * k, 3500))
                                         * adsr(0.06, 0.005, 0.02)]), int(round(d * RATE))) for k in range(5))
    return mix(poof, (0.05, flap, 0.5), (0.0, squeaks, 0.25))


# --- goods, the warehouse, buildings ---------------------------------------------------------------

@sound(level=-5)
def vylet_resursa():
    return mix(bubble(0.08, 500, 120) * 1.2, (0.02, whoosh(0.25, 600, 2500, 121, 2.0), 0.5))


@sound(level=-4)
def resurs_podbiraetsya():
    # A good picked up: a bright pluck upward.
    return mix(osc(glide(0.12, 600, 1400)) * decay(0.12, 0.05), (0.0, bell(0.3, 1760, 0.15, seed=122), 0.4))


@sound(level=-4)
def resurs_popdaet_na_sklad():
    # Lands in the warehouse: a wooden crate's knock.
    return mix(wood(0.2, 170, 0.05, seed=123), (0.05, wood(0.15, 240, 0.04, seed=124), 0.4))


def coin(seed, f=3200):
    return mix(metal(0.4, f, 0.12, seed=seed) * 0.5, (0.07, metal(0.3, f * 1.06, 0.08, seed=seed + 1), 0.35))


@sound(level=-5)
def klik_po_monetke():
    return coin(125)


@sound(level=-3)
def sklad_zapolnen():
    # The warehouse is full: two heavy knocks on a crate and a creak.
    creak = bandpass(osc(glide(0.3, 90, 70), "saw"), 300, 1500) * adsr(0.3, 0.05, 0.1) * 0.3
    return mix(wood(0.2, 120, 0.06, seed=126), (0.18, wood(0.25, 110, 0.07, seed=127)), (0.35, creak))


@sound()
def tykva_prevratilast_v_gniluyu():
    # A pumpkin rots: a soft squelch collapsing and a fly's buzz.
    d = 1.0
    squelch = bandpass(noise(0.35, 128), 200, 1500) * decay(0.35, 0.12, 0.02)
    sag = osc(glide(0.4, 220, 90)) * decay(0.4, 0.2) * 0.4
    fly_f = 190 + 25 * np.sin(2 * np.pi * 3 * t_of(0.7))
    fly = bandpass(osc(fly_f, "saw"), 300, 3000) * adsr(0.7, 0.2, 0.3) * 0.2
    return mix(squelch, (0.0, sag), (0.3, fly))


@sound(level=-2)
def apgreid_zdaniya():
    # A building upgraded: hammer blows, then a rising chime.
    hits = [(0.14 * k, mix(metal(0.2, 1300 + 80 * k, 0.04, seed=130 + k) * 0.5, wood(0.15, 200, seed=135 + k)))
            for k in range(3)]
    chime = mix(bell(0.8, 1047, 0.4, seed=138), (0.1, bell(0.8, 1319, 0.4, seed=139)), (0.2, bell(1.0, 1568, 0.5, seed=140)))
    return mix(*hits, (0.45, chime, 0.7))


@sound(level=-1)
def pokupka_zdaniya():
    # A building bought drops into its place: a heavy landing and rattling planks.
    return mix(whoosh(0.3, 300, 1200, 141, 1.5) * 0.5, (0.28, thud(0.5, 60, 0.15, 142), 1.2),
               (0.3, crackle(0.4, 50, 143, 300, 2500) * decay(0.4, 0.12), 0.8))


@sound(level=-4)
def pokupka_chego_libo():
    # Buying anything: a coin on the counter, "ka-ching".
    return mix(coin(144, 2800), (0.1, bell(0.5, 2637, 0.25, seed=145), 0.5), (0.1, bell(0.5, 3520, 0.2, seed=146), 0.4))


SOUNDS["pokupka_chego-libo"] = SOUNDS.pop("pokupka_chego_libo")
LEVEL["pokupka_chego-libo"] = LEVEL.pop("pokupka_chego_libo")


@sound(level=-4)
def resurs_trun():
    # Goods tipped into a house: a tumbling wooden rattle going down.
    hits = [(0.06 * k, wood(0.1, 320 - 25 * k, 0.03, seed=150 + k), 1.0 - 0.1 * k) for k in range(6)]
    return mix(*hits, (0.0, whoosh(0.35, 1500, 400, 156, 1.5), 0.3))


@sound(level=-4)
def proizveden_resurs():
    # A product is ready: a cheerful pop and a two-note ding.
    return mix(bubble(0.08, 600, 157) * 1.2, (0.06, bell(0.6, 1319, 0.3, seed=158)), (0.16, bell(0.7, 1760, 0.35, seed=159)))


@sound(level=-4)
def resurs_chpok():
    # "Chpok": a cork popped.
    pop = highpass(noise(0.03, 160), 800) * decay(0.03, 0.004)
    return mix(pop, (0.005, bubble(0.09, 700, 161), 0.8))


def building(i):
    """Each house kind's work, about five seconds, fading out (stopped when the work ends)."""
    d = 5.0
    t = t_of(d)
    r = 170 + 10 * i
    if i == 0:    # morda: carving red pumpkins: knife squelches
        x = mix(*[(0.45 * k, bandpass(noise(0.2, r + k), 500, 3000) * decay(0.2, 0.06, 0.02)) for k in range(11)])
    elif i == 1:  # bomby: hammering iron shells, a fuse hissing
        x = mix(*[(0.5 * k, metal(0.4, 900 + 40 * (k % 3), 0.1, seed=r + k) * 0.6) for k in range(10)],
                (0.0, highpass(noise(d, r), 4000) * 0.08))
    elif i == 2:  # gaz: bubbling vats and a hiss
        x = mix(*[(0.17 * k, bubble(0.1, 200 + 90 * ((k * 7) % 5), r + k)) for k in range(28)],
                (0.0, bandpass(noise(d, r + 99), 2000, 6000) * 0.1))
    elif i == 3:  # katapulty: sawing wood and hammer blows
        saw = bandpass(noise(d, r), 1000, 5000) * np.abs(np.sin(2 * np.pi * 1.6 * t)) * 0.5
        x = mix(saw, *[(3.0 + 0.4 * k, wood(0.2, 230, seed=r + k)) for k in range(5)])
    elif i == 4:  # sok: a press squeezing, juice pouring
        squeeze = bandpass(noise(d, r), 200, 1200) * (0.5 + 0.5 * np.sin(2 * np.pi * 0.8 * t)) * 0.5
        pour = bandpass(noise(d, r + 1), 1500, 5000) * 0.25 * adsr(d, 1.0, 1.0)
        x = mix(squeeze, pour, *[(0.3 * k, bubble(0.07, 500 + 100 * (k % 4), r + k), 0.3) for k in range(16)])
    elif i == 5:  # bombox: nailing crates shut
        x = mix(*[(0.3 * k + 0.6 * (k // 3), mix(wood(0.12, 400, 0.02, seed=r + k), metal(0.1, 2500, 0.02, seed=r + k) * 0.3))
                  for k in range(12)])
    elif i == 6:  # tkamen: a chisel on stone, grinding
        grind = bandpass(noise(d, r), 400, 2500) * (0.4 + 0.3 * np.sin(2 * np.pi * 2 * t)) * 0.4
        x = mix(grind, *[(0.6 * k, metal(0.2, 2200, 0.03, seed=r + k) * 0.5) for k in range(8)])
    elif i in (7, 8):  # golem, golems: heavy stone blocks set and a magic hum
        hum = osc(np.full(len(t), 55.0 * (1 + 0.5 * (i - 7))), "saw")
        hum = lowpass(hum, 400) * 0.2 * (0.7 + 0.3 * np.sin(2 * np.pi * 0.5 * t))
        x = mix(hum, *[(0.9 * k, thud(0.5, 50, 0.2, r + k), 1.2) for k in range(5)])
    elif i == 9:  # rope: twisting and creaking
        x = mix(*[(0.5 * k, bandpass(osc(glide(0.4, 120, 160), "saw"), 400, 2000) * adsr(0.4, 0.1, 0.1) * 0.5)
                  for k in range(9)])
    else:         # web: a spider's legs skittering, silk stretching
        sk = crackle(d, 60, r, 2000, 8000) * 0.5
        silk = osc(glide(d, 600, 900) + 80 * np.sin(2 * np.pi * 3 * t)) * 0.05
        x = mix(sk, silk)
    x = pad_to(x, len(t))
    env = np.minimum(1.0, t / 0.05) * np.minimum(1.0, (d - t) / 1.5)
    return x * env


many(["morda", "bomby", "gaz", "katapulty", "sok", "bombox", "tkamen", "golem", "golems", "rope", "web"], "fx",
     building, level=-8)


# --- the transport ---------------------------------------------------------------------------------

def hooves(d, rate, seed, approach):
    n = int(rate * d)
    hits = []
    for k in range(n):
        g = (k / n) if approach else (1 - k / n)
        hits.append((k / rate + (0.08 if k % 2 else 0), wood(0.08, 300 + 40 * (k % 2), 0.02, seed=seed + k), 0.3 + 0.7 * g))
    return mix(*hits)


def neigh(seed):
    return voice(0.7, np.array([500, 900, 700, 500, 350]), "iiaa", seed=seed, rough=0.6, breath=0.3, vibrato=0.08,
                 formant_shift=1.3) * adsr(0.7, 0.05, 0.2)


def engine(d, f, seed, rev=None):
    t = t_of(d)
    fr = np.full(len(t), f) if rev is None else rev
    pulses = osc(fr, "saw") * (0.6 + 0.4 * np.sign(np.sin(2 * np.pi * np.cumsum(fr / 4) / RATE)))
    return lowpass(pulses, 500) + 0.2 * lowpass(noise(d, seed), 800)


def chuffs(d, rate, seed, slowing=False):
    n = int(d * rate)
    out = []
    for k in range(n):
        off = k / rate if not slowing else (k / rate) * (1 + 0.5 * k / n)
        out.append((off, highpass(noise(0.15, seed + k), 800) * decay(0.15, 0.05, 0.005), 1.0))
    return mix(*out)


def whistle(d, seed):
    t = t_of(d)
    f = 740 + 6 * np.sin(2 * np.pi * 6 * t)
    return (osc(f) + 0.5 * osc(f * 1.5) + 0.3 * bandpass(noise(d, seed), 600, 1600)) * adsr(d, 0.05, 0.15)


@sound(level=-2)
def kon_otpravlyaetsya():
    return mix(neigh(200) * 0.6, (0.4, hooves(1.4, 6, 201, False)))


@sound(level=-5)
def kon_animiruetsya():
    # The horse snorts and shakes its harness.
    snort = bandpass(noise(0.3, 210), 300, 2000) * decay(0.3, 0.1, 0.02)
    jingle = crackle(0.3, 50, 211, 3000, 9000) * 0.4
    return mix(snort, (0.1, jingle))


@sound(level=-2)
def kon_priezjaet():
    creak = bandpass(osc(glide(0.4, 150, 110), "saw"), 300, 1500) * adsr(0.4, 0.05, 0.1) * 0.3
    return mix(hooves(1.3, 6, 220, True), (1.2, creak), (1.1, bandpass(noise(0.3, 221), 300, 2000) * decay(0.3, 0.1), 0.5))


@sound(level=-2)
def gruzovik_otpravlyaetsya():
    d = 1.6
    rev = np.geomspace(30, 70, int(round(d * RATE)))
    horn = (osc(np.full(int(round(0.3 * RATE)), 392.0), "saw") + osc(np.full(int(round(0.3 * RATE)), 494.0), "saw")) * adsr(0.3, 0.02, 0.05)
    return mix(engine(d, 0, 230, rev) * adsr(d, 0.1, 0.6), (0.05, lowpass(horn, 2000) * 0.3))


@sound(level=-6)
def gruzovik_animiruetsya():
    return engine(0.6, 32, 231) * adsr(0.6, 0.05, 0.2)


@sound(level=-2)
def gruzovik_priezjaet():
    d = 1.4
    rev = np.geomspace(70, 28, int(round(d * RATE)))
    brake = osc(glide(0.35, 2400, 2100)) * adsr(0.35, 0.05, 0.15) * 0.15
    return mix(engine(d, 0, 232, rev) * adsr(d, 0.5, 0.3), (1.05, brake))


@sound(level=-2)
def parovaya_otpravlyaetsya():
    return mix(whistle(0.6, 240) * 0.4, (0.3, chuffs(1.4, 5, 241)))


@sound(level=-6)
def parovaya_animiruetsya():
    return highpass(noise(0.5, 242), 2500) * adsr(0.5, 0.05, 0.3)


@sound(level=-2)
def parovaya_priezjaet():
    return mix(chuffs(1.2, 4, 243, slowing=True), (1.3, highpass(noise(0.6, 244), 2000) * adsr(0.6, 0.02, 0.4), 0.6))


# --- results and the HUD ---------------------------------------------------------------------------

@sound(level=-3)
def podhod_k_koncu_vremeni():
    # Time runs short: a clock's hurried tick-tock with a small bell.
    ticks = [(0.18 * k, wood(0.05, 1800 if k % 2 == 0 else 1300, 0.01, seed=250 + k)) for k in range(6)]
    return mix(*ticks, (1.08, bell(0.6, 1760, 0.3, seed=257), 0.7))


@sound("loop", level=8)
def pereschet_monet():
    # The results count coins into the bank: a stream of clinks (looped while counting).
    d = 1.2
    out = [(0.075 * k, coin(260 + k, 2800 + 250 * ((k * 5) % 7)), 0.6 + 0.4 * ((k * 3) % 2)) for k in range(16)]
    return fold_loop(mix(*out), int(round(d * RATE)))


@sound(level=-4)
def zvuk_result_fx():
    # The results window's sparkle.
    sp = [(0.04 * k, bell(0.4, 2000 + 300 * ((k * 3) % 7), 0.15, seed=280 + k), 0.6) for k in range(8)]
    return mix(whoosh(0.4, 800, 5000, 290, 2.0) * 0.5, *sp)


@sound(level=-2)
def vylet_kubka():
    # The cup or tick flies in: a whoosh and a shimmer.
    return mix(whoosh(0.45, 400, 3000, 291, 2.0), (0.35, bell(1.0, 2349, 0.5, seed=292), 0.5),
               (0.4, bell(1.0, 3136, 0.4, seed=293), 0.4))


# --- the locations' ambience (loops under a level) ---------------------------------------------------

def ambience(d, seed, layers):
    """layers: signals as long as d + 2 s; the loop keeps d seconds."""
    x = sum(pad_to(l, int((d + 2.0) * RATE)) for l in layers)
    return loop_crossfade(x, 2.0)


def wind(d, seed, lo=200, hi=900, speed=0.13):
    t = t_of(d)
    x = bandpass(pink(d, seed), lo, hi)
    gust = 0.55 + 0.45 * np.sin(2 * np.pi * speed * t + seed) * np.sin(2 * np.pi * speed * 0.37 * t + 1)
    return x * gust


def crickets(d, seed, f=4400, rate=0.7):
    t = t_of(d)
    r = np.random.default_rng(seed)
    chirp_env = (np.sin(2 * np.pi * 30 * t) > 0.3) * 1.0
    bursts = np.zeros(len(t))
    pos = 0.0
    while pos < d:
        n0 = int(round(pos * RATE))
        n1 = min(len(t), int((pos + 0.35) * RATE))
        bursts[n0:n1] = 1.0
        pos += 0.35 + r.uniform(0.4, 1.2) / rate
    bursts = lowpass(bursts, 20)
    return np.sin(2 * np.pi * f * t) * chirp_env * bursts


def frog(seed, f=120):
    d = 0.35
    t = t_of(d)
    pulses = (np.sin(2 * np.pi * 22 * t) > 0) * 1.0
    return bandpass(osc(np.full(len(t), float(f)), "saw"), 200, 900) * lowpass(pulses, 200) * adsr(d, 0.02, 0.05)


def scatter(d, seed, maker, count):
    r = np.random.default_rng(seed)
    parts = []
    for k in range(count):
        s = maker(k)
        off = r.uniform(0.5, d - len(s) / RATE - 0.3)
        parts.append((off, s, r.uniform(0.5, 1.0)))
    return pad_to(mix(*parts), int(round(d * RATE)))


@sound("loop")
def as_ogorod():
    # The garden at night: crickets and a soft breeze in the leaves.
    d = 16.0
    D = d + 2
    return ambience(d, 300, [crickets(D, 301) * 0.12, crickets(D, 302, 5100, 0.5) * 0.08,
                             wind(D, 303, 800, 3000) * 0.5])


@sound("loop")
def as_boloto():
    # The swamp: frogs croaking, bubbles rising, a low damp wind.
    d = 16.0
    D = d + 2
    frogs = scatter(D, 310, lambda k: frog(311 + k, 100 + 35 * (k % 3)), 9)
    bubs = scatter(D, 320, lambda k: bubble(0.12, 150 + 40 * (k % 4), 321 + k), 14)
    return ambience(d, 310, [frogs * 0.8, bubs * 0.6, wind(D, 330, 150, 600) * 0.6])


@sound("loop")
def as_kladbische():
    # The graveyard: a moaning wind and an owl far off.
    d = 18.0
    D = d + 2

    def owl(k):
        hoot = voice(0.35, np.array([360, 380, 330]), "uu", seed=341 + k, breath=0.05) * adsr(0.35, 0.05, 0.15)
        return seq(hoot, silence(0.25), hoot * 0.8)
    moan = wind(D, 340, 300, 900, 0.08)
    howl = bandpass(pink(D, 345), 500, 700) * (0.5 + 0.5 * np.sin(2 * np.pi * 0.11 * t_of(D))) * 0.8
    return ambience(d, 340, [moan, howl, scatter(D, 350, owl, 2) * 0.35])


@sound("loop")
def as_vulkan():
    # The volcano: a deep rumble, lava bubbling and crackling embers.
    d = 16.0
    D = d + 2
    rumble = lowpass(pink(D, 360), 120) * (0.7 + 0.3 * np.sin(2 * np.pi * 0.2 * t_of(D))) * 2.5
    lava = scatter(D, 361, lambda k: bubble(0.2, 90 + 25 * (k % 5), 362 + k), 18) * 0.8
    return ambience(d, 360, [rumble, lava, crackle(D, 6, 380, 1500, 6000) * 0.3])


@sound("loop")
def as_zamok():
    # The ruins: a hollow wind through the arches and water dripping.
    d = 16.0
    D = d + 2
    hollow = resonate(wind(D, 390, 150, 800), 220, 6) * 0.3 + wind(D, 391, 200, 600) * 0.5
    drips = scatter(D, 392, lambda k: bubble(0.05, 1400 + 200 * (k % 4), 393 + k), 10)
    return ambience(d, 390, [hollow, reverb(drips, 0.6, 0.5)[:int(round(D * RATE))] * 0.6])


# --- the menus', map's and hub's ambience ----------------------------------------------------------

@sound("loop")
def as_glavnoe_menyu():
    # Night at the castle gate: wind, crickets and a far-off crow now and then.
    d = 18.0
    D = d + 2

    def crow(k):
        caw = voice(0.25, np.array([650, 600, 520]), "aa", seed=401 + k, rough=0.8, breath=0.4, formant_shift=1.4)
        return seq(caw * adsr(0.25, 0.02, 0.08), silence(0.12), caw * adsr(0.25, 0.02, 0.08) * 0.7)
    return ambience(d, 400, [wind(D, 402, 200, 800), crickets(D, 403) * 0.06, scatter(D, 404, crow, 2) * 0.25])


@sound("loop", level=-1)
def as_dojd():
    # Rain: a soft wash of drops and a few heavier ones close by.
    d = 12.0
    D = d + 2
    wash = lowpass(bandpass(pink(D, 410), 500, 9000), 7000)
    drops = crackle(D, 150, 411, 1000, 7000) * 0.5
    return ambience(d, 410, [wash, drops])


@sound("loop")
def as_vampirskii_mir():
    # The campaign map: a wide eerie wind over the land, distant bells.
    d = 20.0
    D = d + 2
    bells = scatter(D, 421, lambda k: bell(3.0, [196, 147, 220][k % 3], 1.6, seed=422 + k, bright=0.5), 3)
    return ambience(d, 420, [wind(D, 423, 200, 1200, 0.07), bells * 0.25])


@sound("loop")
def as_metagameplay():
    # The castle's halls, under the hub's music, a minute before it repeats:
    # the hearth crackling, the hall's low hum, gusts at the windows, old
    # beams creaking and, now and then, a clock striking far off.
    d = 64.0
    D = d + 2
    t = t_of(D)
    fire = crackle(D, 25, 430, 1000, 7000) * 0.3 + lowpass(pink(D, 431), 300) * 0.4
    hall = bandpass(pink(D, 432), 80, 300) * 0.5
    gusts = bandpass(pink(D, 433), 300, 1200) * np.clip(np.sin(2 * np.pi * t / 21.0) * np.sin(2 * np.pi * t / 9.0), 0, 1) * 0.6
    beams = scatter(D, 434, lambda k: creak(0.8, 140 + 30 * k, 90 + 20 * k, 435 + k) * 0.15, 4)
    strikes = scatter(D, 440, lambda k: seq(*[pad_to(bell(1.6, 262, 1.0, seed=441, bright=0.5), int(round(1.2 * RATE)))
                                              for _ in range(3)]) * 0.12, 2)
    return ambience(d, 430, [fire, hall, gusts, beams, strikes])


@sound("loop")
def as_kinozal():
    # The cinema: the projector's whirr and its film clicking by.
    d = 8.0
    D = d + 2
    t = t_of(D)
    whirr = bandpass(noise(D, 440), 300, 2000) * (0.7 + 0.3 * np.sin(2 * np.pi * 24 * t)) * 0.3
    clicks = np.zeros(len(t))
    clicks[(np.arange(0, D, 1 / 24.0) * RATE).astype(int)] = 1.0
    clicks = bandpass(np.convolve(clicks, np.exp(-np.arange(60) / 8.0))[:len(t)], 2000, 6000) * 0.6
    motor = osc(np.full(len(t), 100.0)) * 0.1
    return ambience(d, 440, [whirr, clicks, motor])


@sound("loop")
def as_laboratoriya():
    # The laboratory: flasks bubbling, an electric hum, the odd spark.
    d = 14.0
    D = d + 2
    t = t_of(D)
    hum = (osc(np.full(len(t), 100.0)) + 0.3 * osc(np.full(len(t), 200.0)) + 0.15 * osc(np.full(len(t), 300.0))) * 0.12
    bubs = scatter(D, 450, lambda k: bubble(0.09, 300 + 70 * (k % 6), 451 + k), 40) * 0.7
    sparks = scatter(D, 490, lambda k: crackle(0.12, 400, 491 + k, 2000, 9000), 3) * 0.6
    return ambience(d, 450, [hum, bubs, sparks])


@sound("loop")
def as_kabinet_sekretarya():
    # The secretary's office: a wall clock ticking and a quill scratching.
    d = 12.0
    D = d + 2
    ticks = mix(*[(0.5 * k, wood(0.05, 2000 if k % 2 == 0 else 1500, 0.01, seed=500 + (k % 2)), 0.25)
                  for k in range(int(D * 2))])
    quill = scatter(D, 510, lambda k: bandpass(noise(0.6, 511 + k), 3000, 8000) *
                    (0.5 + 0.5 * np.sin(2 * np.pi * 7 * t_of(0.6))) * adsr(0.6, 0.05, 0.1), 4) * 0.3
    return ambience(d, 500, [pad_to(ticks, int(round(D * RATE))), quill, bandpass(pink(D, 520), 100, 400) * 0.1])


# --- the hub's doors, locks and the laboratory -----------------------------------------------------

def creak(d, f0, f1, seed):
    """A door's hinge: a slow stick-slip, a train of tiny clicks through a wooden body."""
    n = int(round(d * RATE))
    r = np.random.default_rng(seed)
    rate = np.geomspace(f0, f1, n) * (1 + 0.2 * wobble(n, 6, r))
    ph = np.cumsum(rate) / RATE
    clicks = (np.diff(np.floor(ph), prepend=0) > 0) * 1.0
    body = resonate(clicks, 600, 8) + 0.6 * resonate(clicks, 1400, 10) + 0.3 * resonate(clicks, 2700, 12)
    return body * adsr(d, 0.05, 0.1) * np.clip(1 + 0.4 * wobble(n, 10, r), 0.2, None)


@sound()
def as_otkryvayutsya_dveri():
    # The doors open: a long creak of old hinges.
    return mix(creak(1.1, 380, 170, 600), (0.0, wood(0.1, 200, seed=601), 0.5))


@sound()
def as_zakryvayutsya_dveri():
    return mix(creak(0.7, 200, 420, 602), (0.65, thud(0.5, 70, 0.12, 603), 1.2), (0.65, wood(0.2, 140, seed=604), 0.6))


@sound()
def as_derganie_za_ruchku():
    # A locked door's handle jerked: metal rattles against the frame.
    hits = [(0.09 * k, mix(metal(0.12, 1400 + 100 * (k % 2), 0.03, seed=610 + k) * 0.5, wood(0.1, 180, seed=620 + k)))
            for k in range(4)]
    return mix(*hits)


@sound()
def as_otkrytie_zamka():
    # The lock opens: a key turning, the bolt clunking back.
    turn = mix(*[(0.05 * k, metal(0.06, 3000 + 200 * k, 0.01, seed=630 + k), 0.4) for k in range(4)])
    return mix(turn, (0.3, metal(0.3, 900, 0.06, seed=640) * 0.6), (0.3, thud(0.25, 110, 0.05, 641), 0.8))


def machine(d, up, seed):
    t = t_of(d)
    f = glide(d, 40, 120) if up else glide(d, 120, 30)
    gears = crackle(d, 30, seed, 1500, 5000) * 0.4
    motor = lowpass(osc(f, "saw"), 800) * 0.5
    env = adsr(d, 0.2, 0.2)
    return (motor + gears) * env


@sound(level=-4)
def as_navedenie_na_chertej():
    # The cursor on the drawing: the machine spins up.
    return machine(0.9, True, 650)


@sound(level=-4)
def as_otvedenie_s_cherteja():
    return machine(0.8, False, 651)


@sound(level=-5)
def as_vyhod_s_cherteja():
    # Leaving the drawing board: paper rolled up (effects channel, played once).
    d = 0.6
    x = bandpass(noise(d, 652), 1500, 7000) * adsr(d, 0.05, 0.25) * (0.5 + 0.5 * np.abs(np.sin(2 * np.pi * 12 * t_of(d))))
    return x


@sound(level=-3)
def as_sunduk_otkrylsya():
    # The chest lid lifted: a creak and a wooden knock against the back.
    return mix(creak(0.5, 450, 260, 653), (0.45, wood(0.2, 150, seed=654), 0.8))


@sound(level=-3)
def as_sunduk_zakrylsya():
    return mix(creak(0.25, 260, 480, 655) * 0.6, (0.2, thud(0.4, 80, 0.1, 656), 1.0), (0.2, wood(0.2, 130, seed=657), 0.6))


@sound(level=-2)
def as_smena_orujiya_v_orujeinoi():
    # Weapons changed in the armoury: a swish and a metal clank.
    return mix(whoosh(0.25, 800, 4000, 660, 2.0) * 0.6, (0.2, metal(0.5, 700, 0.12, seed=661) * 0.6))


def armoury_piece(i, pressed):
    s = 670 + 10 * i + pressed
    if i == 0:    # the sabre: drawn, ringing
        ring = metal(0.8 if pressed else 0.4, 2600, 0.25 if pressed else 0.1, seed=s)
        return mix(whoosh(0.2, 2000, 6000, s + 1, 3.0) * (0.6 if pressed else 0.3), (0.1, ring * 0.4))
    if i == 1:    # the helmet: knocked
        return mix(metal(0.6 if pressed else 0.3, 620, 0.2 if pressed else 0.06, seed=s) * 0.6,
                   thud(0.2, 150, 0.04, s + 2) * (0.5 if pressed else 0.2))
    # the carbine: the bolt worked
    clack = lambda k: mix(metal(0.08, 1800 + 300 * k, 0.015, seed=s + k) * 0.5, wood(0.06, 500, 0.01, seed=s + k + 5))
    return mix(clack(0), (0.15, clack(1))) if pressed else clack(0)


for _i, _w in enumerate(["sablyu", "shlem", "karabin"]):
    many(["navedenie_na_" + _w], "fx", lambda i, j=_i: armoury_piece(j, 0), level=-7)
    many(["najatie_na_" + _w], "fx", lambda i, j=_i: armoury_piece(j, 1), level=-2)


# --- zombies and slugs -----------------------------------------------------------------------------

def groan(d, f, vowels, seed, rough=0.8):
    f0 = np.array(f)
    return voice(d, f0, vowels, seed=seed, rough=rough, breath=0.35, formant_shift=0.85) * adsr(d, 0.05, 0.15)


def zomb_start(i):
    # A zombie digs out of the ground: earth breaking and a rising groan.
    dirt = crackle(0.8, 70, 700 + i, 300, 3000) * adsr(0.8, 0.1, 0.3) + lowpass(noise(0.8, 710 + i), 300) * decay(0.8, 0.3)
    return mix(dirt, (0.3, groan(0.9, [70 + 10 * i, 90 + 10 * i, 80], "uəa", 720 + i), 0.8))


def zomb_click(i):
    # A click lands on a zombie: a squishy smack.
    smack = bandpass(noise(0.1, 730 + i), 300, 3000) * decay(0.1, 0.025, 0.002)
    return mix(smack, thud(0.15, 100 + 30 * i, 0.04, 735 + i) * 0.8)


def zomb_udar(i):
    # A zombie hit: "uuargh".
    shapes = [([95, 110, 70], "uaə"), ([120, 100, 80], "oaa"), ([80, 95, 60], "əau")]
    f, v = shapes[i]
    return groan(0.55, f, v, 740 + i)


def zomb_bet(i):
    # A zombie bites: a growl and a snapping chomp.
    chomp = mix(wood(0.08, 500, 0.015, seed=750 + i), (0.0, bandpass(noise(0.1, 752 + i), 800, 4000) * decay(0.1, 0.02), 0.6))
    return mix(groan(0.4, [85 + 10 * i, 100, 90], "əə", 754 + i, rough=1.0), (0.25, chomp, 1.2), (0.42, chomp, 0.8))


many(["zomb_start_%d" % (k + 1) for k in range(2)], "fx", zomb_start, level=-3)
many(["zomb_click_%d" % (k + 1) for k in range(2)], "fx", zomb_click, level=-3)
many(["zomb_udar_%d" % (k + 1) for k in range(3)], "fx", zomb_udar, level=-3)
many(["zomb_bet_%d" % (k + 1) for k in range(2)], "fx", zomb_bet, level=-3)


@sound()
def zomb_split():
    # A zombie splits in two: a wet tear and a pop.
    tear = bandpass(noise(0.3, 760), 400, 3000) * (0.5 + 0.5 * np.sign(np.sin(2 * np.pi * 40 * t_of(0.3)))) * adsr(0.3, 0.05, 0.1)
    return mix(tear, (0.25, bubble(0.1, 300, 761) * 1.5), (0.3, groan(0.4, [140, 100], "oa", 762), 0.5))


@sound()
def zomb_dies():
    # A zombie falls apart: a splat, bones clattering, a last groan.
    bones = mix(*[(0.07 * k, wood(0.08, 700 + 150 * (k % 3), 0.015, seed=770 + k), 0.6) for k in range(5)])
    return mix(splash(0.4, 771) * 0.9, (0.08, bones), (0.0, groan(0.8, [90, 70, 50], "aəu", 772), 0.6))


@sound()
def fly_dies():
    # The winged zombie shot down: a falling screech and flapping.
    d = 0.9
    screech = voice(d, np.array([900, 1000, 600, 300]), "aai", seed=780, rough=0.6, breath=0.3, formant_shift=1.5)
    flap = bandpass(noise(d, 781), 300, 2000) * (0.5 + 0.5 * np.sign(np.sin(2 * np.pi * 9 * t_of(d)))) * 0.4
    return mix(screech * adsr(d, 0.02, 0.3), flap * adsr(d, 0.02, 0.4), (0.8, thud(0.3, 80, 0.08, 782), 0.7))


@sound(level=-6)
def slug_crawl():
    d = 1.4
    sl = bandpass(noise(d, 790), 200, 1500) * (0.4 + 0.6 * np.abs(np.sin(2 * np.pi * 1.5 * t_of(d)))) * adsr(d, 0.2, 0.4)
    return mix(sl, *[(0.3 * k, bubble(0.06, 300, 791 + k), 0.3) for k in range(4)])


@sound(level=-4)
def slug_eat():
    # Munching a rotten pumpkin: wet chomps and a slurp.
    chomps = [(0.22 * k, bandpass(noise(0.12, 800 + k), 300, 2500) * decay(0.12, 0.04, 0.005)) for k in range(4)]
    slurp = bandpass(noise(0.3, 805), 500, 2000) * adsr(0.3, 0.1, 0.1) * 0.5
    return mix(*chomps, (0.9, slurp))


@sound(level=-4)
def slug_leave():
    d = 0.6
    return bandpass(noise(d, 810), 300, 2500) * (0.5 + 0.5 * np.abs(np.sin(2 * np.pi * 6 * t_of(d)))) * adsr(d, 0.05, 0.2)


@sound(level=-3)
def slug_hit():
    return mix(bandpass(noise(0.1, 811), 300, 2500) * decay(0.1, 0.02), (0.02, bubble(0.08, 400, 812)))


@sound(level=-2)
def slug_dies():
    # Splat and a deflating squeal.
    squeal = osc(glide(0.5, 900, 250)) * adsr(0.5, 0.02, 0.2) * 0.3
    return mix(splash(0.35, 813), (0.1, squeal))


@sound(level=-3)
def zomb_par():
    # Zombies caught in garlic juice: a hiss and coughing groans.
    hiss = highpass(noise(0.9, 820), 2500) * adsr(0.9, 0.05, 0.5) * 0.5
    cough = lambda k: groan(0.15, [110 + 10 * k, 90], "aə", 821 + k, rough=1.2)
    return mix(hiss, (0.2, cough(0)), (0.45, cough(1)), (0.7, cough(2), 0.7))


# --- the catapult game -----------------------------------------------------------------------------

@sound(level=-1)
def sp_vystrel():
    # The catapult lets go: a creak, the arm's thwack, a whoosh away.
    return mix(creak(0.2, 300, 520, 830) * 0.5, (0.15, wood(0.2, 140, 0.05, seed=831), 1.2),
               (0.15, whoosh(0.5, 1500, 300, 832, 2.0), 0.6))


@sound()
def sp_tykva():
    # A pumpkin smashes on a zombie.
    return mix(splash(0.4, 840, 200, 2500), thud(0.3, 90, 0.08, 841) * 0.8)


@sound()
def sp_sok():
    # Garlic juice splashes and sizzles.
    return mix(splash(0.5, 842, 800, 6000) * 0.8, (0.1, highpass(noise(0.6, 843), 3000) * decay(0.6, 0.25), 0.5))


def explosion(d, seed, size=1.0):
    boom = lowpass(noise(d, seed), 400 * size) * decay(d, 0.25 * size, 0.004) * 2.0
    crack = bandpass(noise(0.1, seed + 1), 1000, 6000) * decay(0.1, 0.02)
    debris = crackle(d, 40, seed + 2, 800, 5000) * decay(d, 0.4)
    return mix(boom, crack, (0.05, debris, 0.5), thud(d, 45, 0.3 * size, seed + 3))


@sound(level=1)
def sp_bomba():
    return explosion(1.2, 850)


@sound()
def sp_morda():
    # The red pumpkin: a fiery burst.
    fire = bandpass(noise(0.8, 860), 300, 3000) * decay(0.8, 0.3, 0.01)
    return mix(explosion(0.6, 861, 0.6) * 0.7, fire, (0.1, crackle(0.6, 60, 862, 1500, 7000), 0.5))


@sound()
def sp_gaz():
    # A gas balloon bursts: a pop and a long hiss.
    pop = highpass(noise(0.04, 870), 500) * decay(0.04, 0.006)
    hiss = bandpass(noise(1.0, 871), 2000, 8000) * adsr(1.0, 0.02, 0.7)
    return mix(pop * 1.5, (0.02, hiss, 0.5))


@sound(level=-4)
def sp_vzyate_bonusa():
    # A falling bonus caught: a bright pickup.
    return mix(osc(glide(0.15, 700, 1800)) * decay(0.15, 0.07) * 0.7, (0.08, bell(0.5, 2093, 0.25, seed=880), 0.6))


@sound(level=-4)
def sp_bonus_prishel():
    return mix(bell(0.6, 1568, 0.3, seed=881), (0.1, bell(0.7, 2093, 0.35, seed=882)))


@sound(level=-4)
def sp_vzyate_zvezdy():
    # A star caught: a twinkling run upward.
    return mix(*[(0.06 * k, bell(0.6, f, 0.3, seed=883 + k), 0.8) for k, f in enumerate([1568, 1976, 2349, 3136])])


@sound("loop", level=3)
def sp_barabany():
    # The drum machine marching in: a mechanical drumbeat with clanking gears (loop).
    bpm = 120.0
    beat = 60 / bpm
    d = 8 * beat
    parts = []
    for k in range(8):
        parts.append((k * beat, thud(0.3, 70, 0.1, 890 + (k % 2)), 1.0 if k % 2 == 0 else 0.7))
        parts.append((k * beat + beat / 2, bandpass(noise(0.12, 892), 800, 4000) * decay(0.12, 0.04), 0.35))
        if k % 2 == 1:
            parts.append((k * beat, bandpass(noise(0.18, 893), 300, 3000) * decay(0.18, 0.06), 0.8))
    gears = crackle(d, 20, 894, 2000, 6000) * 0.3
    # The last hits ring over the seam: their tails are folded onto the start.
    return fold_loop(mix(*parts), int(round(d * RATE))) + pad_to(gears, int(round(d * RATE)))


@sound()
def sp_udar_barabany():
    # A hit on the drum machine: a metal bang and a booming drum.
    return mix(metal(0.5, 450, 0.12, seed=895) * 0.6, thud(0.5, 60, 0.18, 896))


@sound(level=2)
def sp_vzryv_barabany():
    # The drum machine blows up: a big blast and its parts raining down.
    parts = mix(*[(0.3 + 0.12 * k, metal(0.3, 500 + 230 * k, 0.08, seed=900 + k), 0.3) for k in range(6)])
    return mix(explosion(2.0, 897, 1.4), (0.0, parts))


@sound(level=-4)
def sp_pomoshnik():
    # The flying vampire passes overhead: wing beats swelling and fading.
    d = 1.2
    t = t_of(d)
    flaps = bandpass(noise(d, 910), 200, 1500) * np.maximum(0, np.sin(2 * np.pi * 5 * t)) ** 3
    return flaps * np.sin(np.pi * t / d) ** 2 + whoosh(d, 500, 1500, 911, 1.5) * 0.3


@sound(level=-4)
def sp_padaet_bonus():
    # A bonus dropped: a falling whistle.
    return osc(glide(0.7, 1800, 700)) * adsr(0.7, 0.05, 0.15) * 0.6 + whoosh(0.7, 2000, 800, 912, 3.0) * 0.3


@sound()
def katapulta_na_balkone():
    # The balcony's little catapult throws a pumpkin: a springy twang and a whoosh.
    twang = osc(glide(0.3, 180, 150), "saw") * decay(0.3, 0.1)
    return mix(lowpass(twang, 1500) * 0.7, (0.02, wood(0.12, 220, seed=913)), (0.05, whoosh(0.4, 1500, 400, 914, 2.0), 0.6))


# --- the protector and the helper --------------------------------------------------------------------

def ment(d, f0, vowels, seed):
    return voice(d, np.array(f0), vowels, seed=seed, rough=0.15, breath=0.2, formant_shift=0.92) * adsr(d, 0.01, 0.06)


@sound(level=-2)
def ment_buy():
    # The protector arrives: boots stamp, "Hup!".
    boots = mix(thud(0.2, 90, 0.05, 920), (0.18, thud(0.2, 85, 0.05, 921)))
    return mix(boots, (0.35, ment(0.3, [120, 140, 110], "aə", 922)))


def ment_voice(i):
    shapes = [([130, 150, 120], "aa"), ([140, 120], "əa"), ([125, 145, 130], "oa")]
    f, v = shapes[i]
    return ment(0.25, f, v, 925 + i)


many(["ment_voice_%d" % (k + 1) for k in range(3)], "fx", ment_voice, level=-3)


@sound()
def ment_punch():
    return mix(thud(0.2, 110, 0.04, 930), bandpass(noise(0.05, 931), 500, 3000) * decay(0.05, 0.01) * 0.8)


@sound()
def ment_sabre():
    # The sabre: a swish and the blade's hit.
    return mix(whoosh(0.22, 1500, 6000, 932, 3.0), (0.17, metal(0.3, 2300, 0.06, seed=933) * 0.3),
               (0.17, bandpass(noise(0.06, 934), 400, 3000) * decay(0.06, 0.015), 0.6))


@sound(level=1)
def ment_shot():
    # The carbine fires: a sharp bang and its echo.
    bang = mix(highpass(noise(0.08, 935), 300) * decay(0.08, 0.012, 0.0005) * 2, lowpass(noise(0.3, 936), 500) * decay(0.3, 0.06))
    return echo(bang, 0.21, 0.3, 2)


@sound()
def ment_butt():
    return mix(wood(0.15, 180, 0.04, seed=937), thud(0.2, 100, 0.05, 938) * 0.8)


@sound(level=-2)
def ment_sbit():
    # Knocked down: "oof!" and a fall.
    return mix(ment(0.3, [160, 100], "oə", 939), (0.25, thud(0.4, 70, 0.1, 940), 1.2))


@sound(level=-3)
def helper_buy():
    # A helper appears: a flurry of small wings and a cheerful "wee!".
    d = 1.1
    flap = bandpass(noise(d, 941), 500, 3000) * np.maximum(0, np.sin(2 * np.pi * 11 * t_of(d))) ** 2 * adsr(d, 0.05, 0.4)
    wee = voice(0.45, np.array([400, 600, 700]), "ui", seed=942, breath=0.15, formant_shift=1.25) * adsr(0.45, 0.03, 0.15)
    return mix(flap * 0.5, (0.5, wee))


@sound(level=-7)
def helper_idle():
    d = 0.3
    return bandpass(noise(d, 943), 500, 3000) * np.maximum(0, np.sin(2 * np.pi * 12 * t_of(d))) ** 2 * adsr(d, 0.03, 0.1)


# --- weather ---------------------------------------------------------------------------------------

@sound(level=2)
def grom():
    # Thunder: a crack overhead rolling away.
    d = 3.5
    t = t_of(d)
    crack = highpass(noise(0.3, 950), 800) * decay(0.3, 0.05, 0.005)
    roll = lowpass(pink(d, 951), 250) * (np.exp(-t / 1.2) * (0.6 + 0.4 * np.abs(np.sin(2 * np.pi * 1.3 * t)))) * 3
    return mix(crack, (0.05, roll), (0.0, lowpass(noise(d, 952), 900) * decay(d, 0.4, 0.01), 0.8))


@sound(level=-4)
def tresk():
    # An electric arc crackling.
    d = 0.35
    buzz = bandpass(osc(np.full(int(round(d * RATE)), 100.0), "saw"), 200, 3000) * 0.3
    return (crackle(d, 500, 953, 1500, 9000) + buzz) * adsr(d, 0.005, 0.1)


# --- trade and wells -------------------------------------------------------------------------------

@sound(level=-4)
def vycherkivanie_stroki():
    # A contract line crossed out: a quick pen stroke.
    d = 0.25
    return bandpass(noise(d, 960), 2500, 8000) * adsr(d, 0.02, 0.05) * (0.6 + 0.4 * np.sin(2 * np.pi * 20 * t_of(d)))


def glass(d, f, seed, tau=0.3):
    return modal(d, [(f, 1.0, tau), (f * 2.32, 0.6, tau * 0.7), (f * 4.25, 0.3, tau * 0.5), (f * 6.63, 0.15, tau * 0.3)], seed)


@sound(level=-4)
def berem_butylku_s_krovyu():
    # A blood bottle taken: a glass clink and a slosh.
    slosh = bandpass(noise(0.3, 961), 300, 1500) * np.sin(np.pi * t_of(0.3) / 0.3) ** 2 * 0.5
    return mix(glass(0.4, 1900, 962) * 0.6, (0.08, slosh))


@sound(level=-4)
def sbrasyvaem_butylku():
    return mix(glass(0.4, 1500, 963, 0.2) * 0.6, (0.0, wood(0.1, 260, seed=964), 0.5))


@sound(level=-6)
def burilnaya():
    # The oil derrick pumping: a thumping piston and a creaking beam.
    beats = [(0.45 * k, mix(thud(0.3, 60, 0.08, 970 + k), metal(0.2, 700, 0.04, seed=975 + k) * 0.2)) for k in range(4)]
    return mix(*beats, (0.2, creak(1.4, 140, 90, 979) * 0.3))


@sound(level=-4)
def poyavlenie_butylki():
    # A bottle about to appear: a glassy shimmer rising.
    return mix(*[(0.05 * k, glass(0.4, 1200 * 1.12 ** k, 980 + k, 0.15), 0.5) for k in range(6)])


@sound(level=-3)
def kolodec_zapustil_butylochku():
    # The well flings the bottle: a whoosh and a glass spinning by.
    return mix(whoosh(0.5, 500, 3000, 990, 2.0), (0.1, glass(0.4, 2200, 991, 0.2) * 0.3))


@sound(level=-3)
def poyavleniya_lucha_sveta():
    # A sky light appears: a shimmering, holy "aah" swelling out of nothing.
    d = 1.8
    t = t_of(d)
    choir = sum(voice(d, np.full(200, f), "aa", seed=1000 + k, breath=0.05, vibrato=0.01) for k, f in enumerate([440, 554, 659]))
    shimmer = sum(np.sin(2 * np.pi * f * t) for f in (1760, 2217, 2637)) * 0.05 * (1 + np.sin(2 * np.pi * 7 * t))
    return (choir * 0.5 + shimmer) * adsr(d, 0.8, 0.6)


@sound()
def popadaniye_butylki_v_kaktus():
    # The oil bottle smashes on the cactus and it flares up.
    shards = mix(*[(0.02 * k, glass(0.3, 2500 + 400 * k, 1010 + k, 0.08), 0.4) for k in range(5)])
    smash = highpass(noise(0.2, 1020), 1500) * decay(0.2, 0.05)
    flare = bandpass(noise(1.0, 1021), 200, 2500) * adsr(1.0, 0.1, 0.6) * 0.8
    return mix(smash, shards, (0.1, flare), (0.2, crackle(0.8, 40, 1022, 1500, 6000), 0.5))
