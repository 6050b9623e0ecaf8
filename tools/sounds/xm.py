"""A small writer of FastTracker 2 extended modules (XM, version 1.04) and of
16-bit mono RIFF WAVE files.

The XM layout, all numbers little-endian:

  header     "Extended Module: ", name (20), 0x1A, tracker name (20),
             version 0x0104, header size 276 (counted from that field),
             song length, restart position, channels, patterns,
             instruments, flags (1 = linear frequencies), speed, tempo,
             order table (256 bytes)
  pattern    header size 9, packing 0, rows, packed data size, then per
             row and channel either five bytes (note, instrument, volume,
             effect, parameter) or a byte 0x80 | which-follow flags and
             the fields it names
  instrument header size 263, name (22), type 0, sample count, then for
             instruments with samples: sample header size 40, note map
             (96), volume and panning envelopes (12 points of x, y words
             each), point counts, sustain and loop points, envelope
             flags, auto-vibrato (type, sweep, depth, rate), fadeout,
             reserved bytes up to the header size; then every sample's
             40-byte header (length, loop start, loop length in bytes,
             volume, finetune, type, panning, relative note, reserved,
             name (22)) and after those the sample data, 16-bit deltas.
"""

import struct

import numpy as np

NOTE_OFF = 97
INSTRUMENT_HEADER_SIZE = 263
SAMPLE_HEADER_SIZE = 40
HEADER_SIZE = 276


class Sample:
    def __init__(self, name, data, volume=64, panning=128, finetune=0,
                 relative_note=0, loop=None):
        self.name = name
        self.data = np.asarray(data, dtype="<i2")   # 16-bit samples
        self.volume = volume
        self.panning = panning
        self.finetune = finetune
        self.relative_note = relative_note
        self.loop = loop          # None or (start, length) in samples


class Instrument:
    def __init__(self, name, samples=(), envelope=None, sustain=None,
                 envelope_loop=None, fadeout=0, vibrato=(0, 0, 0, 0)):
        self.name = name
        self.samples = list(samples)
        self.envelope = envelope or []      # [(tick, 0..64)], at most 12
        self.sustain = sustain              # index of the sustain point
        self.envelope_loop = envelope_loop  # (first, last) point indices
        self.fadeout = fadeout
        self.vibrato = vibrato              # type, sweep, depth, rate


class Pattern:
    def __init__(self, rows, channels):
        self.rows = rows
        # cells[row][channel] = (note, instrument, volume, effect, parameter)
        # with 0 for "nothing" in every field.
        self.cells = [[(0, 0, 0, 0, 0)] * channels for _ in range(rows)]


class Module:
    def __init__(self, name, channels, speed=6, tempo=125, restart=0,
                 tracker="Zumbrina sounds"):
        self.name = name
        self.tracker = tracker
        self.channels = channels
        self.speed = speed
        self.tempo = tempo
        self.restart = restart
        self.order = []
        self.patterns = []
        self.instruments = []


def text(s, size):
    raw = s.encode("ascii")[:size]
    return raw + b"\0" * (size - len(raw))


def pack_cell(cell):
    note, instrument, volume, effect, parameter = cell
    fields = (note, instrument, volume, effect, parameter)
    if all(fields):
        return bytes(fields)
    flags = 0x80
    out = bytearray()
    for bit, value in enumerate(fields):
        if value:
            flags |= 1 << bit
            out.append(value)
    return bytes([flags]) + bytes(out)


def pattern_bytes(pattern):
    data = b"".join(pack_cell(c) for row in pattern.cells for c in row)
    return struct.pack("<IBHH", 9, 0, pattern.rows, len(data)) + data


def sample_deltas(data):
    values = data.astype(np.int32)
    deltas = np.diff(np.concatenate(([0], values)))
    return (deltas & 0xFFFF).astype("<u2").tobytes()


def instrument_bytes(instrument):
    samples = instrument.samples
    head = struct.pack("<I", INSTRUMENT_HEADER_SIZE) + text(instrument.name, 22)
    head += struct.pack("<BH", 0, len(samples))
    if not samples:
        raise ValueError("instrument %r has no sample" % instrument.name)
    points = instrument.envelope[:12]
    envelope = b"".join(struct.pack("<HH", x, y) for x, y in points)
    envelope += b"\0" * (48 - len(envelope))
    flags = 0
    if points:
        flags |= 1
    if instrument.sustain is not None:
        flags |= 2
    if instrument.envelope_loop is not None:
        flags |= 4
    loop_start, loop_end = instrument.envelope_loop or (0, 0)
    head += struct.pack("<I", SAMPLE_HEADER_SIZE)
    head += bytes(96)                     # every note plays sample 0
    head += envelope + bytes(48)          # volume, then panning envelope
    head += struct.pack("<BB", len(points), 0)
    head += struct.pack("<BBB", instrument.sustain or 0, loop_start, loop_end)
    head += struct.pack("<BBB", 0, 0, 0)  # panning sustain and loop
    head += struct.pack("<BB", flags, 0)
    head += struct.pack("<BBBB", *instrument.vibrato)
    head += struct.pack("<H", instrument.fadeout)
    head += bytes(INSTRUMENT_HEADER_SIZE - len(head))
    headers = b""
    datas = b""
    for s in samples:
        kind = 0x10                       # 16-bit
        loop_start, loop_length = 0, 0
        if s.loop is not None:
            kind |= 1                     # forward loop
            loop_start, loop_length = s.loop
        headers += struct.pack("<III", 2 * len(s.data), 2 * loop_start, 2 * loop_length)
        headers += struct.pack("<BbBBbB", s.volume, s.finetune, kind, s.panning,
                               s.relative_note, 0)
        headers += text(s.name, 22)
        datas += sample_deltas(s.data)
    return head + headers + datas


def module_bytes(module):
    if not 1 <= len(module.order) <= 256:
        raise ValueError("the order list holds 1 to 256 positions")
    if not 0 <= module.restart < len(module.order):
        raise ValueError("restart position outside the order list")
    out = b"Extended Module: " + text(module.name, 20) + b"\x1a"
    out += text(module.tracker, 20)
    out += struct.pack("<HI", 0x0104, HEADER_SIZE)
    out += struct.pack("<HHHHHHHH", len(module.order), module.restart, module.channels,
                       len(module.patterns), len(module.instruments), 1,
                       module.speed, module.tempo)
    out += bytes(module.order) + bytes(256 - len(module.order))
    for p in module.patterns:
        out += pattern_bytes(p)
    for i in module.instruments:
        out += instrument_bytes(i)
    return out


def wav_bytes(samples, rate):
    """A RIFF WAVE file of 16-bit mono PCM."""
    data = np.asarray(samples, dtype="<i2").tobytes()
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body
