#!/usr/bin/env python3
"""Fills the seed corpora of the fuzz targets from the data set.

    Fuzz/make_corpus.py            (from anywhere; writes Fuzz/<target>/corpus/)

Seeds taken from GameData/ are named "seed-...": this script writes them
again (and removes seeds of files that are gone). Every other corpus file
(the cases fuzzing found, "crash-..." and the like) is kept as it is.
Composite inputs follow the targets: a scene seed is the scene file, its
animation companion and its path companion joined by zero bytes; a profile
seed is a profile file made here; a zip seed is a pack of data set files; a
level seed is a level file and a level list; a tables seed the five logic
tables; a minigame seed a catapult level and the balcony level; a texts seed
a text table and the dialogue file; a config seed the configuration and a
render settings file.
"""
import glob
import io
import os
import struct
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "GameData")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def seeds_of(pattern):
    return sorted(glob.glob(os.path.join(DATA, pattern)))


def profile(name="Vlad", magic=15, size=1406):
    out = bytearray()
    out += struct.pack("<i", magic)
    units = name.encode("utf-16-le")[:60]
    out += units + bytes(60 - len(units))
    out += struct.pack("<ii", 1, 0)                 # hints, system cursor
    out += struct.pack("<fff", 1.0, 0.5, 0.25)      # volumes
    out += struct.pack("<iiiii", 1024, 768, 0, 1, 0)
    for cell in range(75):                          # best time, selected + padding, cell state
        out += struct.pack("<iBxxxi", 120 + cell if cell < 3 else -1, cell == 1, 3 if cell < 2 else (2 if cell == 2 else 1))
    out += bytes(50) + bytes(range(160))            # hints done, shop levels
    out += struct.pack("<ii", 5000, 12)
    out += bytes(18) + struct.pack("<iii", 7, 1, 2)
    out += bytes(50) + struct.pack("<10i", *range(10))
    out += bytes([1]) + bytes(50) + bytes([1, 0, 0]) + bytes([1, 0, 0]) + bytes(3) + struct.pack("<i", 2)
    assert len(out) == 1406
    out = bytes(out)
    return out[:size] if size <= len(out) else out + bytes(size - len(out))


def pack(paths, method):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", method) as z:
        for p in paths:
            z.writestr(os.path.relpath(p, DATA).replace(os.sep, "/"), read(p))
    return buf.getvalue()


def scene(xml):
    base = xml[:-4]
    parts = [read(xml)]
    for companion in ("_anim.xml", "_path.xml"):
        parts.append(read(base + companion) if os.path.exists(base + companion) else b"")
    return b"\0".join(parts)


def corpora():
    out = {t: {} for t in ("profile", "settings", "scene", "form", "keyframe", "model", "zip", "particle", "animmodel",
                           "hintmenu", "level", "tables", "minigame", "texts", "sounds", "config", "progress",
                           "clip")}
    out["profile"]["seed-profile.dat"] = profile()
    out["profile"]["seed-long-name.dat"] = profile("Abcdefghijklmnopqrstuvwxyz0123456789")
    out["profile"]["seed-one-byte-short.dat"] = profile(size=1405)
    out["profile"]["seed-one-byte-over.dat"] = profile(size=1407)
    out["settings"]["seed-game.ini"] = (
        b"[Video]\nAntialising=0\nFullScreen=0\nWidth=1024\nHeight=768\nRefreshRate=60\nWide=0\n\n"
        b"[Game]\nSoundVolume=1.000000\nMusikVolume=0.500000\nEffectVolume=0.250000\nPlayerName=Vlad\n")
    out["settings"]["seed-crlf-bom.ini"] = (
        b"\xEF\xBB\xBF[video]\r\n  width = 800 \r\nheight=600\r\n; comment\r\n[Game]\r\nPlayerName=\"\xD0\x92\xD0\xBB\"\r\n")
    for xml in seeds_of("Data/Backs/*.xml"):
        if not xml.endswith(("_anim.xml", "_path.xml")):
            out["scene"]["seed-" + os.path.basename(xml)] = scene(xml)
    for xml in seeds_of("Data/Interface/*.xml"):
        out["form"]["seed-" + os.path.basename(xml)] = read(xml)
    for anim in seeds_of("Data/Animation/*.anim") + seeds_of("Data/Animation/*.xaf"):
        out["keyframe"]["seed-" + os.path.basename(anim)] = read(anim)
    for model in seeds_of("Data/*/*.qelm") + seeds_of("Data/*/*.QELM") + seeds_of("Data/*/*.qelt") + seeds_of("Data/*/*.QELT"):
        out["model"]["seed-" + os.path.basename(model)] = read(model)
    small = seeds_of("Data/Particles/*.xml")[:3] + seeds_of("Data/Backs/back_test*.xml")
    out["zip"]["seed-deflated.zip"] = pack(small, zipfile.ZIP_DEFLATED)
    out["zip"]["seed-stored.zip"] = pack(small, zipfile.ZIP_STORED)
    for xml in seeds_of("Data/Particles/*.xml"):
        out["particle"]["seed-" + os.path.basename(xml)] = read(xml)
    for model in seeds_of("Data/Models/Anim/*.qelx"):
        out["animmodel"]["seed-" + os.path.basename(model)] = read(model)
    out["hintmenu"]["seed-HintMenu.xml"] = read(os.path.join(DATA, "Data/Interface/HintMenu.xml"))

    # A short list that names the fuzzed level itself; the whole campaign's
    # list once (every record then reads its level file).
    short = b"<Levels><Level Num='1' Name='fuzz.xml'/><Level Num='2' Name='Level2.xml'/></Levels>"
    levels = seeds_of("Data/Levels/Level*.xml")
    levels = [p for p in levels if not p.endswith("Levels.xml")]
    levels.sort(key=lambda p: int(os.path.basename(p)[5:-4]))
    for xml in levels[::15] + levels[-1:]:
        out["level"]["seed-" + os.path.basename(xml)] = read(xml) + b"\0" + short
    out["level"]["seed-Levels.xml"] = read(levels[0]) + b"\0" + read(os.path.join(DATA, "Data/Levels/Levels.xml"))
    tables = [os.path.join(DATA, "Data/Logic", t + ".xml") for t in ("Buildings", "Creatures", "Ware", "Contracts", "Bonuses")]
    out["tables"]["seed-tables"] = b"\0".join(read(t) for t in tables)
    balcony = read(os.path.join(DATA, "Data/Levels/BalconyLevels/Level_01.xml"))
    for xml in seeds_of("Data/Levels/SpecialLevels/*.xml"):
        out["minigame"]["seed-" + os.path.basename(xml)] = read(xml) + b"\0" + balcony
    dialogs = read(os.path.join(DATA, "Data/Dialogi/GPDialogs.xml"))
    for xml in seeds_of("DataLoc/Texts/*.xml"):
        out["texts"]["seed-" + os.path.basename(xml)] = read(xml) + b"\0" + dialogs
    out["sounds"]["seed-Sounds.xml"] = read(os.path.join(DATA, "DataLoc/Sounds/Sounds.xml"))
    config = read(os.path.join(DATA, "DataLoc/config.xml"))
    for xml in seeds_of("Data/*Setings.xml"):
        out["config"]["seed-" + os.path.basename(xml)] = config + b"\0" + read(xml)
    out["progress"]["seed-progressInfo"] = struct.pack("<12f", *[0.25 * (i + 1) for i in range(12)])
    out["progress"]["seed-odd-length"] = struct.pack("<3f", 0.5, 1.0, 2.0) + b"\x01\x02"
    out["progress"]["seed-backwards"] = struct.pack("<4f", 3.0, 2.0, -1.0, 1.0e30)
    for clip in seeds_of("DataLoc/Video/*.ogv"):
        out["clip"]["seed-" + os.path.basename(clip)] = read(clip)
    return out


def main():
    for target, files in corpora().items():
        folder = os.path.join(ROOT, "Fuzz", target, "corpus")
        os.makedirs(folder, exist_ok=True)
        for old in glob.glob(os.path.join(folder, "seed-*")):
            if os.path.basename(old) not in files:
                os.remove(old)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        print(f"{target}: {len(files)} seeds")


if __name__ == "__main__":
    main()
