#!/usr/bin/python3
"""Checks of the generated sound samples and music, run by CTest.

    sounds_check.py wav DATA_DIR
        every sample: RIFF layout, 16-bit mono PCM at 22050 or 44100 Hz, a
        length in its stated range, peak level with headroom, no clipping
        run, no DC offset, silence at both ends
    sounds_check.py layout PYTHON TOOL_DIR FIXTURE_DIR
        the XM writer's output for a small score, field by field
    sounds_check.py same PYTHON TOOL_DIR SOURCE_DIR BUILD_DATA_DIR
        two runs of the generator give the same bytes as the build did
    sounds_check.py errors PYTHON TOOL_DIR FIXTURE_DIR
        faulty scores are refused, naming the fault, and nothing is written
    sounds_check.py loop PYTHON TOOL_DIR SCORE XM
        the song's length and loop from the score, against an independent
        player (openmpt123) rendering the module once and then twice
Prints "N passed, N failed" and exits non-zero on any failure.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# Name, shortest and longest length in seconds.
SAMPLES = [
    ("sho", 0.05, 0.15),   # the bee's shot, up to 16 a second
    ("hit", 0.05, 0.20),
    ("bom", 0.20, 0.60),
    ("aye", 0.25, 0.70),
    ("gov", 0.80, 2.50),
    ("tat", 0.25, 0.90),
    ("sht", 0.08, 0.30),
    ("cin", 0.15, 0.60),
    ("blu", 0.15, 0.50),
    ("boi", 0.20, 0.70),
]
PEAK_DB = (-6.0, -1.0)     # peak-normalised, with headroom
ATTACK_SECONDS = 0.0002    # the first 0.2 ms ramp up from zero ...
ATTACK_LIMIT = 0.25        # ... staying below -12 dBFS: no step at the start
TAIL_SECONDS = 0.005       # the last 5 ms have died away ...
TAIL_LIMIT = 0.03          # ... below -30 dBFS: no cut-off at the end
DC_LIMIT = 0.002           # mean below -54 dBFS
PASS_SLACK = 0.25          # seconds an independent player's pass may overrun

passed = 0
failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL: " + what)


def read_wav(path):
    """The fmt fields and the 16-bit samples of a RIFF WAVE file."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise ValueError("not a RIFF WAVE file")
    if struct.unpack("<I", raw[4:8])[0] != len(raw) - 8:
        raise ValueError("RIFF size does not match the file")
    pos = 12
    fmt = data = None
    while pos + 8 <= len(raw):
        tag, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif tag == b"data":
            data = body
        pos += 8 + size + (size & 1)
    if fmt is None or data is None:
        raise ValueError("fmt or data chunk missing")
    samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
    return fmt, [s / 32768.0 for s in samples]


def check_wavs(folder):
    for name, shortest, longest in SAMPLES:
        path = os.path.join(folder, name + ".wav")
        try:
            fmt, x = read_wav(path)
        except (OSError, ValueError, struct.error) as e:
            check(False, "%s: %s" % (name, e))
            continue
        tag, channels, rate, byte_rate, align, bits = fmt
        check((tag, channels, bits, align) == (1, 1, 16, 2),
              "%s: not 16-bit mono PCM: %s" % (name, fmt))
        check(rate in (22050, 44100) and byte_rate == 2 * rate, "%s: rate %d" % (name, rate))
        seconds = len(x) / rate
        check(shortest <= seconds <= longest,
              "%s: %.3f s, not in %.2f..%.2f s" % (name, seconds, shortest, longest))
        peak = max(abs(v) for v in x)
        peak_db = 20 * math.log10(max(peak, 1e-9))
        check(PEAK_DB[0] <= peak_db <= PEAK_DB[1],
              "%s: peak %.2f dBFS, not in %g..%g" % (name, peak_db, *PEAK_DB))
        run = longest_run = 0
        for v in x:
            run = run + 1 if abs(v) >= 32767 / 32768.0 else 0
            longest_run = max(longest_run, run)
        check(longest_run < 2, "%s: clipped for %d samples in a row" % (name, longest_run))
        mean = sum(x) / len(x)
        check(abs(mean) < DC_LIMIT, "%s: DC offset %.4f" % (name, mean))
        attack = max(abs(v) for v in x[:max(1, int(rate * ATTACK_SECONDS))])
        check(attack < ATTACK_LIMIT, "%s: starts with a step (%.3f)" % (name, attack))
        tail = max(abs(v) for v in x[-max(1, int(rate * TAIL_SECONDS)):])
        check(tail < TAIL_LIMIT, "%s: does not die away at the end (%.3f)" % (name, tail))
        check(abs(x[0]) < 0.001 and abs(x[-1]) < 0.001,
              "%s: first or last sample not at zero (%.4f, %.4f)" % (name, x[0], x[-1]))
        print("%s.wav: %.3f s, peak %.2f dBFS, mean %+.5f" % (name, seconds, peak_db, mean))


def run_tool(python, tool_dir, *args):
    return subprocess.run([python, os.path.join(tool_dir, "sounds.py"), *args],
                          check=True, capture_output=True, text=True).stdout


def check_layout(python, tool_dir, fixtures):
    """Reads the module of tests/sounds/small.txt by the XM layout."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "small.xm")
        run_tool(python, tool_dir, "--score", os.path.join(fixtures, "small.txt"), "--xm", out)
        with open(out, "rb") as f:
            b = f.read()

    def u8(o):
        return b[o]

    def u16(o):
        return struct.unpack_from("<H", b, o)[0]

    def u32(o):
        return struct.unpack_from("<I", b, o)[0]

    # Header.
    check(b[0:17] == b"Extended Module: ", "id text")
    check(b[17:37] == b"Small score".ljust(20, b"\0"), "module name %r" % b[17:37])
    check(b[37] == 0x1A, "0x1A after the name")
    check(b[38:58] == b"Zumbrina sounds".ljust(20, b"\0"), "tracker name %r" % b[38:58])
    check(u16(58) == 0x0104, "version %#x" % u16(58))
    check(u32(60) == 276, "header size %d" % u32(60))
    fields = [u16(64 + 2 * i) for i in range(8)]
    check(fields == [3, 1, 2, 2, 2, 1, 5, 140],
          "song length, restart, channels, patterns, instruments, flags, speed, tempo: %s" % fields)
    check(list(b[80:83]) == [0, 1, 0] and not any(b[83:336]), "order table")

    # Patterns: header size 9, packing 0, rows, packed size, packed cells.
    pos = 60 + u32(60)
    expected = [
        (4, bytes([0x31, 0x01, 0x38, 0x0F, 0x05,   # C-4 01 v40 F05: all five, unpacked
                   0x83, 0x3D, 0x02,               # C-5 02
                   0x81, 0x61,                     # key off
                   0x80,                           # empty
                   0x98, 0x0A, 0x0F,               # A0F: effect and parameter
                   0x83, 0x28, 0x01,               # D#3 01
                   0x80, 0x80])),                  # an empty row
        (2, bytes([0x88, 0x0D,                     # D00: effect, parameter 0 left out
                   0x82, 0x02,                     # instrument alone
                   0x80, 0x80])),
    ]
    for i, (rows, data) in enumerate(expected):
        check(u32(pos) == 9 and u8(pos + 4) == 0, "pattern %d header size, packing" % i)
        check(u16(pos + 5) == rows, "pattern %d rows %d" % (i, u16(pos + 5)))
        size = u16(pos + 7)
        check(b[pos + 9:pos + 9 + size] == data,
              "pattern %d data %s" % (i, b[pos + 9:pos + 9 + size].hex()))
        pos += 9 + size

    # Instruments.
    instruments = [
        # name, envelope points, count, sustain, flags, vibrato, fadeout,
        # sample volume, finetune, type, panning, relative note
        ("Tone", [(0, 0), (4, 64), (20, 32)], 3, 2, 3, (0, 8, 2, 6), 512, 48, 0, 0x11, 96, 24),
        # 44100 Hz is 28.784 semitones above 8363 Hz: note 29, finetune
        # -0.216 x 128 = -28.
        ("Click", [], 0, 0, 0, (0, 0, 0, 0), 0, 64, -28, 0x10, 128, 29),
    ]
    for name, points, count, sustain, flags, vibrato, fadeout, volume, finetune, kind, panning, relative in instruments:
        start = pos
        check(u32(pos) == 263, "%s: instrument header size %d" % (name, u32(pos)))
        check(b[pos + 4:pos + 26] == name.encode().ljust(22, b"\0"), "%s: name" % name)
        check(u8(pos + 26) == 0 and u16(pos + 27) == 1, "%s: type, sample count" % name)
        check(u32(pos + 29) == 40, "%s: sample header size" % name)
        check(not any(b[pos + 33:pos + 129]), "%s: every note plays sample 0" % name)
        env = [struct.unpack_from("<HH", b, pos + 129 + 4 * i) for i in range(12)]
        check(env == points + [(0, 0)] * (12 - len(points)), "%s: volume envelope %s" % (name, env))
        check(not any(b[pos + 177:pos + 225]), "%s: no panning envelope" % name)
        check(list(b[pos + 225:pos + 233]) == [count, 0, sustain, 0, 0, 0, 0, 0],
              "%s: point counts, sustain and loop points %s" % (name, list(b[pos + 225:pos + 233])))
        check(list(b[pos + 233:pos + 235]) == [flags, 0], "%s: envelope flags" % name)
        check(tuple(b[pos + 235:pos + 239]) == vibrato, "%s: vibrato" % name)
        check(u16(pos + 239) == fadeout, "%s: fadeout %d" % (name, u16(pos + 239)))
        check(not any(b[pos + 241:pos + 263]), "%s: reserved bytes" % name)
        pos = start + 263
        length, loop_start, loop_length = u32(pos), u32(pos + 4), u32(pos + 8)
        check(u8(pos + 12) == volume, "%s: sample volume %d" % (name, u8(pos + 12)))
        check(struct.unpack_from("<b", b, pos + 13)[0] == finetune,
              "%s: finetune %d" % (name, struct.unpack_from("<b", b, pos + 13)[0]))
        check(u8(pos + 14) == kind, "%s: sample type %#x" % (name, u8(pos + 14)))
        check(u8(pos + 15) == panning, "%s: panning" % name)
        check(struct.unpack_from("<b", b, pos + 16)[0] == relative, "%s: relative note" % name)
        check(b[pos + 18:pos + 40] == name.encode().ljust(22, b"\0"), "%s: sample name" % name)
        pos += 40
        # 16-bit deltas.
        deltas = struct.unpack_from("<%dh" % (length // 2), b, pos)
        values = []
        v = 0
        for d in deltas:
            v = (v + d + 32768) % 65536 - 32768
            values.append(v)
        pos += length
        peak = max(abs(v) for v in values)
        if kind & 1:
            # A fade-in of 4 ms (134 frames at 33452 Hz), then eight cycles
            # of C-4 (1023 frames) looped, peak at -1 dBFS. The loop runs on
            # from the fade-in, and the fade-in starts at zero, rising.
            attack, cycles = 134, 1023
            check(length == 2 * (attack + cycles), "%s: length %d bytes" % (name, length))
            check(loop_start == 2 * attack and loop_length == 2 * cycles,
                  "%s: loop %d, %d" % (name, loop_start, loop_length))
            check(abs(peak - round(32767 * 10 ** (-1 / 20))) <= 1, "%s: peak %d" % (name, peak))
            check(values[0] == 0 and values[1] >= 0, "%s: starts at zero" % name)
            # The loop's last frames are the wave just before the loop
            # start, which the fade-in holds, faded: wrapping round
            # continues the wave as the opening did.
            end = attack + cycles
            check(all(abs(values[j]) <= abs(values[cycles + j]) + 1 for j in range(attack)),
                  "%s: the fade-in is not the loop's end faded" % name)
            check(abs(values[end - 1] - values[attack - 1]) <= 8,
                  "%s: the loop does not wrap smoothly" % name)
        else:
            # 10 ms at 44100 Hz, peak at -6 dBFS, faded at both ends.
            check(length == 2 * 441, "%s: length %d bytes" % (name, length))
            check(loop_start == 0 and loop_length == 0, "%s: no loop" % name)
            check(abs(peak - round(32767 * 10 ** (-6 / 20))) <= 1, "%s: peak %d" % (name, peak))
            check(values[0] == 0 and abs(values[-1]) < 50, "%s: ends" % name)
    check(pos == len(b), "the file ends after the last sample (%d of %d bytes)" % (pos, len(b)))

    timing = run_tool(python, tool_dir, "--timing", os.path.join(fixtures, "small.txt")).split()
    # Nine rows (the pattern break cuts "two" to one row) of 5 ticks at 140.
    row = 5 * 2.5 / 140
    check(abs(float(timing[1]) - 9 * row) < 1e-3 and abs(float(timing[3]) - 5 * row) < 1e-3,
          "timing %s" % timing)


def check_same(python, tool_dir, source, built):
    with tempfile.TemporaryDirectory() as tmp:
        runs = [os.path.join(tmp, "a"), os.path.join(tmp, "b")]
        for out in runs:
            run_tool(python, tool_dir, "--source", source, "--output", out)
        names = sorted(os.listdir(runs[0]))
        check(names == sorted(os.listdir(runs[1])), "the two runs made different files")
        check(len(names) == 11, "eleven files, not %s" % names)
        for name in names:
            a = open(os.path.join(runs[0], name), "rb").read()
            b = open(os.path.join(runs[1], name), "rb").read()
            check(a == b, "%s differs between two runs" % name)
            c = open(os.path.join(built, name), "rb").read()
            check(a == c, "%s differs from the build's" % name)


# A score that compiles, and changes to it that must each be refused: the
# line to replace (by its start), its replacement, and the text the error
# names.
GOOD_SCORE = """title Faults
channels 2
restart 0
order one
instrument 1 Tone
  sample tone.txt
  envelope 0:64 8:32
pattern one 4
00 C-4 01 v40 F05 | E-4 01
"""
FAULTS = [
    ("order", "order one two", "unknown pattern two"),
    ("restart", "restart 1", "restart position"),
    ("channels", "channels 33", "1 to 32 channels"),
    ("00", "00 H-4 01", "not a note"),
    ("00", "00 C-4 01 v65", "not a volume"),
    ("00", "00 C-4 01 v40 I00", "not an effect"),
    ("00", "00 C-4 02", "instrument 2"),
    ("00", "00 C-4 | C-4 | C-4", "3 cells for 2 channels"),
    ("00", "04 C-4 01", "row 4 outside the pattern"),
    ("  envelope", "  envelope 0:64 8:32 4:10", "envelope ticks must rise"),
    ("  envelope", "  envelope 0:64 8:32 sustain 5", "sustain tick"),
    ("  sample", "  sample missing.txt", "missing.txt"),
]


def check_errors(python, tool_dir, fixtures):
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(os.path.join(fixtures, "tone.txt"), tmp)
        score = os.path.join(tmp, "score.txt")
        out = os.path.join(tmp, "out.xm")
        for start, replacement, message in [(None, None, None)] + FAULTS:
            lines = GOOD_SCORE.splitlines()
            if start is not None:
                lines = [replacement if line.startswith(start) else line for line in lines]
            with open(score, "w") as f:
                f.write("\n".join(lines) + "\n")
            result = subprocess.run([python, os.path.join(tool_dir, "sounds.py"),
                                     "--score", score, "--xm", out],
                                    capture_output=True, text=True)
            if start is None:
                check(result.returncode == 0 and os.path.exists(out),
                      "the good score is refused: %s" % result.stderr.strip())
                os.remove(out)
                continue
            check(result.returncode == 1 and message in result.stderr,
                  "%r: exit %d, %r" % (replacement, result.returncode, result.stderr.strip()))
            check(not os.path.exists(out), "%r: a module was written" % replacement)


def render_seconds(xm, repeat, tmp):
    """The length in seconds of openmpt123's render of the module."""
    out = os.path.join(tmp, "render%d.wav" % repeat)
    subprocess.run(["openmpt123", "--quiet", "--render", "--force", "--no-float",
                    "--samplerate", "8000", "--repeat", str(repeat),
                    "--output-type", "wav", xm],
                   check=True, capture_output=True)
    # openmpt123 --render writes next to the module, named after it.
    shutil.move(xm + ".wav", out)
    fmt, x = read_wav(out)
    return len(x) / fmt[2] / fmt[1]


def check_loop(python, tool_dir, score, xm):
    words = run_tool(python, tool_dir, "--timing", score).split()
    song, loop = float(words[1]), float(words[3])
    print("score: song %.3f s, loop %.3f s" % (song, loop))
    check(loop >= 90.0, "the loop lasts %.1f s, less than 90 s" % loop)
    with tempfile.TemporaryDirectory() as tmp:
        local = os.path.join(tmp, "song.xm")
        shutil.copy(xm, local)
        lengths = [render_seconds(local, repeat, tmp) for repeat in (0, 1, 2)]
    print("openmpt123: %.3f s, repeated once %.3f s, twice %.3f s" % tuple(lengths))
    # openmpt123 ends a pass when it meets a row it has already played, so
    # its pass may run a little (up to two rows) past the song's end; its
    # first repeat starts again from the top, every later one at the
    # restart position, so the loop is the last repeat.
    check(-0.01 < lengths[0] - song < PASS_SLACK,
          "one pass lasts %.3f s, the score says %.3f s" % (lengths[0], song))
    check(abs((lengths[2] - lengths[1]) - loop) < 0.05,
          "a repeat lasts %.3f s, the score's loop %.3f s" % (lengths[2] - lengths[1], loop))


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else ""
    if what == "wav" and len(sys.argv) == 3:
        check_wavs(sys.argv[2])
    elif what == "layout" and len(sys.argv) == 5:
        check_layout(*sys.argv[2:])
    elif what == "same" and len(sys.argv) == 6:
        check_same(*sys.argv[2:])
    elif what == "errors" and len(sys.argv) == 5:
        check_errors(*sys.argv[2:])
    elif what == "loop" and len(sys.argv) == 6:
        check_loop(*sys.argv[2:])
    else:
        print(__doc__)
        return 2
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
