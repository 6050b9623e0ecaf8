"""The music score: a text in tracker notation compiled into an XM module.

A score holds the song settings, the instruments (each made from a sample
recipe beside the score) and the patterns as rows of cells, one cell per
channel, separated by "|":

    C-5 01 v48 4A2      note, instrument, volume column, effect
    === .. ... ...      key off
    ... .. ... ...      nothing (trailing fields may be left out)

Notes run from C-0 to B-7, with "#" for sharps; the volume column is "v"
and a decimal volume 00..64; effects are FastTracker's letter or digit and
two hexadecimal digits (A0F, F06, E93, ...). See data/music/README.md.
"""

import math
import os
import re

import synth
import xm

NOTE_RE = re.compile(r"^([A-G])([-#])([0-7])$")
SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
EFFECTS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
# The effects FastTracker 2 knows, by the letters of EFFECTS.
VALID_EFFECTS = "0123456789ABCDEFGHKLPRTX"
VIBRATO_TYPES = {"sine": 0, "square": 1, "ramp-down": 2, "ramp-up": 3}


class ScoreError(Exception):
    pass


def strip_comment(raw):
    """A "#" that starts a word starts a comment; in C#5 it is a sharp."""
    return re.sub(r"(^|\s)#.*$", "", raw).rstrip()


def parse_note(token):
    if token == "...":
        return 0
    if token == "===":
        return xm.NOTE_OFF
    m = NOTE_RE.match(token)
    if not m:
        raise ScoreError("not a note: %r" % token)
    return 12 * int(m.group(3)) + SEMITONES[m.group(1)] + (m.group(2) == "#") + 1


def parse_cell(text):
    words = text.split()
    if len(words) > 4:
        raise ScoreError("too many fields in cell %r" % text.strip())
    words += ["..."] * (4 - len(words))
    note = parse_note(words[0])
    instrument = 0
    if words[1] not in ("..", "..."):
        if not re.match(r"^\d\d$", words[1]) or not 1 <= int(words[1]) <= 128:
            raise ScoreError("not an instrument: %r" % words[1])
        instrument = int(words[1])
    volume = 0
    if words[2] not in ("..", "..."):
        m = re.match(r"^v(\d\d)$", words[2])
        if not m or int(m.group(1)) > 64:
            raise ScoreError("not a volume: %r" % words[2])
        volume = 0x10 + int(m.group(1))
    effect = parameter = 0
    if words[3] != "...":
        m = re.match(r"^([0-9A-Z])([0-9A-F]{2})$", words[3])
        if not m or m.group(1) not in VALID_EFFECTS:
            raise ScoreError("not an effect: %r" % words[3])
        effect = EFFECTS.index(m.group(1))
        parameter = int(m.group(2), 16)
    return (note, instrument, volume, effect, parameter)


def pitch_offset(rate):
    """Relative note and finetune that make C-4 play at the given rate
    (FastTracker's C-4 without them plays at 8363 Hz)."""
    semitones = 12.0 * math.log2(rate / 8363.0)
    relative = int(round(semitones))
    finetune = int(round((semitones - relative) * 128))
    return relative, max(-128, min(127, finetune))


class Score:
    def __init__(self):
        self.module = None
        self.pattern_names = []
        self.pattern_index = {}


def parse(path):
    """Reads a score file and builds the module (with its samples)."""
    folder = os.path.dirname(path)
    with open(path) as f:
        lines = f.read().splitlines()
    settings = {"title": "", "channels": 8, "speed": 6, "tempo": 125, "restart": 0}
    order_names = []
    instruments = {}
    patterns = []
    current = None            # ("instrument", dict) or ("pattern", dict)
    for number, raw in enumerate(lines, 1):
        line = strip_comment(raw)
        if not line.strip():
            continue
        try:
            words = line.split()
            if raw[0] not in " \t" and words[0] in ("title", "channels", "speed", "tempo", "restart"):
                settings[words[0]] = " ".join(words[1:]) if words[0] == "title" else int(words[1])
                current = None
            elif raw[0] not in " \t" and words[0] == "order":
                order_names += words[1:]
                current = None
            elif raw[0] not in " \t" and words[0] == "instrument":
                number_ = int(words[1])
                if number_ in instruments:
                    raise ScoreError("instrument %d defined twice" % number_)
                if not 1 <= number_ <= 128 or len(" ".join(words[2:])) > 22:
                    raise ScoreError("instruments are numbered 1 to 128, named in 22 characters")
                entry = {"name": " ".join(words[2:]), "volume": 64, "panning": 128,
                         "envelope": [], "sustain": None, "loop": None, "fadeout": 0,
                         "vibrato": (0, 0, 0, 0), "sample": None, "line": number}
                instruments[number_] = entry
                current = ("instrument", entry)
            elif raw[0] not in " \t" and words[0] == "pattern":
                rows = int(words[2]) if len(words) > 2 else 64
                if not 1 <= rows <= 256:
                    raise ScoreError("a pattern has 1 to 256 rows")
                entry = {"name": words[1], "rows": rows, "cells": {}}
                patterns.append(entry)
                current = ("pattern", entry)
            elif current and current[0] == "instrument":
                parse_instrument_line(current[1], words)
            elif current and current[0] == "pattern":
                parse_pattern_line(current[1], line, settings["channels"])
            else:
                raise ScoreError("unexpected line")
        except (ScoreError, ValueError, IndexError, synth.RecipeError) as e:
            raise ScoreError("%s:%d: %s\n    %s" % (path, number, e, raw.strip()))

    if len(settings["title"]) > 20:
        raise ScoreError("%s: the title has more than 20 characters" % path)
    if not 1 <= settings["channels"] <= 32:
        raise ScoreError("%s: 1 to 32 channels" % path)
    if not 1 <= settings["speed"] <= 31 or not 32 <= settings["tempo"] <= 255:
        raise ScoreError("%s: speed runs from 1 to 31, tempo from 32 to 255" % path)
    module = xm.Module(settings["title"], settings["channels"], settings["speed"],
                       settings["tempo"], settings["restart"])
    score = Score()
    for p in patterns:
        if p["name"] in score.pattern_index:
            raise ScoreError("%s: pattern %s defined twice" % (path, p["name"]))
        score.pattern_index[p["name"]] = len(module.patterns)
        score.pattern_names.append(p["name"])
        pattern = xm.Pattern(p["rows"], settings["channels"])
        for (row, channel), cell in p["cells"].items():
            pattern.cells[row][channel] = cell
        module.patterns.append(pattern)
    for name in order_names:
        if name not in score.pattern_index:
            raise ScoreError("%s: the order names an unknown pattern %s" % (path, name))
        module.order.append(score.pattern_index[name])
    if not module.order:
        raise ScoreError("%s: the order is empty" % path)
    if not 0 <= module.restart < len(module.order):
        raise ScoreError("%s: restart position outside the order" % path)
    count = max(instruments) if instruments else 0
    for n in range(1, count + 1):
        if n not in instruments:
            raise ScoreError("%s: instrument %d is missing" % (path, n))
        module.instruments.append(build_instrument(instruments[n], folder, path))
    for pattern in module.patterns:
        for row in pattern.cells:
            for cell in row:
                if cell[1] > count:
                    raise ScoreError("%s: a cell plays instrument %d, which the score lacks"
                                     % (path, cell[1]))
    score.module = module
    return score


def parse_instrument_line(entry, words):
    key, args = words[0], words[1:]
    if key == "sample":
        entry["sample"] = args[0]
    elif key in ("volume", "panning", "fadeout"):
        value = int(args[0])
        if not 0 <= value <= {"volume": 64, "panning": 255, "fadeout": 4095 * 16}[key]:
            raise ScoreError("%s %d out of range" % (key, value))
        entry[key] = value
    elif key == "envelope":
        points = []
        i = 0
        while i < len(args):
            if args[i] == "sustain":
                entry["sustain"] = int(args[i + 1])
                i += 2
            elif args[i] == "loop":
                entry["loop"] = (int(args[i + 1]), int(args[i + 2]))
                i += 3
            else:
                x, y = args[i].split(":")
                points.append((int(x), int(y)))
                i += 1
        if len(points) > 12:
            raise ScoreError("an envelope has at most 12 points")
        for a, b in zip(points, points[1:]):
            if b[0] <= a[0]:
                raise ScoreError("envelope ticks must rise")
        if any(not 0 <= y <= 64 for _, y in points):
            raise ScoreError("envelope values run from 0 to 64")
        entry["envelope"] = points
    elif key == "vibrato":
        # vibrato TYPE SWEEP DEPTH RATE
        if args[0] not in VIBRATO_TYPES:
            raise ScoreError("vibrato types: %s" % ", ".join(VIBRATO_TYPES))
        entry["vibrato"] = (VIBRATO_TYPES[args[0]], int(args[1]), int(args[2]), int(args[3]))
    else:
        raise ScoreError("unknown instrument setting %r" % key)


def parse_pattern_line(entry, line, channels):
    m = re.match(r"^\s*(\d+)(\s+(.*))?$", line)
    if not m:
        raise ScoreError("a pattern row starts with its number")
    row = int(m.group(1))
    if not 0 <= row < entry["rows"]:
        raise ScoreError("row %d outside the pattern" % row)
    cells = (m.group(3) or "").split("|")
    if cells and not cells[-1].strip():
        cells = cells[:-1]
    if len(cells) > channels:
        raise ScoreError("%d cells for %d channels" % (len(cells), channels))
    for channel, text in enumerate(cells):
        if (row, channel) in entry["cells"]:
            raise ScoreError("row %d written twice" % row)
        cell = parse_cell(text)
        if any(cell):
            entry["cells"][(row, channel)] = cell


def build_instrument(entry, folder, path):
    if not entry["sample"]:
        raise ScoreError("%s:%d: instrument without a sample" % (path, entry["line"]))
    recipe_path = os.path.join(folder, entry["sample"])
    with open(recipe_path) as f:
        recipe = synth.parse(f.read(), recipe_path)
    if recipe.loop_cycles is not None:
        data, loop_start, error = synth.render_loop(recipe)
        loop = (loop_start, len(data) - loop_start)
        base = synth.note_frequency(recipe.pitch)
    else:
        # A one-shot sample for a tracker is made at C-4.
        data, error = synth.render_oneshot(recipe), 0.0
        loop = None
        base = synth.note_frequency("C4")
    c4_rate = recipe.rate * synth.note_frequency("C4") / base
    relative, finetune = pitch_offset(c4_rate * 2.0 ** (error / 12.0))
    sample = xm.Sample(entry["name"], synth.to_int16(data), volume=entry["volume"],
                       panning=entry["panning"], finetune=finetune,
                       relative_note=relative, loop=loop)
    sustain = entry["sustain"]
    ticks = [x for x, _ in entry["envelope"]]
    if sustain is not None:
        if sustain not in ticks:
            raise ScoreError("%s:%d: the sustain tick is not an envelope point"
                             % (path, entry["line"]))
        sustain = ticks.index(sustain)
    loop_points = None
    if entry["loop"] is not None:
        a, b = entry["loop"]
        if a not in ticks or b not in ticks:
            raise ScoreError("%s:%d: the loop ticks are not envelope points"
                             % (path, entry["line"]))
        loop_points = (ticks.index(a), ticks.index(b))
    return xm.Instrument(entry["name"], [sample], entry["envelope"], sustain,
                         loop_points, entry["fadeout"], entry["vibrato"])


def timing(module):
    """Seconds from the start to each order position, following the speed
    and tempo effects, pattern delays and pattern breaks (Dxx, to row 0
    only) as a player does. Returns (start of each position, length of the
    whole song)."""
    speed, tempo = module.speed, module.tempo
    clock = 0.0
    starts = []
    for position in module.order:
        starts.append(clock)
        pattern = module.patterns[position]
        for row in pattern.cells:
            broken = False
            for _, _, _, effect, parameter in row:
                if effect == 0xF and parameter:
                    if parameter < 32:
                        speed = parameter
                    else:
                        tempo = parameter
                elif effect == 0xD:
                    if parameter:
                        raise ScoreError("pattern breaks go to row 0 only")
                    broken = True
                elif effect == 0xB:
                    raise ScoreError("position jumps are not supported; the order "
                                     "list and the restart position make the song")
            repeats = 1
            for _, _, _, effect, parameter in row:
                if effect == 0xE and parameter >> 4 == 0xE:
                    repeats += parameter & 0xF     # pattern delay
                elif effect == 0xE and parameter >> 4 == 0x6:
                    raise ScoreError("pattern loops (E6x) are not supported")
            clock += repeats * speed * 2.5 / tempo
            if broken:
                break
    return starts, clock
