"""The title scene of the menu and the menu button.

The title is a 16-frame loop of 640 x 480: a summer meadow under a turning
sun, Zumbrina hovering in the right margin, a honeypot glowing in the left
one, and the game's name across the top with its letters bobbing in a wave.
The menu draws its buttons over x 128-512, y 140-460 and a credits line
between y 26 and 154, so the lively parts sit around them.
"""

import math

import cairo
import numpy as np
from PIL import Image, ImageDraw, ImageFont

import creatures
import effects
import scenery
from fonts import FACE
from kit import (TAU, Canvas, darker, dot, ellipse, hexrgb, lighter, mix,
                 over, paint, premultiply, stroke_line, unpremultiply)

W, H = 640, 480
FRAMES = 16


def sun(ctx, x, y, t):
    # twelve rays turn by one ray's spacing per loop
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(TAU / 12 * t)
    for k in range(12):
        a = TAU * k / 12
        ctx.new_path()
        ctx.move_to(0, 0)
        ctx.arc(0, 0, 190, a - 0.09, a + 0.09)
        ctx.close_path()
        g = cairo.RadialGradient(0, 0, 40, 0, 0, 190)
        g.add_color_stop_rgba(0, 1, 1, 0.8, 0.45)
        g.add_color_stop_rgba(1, 1, 1, 0.8, 0.0)
        ctx.set_source(g)
        ctx.fill()
    ctx.restore()
    g = cairo.RadialGradient(x, y, 20, x, y, 90)
    g.add_color_stop_rgba(0, 1, 0.97, 0.7, 0.9)
    g.add_color_stop_rgba(1, 1, 0.97, 0.7, 0.0)
    ctx.set_source(g)
    ctx.arc(x, y, 90, 0, TAU)
    ctx.fill()
    paint(ctx, lambda c: c.arc(x, y, 34, 0, TAU), "#ffe14a",
          outline="#f0a020", width=3.0, gloss=0.7, highlight=0.6)


def hills(ctx, t):
    # far hills, then the meadow
    for base, terms, colour in ((300, [(1, 30, 0.3), (3, 12, 1.2)], "#8fd06a"),
                                (360, [(1, 24, 2.2), (2, 14, 0.4)], "#5cbd42")):
        ctx.new_path()
        ctx.move_to(0, H)
        for x in range(0, W + 1, 8):
            y = base + sum(a * math.sin(TAU * k * x / W + p)
                           for k, a, p in terms)
            ctx.line_to(x, y)
        ctx.line_to(W, H)
        ctx.close_path()
        c = hexrgb(colour)
        g = cairo.LinearGradient(0, base - 40, 0, H)
        g.add_color_stop_rgb(0, *lighter(c, 0.15))
        g.add_color_stop_rgb(1, *darker(c, 0.3))
        ctx.set_source(g)
        ctx.fill_preserve()
        ctx.set_source_rgb(*darker(c, 0.45))
        ctx.set_line_width(2.5)
        ctx.stroke()


def meadow_flowers(ctx, t):
    rng = np.random.default_rng(5)
    for k in range(34):
        x = float(rng.uniform(0, W))
        if 150 < x < 490 and rng.uniform() < 0.7:
            continue
        y = float(rng.uniform(420, 478))
        h = float(rng.uniform(20, 40))
        s = 0.15 * math.sin(TAU * t + x / 90.0)
        top = (x + math.sin(s) * h, y - math.cos(s) * h)
        stroke_line(ctx, [(x, y), top], "#1f5a1a", 4.0)
        stroke_line(ctx, [(x, y), top], "#4caf3a", 2.0)
        kind = int(rng.integers(0, 3))
        if kind == 0:
            for j in range(8):
                a = TAU * j / 8
                paint(ctx, lambda c: ellipse(c, top[0] + 5 * math.cos(a),
                                             top[1] + 5 * math.sin(a), 4.2,
                                             2.0, a), "#ffffff",
                      outline="#8090a0", width=1.0, highlight=0.0,
                      shadow=0.15)
            paint(ctx, lambda c: c.arc(top[0], top[1], 3.2, 0, TAU),
                  "#ffc81a", width=1.0)
        else:
            colour = "#ff4a3a" if kind == 1 else "#c070ff"
            for j in range(5):
                a = TAU * j / 5
                paint(ctx, lambda c: c.arc(top[0] + 4 * math.cos(a),
                                           top[1] + 4 * math.sin(a), 4.0, 0,
                                           TAU), colour, width=1.0)
            dot(ctx, top[0], top[1], 2.2, "#ffe04a")


def name_layer(t):
    """The game's name as a premultiplied float layer: honey-gold letters
    with a dark outline, a shadow and a glint, bobbing in a wave."""
    layer = np.zeros((H, W, 4), np.float32)
    for text, size, centre_x, baseline, stroke, offset in (
            ("Zumbrina", 104, 318, 98, 7, 0.0),
            ("the Bee", 46, 470, 131, 5, 0.5)):
        font = ImageFont.truetype(FACE, size)
        width = font.getlength(text)
        x = centre_x - width / 2.0
        for i, ch in enumerate(text):
            pre = font.getlength(text[:i])
            dy = 5.0 * math.sin(TAU * (t - i / len(text) - offset))
            rot_x = x + pre
            y = baseline + dy
            outer = Image.new("L", (W, H), 0)
            inner = Image.new("L", (W, H), 0)
            ImageDraw.Draw(outer).text((rot_x, y), ch, font=font, fill=255,
                                       anchor="ls", stroke_width=stroke,
                                       stroke_fill=255)
            ImageDraw.Draw(inner).text((rot_x, y), ch, font=font, fill=255,
                                       anchor="ls")
            if outer.getbbox() is None:
                continue
            x0, y0, x1, y1 = outer.getbbox()
            x1, y1 = min(W, x1 + 6), min(H, y1 + 7)
            a_out = np.asarray(outer, np.float32)[y0:y1, x0:x1] / 255.0
            a_in = np.asarray(inner, np.float32)[y0:y1, x0:x1] / 255.0
            hh, ww = a_out.shape
            shadow = np.zeros_like(a_out)
            shadow[5:, 4:] = a_out[:-5, :-4]
            glint = np.clip(a_in - np.pad(a_in, ((3, 0), (2, 0)))[:hh, :ww],
                            0, 1)
            ys = np.arange(y0, y1, dtype=np.float32)[:, None]
            f = np.clip((ys - (y - size * 0.72)) / (size * 0.8), 0, 1)
            top, mid, low = (np.array(hexrgb(c), np.float32)
                             for c in ("#fff6a0", "#ffc21f", "#f07a00"))
            fill = np.where(f[..., None] < 0.5,
                            top + (mid - top) * (f[..., None] / 0.5),
                            mid + (low - mid) * ((f[..., None] - 0.5) / 0.5))
            ink = np.array(hexrgb("#4a2408"), np.float32)
            parts = [
                (np.zeros(3, np.float32), shadow * 0.35),
                (ink, a_out),
                (fill, a_in),
                (np.ones(3, np.float32), glint * 0.75),
            ]
            region = layer[y0:y1, x0:x1]
            for colour, alpha in parts:
                rgb = np.broadcast_to(colour, (hh, ww, 3)) * alpha[..., None]
                region = over(np.concatenate([rgb, alpha[..., None]], -1),
                              region)
            layer[y0:y1, x0:x1] = region
    return layer


def title(index):
    t = index / FRAMES
    cv = Canvas(W, H)
    ctx = cv.ctx
    g = cairo.LinearGradient(0, 0, 0, H)
    g.add_color_stop_rgb(0, *hexrgb("#3a8fe4"))
    g.add_color_stop_rgb(0.6, *hexrgb("#9fd6fa"))
    g.add_color_stop_rgb(1, *hexrgb("#dff3ff"))
    ctx.set_source(g)
    ctx.paint()
    sun(ctx, 64, 58, t)
    for x, y, s in ((560, 70, 0.8), (250, 200, 0.55), (420, 250, 0.45),
                    (70, 230, 0.5)):
        scenery.cloud(ctx, x, y, s, hexrgb("#b9d3ee"))
    hills(ctx, t)
    meadow_flowers(ctx, t)

    # the honeypot in the left margin, the bee in the right one
    ctx.save()
    ctx.translate(62, 396)
    ctx.scale(1.1, 1.1)
    effects.honeypot(ctx, index % 8, 8)
    ctx.restore()
    ctx.save()
    ctx.translate(566 + 6 * math.sin(TAU * t), 300 + 12 * math.sin(TAU * 2 * t))
    ctx.rotate(0.08 * math.sin(TAU * t))
    ctx.scale(1.15, 1.15)
    creatures.bee(ctx, index, FRAMES)
    ctx.restore()

    scene = cv.premultiplied()
    scene = over(name_layer(t), scene)
    return unpremultiply(scene)[..., :3]


def button(_index=0):
    """The menu button: a glossy dark-honey pill with a golden rim; the
    label (55 pixels high) goes in its middle."""
    w, h = 384, 80
    cv = Canvas(w, h)
    ctx = cv.ctx

    def pill(c, inset):
        r = h / 2.0 - inset
        c.new_sub_path()
        c.arc(h / 2.0, h / 2.0, r, math.pi / 2, 3 * math.pi / 2)
        c.arc(w - h / 2.0, h / 2.0, r, -math.pi / 2, math.pi / 2)
        c.close_path()
    # body
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *hexrgb("#a9581a"))
    g.add_color_stop_rgb(0.5, *hexrgb("#7a3a10"))
    g.add_color_stop_rgb(1, *hexrgb("#4e2208"))
    pill(ctx, 2)
    ctx.set_source(g)
    ctx.fill()
    # a faint honeycomb
    ctx.save()
    pill(ctx, 6)
    ctx.clip()
    size = 11.0
    for row in range(-1, 6):
        for k in range(-1, 26):
            cx = k * size * 1.5
            cy = row * size * math.sqrt(3) + (k % 2) * size * math.sqrt(3) / 2
            ctx.new_path()
            for j in range(6):
                a = TAU * j / 6
                ctx.line_to(cx + size * 0.9 * math.cos(a),
                            cy + size * 0.9 * math.sin(a))
            ctx.close_path()
            ctx.set_source_rgba(1.0, 0.75, 0.3, 0.12)
            ctx.set_line_width(1.5)
            ctx.stroke()
    # gloss over the upper half
    g = cairo.LinearGradient(0, 4, 0, h * 0.55)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.45)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.04)
    ctx.new_path()
    ctx.move_to(h / 2.0, 8)
    ctx.line_to(w - h / 2.0, 8)
    ctx.curve_to(w - 14, 8, w - 12, h * 0.5, w - 30, h * 0.5)
    ctx.line_to(30, h * 0.5)
    ctx.curve_to(12, h * 0.5, 14, 8, h / 2.0, 8)
    ctx.close_path()
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()
    # golden rim and dark edge
    pill(ctx, 5)
    ctx.set_source_rgb(*hexrgb("#ffc83a"))
    ctx.set_line_width(3.0)
    ctx.stroke()
    pill(ctx, 2)
    ctx.set_source_rgb(*hexrgb("#2e1204"))
    ctx.set_line_width(3.0)
    ctx.stroke()
    return cv.rgba()
