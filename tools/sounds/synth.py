"""Small synthesiser for the game's sound effects (numpy and scipy).

Every function returns a mono float64 array at RATE, roughly in -1..1.
Randomness always comes from a seeded generator, so a sound is the same on
every run.
"""
import numpy as np
from scipy import signal

RATE = 22050


def secs(n):
    return n / RATE


def t_of(d):
    return np.arange(int(round(d * RATE))) / RATE


def silence(d):
    return np.zeros(int(round(d * RATE)))


def rng(seed):
    return np.random.default_rng(seed)


def noise(d, seed):
    return rng(seed).uniform(-1.0, 1.0, int(round(d * RATE)))


def pink(d, seed):
    """Noise with a 1/f slope (rain, wind, rumble beds)."""
    n = int(round(d * RATE))
    spec = np.fft.rfft(rng(seed).normal(0, 1, n))
    f = np.arange(len(spec))
    f[0] = 1
    spec /= np.sqrt(f)
    out = np.fft.irfft(spec, n)
    return out / (np.max(np.abs(out)) + 1e-9)


# --- filters -----------------------------------------------------------------

def _sos(kind, f, order=2):
    nyq = RATE / 2
    if isinstance(f, (tuple, list)):
        wn = [max(10.0, min(x, nyq * 0.98)) / nyq for x in f]
    else:
        wn = max(10.0, min(f, nyq * 0.98)) / nyq
    return signal.butter(order, wn, btype=kind, output="sos")


def lowpass(x, f, order=2):
    return signal.sosfilt(_sos("lowpass", f, order), x)


def highpass(x, f, order=2):
    return signal.sosfilt(_sos("highpass", f, order), x)


def bandpass(x, lo, hi, order=2):
    return signal.sosfilt(_sos("bandpass", (lo, hi), order), x)


def sweep_filter(x, f0, f1, q=4.0):
    """A resonant band-pass whose centre glides from f0 to f1 (whooshes)."""
    n = len(x)
    out = np.zeros(n)
    f = np.geomspace(max(f0, 20), max(f1, 20), n)
    # State-variable filter, sample by sample (short sounds only).
    low = band = 0.0
    damp = 1.0 / q
    for i in range(n):
        g = 2.0 * np.sin(np.pi * min(f[i], RATE / 6) / RATE)
        high = x[i] - low - damp * band
        band += g * high
        low += g * band
        out[i] = band
    return out


def resonate(x, freq, q):
    """A two-pole resonator at freq: a body that rings when hit."""
    w = 2 * np.pi * freq / RATE
    r = np.exp(-np.pi * freq / (q * RATE))
    b = [1 - r]
    a = [1, -2 * r * np.cos(w), r * r]
    return signal.lfilter(b, a, x)


# --- envelopes ---------------------------------------------------------------

def decay(d, tau, attack=0.002):
    t = t_of(d)
    env = np.exp(-t / tau)
    if attack > 0:
        env *= np.minimum(1.0, t / attack)
    return env


def adsr(d, a=0.01, r=0.05, shape=None):
    t = t_of(d)
    env = np.minimum(1.0, t / max(a, 1e-4)) * np.minimum(1.0, (d - t) / max(r, 1e-4))
    return np.clip(env, 0.0, 1.0)


def fade(x, a=0.005, r=0.02):
    n = len(x)
    env = np.ones(n)
    na, nr = min(n, int(a * RATE)), min(n, int(r * RATE))
    if na:
        env[:na] = np.linspace(0, 1, na)
    if nr:
        env[n - nr:] *= np.linspace(1, 0, nr)
    return x * env


# --- tones -------------------------------------------------------------------

def glide(d, f0, f1, curve="exp"):
    n = int(round(d * RATE))
    if curve == "exp":
        return np.geomspace(max(f0, 1e-3), max(f1, 1e-3), n)
    return np.linspace(f0, f1, n)


def osc(freq, shape="sine", phase=0.0):
    """freq: an array of instantaneous frequencies."""
    ph = phase + 2 * np.pi * np.cumsum(freq) / RATE
    if shape == "sine":
        return np.sin(ph)
    if shape == "saw":
        return 2 * ((ph / (2 * np.pi)) % 1.0) - 1
    if shape == "square":
        return np.sign(np.sin(ph))
    if shape == "tri":
        return 2 * np.abs(2 * ((ph / (2 * np.pi)) % 1.0) - 1) - 1
    raise ValueError(shape)


def tone(d, f, shape="sine"):
    return osc(np.full(int(round(d * RATE)), float(f)), shape)


def modal(d, partials, seed=0, strike=0.002):
    """A struck body: (frequency, amplitude, decay seconds) partials, each
    with a random starting phase and a short noisy strike."""
    t = t_of(d)
    r = rng(seed)
    out = np.zeros(len(t))
    for f, a, tau in partials:
        out += a * np.sin(2 * np.pi * f * t + r.uniform(0, 2 * np.pi)) * np.exp(-t / tau)
    out *= np.minimum(1.0, t / strike)
    return out


def bell(d, f, tau=0.8, seed=0, bright=1.0):
    """A small bell or chime: inharmonic partials of a bar."""
    ratios = [(1.0, 1.0, tau), (2.76, 0.5 * bright, tau * 0.5), (5.40, 0.25 * bright, tau * 0.3),
              (8.93, 0.12 * bright, tau * 0.2)]
    return modal(d, [(f * k, a, tt) for k, a, tt in ratios], seed)


def metal(d, f, tau=0.3, seed=0):
    """A hard metal clink (pickaxe, sabre, coin): dense inharmonic partials."""
    ratios = [1.0, 1.47, 2.09, 2.56, 3.13, 3.91, 4.62]
    r = rng(seed)
    parts = [(f * k * r.uniform(0.98, 1.02), 1.0 / (1 + 0.6 * i), tau / (1 + 0.4 * i)) for i, k in enumerate(ratios)]
    return modal(d, parts, seed)


def wood(d, f, tau=0.06, seed=0):
    """A knock on wood: a few low, fast-dying modes plus a click."""
    body = modal(d, [(f, 1.0, tau), (f * 2.3, 0.5, tau * 0.6), (f * 3.9, 0.25, tau * 0.4)], seed)
    click = lowpass(noise(d, seed + 1), 3000) * decay(d, 0.004)
    return body + 0.5 * click


def thud(d, f=70, tau=0.12, seed=0):
    """A heavy soft impact: a falling low sine and muffled noise."""
    t = t_of(d)
    s = np.sin(2 * np.pi * np.cumsum(f * (1 + 1.5 * np.exp(-t / 0.02))) / RATE) * np.exp(-t / tau)
    n = lowpass(noise(d, seed), 400) * decay(d, tau * 0.5)
    return s + 0.8 * n


def crackle(d, rate, seed, lo=1500, hi=7000, tau=0.002):
    """Random short ticks: fire, electricity, crumbling grit."""
    n = int(round(d * RATE))
    r = rng(seed)
    imp = np.zeros(n)
    count = int(rate * d)
    pos = r.integers(0, n, count)
    imp[pos] = r.uniform(0.2, 1.0, count) * r.choice([-1, 1], count)
    k = np.exp(-np.arange(int(0.01 * RATE)) / (tau * RATE))
    out = np.convolve(imp, k)[:n]
    return bandpass(out, lo, hi)


def splash(d, seed, lo=300, hi=4000):
    """A wet splat: a burst of filtered noise with bubbly ticks."""
    body = bandpass(noise(d, seed), lo, hi) * decay(d, d / 4, 0.003)
    bubbles = sum(bubble(0.08, 400 + 500 * k, seed + k) for k in range(3))
    return body + 0.3 * pad_to(bubbles, len(body))


def bubble(d, f, seed=0):
    """One bubble: a sine that rises as it dies (the blop of a liquid)."""
    t = t_of(d)
    fr = f * (1 + 2.5 * t / d)
    return osc(fr) * np.exp(-t / (d / 3)) * np.minimum(1, t / 0.002)


def whoosh(d, f0, f1, seed, q=2.5):
    """Air moved past: noise through a gliding resonant band, swelling and dying."""
    x = noise(d, seed)
    env = np.sin(np.pi * np.clip(t_of(d) / d, 0, 1)) ** 1.5
    return sweep_filter(x, f0, f1, q) * env


def wobble(n, f, r):
    """A slow random wander of unit spread, changing about f times a second."""
    w = lowpass(r.normal(0, 1, n), f)
    return w / (np.std(w) + 1e-12)


# --- voices ------------------------------------------------------------------

VOWELS = {  # F1, F2, F3 (Hz): a grown voice
    "a": (800, 1200, 2500), "o": (500, 900, 2400), "u": (350, 800, 2300), "e": (500, 1750, 2500),
    "i": (300, 2200, 2900), "ə": (550, 1300, 2450), "æ": (700, 1650, 2500), "ɔ": (600, 950, 2450),
}


def voice(d, f0, vowels, seed=0, rough=0.0, breath=0.1, formant_shift=1.0, vibrato=0.0, bw=90):
    """A short vocal sketch: a glottal pulse train on the pitch contour f0 (a
    number or an array) through three formants that move through the vowels
    (a list of vowel letters, spread over the sound). rough adds the jitter
    and growl of a zombie, breath the air of a shout."""
    n = int(round(d * RATE))
    t = np.arange(n) / RATE
    r = rng(seed)
    if np.isscalar(f0):
        f0 = np.full(n, float(f0))
    else:
        f0 = np.interp(np.linspace(0, 1, n), np.linspace(0, 1, len(f0)), f0)
    jitter = 1 + rough * 0.06 * wobble(n, 30, r) + vibrato * np.sin(2 * np.pi * 5.5 * t)
    ph = np.cumsum(f0 * jitter) / RATE
    # A glottal-ish pulse: a saw softened, with a sharp closing.
    src = 2 * (ph % 1.0) - 1
    src = lowpass(src, 3500)
    if rough > 0:
        src *= np.clip(1 + rough * 0.35 * wobble(n, 60, r), 0, None)
    src += breath * lowpass(r.normal(0, 1, n), 5000)
    # Formant tracks.
    keys = np.linspace(0, 1, len(vowels))
    tracks = [np.interp(np.linspace(0, 1, n), keys, [VOWELS[v][k] * formant_shift for v in vowels])
              for k in range(3)]
    out = np.zeros(n)
    block = 64
    gains = (1.0, 0.6, 0.25)
    # Filter in blocks with piecewise-constant formants (smooth enough at 64 samples).
    zi = [np.zeros((1, 2)) for _ in range(3)]
    for start in range(0, n, block):
        end = min(n, start + block)
        x = src[start:end]
        acc = np.zeros(end - start)
        for k in range(3):
            fc = tracks[k][start]
            b = bw * (1 + k * 0.5)
            sos = signal.butter(1, [max(50, fc - b) / (RATE / 2), min(RATE / 2 * 0.95, fc + b) / (RATE / 2)],
                                btype="bandpass", output="sos")
            y, zi[k] = signal.sosfilt(sos, x, zi=zi[k])
            acc += gains[k] * y
        out[start:end] = acc
    return out


# --- mixing ------------------------------------------------------------------

def pad_to(x, n):
    if len(x) >= n:
        return x[:n]
    return np.concatenate([x, np.zeros(n - len(x))])


def mix(*parts):
    """(offset seconds, signal, gain) triples, or plain signals at 0."""
    items = []
    for p in parts:
        if isinstance(p, tuple):
            off, x, g = (p + (1.0,))[:3]
        else:
            off, x, g = 0.0, p, 1.0
        items.append((int(round(off * RATE)), x, g))
    n = max(o + len(x) for o, x, g in items)
    out = np.zeros(n)
    for o, x, g in items:
        out[o:o + len(x)] += g * x
    return out


def seq(*parts):
    return np.concatenate(parts)


def echo(x, delay, gain, count=3):
    out = pad_to(x, len(x) + int(delay * RATE * count))
    for k in range(1, count + 1):
        d = int(delay * RATE * k)
        out[d:d + len(x)] += (gain ** k) * lowpass(x, 3000 / k)
    return out


def reverb(x, size=0.3, wet=0.25, seed=99):
    """A small room: convolution with decaying noise."""
    n = int(size * RATE * 3)
    ir = rng(seed).normal(0, 1, n) * np.exp(-np.arange(n) / (size * RATE))
    ir = lowpass(ir, 4000)
    ir /= np.sqrt(np.sum(ir ** 2))
    wet_sig = signal.fftconvolve(x, ir)
    out = pad_to(x, len(wet_sig)) * (1 - wet) + wet * wet_sig
    return out


def loop_crossfade(x, fade_s):
    """Makes x loop without a seam: its last fade_s seconds are faded into
    its start, and the result is that much shorter."""
    nf = int(fade_s * RATE)
    body = x[:-nf].copy()
    tail = x[-nf:]
    w = np.linspace(0, 1, nf)
    body[:nf] = body[:nf] * np.sqrt(w) + tail * np.sqrt(1 - w)
    return body


def fold_loop(x, n):
    """A loop of n samples made of events: what rings on past the end is
    added onto the start, as it would sound when the loop comes round."""
    out = pad_to(x, n).copy()
    rest = x[n:]
    while len(rest):
        k = min(n, len(rest))
        out[:k] += rest[:k]
        rest = rest[k:]
    return out
