#!/usr/bin/env python3
"""Writes the placeholder sounds of the data set (GameData/DataLoc/Sounds/*.wav).

Short 8-bit mono tones at 8 kHz, small enough to keep in the tree: a rising
chirp for a window opening, a falling one for its closing, a slow chord loop
for the menu music, filtered noise for the rain. The sound list
(Sounds.xml beside them) names each file. Run from anywhere; the output is
the same on every run.
"""
import math
import os
import random
import wave

RATE = 8000
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "GameData", "DataLoc", "Sounds")


def write(name, samples):
    """samples: floats in -1..1."""
    data = bytes(max(0, min(255, int(128 + 127 * s))) for s in samples)
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(data)


def envelope(i, n, attack=0.01, release=0.05):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def chirp(seconds, f0, f1, volume=0.6):
    n = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(volume * envelope(i, n) * math.sin(phase))
    return out


def chord(seconds, freqs, volume=0.5, attack=0.05, release=0.05):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        out.append(volume * envelope(i, n, attack, release) * s)
    return out


def noise(seconds, volume=0.35, seed=7):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        last = 0.7 * last + 0.3 * (rng.random() * 2 - 1)  # a soft low-pass: rain, not hiss
        out.append(volume * envelope(i, n, 0.02, 0.02) * last)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    write("otkrytie_okna.wav", chirp(0.18, 400, 900))
    write("zakrytie_okna.wav", chirp(0.18, 900, 400))
    # Loops: whole periods and no fade at the seam but a short one.
    write("music_menu.wav", chord(1.0, [220, 277.18, 329.63], 0.4, 0.01, 0.01) +
          chord(1.0, [196, 246.94, 293.66], 0.4, 0.01, 0.01))
    write("as_glavnoe_menyu.wav", chord(1.0, [110, 110.5], 0.25, 0.02, 0.02))
    write("as_dojd.wav", noise(1.0))
    write("as_vhod_na_chertej.wav", chirp(0.3, 300, 600, 0.5))
    write("i_trophy.wav", chord(0.15, [784]) + chord(0.15, [988]) + chord(0.3, [1175]))
    # The campaign map: a location chosen (a note of its own each), a cell
    # chosen, a level opened, a missing item, the panel's tab, the map's ambience.
    for name, f in (("select_ogorod", 392), ("select_boloto", 330), ("select_kladbische", 262),
                    ("select_vulkan", 220), ("select_zamok", 294)):
        write(name + ".wav", chirp(0.2, f, f * 1.5, 0.5))
    write("vydelenie_urovnya.wav", chord(0.08, [1046]))
    write("tocatta.wav", chord(0.25, [220, 261.63, 329.63], 0.5) + chord(0.5, [207.65, 246.94, 311.13], 0.5))
    write("krov_ili_jija.wav", noise(0.4, 0.3, seed=11))
    # The field vampires: a voice of each kind (a call when bought or at
    # work, a cry when hurt), the work sounds, the pickaxe, the explosion.
    for kind, f in (("tykva", 330), ("kamen", 196), ("chesnok", 440)):
        write("voice_%s_call.wav" % kind, chirp(0.2, f, f * 1.3, 0.45))
        write("voice_%s_cry.wav" % kind, chirp(0.25, f * 1.5, f * 0.8, 0.5))
    write("vamp_work_dig.wav", noise(0.3, 0.3, seed=21))
    write("kamen_kirka_yes.wav", chord(0.06, [1400, 2100], 0.6, 0.002, 0.03) + noise(0.12, 0.25, seed=23))
    write("kamen_kirka_no.wav", chord(0.06, [900, 1350], 0.4, 0.002, 0.03))
    write("vampir_vzryvaetsya.wav", noise(0.5, 0.5, seed=25) + chirp(0.3, 600, 200, 0.3))
    write("otricatelnyi_zvuk.wav", chirp(0.25, 220, 140, 0.5))
    write("vyezjaet_tablichka.wav", chirp(0.15, 500, 700, 0.35))
    write("as_vampirskii_mir.wav", chord(1.0, [98, 98.5, 147], 0.2, 0.02, 0.02))
    # The films' soundtracks: a held chord each.
    write("rolik_gloamrise.wav", chord(2.0, [146.83, 174.61, 220], 0.4, 0.2, 0.4))
    # A running level: its two music tracks, the HUD's and the results' sounds, the transport.
    write("music_level1.wav", chord(1.0, [146.83, 174.61, 220], 0.35, 0.01, 0.01) +
          chord(1.0, [130.81, 164.81, 196], 0.35, 0.01, 0.01))
    write("music_level2.wav", chord(1.0, [164.81, 196, 246.94], 0.35, 0.01, 0.01) +
          chord(1.0, [146.83, 185, 220], 0.35, 0.01, 0.01))
    write("podhod_k_koncu_vremeni.wav", chord(0.12, [880]) + chord(0.12, [0.0], 0.0) + chord(0.12, [880]))
    write("pereschet_monet.wav", sum((chord(0.06, [1318 + 40 * k], 0.3) + chord(0.04, [0.0], 0.0)
                                      for k in range(5)), []))
    write("zvuk_result_fx.wav", chirp(0.2, 1200, 2000, 0.3))
    write("i_win.wav", chord(0.2, [523.25]) + chord(0.2, [659.25]) + chord(0.5, [783.99, 1046.5]))
    write("vylet_kubka.wav", chirp(0.35, 300, 1200, 0.45))
    write("vypolnenie_punkta.wav", chord(0.1, [987.77]) + chord(0.2, [1318.5]))
    write("i_button_small_down.wav", chord(0.05, [700], 0.4))
    write("i_button_small_up.wav", chord(0.05, [900], 0.3))
    for name, f in (("kon", 196), ("gruzovik", 147), ("parovaya", 110)):
        write(name + "_otpravlyaetsya.wav", chirp(0.4, f, f * 1.6, 0.45))
        write(name + "_animiruetsya.wav", chord(0.2, [f * 2, f * 3], 0.3))
        write(name + "_priezjaet.wav", chirp(0.4, f * 1.6, f, 0.45))
    write("dhw_r02.wav", chord(2.0, [164.81, 207.65, 246.94], 0.4, 0.2, 0.4))
    # The hub: its music bed and the rooms' ambient loops, then the doors,
    # the locks and the laboratory's drawing.
    write("as_metagameplay.wav", chord(1.0, [130.81, 155.56], 0.2, 0.02, 0.02) +
          chord(1.0, [123.47, 146.83], 0.2, 0.02, 0.02))
    write("as_kinozal.wav", chord(1.0, [98, 98.7], 0.2, 0.02, 0.02))
    write("as_laboratoriya.wav", chord(1.0, [174.61, 175.5, 349.23], 0.15, 0.02, 0.02))
    write("as_kabinet_sekretarya.wav", chord(1.0, [261.63, 262.4], 0.12, 0.02, 0.02))
    write("as_otkryvayutsya_dveri.wav", chirp(0.35, 120, 220, 0.5))
    write("as_zakryvayutsya_dveri.wav", chirp(0.25, 220, 90, 0.5))
    write("as_derganie_za_ruchku.wav", noise(0.08, 0.5, 11) + noise(0.06, 0.1, 12) + noise(0.08, 0.5, 13))
    write("as_otkrytie_zamka.wav", chord(0.06, [1200]) + chord(0.1, [0.0], 0.0) + chord(0.12, [900, 1350]))
    write("as_navedenie_na_chertej.wav", chirp(0.2, 500, 800, 0.4))
    write("as_otvedenie_s_cherteja.wav", chirp(0.2, 800, 500, 0.4))
    # Goods: one flying out to its place, picked up, landing in the warehouse,
    # a coin, a full warehouse, a pumpkin rotting, the warehouse upgraded.
    write("vylet_resursa.wav", chirp(0.12, 300, 700, 0.4))
    write("resurs_podbiraetsya.wav", chirp(0.1, 600, 1000, 0.45))
    write("resurs_popdaet_na_sklad.wav", chord(0.1, [523.25, 659.25], 0.4))
    write("klik_po_monetke.wav", chord(0.06, [1568]) + chord(0.12, [2093], 0.5))
    write("sklad_zapolnen.wav", chord(0.12, [196, 207.65], 0.5) + chord(0.12, [196, 207.65], 0.5))
    write("tykva_prevratilast_v_gniluyu.wav", chirp(0.4, 260, 110, 0.45))
    write("apgreid_zdaniya.wav", chord(0.12, [392]) + chord(0.12, [523.25]) + chord(0.25, [659.25, 783.99]))
    # The five locations' ambience loops under a level: crickets over the
    # garden, the swamp's low drone, the graveyard's wind, the volcano's
    # rumble, the ruins' hollow hum.
    write("as_ogorod.wav", chord(1.0, [2637, 2640], 0.06, 0.02, 0.02) + noise(0.5, 0.03, 21))
    write("as_boloto.wav", chord(1.5, [73.42, 73.9, 110], 0.2, 0.05, 0.05))
    write("as_kladbische.wav", noise(1.5, 0.12, 22))
    write("as_vulkan.wav", chord(1.5, [41.2, 55, 41.6], 0.3, 0.05, 0.05) + noise(0.3, 0.1, 23))
    write("as_zamok.wav", chord(1.5, [98, 146.83, 98.6], 0.15, 0.05, 0.05))
    # Zombies: rising out of the ground, a click on one, a groan when hit, a
    # bite, the splitting, the death; the flyer's death; the slug's sounds.
    write("zomb_start.wav", chirp(0.35, 90, 160, 0.45))
    write("zomb_click.wav", noise(0.06, 0.5, seed=31))
    write("zomb_udar.wav", chirp(0.25, 180, 110, 0.5))
    write("zomb_bet.wav", noise(0.1, 0.4, seed=33) + chirp(0.12, 240, 160, 0.4))
    write("zomb_split.wav", chirp(0.2, 300, 600, 0.45) + chirp(0.2, 600, 300, 0.45))
    write("zomb_dies.wav", noise(0.3, 0.5, seed=35) + chirp(0.3, 200, 70, 0.4))
    write("fly_dies.wav", chirp(0.4, 700, 150, 0.5))
    write("slug_crawl.wav", noise(0.5, 0.15, seed=37))
    write("slug_eat.wav", noise(0.15, 0.35, seed=39) + noise(0.15, 0.1, seed=40) + noise(0.15, 0.35, seed=41))
    write("slug_leave.wav", chirp(0.3, 400, 250, 0.35))
    write("slug_hit.wav", chord(0.08, [330], 0.4))
    write("slug_dies.wav", chirp(0.3, 330, 120, 0.5))
    # Buildings: a work loop per kind (a low hum of its own pitch), goods
    # taken in, a product made, the half-way pop, buying a building, buying
    # anything, and the small buttons' press and release.
    for i, word in enumerate(["morda", "bomby", "gaz", "katapulty", "sok", "bombox", "tkamen",
                              "golem", "golems", "rope", "web"]):
        base = 98.0 * (1.0 + 0.06 * i)
        write(word + ".wav", chord(0.6, [base, base * 1.5], 0.18, 0.02, 0.02))
    write("resurs_trun.wav", chirp(0.25, 700, 250, 0.4))
    write("proizveden_resurs.wav", chord(0.08, [659.25]) + chord(0.15, [880], 0.5))
    write("resurs_chpok.wav", chirp(0.06, 900, 400, 0.5))
    write("pokupka_zdaniya.wav", chord(0.1, [261.63]) + chord(0.1, [329.63]) + chord(0.3, [392, 523.25]))
    write("pokupka_chego-libo.wav", chord(0.08, [1046.5]) + chord(0.1, [1318.5], 0.4))
    write("i_button_small_down.wav", chirp(0.04, 700, 500, 0.4))
    write("i_button_small_up.wav", chirp(0.04, 500, 700, 0.3))
    # The catapult game: the throw, each shell's impact, a zombie getting
    # through, a bonus caught and arriving, a star caught, the drum machine's
    # loop, hit and blast, the flying vampire passing and dropping its bonus,
    # and the zombies' groan when garlic juice stops them.
    write("sp_vystrel.wav", noise(0.08, 0.4, seed=51) + chirp(0.2, 500, 200, 0.4))
    write("sp_tykva.wav", noise(0.12, 0.5, seed=52) + chirp(0.1, 180, 90, 0.4))
    write("sp_sok.wav", noise(0.25, 0.25, seed=53) + chirp(0.15, 400, 250, 0.2))
    write("sp_bomba.wav", noise(0.4, 0.6, seed=54) + chirp(0.3, 120, 40, 0.5))
    write("sp_morda.wav", chirp(0.15, 200, 500, 0.45) + chord(0.2, [392, 466.16], 0.3))
    write("sp_gaz.wav", noise(0.5, 0.2, seed=55))
    write("sp_probralsya.wav", chord(0.15, [220, 233.08], 0.5) + chord(0.25, [185, 196], 0.5))
    write("sp_vzyate_bonusa.wav", chirp(0.12, 500, 1100, 0.4))
    write("sp_bonus_prishel.wav", chord(0.08, [784]) + chord(0.15, [1046.5], 0.4))
    write("sp_vzyate_zvezdy.wav", chord(0.06, [1568]) + chord(0.06, [1975.5]) + chord(0.15, [2349.3], 0.4))
    write("sp_barabany.wav", sum((noise(0.06, 0.4, seed=56 + k) + chord(0.19, [0.0], 0.0) for k in range(4)), []))
    write("sp_udar_barabany.wav", chord(0.08, [110, 165], 0.5) + noise(0.08, 0.3, seed=61))
    write("sp_vzryv_barabany.wav", noise(0.6, 0.6, seed=62) + chirp(0.4, 100, 30, 0.5))
    write("sp_pomoshnik.wav", chirp(0.5, 300, 600, 0.3) + chirp(0.5, 600, 300, 0.3))
    write("sp_padaet_bonus.wav", chirp(0.35, 900, 300, 0.4))
    write("zomb_par.wav", chirp(0.4, 140, 100, 0.45))
    # The protector: bought, its fighting shouts, fists, the sabre, the
    # carbine's shot and butt, knocked down; the helper: bought, its idle turn.
    write("ment_buy.wav", chord(0.1, [196]) + chord(0.25, [293.66, 392], 0.45))
    write("ment_voice.wav", chirp(0.18, 220, 320, 0.4))
    write("ment_punch.wav", noise(0.07, 0.5, seed=51) + chirp(0.08, 160, 90, 0.4))
    write("ment_sabre.wav", chirp(0.15, 1800, 600, 0.35))
    write("ment_shot.wav", noise(0.18, 0.6, seed=53))
    write("ment_butt.wav", noise(0.05, 0.5, seed=55) + chirp(0.1, 120, 70, 0.45))
    write("ment_sbit.wav", chirp(0.3, 330, 140, 0.45))
    # As long as the helper's appearing jump, which asks for it on every frame.
    write("helper_buy.wav", chord(0.1, [523.25]) + chord(1.0, [659.25, 783.99], 0.4))
    write("helper_idle.wav", chirp(0.12, 600, 900, 0.3))
    # The shop, the chest and the armoury: leaving the board, the chest lid,
    # a purchase, changing weapons, the three pieces under the mouse and pressed.
    write("as_vyhod_s_cherteja.wav", chirp(0.25, 500, 300, 0.35))
    write("as_sunduk_otkrylsya.wav", chirp(0.2, 200, 320, 0.4))
    write("as_sunduk_zakrylsya.wav", chirp(0.2, 320, 180, 0.4))
    write("pokupka_v_laboratorii.wav", chord(0.1, [523.25]) + chord(0.1, [659.25]) + chord(0.25, [783.99, 1046.5]))
    write("as_smena_orujiya_v_orujeinoi.wav", noise(0.08, 0.4, seed=43) + chord(0.12, [880], 0.4))
    for i, word in enumerate(["sablyu", "shlem", "karabin"]):
        write(f"navedenie_na_{word}.wav", chord(0.06, [600.0 + 120 * i], 0.25))
        write(f"najatie_na_{word}.wav", chord(0.1, [300.0 + 60 * i, 450.0 + 90 * i], 0.4))
    write("katapulta_na_balkone.wav", noise(0.08, 0.4, seed=61) + chirp(0.2, 320, 120, 0.5))
    # Scene weather: a thunder roll after a flash, the crackle of an arc.
    write("grom.wav", [s * (1.0 - i / 12000.0) for i, s in enumerate(noise(1.5, 0.5, seed=43))])
    write("tresk.wav", noise(0.07, 0.25, seed=45))
    # Hints: a hint pops up (two soft bells), and money is short (a low double buzz).
    write("hint.wav", chord(0.12, [784], 0.4) + chord(0.25, [1046.5], 0.35))
    write("nedostatochno_deneg.wav", chord(0.12, [147, 156], 0.45) + [0.0] * 400 + chord(0.12, [147, 156], 0.45))
    # Trade and wells: a contract line crossed out, a whole contract done,
    # a bottle taken and given back, the derrick drilling, a bottle about to
    # appear and thrown, a sky light appearing and its cactus hit.
    write("vycherkivanie_stroki.wav", noise(0.12, 0.3, seed=51) + chirp(0.05, 900, 1200, 0.3))
    write("sbrannyi_kontrakt.wav", chord(0.1, [523.25]) + chord(0.1, [659.25]) + chord(0.3, [783.99, 1046.5]))
    write("berem_butylku_s_krovyu.wav", chirp(0.1, 300, 700, 0.4))
    write("sbrasyvaem_butylku.wav", chirp(0.12, 700, 300, 0.4))
    write("burilnaya.wav", chord(0.5, [70, 105], 0.3, 0.02, 0.05) + noise(0.2, 0.2, seed=53))
    write("poyavlenie_butylki.wav", chirp(0.15, 500, 1000, 0.3))
    write("kolodec_zapustil_butylochku.wav", chirp(0.2, 900, 400, 0.4))
    write("poyavleniya_lucha_sveta.wav", chord(0.5, [880, 1318.5], 0.25, 0.15, 0.2))
    write("popadaniye_butylki_v_kaktus.wav", noise(0.25, 0.5, seed=55) + chirp(0.3, 300, 80, 0.4))


if __name__ == "__main__":
    main()
