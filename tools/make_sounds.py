#!/usr/bin/env python3
"""Writes the game's sounds (GameData/DataLoc/Sounds) from their sources.

  tools/sounds/effects.py  the effects and ambience loops, synthesised
                           (tools/sounds/synth.py: noise, filters, struck
                           bodies, a formant voice)
  tools/sounds/scores.py   the music and the musical cues, written as notes,
                           rendered by fluidsynth with Debian's FluidR3 GM
                           soundfont (fluid-soundfont-gm)

Short effects are 16-bit WAV, longer ones, the loops and the music Ogg
Vorbis (oggenc, vorbis-tools); effects and loops at 22.05 kHz mono, music at
44.1 kHz stereo. Every sound is levelled to a loudness of its kind (the
loudest 0.4 s, weighted against the bass) so that no effect comes out louder
than the music. Loops are cut so their end runs on into their start.

Regenerating needs python3-numpy, python3-scipy, fluidsynth,
fluid-soundfont-gm and vorbis-tools. tools/sounds/built.json records a hash
of the sources (these scripts and the soundfont's name and size) and of
every file written; `--check` (run by a test, stdlib only) tells whether the
committed sounds are what the current sources made: the renderers' output is
compared through those hashes, not rendered again.

  make_sounds.py            write every sound and built.json
  make_sounds.py NAME...    write only those sounds (and update built.json)
  make_sounds.py --check
"""
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "sounds")
OUT = os.path.join(HERE, "..", "GameData", "DataLoc", "Sounds")
BUILT = os.path.join(SRC, "built.json")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
SOURCE_FILES = ["../make_sounds.py", "synth.py", "effects.py", "midi.py", "scores.py"]

MUSIC_RATE = 44100
# Loudness targets (dB of the loudest 0.4 s, full scale = 0) by kind.
TARGET = {"music": -18.0, "cue": -17.0, "fx": -17.0, "loop": -28.0}
WAV_LIMIT_S = 0.7  # effects up to this long stay WAV
LOOP_PEAK = 0.3    # about -10 dB


def sources_hash():
    h = hashlib.sha256()
    for name in SOURCE_FILES:
        with open(os.path.join(SRC, name), "rb") as f:
            h.update(name.encode() + b"\0" + f.read() + b"\0")
    size = os.path.getsize(SOUNDFONT) if os.path.exists(SOUNDFONT) else -1
    h.update(("%s:%d" % (os.path.basename(SOUNDFONT), size)).encode())
    return h.hexdigest()


def file_hash(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def listed_files():
    """The file names Sounds.xml plays."""
    with open(os.path.join(OUT, "Sounds.xml"), encoding="utf-8") as f:
        text = f.read()
    return sorted(set(m.split("\\")[-1] for m in re.findall(r'File="([^"]+)"', text)))


def check():
    problems = []
    try:
        with open(BUILT) as f:
            built = json.load(f)
    except OSError:
        print("no %s: run tools/make_sounds.py" % BUILT)
        return 1
    if built.get("sources") != sources_hash():
        problems.append("the sources changed since the sounds were made (run tools/make_sounds.py)")
    files = built.get("files", {})
    for name, digest in sorted(files.items()):
        path = os.path.join(OUT, name)
        if not os.path.exists(path):
            problems.append("%s is missing" % name)
        elif file_hash(path) != digest:
            problems.append("%s is not what the sources made" % name)
    played = listed_files()
    for name in played:
        if name not in files:
            problems.append("Sounds.xml plays %s, which no source makes" % name)
    for name in sorted(set(files) - set(played)):
        problems.append("%s is made but Sounds.xml never plays it" % name)
    for name in sorted(os.listdir(OUT)):
        if name != "Sounds.xml" and name not in files:
            problems.append("%s is not made by any source" % name)
    for p in problems:
        print(p)
    if not problems:
        print("sounds current: %d files" % len(files))
    return 1 if problems else 0


# --- writing (numpy from here on) -----------------------------------------------------------------

def loudness_db(x, rate):
    import numpy as np
    from scipy import signal
    mono = x if x.ndim == 1 else x.mean(axis=1)
    sos = signal.butter(2, 150 / (rate / 2), btype="highpass", output="sos")
    w = signal.sosfilt(sos, mono)
    win = max(1, int(0.4 * rate))
    if len(w) <= win:
        rms = np.sqrt(np.mean(w ** 2))
    else:
        c = np.cumsum(np.concatenate([[0.0], w ** 2]))
        rms = np.sqrt(np.max(c[win:] - c[:-win]) / win)
    return 20 * np.log10(max(rms, 1e-9))


def level(x, rate, target_db):
    import numpy as np
    x = x * 10 ** ((target_db - loudness_db(x, rate)) / 20)
    peak = np.max(np.abs(x))
    if peak > 0.89:  # a short hit: the peak sets the limit (with room for the encoder), not the loudness
        x = x * (0.89 / peak)
    return x


def write_wav(path, x, rate):
    import numpy as np
    ch = 1 if x.ndim == 1 else x.shape[1]
    data = (np.clip(x, -1, 1) * 32767).round().astype("<i2").tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data)


def write_ogg(path, x, rate, quality):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, x, rate)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", "1", "-o", path, wav], check=True)


def render_music(name, fn):
    import numpy as np
    sys.path.insert(0, SRC)
    import midi
    parts, bpm, beats, loop = fn()
    body_s = beats * 60.0 / bpm
    n = int(round(body_s * MUSIC_RATE))
    if loop:
        # Twice through: the second pass starts with the first one's
        # lingering notes and reverb, exactly as a loop does.
        twice = []
        for p in parts:
            q = midi.Part(p.program, p.channel, p.volume, p.pan, p.reverb, p.chorus, p.legato)
            q.events = list(p.events) + [(b + beats, l, k, v) for b, l, k, v in p.events]
            twice.append(q)
        l, r = midi.render(twice, bpm, 2 * beats + 4 * bpm / 60.0, SOUNDFONT, MUSIC_RATE)
        x = np.stack([l, r], axis=1)
        x = np.concatenate([x, np.zeros((max(0, 2 * n - len(x)), 2))])[n:2 * n]
    else:
        l, r = midi.render(parts, bpm, beats + 4 * bpm / 60.0, SOUNDFONT, MUSIC_RATE)
        x = np.stack([l, r], axis=1)
        # The ring-out after the last note, then the end of the piece.
        tail = int(3.0 * MUSIC_RATE)
        x = np.concatenate([x, np.zeros((max(0, n + tail - len(x)), 2))])[:n + tail]
        env = np.ones(len(x))
        env[-tail:] = np.linspace(1, 0, tail) ** 2
        x = x * env[:, None]
        if name == "rolik_gloamrise":  # as long as the film
            x = x[:n]
            f = int(1.5 * MUSIC_RATE)
            x[-f:] *= np.linspace(1, 0, f)[:, None]
    return x, loop


def build(only):
    import numpy as np
    sys.path.insert(0, SRC)
    import effects
    import scores
    from synth import RATE

    os.makedirs(OUT, exist_ok=True)
    try:
        with open(BUILT) as f:
            built = json.load(f)
    except OSError:
        built = {"files": {}}
    files = {} if not only else dict(built.get("files", {}))

    def done(fname):
        files[fname] = file_hash(os.path.join(OUT, fname))
        print("wrote", fname)

    for name, fn in scores.PIECES.items():
        if only and name not in only:
            continue
        x, loop = render_music(name, fn)
        long_piece = len(x) > 12 * MUSIC_RATE
        if not long_piece:
            # A cue ends where its ring-out has died away (60 dB down).
            loud = np.nonzero(np.abs(x).max(axis=1) > 1e-3 * np.abs(x).max())[0]
            end = min(len(x), loud[-1] + int(0.1 * MUSIC_RATE))
            x = x[:end] * np.minimum(1.0, (end - np.arange(end)) / (0.1 * MUSIC_RATE))[:, None]
        kind = "music" if long_piece else "cue"
        x = level(x, MUSIC_RATE, TARGET[kind] + effects.LEVEL.get(name, 0.0))
        fname = name + ".ogg"
        write_ogg(os.path.join(OUT, fname), x, MUSIC_RATE, 1 if long_piece else 4)
        done(fname)

    for name, (kind, fn) in effects.SOUNDS.items():
        if only and name not in only:
            continue
        x = np.asarray(fn(), dtype=np.float64)
        x = level(x, RATE, TARGET[kind] + effects.LEVEL.get(name, 0.0))
        if kind == "loop":
            # An ambience never pokes out of the music: its rare peaks are rounded off.
            x = LOOP_PEAK * np.tanh(x / LOOP_PEAK)
        if kind == "fx":
            # No click at either end.
            fa, fr = min(len(x) // 4, 16), min(len(x) // 4, int(0.004 * RATE))
            x[:fa] *= np.linspace(0, 1, fa)
            x[len(x) - fr:] *= np.linspace(1, 0, fr)
        if kind == "fx" and len(x) <= WAV_LIMIT_S * RATE:
            fname = name + ".wav"
            write_wav(os.path.join(OUT, fname), x, RATE)
        else:
            fname = name + ".ogg"
            write_ogg(os.path.join(OUT, fname), x, RATE, 3)
        done(fname)

    # Files of sounds no longer made go.
    if not only:
        for fname in os.listdir(OUT):
            if fname != "Sounds.xml" and fname not in files:
                os.remove(os.path.join(OUT, fname))
                print("removed", fname)
    # Only a whole run vouches for the sources: after a partial one the check
    # fails until everything has been made again.
    sources = sources_hash() if not only else built.get("sources", "")
    with open(BUILT, "w") as f:
        json.dump({"sources": sources, "files": dict(sorted(files.items()))}, f, indent=1)
        f.write("\n")
    missing = [n for n in listed_files() if n not in files]
    if missing:
        print("Sounds.xml plays files no source makes:", " ".join(missing))
        return 1
    return 0


def main():
    args = sys.argv[1:]
    if args == ["--check"]:
        return check()
    try:
        import numpy  # noqa: F401
        import scipy  # noqa: F401
    except ImportError:
        # Debian's numpy and scipy belong to the system's interpreter.
        if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != "/usr/bin/python3":
            os.execv("/usr/bin/python3", ["/usr/bin/python3", os.path.abspath(__file__)] + args)
        raise
    return build(set(args))


if __name__ == "__main__":
    sys.exit(main())
