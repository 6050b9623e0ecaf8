"""The countryside: sky panorama, hills, river, earth and the grass tufts of
the foreground.

Everything that tiles is built from functions with a whole number of periods
across the picture (sines of 2 pi k x / width, noise on a wrapping grid, and
shapes drawn once more a picture's width to the left and right), so its
right edge runs on into its left edge. Animated pictures loop the same way
in time. Random placement comes from generators with fixed seeds.
"""

import math

import cairo
import numpy as np

from kit import (TAU, Canvas, darker, dot, ellipse, hexrgb, lighter, mix,
                 over, paint, periodic_noise, quad_to, stroke_line,
                 unpremultiply)


def wave_sum(x, width, terms):
    """Sum of sines with whole periods across `width`: terms (k, amp, ph)."""
    return sum(a * np.sin(TAU * k * x / width + p) for k, a, p in terms)


# --- sky panorama --------------------------------------------------------

SKY_W, SKY_H = 4096, 512

CLOUD_PUFFS = [(-42, 6, 20), (-20, -8, 27), (8, -16, 30), (36, -4, 24),
               (56, 8, 17), (-4, 10, 22), (24, 12, 20)]


def cloud(ctx, x, y, s, shade):
    """A fluffy cumulus: white puffs, lit from the top left, with a flat
    bluish base."""
    def shape(c):
        for px, py, r in CLOUD_PUFFS:
            c.new_sub_path()
            c.arc(x + px * s, y + py * s, r * s, 0, TAU)
    ctx.save()
    ctx.new_path()
    shape(ctx)
    # clip away the bottom so the base is flat
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    path = ctx.copy_path()
    ctx.new_path()
    ctx.rectangle(x - 90 * s, y - 60 * s, 180 * s, 78 * s)
    ctx.clip()
    # outline: a soft blue rim drawn first, wider
    ctx.append_path(path)
    ctx.set_source_rgba(*shade, 0.8)
    ctx.set_line_width(5.0 * s + 1.0)
    ctx.stroke()
    ctx.append_path(path)
    g = cairo.LinearGradient(x - 40 * s, y - 40 * s, x + 30 * s, y + 22 * s)
    g.add_color_stop_rgb(0.0, 1.0, 1.0, 1.0)
    g.add_color_stop_rgb(0.55, 0.97, 0.98, 1.0)
    g.add_color_stop_rgb(1.0, *shade)
    ctx.set_source(g)
    ctx.fill()
    ctx.new_path()
    ctx.move_to(x - 56 * s, y + 18 * s - 1)
    ctx.line_to(x + 68 * s, y + 18 * s - 1)
    ctx.set_source_rgba(*shade, 0.9)
    ctx.set_line_width(3.0 * s)
    ctx.stroke()
    # inner puff shadows give the cauliflower look
    for px, py, r in CLOUD_PUFFS:
        ctx.new_path()
        ctx.arc(x + px * s + r * s * 0.25, y + py * s + r * s * 0.3,
                r * s * 0.8, 0.1, 1.6)
        ctx.set_source_rgba(*shade, 0.35)
        ctx.set_line_width(3.0 * s)
        ctx.stroke()
    ctx.restore()


def background(_index):
    cv = Canvas(SKY_W, SKY_H)
    ctx = cv.ctx
    g = cairo.LinearGradient(0, 0, 0, SKY_H)
    g.add_color_stop_rgb(0.0, *hexrgb("#2f86de"))
    g.add_color_stop_rgb(0.45, *hexrgb("#6db6f2"))
    g.add_color_stop_rgb(0.8, *hexrgb("#b9e2fb"))
    g.add_color_stop_rgb(1.0, *hexrgb("#e4f5ff"))
    ctx.set_source(g)
    ctx.paint()

    rng = np.random.default_rng(1207)
    x = np.arange(SKY_W + 1, dtype=np.float64)

    # far blue mountains and nearer misty hills with round trees
    layers = [
        (330, [(3, 22, 0.3), (7, 14, 1.1), (13, 7, 2.0)], "#a9c9e6", 0),
        (392, [(2, 16, 1.7), (5, 12, 0.4), (17, 5, 0.9)], "#8fc4b4", 70),
    ]
    for base, terms, colour, trees in layers:
        ridge = base + wave_sum(x, SKY_W, terms)
        ctx.new_path()
        ctx.move_to(-10, SKY_H)
        for xi in range(0, SKY_W + 1, 8):
            ctx.line_to(xi, ridge[xi])
        ctx.line_to(SKY_W + 10, SKY_H)
        ctx.close_path()
        c = hexrgb(colour)
        gg = cairo.LinearGradient(0, base - 40, 0, SKY_H)
        gg.add_color_stop_rgb(0, *c)
        gg.add_color_stop_rgb(1, *mix(c, hexrgb("#e4f5ff"), 0.6))
        ctx.set_source(gg)
        ctx.fill()
        for k in range(trees):
            tx = float(rng.uniform(0, SKY_W))
            r = float(rng.uniform(6, 12))
            for dx in (-SKY_W, 0, SKY_W):
                xi = int(tx) % SKY_W
                ty = ridge[xi] - r * 0.6
                ctx.new_path()
                ctx.arc(tx + dx, ty, r, 0, TAU)
                ctx.set_source_rgb(*darker(c, 0.08))
                ctx.fill()
                ctx.new_path()
                ctx.arc(tx + dx - r * 0.3, ty - r * 0.3, r * 0.45, 0, TAU)
                ctx.set_source_rgba(1, 1, 1, 0.18)
                ctx.fill()

    # clouds: large and bright up high, smaller and paler lower down
    for k in range(16):
        cx = float(k * SKY_W / 16 + rng.uniform(-40, 40))
        cy = float(rng.uniform(80, 290))
        s = float(1.3 - (cy - 80) / 210 * 0.7 + rng.uniform(-0.1, 0.1))
        shade = mix(hexrgb("#a9c8ea"), hexrgb("#dbeaf8"), (cy - 80) / 210)
        for dx in (-SKY_W, 0, SKY_W):
            if -200 < cx + dx < SKY_W + 200:
                cloud(ctx, cx + dx, cy, s, shade)
    return cv.rgba()[..., :3]


# --- hills with waving grass ---------------------------------------------

HILL_W, HILL_H = 2048, 256


def hill_lines():
    x = np.arange(HILL_W, dtype=np.float64)
    back = 66 + wave_sum(x, HILL_W, [(2, 18, 0.6), (5, 12, 2.1),
                                     (9, 6, 0.3)])
    front = 104 + wave_sum(x, HILL_W, [(3, 20, 1.9), (4, 10, 0.2),
                                       (11, 5, 1.0)])
    return back, front


def hill_layer(ridge, base_colour, light_gain, seed):
    """RGBA float image of one band of hills: lit by its slope, darker
    down the hill, a little mottled."""
    h, w = HILL_H, HILL_W
    y = np.arange(h, dtype=np.float32)[:, None]
    slope = np.gradient(np.concatenate([ridge[-2:], ridge, ridge[:2]]))[2:-2]
    light = np.clip(-slope * light_gain, -0.35, 0.35)[None, :]
    depth = np.clip((y - ridge[None, :]) / 150.0, 0, 1)
    noise = periodic_noise(w, h, seed, [(64, 8, 0.6), (256, 32, 0.4)])
    base = np.array(base_colour, np.float32)
    rgb = base[None, None, :] * (1.0 + light[..., None] * 0.8
                                 - depth[..., None] * 0.35
                                 + (noise[..., None] - 0.5) * 0.12)
    # the rim just below the crest catches the light
    rim = np.clip(1.0 - (y - ridge[None, :]) / 6.0, 0, 1) * (y >= ridge[None, :])
    rgb = rgb + rim[..., None] * 0.12
    cover = np.clip(y - ridge[None, :] + 0.5, 0, 1)
    out = np.concatenate([np.clip(rgb, 0, 1) * cover[..., None],
                          cover[..., None]], axis=-1)
    return out.astype(np.float32)


def blades(ctx, xs, ridge_fn, t, colour, height, wave_k, width, seed,
           amplitude=0.35):
    """Short grass blades standing on a ridge, bent by a wind wave that
    travels along the hills (whole periods across the picture and the
    loop)."""
    rng = np.random.default_rng(seed)
    dark = darker(colour, 0.45)
    for x in xs:
        hgt = height * float(rng.uniform(0.6, 1.2))
        lean = float(rng.uniform(-0.25, 0.25))
        phase = TAU * (t - wave_k * x / width)
        bend = lean + amplitude * math.sin(phase)
        for dx in ((-width, 0, width) if x < 20 or x > width - 20 else (0,)):
            bx = x + dx
            by = ridge_fn(x) + 2.0
            tx = bx + math.sin(bend) * hgt
            ty = by - math.cos(bend) * hgt
            ctx.new_path()
            ctx.move_to(bx - 1.8, by)
            quad_to(ctx, bx + (tx - bx) * 0.3, by - hgt * 0.6, tx, ty)
            quad_to(ctx, bx + (tx - bx) * 0.3 + 1.0, by - hgt * 0.5,
                    bx + 1.8, by)
            ctx.close_path()
            ctx.set_source_rgb(*dark)
            ctx.set_line_width(1.2)
            ctx.stroke_preserve()
            ctx.set_source_rgb(*colour)
            ctx.fill()


def backgrass(index):
    t = index / 8.0
    back, front = hill_lines()
    img = hill_layer(back, hexrgb("#74c25a"), 0.09, 31)
    # trees on the back hills
    cv = Canvas(HILL_W, HILL_H)
    ctx = cv.ctx
    rng = np.random.default_rng(77)
    for k in range(9):
        tx = float(k * HILL_W / 9 + rng.uniform(-50, 50)) % HILL_W
        # trees stand where the hill leaves room above them
        s = min(float(rng.uniform(0.8, 1.1)),
                (float(back[int(tx)]) - 4) / 62.0)
        sway = 1.5 * math.sin(TAU * t + k)
        for dx in (-HILL_W, 0, HILL_W):
            x0 = tx + dx
            if not -80 < x0 < HILL_W + 80:
                continue
            ty = float(back[int(tx) % HILL_W]) + 4
            paint(ctx, lambda c: c.rectangle(x0 - 3 * s, ty - 26 * s, 6 * s,
                                             28 * s), "#8a5a2e", width=1.6)
            def crown(c):
                for px, py, r in ((0, -42, 18), (-13, -32, 13), (13, -32, 13),
                                  (0, -28, 14)):
                    c.new_sub_path()
                    c.arc(x0 + px * s + sway, ty + py * s, r * s, 0, TAU)
            ctx.save()
            ctx.new_path()
            crown(ctx)
            ctx.set_source_rgb(*hexrgb("#2f6e2a"))
            ctx.set_line_width(3.0)
            ctx.stroke_preserve()
            ctx.set_source(cairo_lit(x0 + sway, ty - 36 * s, 24 * s,
                                     hexrgb("#4fa43c")))
            ctx.fill()
            ctx.restore()
    blades(ctx, np.arange(0, HILL_W, 5.0), lambda x: back[int(x) % HILL_W],
           t, hexrgb("#86cc62"), 7, 3, HILL_W, 5, 0.3)
    trees = cv.premultiplied()

    img = over(trees, img)
    front_img = hill_layer(front, hexrgb("#4fb33a"), 0.1, 57)
    cv2 = Canvas(HILL_W, HILL_H)
    ctx = cv2.ctx
    # flowers dotted over the front hills
    rng = np.random.default_rng(99)
    for k in range(260):
        fx = float(rng.uniform(0, HILL_W))
        fy = float(front[int(fx)] + rng.uniform(8, 150))
        colour = [hexrgb("#ffffff"), hexrgb("#ffe23a"), hexrgb("#ff7ab8"),
                  hexrgb("#ff5a3a")][int(rng.integers(0, 4))]
        r = 1.6 + (fy - front[int(fx)]) / 150 * 1.4
        for dx in (-HILL_W, 0, HILL_W):
            if -5 < fx + dx < HILL_W + 5:
                dot(ctx, fx + dx, fy, r, colour)
                dot(ctx, fx + dx, fy, r * 0.4, hexrgb("#ffb000"))
    # tufts scattered down the front hills, swaying with the same wind
    rng = np.random.default_rng(11)
    for k in range(420):
        fx = float(rng.uniform(0, HILL_W))
        fy = float(front[int(fx)] + rng.uniform(14, 160))
        hgt = 4 + (fy - front[int(fx)]) / 160 * 6
        bend = 0.3 * math.sin(TAU * (t - 4 * fx / HILL_W))
        for dx in (-HILL_W, 0, HILL_W):
            x0 = fx + dx
            if not -10 < x0 < HILL_W + 10:
                continue
            for j in (-1, 0, 1):
                a = bend + 0.35 * j
                stroke_line(ctx, [(x0 + j * 1.5, fy),
                                  (x0 + j * 1.5 + math.sin(a) * hgt,
                                   fy - math.cos(a) * hgt)],
                            hexrgb("#2f7d24"), 1.3)
    blades(ctx, np.arange(0, HILL_W, 3.0), lambda x: front[int(x) % HILL_W],
           t, hexrgb("#5cbd42"), 10, 4, HILL_W, 6, 0.35)
    front_img = over(cv2.premultiplied(), front_img)
    # the front crest gets a dark outline for the cartoon look
    y = np.arange(HILL_H, dtype=np.float32)[:, None]
    line = np.clip(1.6 - np.abs(y - front[None, :] - 0.5), 0, 1) * 0.6
    front_img[..., :3] *= (1.0 - line[..., None] * 0.55)
    img = over(front_img, img)
    return unpremultiply(img)


def cairo_lit(x, y, r, colour):
    g = cairo.RadialGradient(x - r * 0.4, y - r * 0.5, 0, x - r * 0.4,
                             y - r * 0.5, r * 1.6)
    g.add_color_stop_rgb(0, *lighter(colour, 0.35))
    g.add_color_stop_rgb(0.45, *colour)
    g.add_color_stop_rgb(1, *darker(colour, 0.35))
    return g


# --- the river and the earth ---------------------------------------------

STRIP_W, STRIP_H = 1024, 128
BANK = 16      # rows of the far bank at the top of the strip


def bank(ctx, seed, t=0.0):
    """The grassy far bank along the top of the strip, with blades poking
    up into the transparent top rows."""
    x = np.arange(STRIP_W + 1, dtype=np.float64)
    edge = BANK - 3 + wave_sum(x, STRIP_W, [(3, 1.5, 0.4), (7, 1.0, 1.2)])
    lower = BANK + 3 + wave_sum(x, STRIP_W, [(5, 1.2, 2.0), (11, 0.8, 0.3)])
    ctx.new_path()
    ctx.move_to(0, lower[0])
    for xi in range(0, STRIP_W + 1, 4):
        ctx.line_to(xi, edge[xi])
    for xi in range(STRIP_W, -1, -4):
        ctx.line_to(xi, lower[xi])
    ctx.close_path()
    path = ctx.copy_path()
    ctx.set_source_rgb(*hexrgb("#2a5a1c"))
    ctx.set_line_width(2.0)
    ctx.stroke()
    ctx.append_path(path)
    g = cairo.LinearGradient(0, 4, 0, BANK + 4)
    g.add_color_stop_rgb(0, *hexrgb("#5fbf44"))
    g.add_color_stop_rgb(1, *hexrgb("#2f7d24"))
    ctx.set_source(g)
    ctx.fill()
    rng = np.random.default_rng(seed)
    for bx in np.arange(0, STRIP_W, 2.5):
        hgt = float(rng.uniform(4, 10))
        lean = float(rng.uniform(-0.4, 0.4)) + 0.12 * math.sin(
            TAU * (t - 2 * bx / STRIP_W))
        for dx in ((-STRIP_W, 0, STRIP_W) if bx < 12 or bx > STRIP_W - 12
                   else (0,)):
            x0 = bx + dx
            y0 = float(edge[int(bx)]) + 2
            stroke_line(ctx, [(x0, y0), (x0 + math.sin(lean) * hgt,
                                         y0 - math.cos(lean) * hgt)],
                        mix(hexrgb("#3f9a2c"), hexrgb("#7fd45a"),
                            float(rng.uniform(0, 1))), 1.6)
    return edge


def backwater(index):
    t = index / 16.0
    h, w = STRIP_H, STRIP_W
    y = np.arange(h, dtype=np.float32)[:, None]
    x = np.arange(w, dtype=np.float32)[None, :]
    depth = np.clip((y - BANK) / (h - BANK), 0, 1)
    top = np.array(hexrgb("#9fdcf5"), np.float32)
    mid = np.array(hexrgb("#3fa6dc"), np.float32)
    low = np.array(hexrgb("#1f6fae"), np.float32)
    d = depth[..., None]
    rgb = np.where(d < 0.5, top + (mid - top) * (d / 0.5),
                   mid + (low - mid) * ((d - 0.5) / 0.5))
    rgb = np.broadcast_to(rgb, (h, w, 3)).copy()
    # ripples: waves with whole periods across the strip and the loop;
    # nearer rows (lower) get longer waves
    persp = 0.35 + 0.65 * depth
    field = np.zeros((h, w), np.float32)
    for k, amp, speed, vy, ph in ((13, 1.0, 1, 0.9, 0.0),
                                  (29, 0.7, -2, 1.7, 1.3),
                                  (47, 0.5, 3, 2.9, 2.1),
                                  (71, 0.35, -1, 4.1, 0.7)):
        field += amp * np.sin(TAU * (k * x / w - speed * t) + ph) * np.sin(
            vy * y / persp + ph * 2 + TAU * t * (1 if speed > 0 else -1))
    field /= 1.6
    hi = np.clip((field - 0.4) / 0.25, 0, 1) * (0.35 + 0.55 * depth)
    lo = np.clip((-field - 0.55) / 0.25, 0, 1) * 0.25
    rgb = rgb * (1 - lo[..., None] * 0.5) + hi[..., None] * 0.55
    # the bank's reflection: a wobbling dark green band under the bank
    wob = 1.5 * np.sin(TAU * (6 * x / w - t)) + 1.0 * np.sin(
        TAU * (17 * x / w + 2 * t))
    refl = np.clip(1 - np.abs(y - (BANK + 5) - wob) / 4.5, 0, 1) * 0.45
    rgb = rgb * (1 - refl[..., None]) + np.array(
        hexrgb("#2f6e3a"), np.float32) * refl[..., None]
    water = np.concatenate([np.clip(rgb, 0, 1), np.ones((h, w, 1),
                                                        np.float32)], -1)
    water[:BANK - 4] = 0
    cv = Canvas(w, h)
    bank(cv.ctx, 5, t)
    return unpremultiply(over(cv.premultiplied(), water.astype(np.float32)))


def backearth(_index):
    h, w = STRIP_H, STRIP_W
    y = np.arange(h, dtype=np.float32)[:, None]
    noise = periodic_noise(w, h, 3, [(16, 2, 0.5), (64, 8, 0.3),
                                     (256, 32, 0.2)])
    layers = periodic_noise(w, h, 4, [(8, 1, 1.0)])
    soil_top = np.array(hexrgb("#9a6434"), np.float32)
    soil_low = np.array(hexrgb("#6a3e1e"), np.float32)
    d = np.clip((y - BANK) / (h - BANK), 0, 1)[..., None]
    rgb = soil_top + (soil_low - soil_top) * d
    rgb = rgb * (0.85 + 0.3 * noise[..., None])
    # darker strata
    strata = np.sin(TAU * (y / 34.0 + layers * 0.8))
    rgb = rgb * (1 - 0.1 * np.clip(strata, 0, 1)[..., None])
    img = np.concatenate([np.clip(rgb, 0, 1), np.ones((h, w, 1),
                                                      np.float32)], -1)
    img[:BANK - 4] = 0
    cv = Canvas(w, h)
    ctx = cv.ctx
    rng = np.random.default_rng(21)
    # pebbles and little roots
    for k in range(90):
        px = float(rng.uniform(0, w))
        py = float(rng.uniform(BANK + 8, h - 4))
        r = float(rng.uniform(2.5, 7.0))
        colour = mix(hexrgb("#b9a48c"), hexrgb("#7e7468"),
                     float(rng.uniform(0, 1)))
        ang = float(rng.uniform(-0.4, 0.4))
        for dx in (-w, 0, w):
            if -10 < px + dx < w + 10:
                paint(ctx, lambda c: ellipse(c, px + dx, py, r, r * 0.7, ang),
                      colour, width=1.4, gloss=0.5)
    for k in range(14):
        px = float(rng.uniform(0, w))
        pts = [(px, BANK + 2)]
        for j in range(4):
            pts.append((pts[-1][0] + float(rng.uniform(-8, 8)),
                        pts[-1][1] + float(rng.uniform(5, 10))))
        for dx in (-w, 0, w):
            stroke_line(ctx, [(p[0] + dx, p[1]) for p in pts],
                        hexrgb("#c8a070"), 1.6, alpha=0.8, smooth=True)
    bank(ctx, 9)
    return unpremultiply(over(cv.premultiplied(), img.astype(np.float32)))


# --- grass tufts of the foreground ---------------------------------------

GRASS_BASE = 80      # from the middle of the 256 frame: row 208


def grass_blade(ctx, bx, height, lean, sway, width, colour):
    by = GRASS_BASE
    tip_x = bx + math.sin(lean + sway) * height
    tip_y = by - math.cos(lean + sway) * height
    mid_x = bx + math.sin(lean) * height * 0.45
    mid_y = by - height * 0.55

    def shape(c):
        c.move_to(bx - width / 2, by)
        c.curve_to(mid_x - width * 0.45, mid_y, tip_x - 1, tip_y + height * 0.1,
                   tip_x, tip_y)
        c.curve_to(tip_x + 1, tip_y + height * 0.12, mid_x + width * 0.4,
                   mid_y, bx + width / 2, by)
        c.close_path()
    ctx.save()
    ctx.new_path()
    shape(ctx)
    g = cairo.LinearGradient(0, by, 0, tip_y)
    g.add_color_stop_rgb(0, *darker(colour, 0.45))
    g.add_color_stop_rgb(0.5, *colour)
    g.add_color_stop_rgb(1, *lighter(colour, 0.35))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgb(*darker(colour, 0.65))
    ctx.set_line_width(1.8)
    ctx.stroke()
    # a light midrib
    ctx.new_path()
    ctx.move_to(bx, by - 4)
    ctx.curve_to(mid_x, mid_y, tip_x, tip_y + height * 0.15, tip_x, tip_y + 4)
    ctx.set_source_rgba(*lighter(colour, 0.5), 0.5)
    ctx.set_line_width(1.2)
    ctx.stroke()
    ctx.restore()
    return tip_x, tip_y


def flower_head(ctx, x, y, kind, t):
    if kind == "daisy":
        for k in range(12):
            a = TAU * k / 12 + 0.1 * math.sin(TAU * t)
            paint(ctx, lambda c: ellipse(c, x + 9 * math.cos(a),
                                         y + 9 * math.sin(a) * 0.8, 6.5, 2.8,
                                         a), "#ffffff", width=1.4,
                  outline="#7a8a9a", highlight=0.0, shadow=0.15)
        paint(ctx, lambda c: c.arc(x, y, 5.5, 0, TAU), "#ffc81a", width=1.6,
              gloss=0.7)
    else:
        for k in range(5):
            a = TAU * k / 5 - math.pi / 2
            paint(ctx, lambda c: c.arc(x + 6 * math.cos(a), y + 6 * math.sin(a),
                                       6.5, 0, TAU), "#ff3b2f", width=1.6,
                  shadow=0.35)
        paint(ctx, lambda c: c.arc(x, y, 3.5, 0, TAU), "#2a1a1a", width=1.0)


def grass(ctx, frame, frames):
    t = frame / frames
    rng = np.random.default_rng(2024)
    tufts = []
    for k in range(21):
        bx = float(-58 + 116 * k / 20 + rng.uniform(-3, 3))
        height = float(rng.uniform(80, 160) * (1.0 - abs(bx) / 130))
        lean = float(bx / 150 + rng.uniform(-0.12, 0.12))
        width = float(rng.uniform(8, 12))
        colour = mix(hexrgb("#2f9a2a"), hexrgb("#6fcf3a"),
                     float(rng.uniform(0, 1)))
        phase = float(rng.uniform(0, 0.9))
        tufts.append((bx, height, lean, width, colour, phase))
    # a daisy and a poppy on their stalks, among the blades
    flowers = [(-14, 158, -0.1, "daisy", 0.2), (22, 118, 0.18, "poppy", 0.6)]
    order = sorted(range(len(tufts)), key=lambda k: rng.uniform())
    for n, k in enumerate(order):
        bx, height, lean, width, colour, phase = tufts[k]
        sway = 0.09 * math.sin(TAU * t - phase) * (height / 150)
        grass_blade(ctx, bx, height, lean, sway, width, colour)
        if n in (6, 13):
            fx, fh, fl, kind, fp = flowers[0 if n == 6 else 1]
            s = 0.08 * math.sin(TAU * t - fp)
            tip = (fx + math.sin(fl + s) * fh, GRASS_BASE - math.cos(fl + s) * fh)
            limb_pts = [(fx, GRASS_BASE), (fx + math.sin(fl) * fh * 0.5,
                                           GRASS_BASE - fh * 0.5), tip]
            stroke_line(ctx, limb_pts, "#1f5a1a", 5.0, smooth=True)
            stroke_line(ctx, limb_pts, "#4caf3a", 2.6, smooth=True)
            flower_head(ctx, tip[0], tip[1], kind, t)
    # short dark blades hide where the tall ones meet the ground
    for k in range(15):
        bx = -52 + 104 * k / 14
        s = 0.05 * math.sin(TAU * t - 0.3)
        grass_blade(ctx, bx, 26 + 10 * math.sin(k * 2.3) ** 2,
                    bx / 90 + 0.25 * math.sin(k * 1.7), s, 9,
                    hexrgb("#2a8424"))
