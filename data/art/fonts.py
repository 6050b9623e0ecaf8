"""The two glyph sheets of the bitmap fonts.

A sheet is read by scanning for glyph boxes: the colour of pixel (0, 0) is
the border, and a box is a rectangle of non-border pixels whose left,
upper-left and upper neighbours are border. Boxes get the codes 32, 33, ...
in reading order (top to bottom, left to right), and the first box's height
is the line height. The glyphs are white ink on a transparent ground, since
the text colour multiplies the sheet.
"""

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))

FIRST, LAST = 32, 127


# --- the small font: 6 x 6 pixels, drawn by hand in font6x6.txt ----------

SMALL_SIZE = (165, 65)
SMALL_BORDER = (255, 128, 0, 255)     # orange


def small_glyphs():
    """{code: 6 x 6 bool array} from the text source."""
    glyphs, code, rows = {}, None, []
    with open(os.path.join(HERE, "font6x6.txt"), encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("== "):
                code, rows = int(line.split()[1]), []
            elif code is not None and line and line[0] in "#.":
                rows.append([c == "#" for c in line])
                if len(rows) == 6:
                    glyphs[code] = np.array(rows, bool)
                    code = None
    missing = [c for c in range(FIRST, LAST + 1) if c not in glyphs]
    if missing or any(g.shape != (6, 6) for g in glyphs.values()):
        raise ValueError("font6x6.txt: bad or missing glyphs %s" % missing)
    return glyphs


def small_sheet(_index=0):
    w, h = SMALL_SIZE
    sheet = np.zeros((h, w, 4), np.uint8)
    sheet[...] = SMALL_BORDER
    for n, (code, glyph) in enumerate(sorted(small_glyphs().items())):
        x, y = 5 + 10 * (n % 16), 5 + 10 * (n // 16)
        box = np.zeros((6, 6, 4), np.uint8)
        box[glyph] = (255, 255, 255, 255)
        sheet[y:y + 6, x:x + 6] = box
    return sheet


# --- the large font: rendered from a rounded TrueType face ---------------

LARGE_SIZE = (705, 337)
LARGE_BORDER = (0, 200, 0, 255)       # green
LARGE_HEIGHT = 55
LARGE_CELL = 44                       # 16 boxes a row, one pixel between
FACE = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
POINT = 34          # pixel size of the face
STROKE = 3          # dark outline round the white ink
OUTLINE = (34, 20, 12)


def large_sheet(_index=0):
    if not os.path.exists(FACE):
        raise FileNotFoundError(
            "%s is missing: install the Debian package fonts-comfortaa "
            "(tools/deps.sh)" % FACE)
    font = ImageFont.truetype(FACE, POINT)
    ascent, descent = font.getmetrics()
    # the baseline sits so that ascent and descent fit the 55-pixel box
    baseline = STROKE + 1 + ascent - max(0, (ascent + descent + 2 * STROKE + 2
                                             - LARGE_HEIGHT) // 2)
    w, h = LARGE_SIZE
    sheet = np.zeros((h, w, 4), np.uint8)
    sheet[...] = LARGE_BORDER
    for n, code in enumerate(range(FIRST, LAST + 1)):
        ch = chr(code) if code < 127 else " "
        advance = int(round(font.getlength(ch))) if code < 127 else 26
        # draw once to find the ink, then place it one pixel clear of the
        # box's left side; the box spans the advance and all of the ink
        pad = 2 * STROKE + 8
        size = (LARGE_CELL + 2 * pad, LARGE_HEIGHT + 2 * pad)
        outer, inner = draw_glyph(font, ch, code, size, (pad + STROKE,
                                                         pad + baseline))
        ink = outer.getbbox()
        shift = 0 if ink is None else max(0, pad + 1 - ink[0])
        if shift:
            outer, inner = draw_glyph(font, ch, code, size,
                                      (pad + STROKE + shift, pad + baseline))
            ink = outer.getbbox()
        box_w = max(advance + 2 * STROKE - 1 + shift, 6)
        if ink is not None:
            box_w = max(box_w, ink[2] - pad + 1)
        box_w = min(LARGE_CELL - 1, box_w)
        a_out = np.asarray(outer, np.float32)[pad:pad + LARGE_HEIGHT,
                                              pad:pad + box_w] / 255.0
        a_in = np.asarray(inner, np.float32)[pad:pad + LARGE_HEIGHT,
                                             pad:pad + box_w] / 255.0
        alpha = np.maximum(a_out, a_in)
        safe = np.where(alpha > 0, alpha, 1.0)
        rgb = (a_in[..., None] * 255.0 + (alpha - a_in)[..., None]
               * np.array(OUTLINE, np.float32)) / safe[..., None]
        box = np.concatenate([rgb, alpha[..., None] * 255.0], -1)
        box = np.clip(np.rint(box), 0, 255).astype(np.uint8)
        box[box[..., 3] == 0] = 0
        x = 1 + LARGE_CELL * (n % 16)
        y = 1 + (LARGE_HEIGHT + 1) * (n // 16)
        sheet[y:y + LARGE_HEIGHT, x:x + box_w] = box
    return sheet


def draw_glyph(font, ch, code, size, at):
    """Masks of the outlined glyph and of its ink alone."""
    outer = Image.new("L", size, 0)
    inner = Image.new("L", size, 0)
    if code == 127:
        # the face has no glyph for DEL: a heart instead
        heart(outer, inner, at)
    else:
        ImageDraw.Draw(outer).text(at, ch, font=font, fill=255, anchor="ls",
                                   stroke_width=STROKE, stroke_fill=255)
        ImageDraw.Draw(inner).text(at, ch, font=font, fill=255, anchor="ls")
    return outer, inner


def heart(outer, inner, at):
    """Draws a heart standing on the baseline; returns its advance."""
    x, base = at
    for mask, grow in ((outer, STROKE), (inner, 0)):
        d = ImageDraw.Draw(mask)
        r = 6 + grow
        d.ellipse((x + 6 - r, base - 22 - r, x + 6 + r, base - 22 + r),
                  fill=255)
        d.ellipse((x + 18 - r, base - 22 - r, x + 18 + r, base - 22 + r),
                  fill=255)
        d.polygon([(x - grow, base - 20), (x + 24 + grow, base - 20),
                   (x + 12, base + grow * 1.4)], fill=255)
    return 26
