"""Shots, pickups, hazards and effects.

Same conventions as creatures.py: (ctx, frame, frames), origin in the middle
of the frame, light from the top left, loops in whole periods. Shots point
left (the game turns or mirrors them), so their round head is on the left
and their tail trails to the right.
"""

import math

import cairo

from kit import (TAU, col, darker, dot, ellipse, glow, hexrgb, lighter,
                 limb, paint, smooth_closed, sparkle, stroke_line, teardrop)


def drop_shot(ctx, t, fill, r, length, ink=None, trail=2, wobble=0.06,
              gloss=0.95):
    """A flying drop: head left, tail right, wobbling as it flies."""
    s = 1.0 + wobble * math.sin(TAU * t)
    ctx.save()
    ctx.scale(1.0 / s, s)
    # little drops left behind
    for k in range(trail):
        x = length + 5 + 7 * k + 2 * math.sin(TAU * t + k)
        rr = r * (0.32 - 0.09 * k)
        paint(ctx, lambda c: c.arc(x - length * 0.45, 0.5 * k, rr, 0, TAU),
              fill, outline=ink, width=1.4, gloss=0.6)
    paint(ctx, lambda c: teardrop(c, -length * 0.45, 0, r, length),
          fill, outline=ink, width=2.2, gloss=gloss, highlight=0.6,
          shadow=0.35)
    # a bright glint on the head
    ellipse(ctx, -length * 0.45 - r * 0.35, -r * 0.42, r * 0.32, r * 0.18,
            -0.5)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.fill()
    ctx.restore()


# --- the bee's honey -----------------------------------------------------

def honey(ctx, frame, frames):
    t = frame / frames
    ctx.scale(1.25, 1.25)
    glow(ctx, -3, 0, 22, (1.0, 0.85, 0.3), 0.35)
    drop_shot(ctx, t, hexrgb("#ffb400"), 9.0, 27, ink=hexrgb("#6e3a00"))
    sparkle(ctx, -9 + 2 * math.cos(TAU * t), -9, 3.5 + 1.5 * math.sin(TAU * t),
            (1, 1, 0.85))


# --- the strider's spit: pond water --------------------------------------

def drop(ctx, frame, frames):
    t = frame / frames
    ctx.scale(1.2, 1.2)
    drop_shot(ctx, t, hexrgb("#2fb8d8"), 8.0, 25, ink=hexrgb("#0a3f5c"),
              wobble=0.09)


# --- nectar: a sticky glowing glob from wasps and the hornet -------------

def nectar(ctx, frame, frames):
    t = frame / frames
    ctx.scale(1.2, 1.2)
    pulse = math.sin(TAU * t)
    glow(ctx, 0, 0, 24 + 2 * pulse, (1.0, 0.35, 0.75), 0.4)
    # a stringy tail
    ctx.save()
    ctx.new_path()
    ctx.move_to(2, -4)
    ctx.curve_to(10, -6 + 2 * pulse, 16, 2 - 2 * pulse, 24, 1)
    ctx.curve_to(16, 5 + pulse, 10, 7, 2, 5)
    ctx.close_path()
    ctx.set_source_rgba(0.95, 0.3, 0.65, 0.85)
    ctx.fill()
    ctx.restore()
    s = 1.0 + 0.07 * pulse
    ctx.save()
    ctx.scale(s, 1.0 / s)

    def swirl(c):
        a = TAU * t
        for k in range(3):
            c.new_path()
            c.arc(0, 0, 4.5 + 2 * k, a + k * 2.1, a + k * 2.1 + 1.8)
            c.set_source_rgba(1, 0.85, 0.95, 0.6)
            c.set_line_width(1.5)
            c.stroke()
    paint(ctx, lambda c: c.arc(0, 0, 10.5, 0, TAU), hexrgb("#ff3fa0"),
          outline=hexrgb("#5c0b3c"), width=2.4, decorate=swirl, gloss=0.9,
          highlight=0.6, shade=0.25)
    ctx.restore()
    dot(ctx, -4, -4.5, 2.4, (1, 1, 1), 0.95)
    sparkle(ctx, 8 * math.cos(TAU * t * 2), -13, 3.0, (1, 0.9, 1), 0.9)


# --- the mosquito's blood ------------------------------------------------

def blood(ctx, frame, frames):
    t = frame / frames
    ctx.scale(1.6, 1.6)
    s = 1.0 + 0.08 * math.sin(TAU * t)
    ctx.save()
    ctx.scale(s, 1.0 / s)
    paint(ctx, lambda c: smooth_closed(c, [(-9, 0), (-6, -7), (1, -9),
                                           (8, -5), (10, 1), (6, 7), (-1, 9),
                                           (-7, 6)]), hexrgb("#d9162e"),
          outline=hexrgb("#4a0610"), width=2.2, gloss=0.9, highlight=0.5)
    ctx.restore()
    dot(ctx, -3.5, -4, 2.0, (1, 1, 1), 0.95)
    for k in range(2):
        a = TAU * (t + k * 0.5)
        paint(ctx, lambda c: c.arc(13 + 2 * math.cos(a), 3 * math.sin(a) - 2
                                   + 5 * k, 2.2, 0, TAU),
              hexrgb("#d9162e"), outline=hexrgb("#4a0610"), width=1.2)


# --- raindrop: a big heavy drop falling from a shower --------------------

def raindrop(ctx, frame, frames):
    t = frame / frames
    # speed streaks above (faint)
    for k, x in enumerate((-8, 2, 10)):
        y0 = -40 - 6 * ((t + k * 0.37) % 1.0)
        stroke_line(ctx, [(x, y0), (x, y0 + 14)], (1, 1, 1), 2.0, alpha=0.35)
    sq = 1.0 + 0.05 * math.sin(TAU * t)
    ctx.save()
    ctx.scale(sq, 1.0 / sq)
    paint(ctx, lambda c: teardrop(c, 0, 8, 16, 40, -math.pi / 2),
          hexrgb("#3d8ff0"), outline=hexrgb("#0d2f66"), width=2.8, gloss=0.9,
          highlight=0.6, shadow=0.4)
    # a white curve of light on the left side
    ctx.new_path()
    ctx.arc(0, 8, 11, math.pi * 0.8, math.pi * 1.25)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(3.0)
    ctx.stroke()
    dot(ctx, -6, -10, 2.2, (1, 1, 1), 0.9)
    ctx.restore()


# --- leaf: an autumn maple leaf tumbling ---------------------------------

def maple(ctx, scale=1.0):
    pts = []
    lobes = [  # angle (deg, 0 = up), radius
        (0, 34), (18, 18), (40, 30), (62, 20), (84, 28), (108, 14),
        (128, 16), (150, 8)]
    pts_r = lobes + [(360 - a, r) for a, r in reversed(lobes[1:])]
    for a, r in pts_r:
        rad = math.radians(a - 90)
        pts.append((r * scale * math.cos(rad), r * scale * math.sin(rad) + 4))
    smooth_closed(ctx, pts, tension=0.55)


def leaf(ctx, frame, frames):
    t = frame / frames
    turn = math.cos(TAU * t)              # 1: face on, -1: the back
    tilt = 0.35 * math.sin(TAU * t)
    ctx.rotate(0.4 + tilt)
    sx = max(abs(turn), 0.18) * (1 if turn >= 0 else -1)
    ctx.scale(sx, 1.0)
    face = hexrgb("#f2701a") if turn >= 0 else hexrgb("#e0a040")

    def veins(c):
        for a in (0, 40, 84, -40, -84):
            rad = math.radians(a - 90)
            c.new_path()
            c.move_to(0, 14)
            c.line_to(30 * math.cos(rad), 30 * math.sin(rad) + 4)
            c.set_source_rgba(0.55, 0.18, 0.05, 0.75)
            c.set_line_width(1.6)
            c.stroke()
        g = cairo.RadialGradient(10, 10, 2, 10, 10, 40)
        g.add_color_stop_rgba(0, 0.95, 0.15, 0.1, 0.0)
        g.add_color_stop_rgba(1, 0.85, 0.1, 0.05, 0.75)
        c.set_source(g)
        c.paint()
    # stem
    limb(ctx, [(0, 12), (2, 26), (5, 34)], hexrgb("#8a4a1c"), 2.6,
         outline_width=1.2)
    paint(ctx, maple, face, width=2.6, decorate=veins, gloss=0.45,
          shade=0.3)


# --- honeypot: the pickup ------------------------------------------------

def honeypot(ctx, frame, frames):
    t = frame / frames
    pulse = 0.5 + 0.5 * math.sin(TAU * t)
    glow(ctx, 0, 2, 46 + 4 * pulse, (1.0, 0.85, 0.35), 0.32 + 0.1 * pulse)
    ctx.translate(0, 1.5 * math.sin(TAU * t))

    # the dipper behind the pot
    ctx.save()
    ctx.translate(8, -20)
    ctx.rotate(0.45)
    paint(ctx, lambda c: c.rectangle(-2.5, -26, 5, 28), hexrgb("#c98a4a"),
          width=2.0)
    paint(ctx, lambda c: ellipse(c, 0, -28, 5, 4), hexrgb("#c98a4a"),
          width=2.0)
    ctx.restore()

    # pot
    def pot(c):
        smooth_closed(c, [(-20, -18), (-27, -4), (-27, 12), (-18, 24),
                          (0, 28), (18, 24), (27, 12), (27, -4), (20, -18)],
                      tension=0.9)

    def band(c):
        c.rectangle(-30, -1, 60, 9)
        c.set_source_rgb(*hexrgb("#8a3a10"))
        c.fill()
        # a little honeycomb on the label
        for k, (hx, hy) in enumerate(((-6, 14), (6, 14), (0, 19.5))):
            c.new_path()
            for j in range(6):
                a = TAU * j / 6
                c.line_to(hx + 5 * math.cos(a), hy + 5 * math.sin(a))
            c.close_path()
            c.set_source_rgb(*hexrgb("#ffc43a"))
            c.fill_preserve()
            c.set_source_rgb(*hexrgb("#7a3008"))
            c.set_line_width(1.3)
            c.stroke()
    paint(ctx, pot, hexrgb("#d9782a"), width=2.8, decorate=band, gloss=0.7,
          highlight=0.5, shade=0.3)
    # rim with honey spilling over
    paint(ctx, lambda c: ellipse(c, 0, -19, 23, 6.5), hexrgb("#e28a3a"),
          width=2.6)
    swell = 3.0 * pulse

    def honey_top(c):
        c.move_to(-21, -20)
        c.curve_to(-12, -29, 12, -29, 21, -20)
        c.curve_to(22, -14, 19, -10, 17, -12)
        c.curve_to(15, -15, 13, -13, 12, -10)
        c.curve_to(11, -6, 8, -6, 7, -10)
        c.curve_to(6, -14, 2, -14, 0, -13)
        c.curve_to(-4, -12, -6, -12, -9, -13)
        c.curve_to(-12, -14, -14, -10, -14, -6 + swell)
        c.curve_to(-14, -2 + swell, -19, -2 + swell, -19, -7 + swell)
        c.curve_to(-19, -12, -22, -15, -21, -20)
        c.close_path()
    paint(ctx, honey_top, hexrgb("#ffbb1a"), outline=hexrgb("#8a4a00"),
          width=2.2, gloss=0.95, highlight=0.6)
    # glint moving across the pot and twinkles round it
    a = TAU * t
    sparkle(ctx, -16, -4, 4 + 2.5 * pulse, (1, 1, 0.9))
    for k in range(3):
        p = (t + k / 3.0) % 1.0
        r = 4.5 * math.sin(math.pi * p)
        ang = TAU * (k / 3.0) + 0.7
        sparkle(ctx, 36 * math.cos(ang), -6 + 30 * math.sin(ang), r,
                (1, 0.95, 0.6), 0.95)


# --- star: thrown out by every hit ---------------------------------------

def star_path(ctx, r_out, r_in, points=5):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = -math.pi / 2 + math.pi * k / points
        pts.append((r * math.cos(a), r * math.sin(a)))
    smooth_closed(ctx, pts, tension=0.25)


def star(ctx, frame, frames):
    # The game shows frames 1-4 as one twinkle; 5-8 repeat it.
    t = (frame % 4) / 4.0
    s = 1.0 + 0.14 * math.sin(TAU * t)
    glow(ctx, 0, 0, 26, (1.0, 0.95, 0.55), 0.45)
    ctx.save()
    ctx.scale(s, s)
    paint(ctx, lambda c: star_path(c, 19, 8.5), hexrgb("#ffd21a"),
          outline=hexrgb("#a0460a"), width=2.2, gloss=0.9, highlight=0.7)
    ctx.restore()
    flare = 0.5 + 0.5 * math.cos(TAU * t)
    sparkle(ctx, 0, 0, 12 + 12 * flare, (1, 1, 0.95), 0.9)


# --- spark: a splash of river water --------------------------------------

def spark(ctx, frame, frames):
    t = frame / frames
    # a crown of droplets that rise and fall back in a loop
    for k in range(5):
        a = -math.pi / 2 + (k - 2) * 0.55
        p = (t + k * 0.2) % 1.0
        d = 4 + 9 * math.sin(math.pi * p)
        x, y = d * math.cos(a), 3 + d * math.sin(a)
        r = 2.6 - 1.0 * p
        dot(ctx, x, y, r + 1.0, hexrgb("#0d4a7a"))
        dot(ctx, x, y, r, hexrgb("#bfeaff"))
        dot(ctx, x - r * 0.3, y - r * 0.3, r * 0.35, (1, 1, 1))
    # the splash body
    ctx.save()
    ctx.new_path()
    ctx.move_to(-9, 8)
    ctx.curve_to(-7, 0, -4, 2, -3, -2)
    ctx.curve_to(-1, 3, 1, 3, 3, -2)
    ctx.curve_to(4, 2, 7, 0, 9, 8)
    ctx.close_path()
    path = ctx.copy_path()
    ctx.set_source_rgb(*hexrgb("#8fd8ff"))
    ctx.fill()
    ctx.append_path(path)
    ctx.set_source_rgb(*hexrgb("#0d4a7a"))
    ctx.set_line_width(1.3)
    ctx.stroke()
    ctx.restore()
    ellipse(ctx, 0, 9, 11, 2.5)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()


# --- shield: a soap bubble with honeycomb glinting round the bee ----------

def shield(ctx, frame, frames):
    t = frame / frames
    R = 56.0
    # the bubble's skin
    g = cairo.RadialGradient(-18, -22, 4, 0, 0, R)
    g.add_color_stop_rgba(0.0, 1.0, 1.0, 1.0, 0.05)
    g.add_color_stop_rgba(0.7, 0.6, 0.9, 1.0, 0.1)
    g.add_color_stop_rgba(0.93, 0.55, 0.85, 1.0, 0.35)
    g.add_color_stop_rgba(1.0, 0.4, 0.7, 1.0, 0.5)
    ctx.arc(0, 0, R, 0, TAU)
    ctx.set_source(g)
    ctx.fill()
    # honeycomb cells that light up in a wave travelling round
    ctx.save()
    ctx.arc(0, 0, R - 1, 0, TAU)
    ctx.clip()
    size = 9.0
    for row in range(-8, 9):
        for k in range(-8, 9):
            cx = k * size * 1.5
            cy = row * size * math.sqrt(3) + (k % 2) * size * math.sqrt(3) / 2
            d = math.hypot(cx, cy)
            if d > R - 2:
                continue
            ang = math.atan2(cy, cx)
            w = 0.5 + 0.5 * math.cos(ang - TAU * t)
            edge = (d / R) ** 3
            a = 0.06 + 0.4 * w * edge
            ctx.new_path()
            for j in range(6):
                aa = TAU * j / 6
                ctx.line_to(cx + size * 0.92 * math.cos(aa),
                            cy + size * 0.92 * math.sin(aa))
            ctx.close_path()
            ctx.set_source_rgba(1.0, 0.9, 0.45, a)
            ctx.set_line_width(1.3)
            ctx.stroke()
    ctx.restore()
    # rainbow rim
    for k in range(36):
        a0, a1 = TAU * k / 36, TAU * (k + 1) / 36 + 0.01
        hue = (k / 36.0 + t) % 1.0
        r, gg, b = hsv(hue, 0.55, 1.0)
        ctx.new_path()
        ctx.arc(0, 0, R - 1.5, a0, a1)
        ctx.set_source_rgba(r, gg, b, 0.75)
        ctx.set_line_width(3.0)
        ctx.stroke()
    # highlights: a bright crescent and a dot
    ctx.new_path()
    ctx.arc(0, 0, R - 9, math.pi * 1.05, math.pi * 1.42)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.set_line_width(5.0)
    ctx.stroke()
    dot(ctx, -15, -46, 3.0, (1, 1, 1), 0.9)
    ctx.new_path()
    ctx.arc(0, 0, R - 8, math.pi * 0.1, math.pi * 0.3)
    ctx.set_source_rgba(1, 1, 1, 0.4)
    ctx.set_line_width(3.0)
    ctx.stroke()


def hsv(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, u = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    return [(v, u, p), (q, v, p), (p, v, u), (p, q, v), (u, p, v),
            (v, p, q)][i]
