#!/usr/bin/python3
"""Contact sheet of the generated art: every sprite's frames, the
backgrounds, the title frames, the button, both fonts, the loading screen
with its four texts in their places, and a mock-up of a game screen.

    sheet.py DATA_DIR OUT.png

Labels are printed with the game's own 6x6 font, read from its glyph sheet
the way the game reads it.
"""

import math
import os
import sys

sys.dont_write_bytecode = True

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

WIDTH = 2048
SPRITES = [("bee", 16), ("shield", 8), ("fly", 16), ("honey", 4),
           ("strider", 16), ("drop", 4), ("wasp", 16), ("nectar", 8),
           ("mosquito", 16), ("blood", 4), ("honeypot", 8), ("beetle", 16),
           ("flea", 16), ("raindrop", 4), ("leaf", 8), ("hornet", 16),
           ("grass", 16), ("star", 8), ("spark", 4)]


class Font:
    """A bitmap font read from a glyph sheet by the game's scan."""

    def __init__(self, path):
        a = np.asarray(Image.open(path).convert("RGBA"))
        key = a.astype(np.uint32)
        key = (key[..., 0] << 24) | (key[..., 1] << 16) | (key[..., 2] << 8) \
            | key[..., 3]
        border = key == key[0, 0]
        self.glyphs = {}
        code = 32
        h, w = border.shape
        for y in range(1, h):
            for x in range(1, w):
                if (not border[y, x] and border[y, x - 1]
                        and border[y - 1, x - 1] and border[y - 1, x]):
                    bw = int(np.argmax(np.append(border[y, x:], True)))
                    bh = int(np.argmax(np.append(border[y:, x], True)))
                    self.glyphs[code] = Image.fromarray(
                        np.ascontiguousarray(a[y:y + bh, x:x + bw]), "RGBA")
                    code += 1
        self.height = self.glyphs[32].size[1]

    def draw(self, canvas, x, y, text, colour=(255, 255, 255), scale=1,
             grid=None):
        """Print text at (x, y); grid: fixed advance per character."""
        for ch in text:
            g = self.glyphs.get(ord(ch))
            if g is None:
                x += grid or 0
                continue
            tinted = np.asarray(g).astype(np.float32)
            tinted[..., :3] *= np.array(colour, np.float32) / 255.0
            img = Image.fromarray(tinted.astype(np.uint8), "RGBA")
            if scale != 1:
                img = img.resize((img.size[0] * scale, img.size[1] * scale),
                                 Image.NEAREST)
            canvas.alpha_composite(img, (int(x), int(y)))
            x += grid if grid else img.size[0]
        return x


def sky_tile(w, h):
    y = np.linspace(0, 1, h)[:, None, None]
    top = np.array([88, 160, 230], np.float32)
    low = np.array([200, 232, 250], np.float32)
    a = np.broadcast_to(top + (low - top) * y, (h, w, 3))
    return Image.fromarray(np.concatenate(
        [a, np.full((h, w, 1), 255, np.float32)], -1).astype(np.uint8), "RGBA")


def load(data, name):
    return Image.open(os.path.join(data, name)).convert("RGBA")


def frames_of(data, name, count):
    files = sorted(f for f in os.listdir(data) if f.startswith(name + "_"))
    return [load(data, f) for f in files[:count]]


class Sheet:
    def __init__(self, font):
        self.parts = []
        self.font = font

    def label(self, text):
        img = Image.new("RGBA", (WIDTH, 30), (40, 40, 48, 255))
        self.font.draw(img, 8, 6, text, (255, 220, 120), scale=3)
        self.parts.append(img)

    def add(self, img):
        self.parts.append(img)

    def image(self):
        h = sum(p.size[1] for p in self.parts)
        out = Image.new("RGBA", (WIDTH, h), (40, 40, 48, 255))
        y = 0
        for p in self.parts:
            out.alpha_composite(p, (0, y))
            y += p.size[1]
        return out


def row_of(frames, per_row, bg=None):
    fw, fh = frames[0].size
    rows = math.ceil(len(frames) / per_row)
    img = Image.new("RGBA", (WIDTH, rows * fh), (40, 40, 48, 255))
    for i, f in enumerate(frames):
        x, y = (i % per_row) * fw, (i // per_row) * fh
        tile = bg(fw, fh) if bg else sky_tile(fw, fh)
        tile.alpha_composite(f)
        img.alpha_composite(tile, (x, y))
    return img


def loading_screen(data, font):
    """The loading screen as the start-up draws it: the four texts on a
    6-pixel grid, then "Loading" and the bar."""
    img = Image.new("RGBA", (640, 480), (0, 0, 0, 255))
    for name, x0, y0 in (("story.txt", 6, 6), ("thanks.txt", 504, 6),
                         ("smile.txt", 200, 6), ("logo.txt", 80, 306)):
        x, y = x0, y0
        for byte in open(os.path.join(data, name), "rb").read():
            if byte == 10:
                x, y = x0, y + 6
                continue
            font.draw(img, x, y, chr(byte))
            x += 6
    for text, y in (("Loading", 240), ("[" + " " * 42 + "]", 246)):
        w = 6 * len(text)
        font.draw(img, 320 - w // 2, y, text)
    for n in range(1, 249, 3):
        font.draw(img, 194 + 6 * ((41 * n) // 248), 246, ".")
    return img


def game_mock(data):
    """A game screen put together from the layers: sky, hills, river, the
    bee and some foes, and a grass tuft in front."""
    cy = 288
    img = Image.new("RGBA", (640, 480))
    sky = load(data, "background.jpg")
    img.alpha_composite(sky.crop((3584, cy // 9, 4096, cy // 9 + 480)), (0, 0))
    img.alpha_composite(sky.crop((0, cy // 9, 128, cy // 9 + 480)), (512, 0))
    img.alpha_composite(load(data, "backgrass_01.png").crop((300, 0, 940, 256)),
                        (0, 320 - cy // 2))
    img.alpha_composite(load(data, "backwater_01.png").crop((0, 0, 640, 128)),
                        (0, 496 - cy // 2))

    def put(name, x, y, mirror=False):
        f = load(data, name)
        if mirror:
            f = f.transpose(Image.FLIP_LEFT_RIGHT)
        img.alpha_composite(f, (x - f.size[0] // 2, y - f.size[1] // 2))
    put("bee_01.png", 150, 250, mirror=True)
    put("shield_01.png", 150, 250)
    for k in range(3):
        put("honey_02.png", 240 + 60 * k, 260, mirror=True)
    put("fly_03.png", 470, 120)
    put("wasp_05.png", 560, 220)
    put("nectar_01.png", 500, 230)
    put("mosquito_02.png", 360, 90)
    put("honeypot_01.png", 330, 200)
    put("strider_01.png", 470, 392)
    put("star_01.png", 430, 160)
    put("raindrop_01.png", 250, 70)
    put("leaf_01.png", 70, 110)
    put("grass_01.png", 80, 688 - cy)
    put("grass_05.png", 600, 688 - cy)
    return img


def main(data, out):
    small = Font(os.path.join(data, "6x6.png"))
    large = Font(os.path.join(data, "beefont.png"))
    sheet = Sheet(small)

    sheet.label("Zumbrina the Bee - contact sheet of the generated art")
    top = Image.new("RGBA", (WIDTH, 960), (40, 40, 48, 255))
    top.alpha_composite(game_mock(data), (0, 0))
    small.draw(top, 8, 490, "a game screen put together from the layers",
               (255, 220, 120), scale=2)
    small.draw(top, 8, 520, "the loading screen, at 2x:", (255, 220, 120),
               scale=2)
    top.alpha_composite(loading_screen(data, small).resize((1280, 960),
                                                           Image.NEAREST),
                        (WIDTH - 1280, 0))
    sheet.add(top)
    for name, count in SPRITES:
        frames = frames_of(data, name, count)
        size = frames[0].size[0]
        sheet.label("%s  (%d x %d, %d frames)" % (name, size, size,
                                                   len(frames)))
        per_row = min(len(frames), WIDTH // size)
        sheet.add(row_of(frames, per_row))

    sheet.label("background.jpg (4096 x 512, shown at half size, then its "
                "wrap: right edge | left edge)")
    sky = load(data, "background.jpg")
    sheet.add(sky.resize((2048, 256), Image.LANCZOS))
    wrap = Image.new("RGBA", (2048, 512))
    wrap.paste(sky.crop((3072, 0, 4096, 512)), (0, 0))
    wrap.paste(sky.crop((0, 0, 1024, 512)), (1024, 0))
    sheet.add(wrap.resize((2048, 256), Image.LANCZOS))

    sheet.label("backgrass_01 .. 08 (2048 x 256): frame 1, then the first "
                "256 columns of every frame")
    sheet.add(row_of([load(data, "backgrass_01.png")], 1))
    sheet.add(row_of([load(data, "backgrass_%02d.png" % (i + 1)).crop(
        (0, 0, 256, 256)) for i in range(8)], 8))

    sheet.label("backwater_01 .. 16 (1024 x 128), backearth (1024 x 128)")
    water = [load(data, "backwater_%02d.png" % (i + 1)) for i in range(16)]
    sheet.add(row_of(water[:2], 2))
    sheet.add(row_of([w.crop((0, 0, 128, 128)) for w in water], 16))
    sheet.add(row_of([load(data, "backearth.png")] * 2, 2))

    sheet.label("title_01 .. 16 (640 x 480, shown at 256 x 192)")
    titles = [load(data, "title_%02d.jpg" % (i + 1)).resize(
        (256, 192), Image.LANCZOS) for i in range(16)]
    sheet.add(row_of(titles, 8))

    sheet.label("button (384 x 80) on the first title frame, selected and "
                "not, with labels in the large font")
    menu = load(data, "title_01.jpg")
    button = load(data, "button.png")
    faded = button.copy()
    faded.putalpha(Image.fromarray(
        (np.asarray(button)[..., 3] // 2).astype(np.uint8)))
    for i, (text, sel) in enumerate((("Continue", False), ("Easy game", True),
                                     ("Normal game", False),
                                     ("Options", False), ("Quit", False))):
        y = 140 + 60 * i
        menu.alpha_composite(button if sel else faded, (128, y))
        colour = (230, 204, 0) if sel else (230, 128, 0)
        w = sum(large.glyphs[ord(c)].size[0] for c in text)
        large.draw(menu, 320 - w // 2, y + (80 - large.height) // 2, text,
                   colour)
    big = Image.new("RGBA", (WIDTH, 480), (40, 40, 48, 255))
    big.alpha_composite(menu, (0, 0))
    big.alpha_composite(button, (700, 20))
    sheet.add(big)

    sheet.label("6x6.png (165 x 65, at 4x) and beefont.png (705 x 337)")
    fonts = Image.new("RGBA", (WIDTH, 440), (40, 40, 48, 255))
    s6 = load(data, "6x6.png")
    fonts.alpha_composite(s6.resize((660, 260), Image.NEAREST), (0, 0))
    fonts.alpha_composite(load(data, "beefont.png"), (700, 0))
    small.draw(fonts, 0, 350, "The quick brown fox jumps over the lazy dog. "
               "0123456789 !?", scale=3)
    large.draw(fonts, 0, 380, "Score: 12345  Zumbrina!", (255, 128, 0))
    large.draw(fonts, 1000, 380, "Game Over", (255, 0, 0))
    sheet.add(fonts)

    sheet.image().convert("RGB").save(out, format="PNG", compress_level=6)
    print("wrote", out)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
