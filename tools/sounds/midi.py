"""Notes to a Standard MIDI File, and a MIDI file to audio through fluidsynth.

A score is a list of parts. A part has a GM program (or "drums"), a channel
volume and its notes; notes are written as text, one token a note:
"D5:1" (note and octave, length in beats), "D5+F5+A5:2" (a chord),
"r:1" (a rest), "D5:0.5:90" (with a velocity). Sharps are "#", flats "b".
"""
import os
import re
import struct
import subprocess
import tempfile

TICKS = 480  # per beat

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

DRUMS = {"kick": 36, "snare": 38, "rim": 37, "hat": 42, "openhat": 46, "tamb": 54, "crash": 49, "ride": 51,
         "wood": 76, "woodlo": 77, "tom": 45, "tomhi": 50, "timp": 47, "tri": 81, "clap": 39, "shaker": 70}


def note_number(name):
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    if not m:
        raise ValueError("bad note %r" % name)
    n = NOTE_INDEX[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + n


def parse(text, velocity=80, transpose=0):
    """Text to (start beat, length beats, [keys], velocity) events."""
    out = []
    beat = 0.0
    for tok in text.split():
        fields = tok.split(":")
        length = float(fields[1]) if len(fields) > 1 else 1.0
        vel = int(fields[2]) if len(fields) > 2 else velocity
        if fields[0] != "r":
            keys = []
            for k in fields[0].split("+"):
                keys.append(DRUMS[k] if k in DRUMS else note_number(k) + transpose)
            out.append((beat, length, keys, vel))
        beat += length
    return out, beat


class Part:
    def __init__(self, program, channel, volume=100, pan=64, reverb=40, chorus=0, legato=0.95):
        self.program = program  # GM program number 0..127, ignored on channel 9 (drums)
        self.channel = channel
        self.volume = volume
        self.pan = pan
        self.reverb = reverb
        self.chorus = chorus
        self.legato = legato
        self.events = []  # (start beat, length, keys, velocity)

    def add(self, at_beat, text, velocity=80, transpose=0, legato=None):
        evs, length = parse(text, velocity, transpose)
        lg = self.legato if legato is None else legato
        for b, l, keys, v in evs:
            self.events.append((at_beat + b, l * lg, keys, v))
        return length


def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def write_midi(path, parts, bpm, end_beat, tempo_changes=()):
    """One track (format 0). tempo_changes: (beat, bpm) after the start."""
    ev = []  # (tick, order, bytes)
    us = int(round(60_000_000 / bpm))
    ev.append((0, 0, b"\xff\x51\x03" + us.to_bytes(3, "big")))
    for beat, b in tempo_changes:
        ev.append((int(round(beat * TICKS)), 0, b"\xff\x51\x03" + int(round(60_000_000 / b)).to_bytes(3, "big")))
    for p in parts:
        ch = p.channel
        if ch != 9:
            ev.append((0, 1, bytes([0xC0 | ch, p.program])))
        for cc, val in ((7, p.volume), (10, p.pan), (91, p.reverb), (93, p.chorus)):
            ev.append((0, 1, bytes([0xB0 | ch, cc, val])))
        for b, l, keys, v in p.events:
            on = int(round(b * TICKS))
            off = max(on + 1, int(round((b + l) * TICKS)))
            for k in keys:
                ev.append((on, 3, bytes([0x90 | ch, k, max(1, min(127, v))])))
                ev.append((off, 2, bytes([0x80 | ch, k, 0])))
    # A last harmless event holds the file open until end_beat (the tail).
    ev.append((int(round(end_beat * TICKS)), 4, bytes([0xB0, 110, 0])))
    ev.sort(key=lambda e: (e[0], e[1]))
    data = bytearray()
    last = 0
    for tick, _, msg in ev:
        data += _vlq(tick - last) + msg
        last = tick
    data += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
        f.write(b"MTrk" + struct.pack(">I", len(data)) + data)


def render(parts, bpm, end_beat, soundfont, rate=44100, gain=0.5, tempo_changes=()):
    """Renders the parts with fluidsynth; returns (left, right) float arrays."""
    import numpy as np
    import wave
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "score.mid")
        wav = os.path.join(tmp, "score.wav")
        write_midi(mid, parts, bpm, end_beat, tempo_changes)
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", str(gain), "-r", str(rate), "-o", "synth.cpu-cores=1",
                        "-F", wav, "-T", "wav", "-O", "s16", soundfont, mid],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with wave.open(wav, "rb") as w:
            ch = w.getnchannels()
            frames = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
        frames = frames.reshape(-1, ch)
        return frames[:, 0].copy(), frames[:, 1 % ch].copy()
