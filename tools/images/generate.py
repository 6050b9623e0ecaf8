#!/usr/bin/python3
"""Renders every picture, both font sheets and the four backdrop texts of
the game into a data folder, from the art sources under data/.

    generate.py --out BUILD/data          render everything
    generate.py --list                    print the output names, one a line
    generate.py --out DIR --only bee,fly  render some sets only (for drawing)

The file names, sizes and frame counts are the ones the game loads; what the
pictures show is drawn by the modules in data/art/. Output is the same bytes
on every run: no clocks, no unseeded randomness, fixed encoder settings.
"""

import argparse
import multiprocessing
import os
import shutil
import sys

# Keep the source tree free of compiled caches.
sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
ART = os.path.join(SOURCE, "data", "art")
TEXT = os.path.join(SOURCE, "data", "text")
sys.path[:0] = [HERE, ART]

import kit  # noqa: E402

# Sprite sequences: name, frames, frame size, art module, drawing, centred.
# A centred sequence is shifted as a whole so that the opaque box of its
# first frame sits in the middle of the frame (the game's hot spot); the
# others are placed by their drawing (the strider's feet, the grass's base).
SPRITES = [
    ("bee", 16, 128, "creatures", "bee", True),
    ("shield", 8, 128, "effects", "shield", False),
    ("fly", 16, 128, "creatures", "fly", True),
    ("honey", 4, 128, "effects", "honey", True),
    ("strider", 16, 128, "creatures", "strider", False),
    ("drop", 4, 128, "effects", "drop", True),
    ("wasp", 16, 128, "creatures", "wasp", True),
    ("nectar", 8, 128, "effects", "nectar", True),
    ("mosquito", 16, 128, "creatures", "mosquito", True),
    ("blood", 4, 128, "effects", "blood", True),
    ("honeypot", 8, 128, "effects", "honeypot", True),
    ("beetle", 16, 128, "creatures", "beetle", True),
    ("flea", 16, 128, "creatures", "flea", True),
    ("raindrop", 4, 128, "effects", "raindrop", True),
    ("leaf", 8, 128, "effects", "leaf", True),
    ("hornet", 16, 256, "creatures", "hornet", True),
    ("grass", 16, 256, "scenery", "grass", False),
    ("star", 8, 64, "effects", "star", False),
    ("spark", 4, 32, "effects", "spark", False),
]

# Other pictures: file name pattern, count, art module, function (called
# with the frame index, returning an RGBA or RGB uint8 array), format.
PICTURES = [
    ("background.jpg", 1, "scenery", "background", "jpg"),
    ("backgrass_%02d.png", 8, "scenery", "backgrass", "png"),
    ("backwater_%02d.png", 16, "scenery", "backwater", "png"),
    ("backearth.png", 1, "scenery", "backearth", "png"),
    ("title_%02d.jpg", 16, "title", "title", "jpg"),
    ("button.png", 1, "title", "button", "png"),
    ("6x6.png", 1, "fonts", "small_sheet", "png"),
    ("beefont.png", 1, "fonts", "large_sheet", "png"),
]

TEXTS = ["story.txt", "smile.txt", "thanks.txt", "logo.txt"]

# Rough cost of one frame, to start the slow ones first.
COST = {"background": 40, "title": 12, "backgrass": 10, "backwater": 3,
        "large_sheet": 6, "hornet": 3, "grass": 2}


def tasks():
    """(output name, kind, set name, frame index, cost) for every file."""
    out = []
    for name, count, size, _m, _f, _c in SPRITES:
        for i in range(count):
            out.append(("%s_%02d.png" % (name, i + 1), "sprite", name, i,
                        COST.get(name, 1)))
    for pattern, count, _m, func, _fmt in PICTURES:
        for i in range(count):
            fname = pattern % (i + 1) if "%" in pattern else pattern
            out.append((fname, "picture", pattern, i, COST.get(func, 1)))
    for t in TEXTS:
        out.append((t, "text", t, 0, 0))
    return out


def _module(name):
    return __import__(name)


_offsets = {}


def sprite_frame(name, index):
    """Render one frame of a sprite sequence as an RGBA array."""
    entry = next(s for s in SPRITES if s[0] == name)
    _n, count, size, module, func, centred = entry
    draw = getattr(_module(module), func)

    def render(i, dx, dy):
        canvas = kit.Canvas(size, size)
        canvas.ctx.translate(size / 2.0 + dx, size / 2.0 + dy)
        draw(canvas.ctx, i, count)
        return canvas.rgba()

    if not centred:
        return render(index, 0, 0)
    if name not in _offsets:
        box = kit.opaque_box(render(0, 0, 0))
        cx = (box[0] + box[2]) / 2.0
        cy = (box[1] + box[3]) / 2.0
        _offsets[name] = (round(size / 2.0 - cx), round(size / 2.0 - cy))
    return render(index, *_offsets[name])


def picture(pattern, index):
    entry = next(p for p in PICTURES if p[0] == pattern)
    return getattr(_module(entry[2]), entry[3])(index)


def run_task(args):
    fname, kind, setname, index, out_dir = args
    path = os.path.join(out_dir, fname)
    if kind == "text":
        shutil.copyfile(os.path.join(TEXT, fname), path)
    elif kind == "sprite":
        kit.save_png(sprite_frame(setname, index), path)
    else:
        image = picture(setname, index)
        if fname.endswith(".jpg"):
            kit.save_jpeg(image, path)
        else:
            kit.save_png(image, path)
    return fname


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", help="folder to write into")
    parser.add_argument("--list", action="store_true",
                        help="print the output file names")
    parser.add_argument("--only", help="comma-separated set names")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()

    todo = tasks()
    if args.list:
        for t in todo:
            print("data/" + t[0])
        return 0
    if not args.out:
        parser.error("--out is required")
    if args.only:
        wanted = set(args.only.split(","))
        todo = [t for t in todo
                if t[2] in wanted or t[2].split("_")[0].split(".")[0] in wanted]
    os.makedirs(args.out, exist_ok=True)
    todo.sort(key=lambda t: -t[4])
    work = [(t[0], t[1], t[2], t[3], args.out) for t in todo]
    if args.jobs > 1 and len(work) > 1:
        with multiprocessing.Pool(args.jobs) as pool:
            for _ in pool.imap_unordered(run_task, work):
                pass
    else:
        for w in work:
            run_task(w)
    return 0


if __name__ == "__main__":
    sys.exit(main())
