"""Sample recipes: a small synthesiser that turns a recipe text into samples.

Two kinds of recipe share one syntax (see data/sounds/README.md):

* a one-shot recipe is a sum of voices, each an oscillator (or noise) with
  pitch and amplitude curves, modulation and filters, finished with fades,
  a DC blocker and peak normalising;
* a looped recipe ("loop N") is one stationary period built from harmonics,
  N whole cycles long, so that a tracker can loop the whole sample seamlessly.

Everything is computed in double precision with numpy; noise comes from a
seeded generator, so the same recipe always gives the same samples.
"""

import math
import re

import numpy as np

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
NOTE_RE = re.compile(r"^([A-G])([#b-]?)(-?\d)$")
A4 = 440.0


class RecipeError(Exception):
    pass


def note_frequency(text):
    """Frequency of a note name such as A4, C#5 or Bb3 (A4 = 440 Hz)."""
    m = NOTE_RE.match(text)
    if not m:
        raise RecipeError("not a note: %r" % text)
    semitone = NOTE_NAMES[m.group(1)] + {"#": 1, "b": -1}.get(m.group(2), 0)
    midi = 12 * (int(m.group(3)) + 1) + semitone
    return A4 * 2.0 ** ((midi - 69) / 12.0)


def parse_value(text):
    """A number, or a note name standing for its frequency."""
    try:
        return float(text)
    except ValueError:
        return note_frequency(text)


class Curve:
    """A breakpoint curve: value over time in seconds, held before the first
    and after the last point; linear between points, or exponential (linear
    in the logarithm, with 0 read as -80 dB) when marked "exp", except that
    a segment rising from 0 is always linear."""

    FLOOR = 1e-4

    def __init__(self, words):
        self.exponential = False
        if words and words[0] in ("exp", "lin"):
            self.exponential = words[0] == "exp"
            words = words[1:]
        if not words:
            raise RecipeError("empty curve")
        self.times = []
        self.values = []
        for w in words:
            if ":" in w:
                t, v = w.split(":", 1)
                t = float(t)
            else:
                t, v = 0.0, w
            if self.times and t < self.times[-1]:
                raise RecipeError("curve times must not go back: %r" % w)
            self.times.append(t)
            self.values.append(parse_value(v))

    def at(self, t):
        times = np.array(self.times)
        values = np.array(self.values)
        if self.exponential:
            logs = np.log(np.maximum(values, self.FLOOR))
            out = np.exp(np.interp(t, times, logs))
            # A rise from silence is linear: an exponential one would snap
            # up in its last moments, which clicks.
            linear = np.interp(t, times, values)
            segment = np.searchsorted(times, t, side="right") - 1
            inside = (segment >= 0) & (segment < len(times) - 1)
            from_zero = np.zeros(len(t), dtype=bool)
            from_zero[inside] = values[segment[inside]] == 0
            out[from_zero] = linear[from_zero]
            # A curve that ends at 0 really reaches 0 there.
            out[(t >= times[-1]) & (values[-1] == 0)] = 0.0
            return out
        return np.interp(t, times, values)


class Voice:
    def __init__(self):
        self.wave = "sine"
        self.pitch = None
        self.amp = None
        self.gain = 1.0
        self.start = 0.0
        self.duration = None
        self.duty = None
        self.seed = 1
        self.partials = None
        self.vibrato = None
        self.tremolo = None
        self.bend = None
        self.notes = None
        self.formants = []
        self.filters = []


class Recipe:
    def __init__(self):
        self.rate = 44100
        self.length = None
        self.peak = -3.0
        self.fade_in = 0.001
        self.fade_out = 0.005
        self.dc_cut = 20.0
        self.voices = []
        # Looped recipes.
        self.loop_cycles = None
        self.pitch = "C4"
        self.limit = None
        self.soften = None
        self.oscillators = []
        self.attack = 0.004


def parse(text, name="recipe"):
    """Parses a recipe text into a Recipe."""
    recipe = Recipe()
    voice = None
    for number, raw in enumerate(text.splitlines(), 1):
        line = re.sub(r"(^|\s)#.*$", "", raw).strip()
        if not line:
            continue
        words = line.split()
        key, args = words[0], words[1:]
        try:
            if key == "voice":
                voice = Voice()
                recipe.voices.append(voice)
            elif voice is None:
                parse_global(recipe, key, args)
            else:
                parse_voice(voice, key, args)
        except (RecipeError, ValueError, IndexError) as e:
            raise RecipeError("%s:%d: %s (%s)" % (name, number, e, line))
    if recipe.loop_cycles is None:
        if recipe.length is None:
            raise RecipeError("%s: no length" % name)
        if not recipe.voices:
            raise RecipeError("%s: no voice" % name)
    elif not recipe.oscillators:
        raise RecipeError("%s: a looped recipe needs an osc line" % name)
    return recipe


# Settings that take one value: the recipe's field and how to read the value.
GLOBAL_VALUES = {
    "rate": ("rate", int),
    "length": ("length", float),
    "peak": ("peak", float),
    "dc-cut": ("dc_cut", float),
    "loop": ("loop_cycles", int),
    "pitch": ("pitch", str),
    "limit": ("limit", int),
    "soften": ("soften", float),
    "attack": ("attack", float),
}


def parse_global(recipe, key, args):
    if key in GLOBAL_VALUES:
        field, read = GLOBAL_VALUES[key]
        setattr(recipe, field, read(args[0]))
    elif key == "fade":
        recipe.fade_in, recipe.fade_out = float(args[0]), float(args[1])
    elif key == "osc":
        # osc SHAPE [duty D] [ratio R] [gain G] [drift C]
        osc = {"shape": args[0], "duty": 0.5, "ratio": 1.0, "gain": 1.0, "drift": 0}
        rest = args[1:]
        for i in range(0, len(rest), 2):
            k, v = rest[i], rest[i + 1]
            if k not in osc or k == "shape":
                raise RecipeError("unknown osc setting %r" % k)
            osc[k] = int(v) if k == "drift" else float(v)
        if osc["shape"] not in ("sine", "saw", "square", "pulse", "triangle"):
            raise RecipeError("unknown osc shape %r" % osc["shape"])
        recipe.oscillators.append(osc)
    else:
        raise RecipeError("unknown setting %r" % key)


# Voice settings named as the voice's fields: curves over the voice's time,
# and single values with how to read them.
VOICE_CURVES = ("pitch", "amp", "duty", "bend")
VOICE_VALUES = {"gain": float, "start": float, "duration": float, "seed": int}


def parse_voice(voice, key, args):
    if key == "wave":
        if args[0] not in ("sine", "triangle", "square", "pulse", "saw", "noise", "partials"):
            raise RecipeError("unknown wave %r" % args[0])
        voice.wave = args[0]
    elif key in VOICE_CURVES:
        setattr(voice, key, Curve(args))
    elif key in VOICE_VALUES:
        setattr(voice, key, VOICE_VALUES[key](args[0]))
    elif key == "partials":
        # ratio:amplitude[:decay seconds]
        voice.partials = []
        for w in args:
            parts = [float(p) for p in w.split(":")]
            if len(parts) == 2:
                parts.append(0.0)
            voice.partials.append(tuple(parts))
        voice.wave = "partials"
    elif key == "vibrato":
        # vibrato RATE DEPTH-CURVE (depth in semitones)
        voice.vibrato = (float(args[0]), Curve(args[1:]))
    elif key == "tremolo":
        # tremolo RATE DEPTH (0..1)
        voice.tremolo = (float(args[0]), float(args[1]))
    elif key == "notes":
        # notes TIME:NOTE ... : the voice is played once for every note
        voice.notes = []
        for w in args:
            t, n = w.split(":", 1)
            voice.notes.append((float(t), parse_value(n)))
    elif key == "formant":
        # formant FREQUENCY-CURVE q Q gain G
        q = float(args[args.index("q") + 1]) if "q" in args else 5.0
        gain = float(args[args.index("gain") + 1]) if "gain" in args else 1.0
        cut = min([i for i, w in enumerate(args) if w in ("q", "gain")] + [len(args)])
        voice.formants.append((Curve(args[:cut]), q, gain))
    elif key in ("lowpass", "highpass", "bandpass"):
        q = 0.707
        if "q" in args:
            i = args.index("q")
            q = float(args[i + 1])
            args = args[:i] + args[i + 2:]
        voice.filters.append((key, Curve(args), q))
    else:
        raise RecipeError("unknown voice setting %r" % key)


# --- one-shot rendering -----------------------------------------------------

def poly_blep(phase, step):
    """The band-limited step correction at the wrap of a phase in [0, 1)."""
    out = np.zeros_like(phase)
    step = np.maximum(step, 1e-12)
    a = phase < step
    x = phase[a] / step[a]
    out[a] = x + x - x * x - 1.0
    b = phase > 1.0 - step
    x = (phase[b] - 1.0) / step[b]
    out[b] = x * x + x + x + 1.0
    return out


def oscillate(voice, t, freq, rate):
    step = freq / rate
    phase_total = np.concatenate(([0.0], np.cumsum(step)[:-1]))
    phase = phase_total - np.floor(phase_total)
    wave = voice.wave
    if wave == "sine":
        return np.sin(2 * math.pi * phase)
    if wave == "triangle":
        return 1.0 - 4.0 * np.abs(phase - 0.5)
    if wave == "saw":
        return 2.0 * phase - 1.0 - poly_blep(phase, step)
    if wave in ("square", "pulse"):
        duty = voice.duty.at(t) if voice.duty is not None else np.full_like(t, 0.5)
        duty = np.clip(duty, 0.02, 0.98)
        shifted = phase + (1.0 - duty)
        shifted -= np.floor(shifted)
        out = np.where(phase < duty, 1.0, -1.0)
        out += poly_blep(phase, step) - poly_blep(shifted, step)
        # Keep the mean at zero for any duty cycle.
        return out - (2.0 * duty - 1.0)
    if wave == "partials":
        out = np.zeros_like(t)
        for ratio, amplitude, decay in voice.partials:
            if ratio * freq.max() >= rate / 2:
                continue      # it would fold back below the Nyquist frequency
            p = np.sin(2 * math.pi * ratio * phase_total)
            if decay > 0:
                p *= np.exp(-t / decay)
            out += amplitude * p
        return out
    raise RecipeError("no oscillator %r" % wave)


def svf(x, cutoff, q, rate, mode):
    """A state-variable filter (trapezoidal) with a cutoff that may change
    every sample. The band-pass output has unity gain at its centre."""
    g = np.tan(math.pi * np.clip(cutoff, 5.0, rate * 0.45) / rate)
    k = 1.0 / q
    a1 = 1.0 / (1.0 + g * (g + k))
    a2 = g * a1
    a3 = g * a2
    a1, a2, a3 = a1.tolist(), a2.tolist(), a3.tolist()
    ic1 = ic2 = 0.0
    out = [0.0] * len(x)
    xs = x.tolist()
    for i, v0 in enumerate(xs):
        v3 = v0 - ic2
        v1 = a1[i] * ic1 + a2[i] * v3
        v2 = ic2 + a2[i] * ic1 + a3[i] * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "lowpass":
            out[i] = v2
        elif mode == "highpass":
            out[i] = v0 - k * v1 - v2
        else:
            out[i] = k * v1
    return np.array(out)


def render_voice(voice, recipe, n, base_freq=None):
    rate = recipe.rate
    t = np.arange(n) / rate
    if voice.wave == "noise":
        rng = np.random.default_rng(voice.seed)
        signal = rng.uniform(-1.0, 1.0, n)
    else:
        if base_freq is not None:
            freq = np.full(n, base_freq)
        elif voice.pitch is not None:
            freq = voice.pitch.at(t)
        else:
            raise RecipeError("a voice without pitch")
        if voice.bend is not None:
            freq = freq * 2.0 ** (voice.bend.at(t) / 12.0)
        if voice.vibrato is not None:
            vrate, depth = voice.vibrato
            freq = freq * 2.0 ** (depth.at(t) * np.sin(2 * math.pi * vrate * t) / 12.0)
        signal = oscillate(voice, t, freq, rate)
    if voice.formants:
        shaped = np.zeros(n)
        for curve, q, gain in voice.formants:
            shaped += gain * svf(signal, curve.at(t), q, rate, "bandpass")
        signal = shaped
    for mode, curve, q in voice.filters:
        signal = svf(signal, curve.at(t), q, rate, mode)
    if voice.amp is not None:
        signal = signal * voice.amp.at(t)
    if voice.tremolo is not None:
        trate, depth = voice.tremolo
        signal = signal * (1.0 - depth * (0.5 - 0.5 * np.cos(2 * math.pi * trate * t)))
    return signal * voice.gain


def render_oneshot(recipe):
    rate = recipe.rate
    total = int(round(recipe.length * rate))
    mix = np.zeros(total)
    for voice in recipe.voices:
        starts = voice.notes if voice.notes else [(voice.start, None)]
        for start, freq in starts:
            offset = int(round(start * rate))
            if offset >= total:
                continue
            n = total - offset
            if voice.duration is not None:
                n = min(n, int(round(voice.duration * rate)))
            mix[offset:offset + n] += render_voice(voice, recipe, n, freq)
    if recipe.dc_cut > 0:
        mix = svf(mix, np.full(total, recipe.dc_cut), 0.707, rate, "highpass")
    fade(mix, int(round(recipe.fade_in * rate)), int(round(recipe.fade_out * rate)))
    return normalise(mix, recipe.peak)


def fade(x, n_in, n_out):
    """Raised-cosine fades, so that the sound starts and ends at silence."""
    if n_in > 0:
        x[:n_in] *= 0.5 - 0.5 * np.cos(math.pi * np.arange(n_in) / n_in)
    if n_out > 0:
        x[-n_out:] *= 0.5 + 0.5 * np.cos(math.pi * (np.arange(n_out) + 1) / n_out)


def normalise(x, peak_db):
    peak = np.max(np.abs(x))
    if peak <= 0:
        raise RecipeError("the recipe makes silence")
    return x * (10.0 ** (peak_db / 20.0) / peak)


# --- looped rendering -------------------------------------------------------

def harmonic_amplitudes(shape, duty, count):
    """Fourier sine/cosine amplitudes of the classic waveforms."""
    k = np.arange(1, count + 1, dtype=float)
    if shape == "sine":
        a = np.zeros(count)
        a[0] = 1.0
        return a, np.zeros(count)
    if shape == "saw":
        return 2.0 / (math.pi * k) * (-1.0) ** (k + 1), np.zeros(count)
    if shape == "square":
        return np.where(k % 2 == 1, 4.0 / (math.pi * k), 0.0), np.zeros(count)
    if shape == "triangle":
        sign = np.array([(1.0, 0.0, -1.0, 0.0)[i % 4] for i in range(count)])
        return sign * 8.0 / (math.pi ** 2 * k * k), np.zeros(count)
    if shape == "pulse":
        # A pulse of width duty starting at phase 0, without its mean.
        s = 2.0 / (math.pi * k)
        return s * (1.0 - np.cos(2 * math.pi * k * duty)), s * np.sin(2 * math.pi * k * duty)
    raise RecipeError("no shape %r" % shape)


def render_loop(recipe):
    """One looped sample: a short fade-in, then `loop` whole cycles of the
    recipe's pitch at the recipe's rate. Returns (samples, where the loop
    starts, the semitones by which the sample must be raised to sound
    exactly at that pitch: the loop length is rounded to whole samples)."""
    wanted = note_frequency(recipe.pitch)
    rate = recipe.rate
    cycles = recipe.loop_cycles
    length = int(round(cycles * rate / wanted))
    n = np.arange(length, dtype=float)
    out = np.zeros(length)
    for osc in recipe.oscillators:
        base = osc["ratio"] * cycles
        if abs(base - round(base)) > 1e-9:
            raise RecipeError("ratio %g does not give whole cycles in the loop" % osc["ratio"])
        base = int(round(base)) + osc["drift"]
        limit = recipe.limit or 64
        count = max(1, int(limit / osc["ratio"]))
        sines, cosines = harmonic_amplitudes(osc["shape"], osc["duty"], count)
        for h in range(count):
            k = h + 1
            if k * base * 2 >= length:
                break
            weight = osc["gain"]
            if recipe.soften:
                weight /= math.sqrt(1.0 + (k * osc["ratio"] / recipe.soften) ** 2)
            angle = 2 * math.pi * k * base * n / length
            if sines[h]:
                out += weight * sines[h] * np.sin(angle)
            if cosines[h]:
                out += weight * cosines[h] * np.cos(angle)
    played = cycles * rate / length
    error = 12.0 * math.log2(wanted / played)
    # The loop is periodic, so it may begin anywhere: begin it where the
    # wave rises through zero, so that a note starts without a click.
    period = int(length / cycles)
    rising = np.nonzero((out[:period] <= 0) & (np.roll(out, -1)[:period] > 0))[0]
    if len(rising):
        out = np.roll(out, -int(rising[0]))
    out = normalise(out, recipe.peak)
    # The sample opens with a short fade-in made of the loop's own start,
    # so that a note begins softly even though a tracker changes volume
    # only in steps; the loop proper follows it seamlessly.
    attack = int(round(recipe.attack * rate))
    opening = out[:attack] * (0.5 - 0.5 * np.cos(math.pi * np.arange(attack) / max(attack, 1)))
    return np.concatenate((opening, np.roll(out, -attack))), attack, error


def to_int16(x):
    return np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
