#!/usr/bin/python3
"""Checks the game's generated pictures, font sheets and backdrop texts.

    check_images.py DATA_DIR                    every file the game reads
    check_images.py --self-test                 the checks catch broken files
    check_images.py --regenerate GENERATOR DATA_DIR
                                                a second run gives the same bytes

The expectations are the game's: names, formats, sizes, frame counts, alpha
where the game blends, collision frames that are solid and centred, tiling
edges that join, loops without a jump, glyph sheets that scan to exactly 96
boxes, and texts that fit their places on the loading screen.
"""

import filecmp
import fnmatch
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

# name, frames, frame size, how far the opaque box of frame 1 may sit off
# the middle
SPRITES = [
    ("bee", 16, 128), ("shield", 8, 128), ("fly", 16, 128), ("honey", 4, 128),
    ("strider", 16, 128), ("drop", 4, 128), ("wasp", 16, 128),
    ("nectar", 8, 128), ("mosquito", 16, 128), ("blood", 4, 128),
    ("honeypot", 8, 128), ("beetle", 16, 128), ("flea", 16, 128),
    ("raindrop", 4, 128), ("leaf", 8, 128), ("hornet", 16, 256),
    ("grass", 16, 256), ("star", 8, 64), ("spark", 4, 32),
]
CENTRE_SLACK = 4
STRIDER_FEET = [(18, 77), (34, 102), (115, 88), (100, 66)]
GRASS_BASE = 208

# loading screen: texts on a 6-pixel grid, most columns and rows
TEXTS = {"story.txt": (31, 38), "smile.txt": (50, 38),
         "thanks.txt": (22, 38), "logo.txt": (93, 29)}

IMAGE_COUNT = 249


# --- helpers -------------------------------------------------------------

def load(path):
    im = Image.open(path)
    im.load()
    return im


def rgba(im):
    return np.asarray(im.convert("RGBA")).astype(np.float32)


def premultiplied(a):
    out = a.copy()
    out[..., :3] *= a[..., 3:4] / 255.0
    return out


def opaque_box(a):
    mask = a[..., 3] >= 128
    ys = np.nonzero(mask.any(axis=1))[0]
    xs = np.nonzero(mask.any(axis=0))[0]
    if len(xs) == 0:
        return None
    return xs[0], ys[0], xs[-1] + 1, ys[-1] + 1


def seam_errors(name, a, axis_width):
    """The right edge must run on into the left edge: the step across the
    wrap may not be much larger than the steps between neighbouring columns
    inside the picture."""
    p = premultiplied(a) if a.shape[2] == 4 else a
    steps = np.abs(np.diff(p, axis=1)).mean(axis=(0, 2))
    seam = np.abs(p[:, 0] - p[:, -1]).mean()
    limit = max(3.0 * steps.mean(), float(np.percentile(steps, 99))) + 2.0
    if seam > limit:
        return ["%s: right edge does not continue into the left edge "
                "(step %.1f, inside up to %.1f)" % (name, seam, limit)]
    return []


def loop_errors(name, frames):
    """Consecutive frames, including the last to the first, change by
    similar amounts: no jump where the loop closes."""
    if len(frames) < 3:
        return []
    p = [premultiplied(f) for f in frames]
    d = [np.abs(p[i] - p[(i + 1) % len(p)]).mean() for i in range(len(p))]
    if max(d) == 0:
        return ["%s: the frames do not move" % name]
    limit = 2.5 * float(np.median(d)) + 1.0
    if d[-1] > limit:
        return ["%s: the loop jumps from the last frame to the first "
                "(change %.2f, others %.2f)" % (name, d[-1], np.median(d))]
    return []


def glyph_boxes(a):
    """The bitmap-font loader's scan: boxes (x, y, w, h) in code order."""
    px = a.astype(np.uint32)
    key = (px[..., 0] << 24) | (px[..., 1] << 16) | (px[..., 2] << 8) | \
        px[..., 3]
    border = key == key[0, 0]
    h, w = border.shape
    start = np.zeros_like(border)
    start[1:, 1:] = (~border[1:, 1:] & border[1:, :-1] & border[:-1, :-1]
                     & border[:-1, 1:])
    boxes = []
    for y, x in zip(*np.nonzero(start)):
        bw = np.argmax(np.append(border[y, x:], True))
        bh = np.argmax(np.append(border[y:, x], True))
        boxes.append((int(x), int(y), int(bw), int(bh)))
    return boxes


# --- checks --------------------------------------------------------------

def check_sprite(data, name, count, size):
    errors = []
    files = sorted(f for f in os.listdir(data)
                   if fnmatch.fnmatch(f, name + "_*"))
    expected = ["%s_%02d.png" % (name, i + 1) for i in range(count)]
    if files != expected:
        return ["%s: files %s, expected %s_01.png ... %s_%02d.png"
                % (name, files, name, name, count)]
    frames = []
    for f in files:
        im = load(os.path.join(data, f))
        if im.format != "PNG" or im.mode != "RGBA" or im.size != (size, size):
            errors.append("%s: %s %s %s, expected PNG RGBA %dx%d"
                          % (f, im.format, im.mode, im.size, size, size))
            continue
        frames.append(rgba(im))
        if opaque_box(frames[-1]) is None:
            errors.append("%s: no opaque pixels" % f)
    if errors:
        return errors
    first = frames[0]
    box = opaque_box(first)
    solid = (first[..., 3] >= 128).sum()
    if solid < size * size * 0.01:
        errors.append("%s_01.png: only %d pixels collide" % (name, solid))
    cx, cy = (box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0
    if name == "grass":
        if not GRASS_BASE - 8 <= box[3] <= GRASS_BASE + 8:
            errors.append("grass_01.png: base at row %d, expected about %d"
                          % (box[3], GRASS_BASE))
        cy = size / 2.0
    if name == "strider":
        for i, f in enumerate(frames):
            for fx, fy in STRIDER_FEET:
                if f[fy - 3:fy + 4, fx - 3:fx + 4, 3].max() < 128:
                    errors.append("strider_%02d.png: no foot at (%d, %d)"
                                  % (i + 1, fx, fy))
        cx, cy = size / 2.0, size / 2.0
    if abs(cx - size / 2.0) > CENTRE_SLACK or abs(cy - size / 2.0) > CENTRE_SLACK:
        errors.append("%s_01.png: opaque box %s centred at (%.1f, %.1f), "
                      "not the middle" % (name, box, cx, cy))
    if name == "flea":
        errors += loop_errors("flea resting", frames[:8])
        errors += loop_errors("flea hanging", frames[8:])
    else:
        errors += loop_errors(name, frames)
    return errors


def check_tiles(data):
    errors = []

    def one(fname, size, fmt, mode=None):
        path = os.path.join(data, fname)
        if not os.path.exists(path):
            errors.append("%s: missing" % fname)
            return None
        im = load(path)
        if im.format != fmt or im.size != size or (mode and im.mode != mode):
            errors.append("%s: %s %s %s, expected %s %s %s"
                          % (fname, im.format, im.mode, im.size, fmt,
                             mode or "", size))
            return None
        return rgba(im) if im.mode == "RGBA" else \
            np.asarray(im.convert("RGB")).astype(np.float32)

    sky = one("background.jpg", (4096, 512), "JPEG", "RGB")
    if sky is not None:
        errors += seam_errors("background.jpg", sky, 4096)
    for i in range(8):
        f = "backgrass_%02d.png" % (i + 1)
        a = one(f, (2048, 256), "PNG", "RGBA")
        if a is None:
            continue
        errors += seam_errors(f, a, 2048)
        if a[0, :, 3].max() > 0:
            errors.append("%s: the top row is not transparent" % f)
        if a[-1, :, 3].min() < 255:
            errors.append("%s: the bottom row is not opaque" % f)
    water = []
    for i in range(16):
        f = "backwater_%02d.png" % (i + 1)
        a = one(f, (1024, 128), "PNG")
        if a is not None:
            errors += seam_errors(f, a, 1024)
            water.append(a if a.shape[2] == 4 else
                         np.concatenate([a, np.full(a.shape[:2] + (1,), 255,
                                                    np.float32)], -1))
    if len(water) == 16:
        errors += loop_errors("backwater", water)
    extra = [f for f in os.listdir(data) if fnmatch.fnmatch(f, "backwater_*")
             and f not in ["backwater_%02d.png" % (i + 1) for i in range(16)]]
    if extra:
        errors.append("backwater: unexpected files %s" % extra)
    earth = one("backearth.png", (1024, 128), "PNG")
    if earth is not None:
        errors += seam_errors("backearth.png", earth, 1024)
    return errors


def check_menu(data):
    errors = []
    titles = sorted(f for f in os.listdir(data)
                    if fnmatch.fnmatch(f, "title_*"))
    expected = ["title_%02d.jpg" % (i + 1) for i in range(16)]
    if titles != expected:
        return ["title: files %s, expected %s" % (titles, expected)]
    frames = []
    for f in titles:
        im = load(os.path.join(data, f))
        if im.format != "JPEG" or im.size != (640, 480):
            errors.append("%s: %s %s, expected JPEG 640x480"
                          % (f, im.format, im.size))
        else:
            a = np.asarray(im.convert("RGBA")).astype(np.float32)
            frames.append(a)
    if len(frames) == 16:
        errors += loop_errors("title", frames)
    path = os.path.join(data, "button.png")
    if not os.path.exists(path):
        return errors + ["button.png: missing"]
    im = load(path)
    if im.format != "PNG" or im.mode != "RGBA" or im.size != (384, 80):
        return errors + ["button.png: %s %s %s, expected PNG RGBA 384x80"
                         % (im.format, im.mode, im.size)]
    a = rgba(im)
    if max(a[0, 0, 3], a[0, -1, 3], a[-1, 0, 3], a[-1, -1, 3]) > 0:
        errors.append("button.png: corners are not transparent")
    label = a[(80 - 55) // 2:(80 - 55) // 2 + 55, 60:324, 3]
    if label.min() < 128:
        errors.append("button.png: no solid ground for a 55-pixel label")
    return errors


def check_sheet(name, a, size, border_hue, height, width=None,
               positions=None, outlined=False):
    errors = []
    if a.shape[1::-1] != size:
        return ["%s: size %s, expected %s" % (name, a.shape[1::-1], size)]
    r, g, b, alpha = a[0, 0]
    if border_hue == "orange":
        ok = r > 200 and 80 <= g <= 180 and b < 60 and alpha == 255
    else:
        ok = g > 150 and r < 80 and b < 80 and alpha == 255
    if not ok:
        errors.append("%s: border colour %s is not %s" % (name, a[0, 0],
                                                         border_hue))
    boxes = glyph_boxes(a)
    if len(boxes) != 96:
        return errors + ["%s: %d glyph boxes, expected 96" % (name,
                                                              len(boxes))]
    if {bh for _x, _y, _w, bh in boxes} != {height}:
        errors.append("%s: glyph heights %s, expected %d"
                      % (name, sorted({bh for *_r, bh in boxes}), height))
    if width is not None and {bw for _x, _y, bw, _h in boxes} != {width}:
        errors.append("%s: glyph widths %s, expected %d" % (
            name, sorted({bw for _x, _y, bw, _h in boxes}), width))
    if positions is not None and [b[:2] for b in boxes] != positions:
        errors.append("%s: glyph boxes not at their places" % name)
    glyphs = []
    for code, (x, y, bw, bh) in enumerate(boxes, 32):
        box = a[y:y + bh, x:x + bw]
        ink = box[..., 3] > 0
        if code == 32:
            if ink.any():
                errors.append("%s: the space is not blank" % name)
            continue
        if not ink.any():
            errors.append("%s: glyph %d has no ink" % (name, code))
            continue
        bright = box[ink][:, :3].max(axis=0)
        if bright.min() < 250:
            errors.append("%s: glyph %d is not white ink" % (name, code))
        if outlined and (box[:, 0, 3].max() >= 160
                         or box[:, -1, 3].max() >= 160):
            errors.append("%s: glyph %d is cut at its box's side"
                          % (name, code))
        glyphs.append(box[..., 3] >= 128)
    if width is not None:
        keys = [g.tobytes() for g in glyphs]
        if len(set(keys)) != len(keys):
            errors.append("%s: some glyphs look alike" % name)
    return errors


def check_fonts(data):
    errors = []
    small = os.path.join(data, "6x6.png")
    large = os.path.join(data, "beefont.png")
    for path in (small, large):
        if not os.path.exists(path):
            return ["%s: missing" % os.path.basename(path)]
        if load(path).format != "PNG":
            errors.append("%s: not a PNG" % path)
    places = [(5 + 10 * (n % 16), 5 + 10 * (n // 16)) for n in range(96)]
    errors += check_sheet("6x6.png", rgba(load(small)), (165, 65), "orange",
                          6, width=6, positions=places)
    errors += check_sheet("beefont.png", rgba(load(large)), (705, 337),
                          "green", 55, outlined=True)
    return errors


def check_texts(data):
    errors = []
    for name, (cols, rows) in TEXTS.items():
        path = os.path.join(data, name)
        if not os.path.exists(path):
            errors.append("%s: missing" % name)
            continue
        raw = open(path, "rb").read()
        bad = sorted({c for c in raw if not (32 <= c < 127 or c == 10)})
        if bad:
            errors.append("%s: bytes other than printable ASCII and line "
                          "feeds: %s" % (name, bad))
        lines = raw.decode("ascii", "replace").split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        if not any(line.strip() for line in lines):
            errors.append("%s: empty" % name)
        if len(lines) > rows:
            errors.append("%s: %d rows, at most %d fit" % (name, len(lines),
                                                           rows))
        wide = max((len(line) for line in lines), default=0)
        if wide > cols:
            errors.append("%s: %d columns, at most %d fit" % (name, wide,
                                                              cols))
    return errors


def count_images(data):
    names = ["background.jpg", "backearth.png", "button.png", "6x6.png",
             "beefont.png"]
    pats = [s[0] + "_*" for s in SPRITES] + ["backgrass_*", "backwater_*",
                                             "title_*"]
    n = sum(1 for f in names if os.path.exists(os.path.join(data, f)))
    for p in pats:
        n += len(fnmatch.filter(os.listdir(data), p))
    return n


def check_all(data):
    errors = []
    for name, count, size in SPRITES:
        errors += check_sprite(data, name, count, size)
    errors += check_tiles(data)
    errors += check_menu(data)
    errors += check_fonts(data)
    errors += check_texts(data)
    n = count_images(data)
    if n != IMAGE_COUNT:
        errors.append("%d images, expected %d" % (n, IMAGE_COUNT))
    return errors


# --- the checks catch broken files ---------------------------------------

def self_test():
    """Each check must flag a file broken in the way it looks for, and pass
    the same file when it is sound."""
    failures = []
    rng = np.random.default_rng(1)

    def expect(label, errors, broken):
        if bool(errors) != broken:
            failures.append("%s: %s" % (label, errors or "not flagged"))

    # a tiling strip: smooth and periodic, then with a step at the wrap
    x = np.arange(256)
    row = 128 + 100 * np.sin(2 * np.pi * 3 * x / 256)
    good = np.repeat(np.stack([row] * 3, -1)[None], 16, 0).astype(np.float32)
    expect("seam sound", seam_errors("strip", good, 256), False)
    broken = good.copy()
    broken[:, :40] += 60
    expect("seam broken", seam_errors("strip", broken, 256), True)

    # a loop that moves steadily, then one that jumps back at its end
    def frame(phase):
        a = np.zeros((32, 32, 4), np.float32)
        cx = 16 + 8 * np.cos(2 * np.pi * phase)
        a[12:20, int(cx) - 3:int(cx) + 3] = 255
        return a
    expect("loop sound", loop_errors("ball", [frame(i / 8) for i in range(8)]),
           False)
    drift = []
    for i in range(8):
        a = np.zeros((32, 32, 4), np.float32)
        a[12:20, 4 + i:10 + i] = 255
        drift.append(a)
    expect("loop broken", loop_errors("ball", drift), True)

    # glyph sheets: the 6x6 layout, then two boxes run together
    sheet = np.zeros((65, 165, 4), np.float32)
    sheet[...] = (255, 128, 0, 255)
    places = [(5 + 10 * (n % 16), 5 + 10 * (n // 16)) for n in range(96)]
    for n, (gx, gy) in enumerate(places):
        sheet[gy:gy + 6, gx:gx + 6] = 0
        if n:
            bits = rng.random((5, 5)) < 0.5
            bits[n % 5, n // 5 % 5] = True
            code = np.array([(n >> k) & 1 for k in range(7)], bool)
            bits[4, :5] = code[:5]
            bits[:2, 4] = code[5:]
            sheet[gy:gy + 5, gx:gx + 5][bits] = 255
    expect("sheet sound", check_sheet("6x6", sheet, (165, 65), "orange", 6,
                                      width=6, positions=places), False)
    merged = sheet.copy()
    merged[5:11, 11:15] = 0
    expect("sheet merged", check_sheet("6x6", merged, (165, 65), "orange", 6,
                                       width=6, positions=places), True)
    tall = sheet.copy()
    tall[11, 5:11] = 0
    expect("sheet tall glyph", check_sheet("6x6", tall, (165, 65), "orange",
                                           6, width=6, positions=places), True)

    # a sprite set drawn off the middle, then centred
    with tempfile.TemporaryDirectory() as tmp:
        for shift, broken in ((0, False), (20, True)):
            for i in range(4):
                a = np.zeros((128, 128, 4), np.uint8)
                y = 64 + int(4 * np.sin(2 * np.pi * i / 4))
                a[y - 10:y + 10, 44 + shift:84 + shift] = (200, 120, 20, 255)
                Image.fromarray(a, "RGBA").save(
                    os.path.join(tmp, "honey_%02d.png" % (i + 1)))
            expect("sprite shift %d" % shift,
                   check_sprite(tmp, "honey", 4, 128), broken)
        # a text too wide for its place
        with open(os.path.join(tmp, "thanks.txt"), "w") as f:
            f.write("x" * 23 + "\n")
        expect("text too wide", [e for e in check_texts(tmp)
                                 if e.startswith("thanks")], True)
    for f in failures:
        print("self-test:", f)
    return 1 if failures else 0


def regenerate(generator, data):
    """Render everything again into a fresh folder and compare bytes."""
    names = subprocess.run([sys.executable, generator, "--list"], check=True,
                           capture_output=True, text=True).stdout.split()
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, generator, "--out", tmp], check=True)
        differ = [n for n in names if not filecmp.cmp(
            os.path.join(tmp, os.path.basename(n)),
            os.path.join(data, os.path.basename(n)), shallow=False)]
    for n in differ:
        print("differs between two runs:", n)
    print("%d files compared, %d differ" % (len(names), len(differ)))
    return 1 if differ else 0


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test()
    if argv[1:2] == ["--regenerate"] and len(argv) == 4:
        return regenerate(argv[2], argv[3])
    if len(argv) != 2:
        print(__doc__)
        return 2
    errors = check_all(argv[1])
    for e in errors:
        print(e)
    print("%d images and %d texts checked, %d problems"
          % (count_images(argv[1]), len(TEXTS), len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
