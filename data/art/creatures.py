"""The insects: Zumbrina the bee and her foes.

Each drawing is a function (ctx, frame, frames) that draws one frame with
the origin at the middle of the frame, facing left, light from the top
left. Every motion is a sine of the loop phase t = frame / frames with a
whole number of periods per loop, so every cycle joins up without a jump.
Parts are drawn back to front: far wing and legs, body, near legs, wings.

Wings are translucent (alpha below one half), so that they stay out of the
collision masks, which take the pixels of alpha 128 and more from frame 1.
"""

import math

import cairo

from kit import (TAU, col, darker, dot, ellipse, fuzzy_ellipse, glow, hexrgb,
                 ink_of, lighter, limb, mix, paint, smooth_closed, smooth_open,
                 stroke_line, teardrop)


# --- shared parts --------------------------------------------------------

def wing_shape(ctx, length, width, tip_round=0.5):
    """A wing along +x from the root at (0, 0)."""
    L, W = length, width
    smooth_closed(ctx, [
        (0.0, 0.0), (L * 0.22, -W * 0.46), (L * 0.62, -W * 0.55),
        (L * (0.92 + 0.04 * tip_round), -W * 0.22), (L * 0.9, W * 0.22),
        (L * 0.55, W * 0.42), (L * 0.18, W * 0.28)])


def wings(ctx, root, angles, length, width, tint=(0.86, 0.95, 1.0),
          vein=(0.25, 0.36, 0.5), opacity=0.46, blur=0.22, scale_far=0.82,
          veins=2):
    """A pair of beating wings drawn as one translucent layer.

    angles: (far wing angle, near wing angle) in radians, 0 pointing right
    (backwards along the body). A faint copy either side of each wing gives
    the blur of a fast beat. The layer's opacity stays below one half."""
    tint, vein = col(tint), col(vein)
    ctx.push_group()
    for k, (a, s) in enumerate(((angles[0], scale_far), (angles[1], 1.0))):
        for ghost in (-blur, blur):
            if blur <= 0:
                continue
            ctx.save()
            ctx.translate(*root)
            ctx.rotate(a + ghost)
            ctx.scale(s, s)
            wing_shape(ctx, length, width)
            ctx.set_source_rgba(*tint, 0.3)
            ctx.fill()
            ctx.restore()
        ctx.save()
        ctx.translate(*root)
        ctx.rotate(a)
        ctx.scale(s, s)
        wing_shape(ctx, length, width)
        path = ctx.copy_path()
        g = cairo.LinearGradient(0, -width / 2, length, width / 2)
        g.add_color_stop_rgb(0, *lighter(tint, 0.7))
        g.add_color_stop_rgb(1, *tint if k else darker(tint, 0.12))
        ctx.set_source(g)
        ctx.fill()
        # veins
        ctx.set_source_rgba(*vein, 0.75)
        ctx.set_line_width(1.1 / s)
        for v in range(veins):
            f = (v + 1) / (veins + 1)
            ctx.move_to(length * 0.08, 0)
            ctx.curve_to(length * 0.4, -width * (0.3 - 0.45 * f),
                         length * 0.7, -width * (0.25 - 0.4 * f),
                         length * 0.9, -width * (0.2 - 0.45 * f))
            ctx.stroke()
        # a light streak near the leading edge
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.set_line_width(2.0 / s)
        ctx.move_to(length * 0.25, -width * 0.28)
        ctx.curve_to(length * 0.4, -width * 0.36, length * 0.55,
                     -width * 0.36, length * 0.68, -width * 0.3)
        ctx.stroke()
        ctx.new_path()
        ctx.append_path(path)
        ctx.set_source_rgba(*vein, 1.0)
        ctx.set_line_width(1.8 / s)
        ctx.stroke()
        ctx.restore()
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(opacity)


def eye(ctx, x, y, rx, ry, look=(-0.45, 0.1), angle=0.0, lid=None,
        white=(1, 1, 1), pupil=(0.08, 0.05, 0.05), iris=None, width=2.0):
    """A cartoon eye: white, pupil looking towards `look`, glint; `lid` is
    the colour of an angry upper lid (a brow line across the top)."""
    paint(ctx, lambda c: ellipse(c, x, y, rx, ry, angle), white,
          outline=(0.12, 0.07, 0.05), width=width, highlight=0.0,
          shadow=0.18)
    px, py = x + look[0] * rx, y + look[1] * ry
    pr = min(rx, ry) * 0.62
    if iris is not None:
        dot(ctx, px, py, pr * 1.25, iris)
    dot(ctx, px, py, pr, pupil)
    dot(ctx, px - pr * 0.35, py - pr * 0.4, pr * 0.36, (1, 1, 1))
    if lid is not None:
        ctx.save()
        ellipse(ctx, x, y, rx, ry, angle)
        ctx.clip()
        ctx.new_path()
        ctx.move_to(x - rx * 1.3, y - ry * 0.55 - ry * 0.55)
        ctx.line_to(x + rx * 1.3, y - ry * 0.05 - ry * 0.55)
        ctx.line_to(x + rx * 1.3, y - ry * 2)
        ctx.line_to(x - rx * 1.3, y - ry * 2)
        ctx.close_path()
        ctx.set_source_rgb(*col(lid))
        ctx.fill()
        ctx.restore()
        stroke_line(ctx, [(x - rx * 1.2, y - ry * 1.12),
                          (x + rx * 1.15, y - ry * 0.55)],
                    (0.12, 0.07, 0.05), 2.6 if rx > 6 else 2.0)


def jointed(ctx, hip, knee, foot, colour, width, outline_width=1.6,
            foot_r=None, bristles=0):
    limb(ctx, [hip, knee, foot], colour, width, outline_width=outline_width)
    if foot_r:
        dot(ctx, foot[0], foot[1], foot_r + outline_width, ink_of(col(colour)))
        dot(ctx, foot[0], foot[1], foot_r, darker(col(colour), 0.1))
    for b in range(bristles):
        f = (b + 1) / (bristles + 1)
        x = knee[0] + (foot[0] - knee[0]) * f
        y = knee[1] + (foot[1] - knee[1]) * f
        stroke_line(ctx, [(x, y), (x + 2.5, y + 1.5)], ink_of(col(colour)),
                    1.0)


def antenna(ctx, pts, colour, width=2.2, tip=None):
    stroke_line(ctx, pts, ink_of(col(colour)), width + 2.2, smooth=True)
    stroke_line(ctx, pts, colour, width, smooth=True)
    if tip:
        x, y = pts[-1]
        paint(ctx, lambda c: c.arc(x, y, tip, 0, TAU), colour, width=1.6,
              gloss=0.6)


def bands(ctx, x_positions, width, top, bottom, colour, bend=4.0):
    """Slightly curved vertical bands (stripes of an abdomen)."""
    for x in x_positions:
        ctx.new_path()
        ctx.move_to(x - width / 2, top)
        ctx.curve_to(x - width / 2 - bend, (top + bottom) / 2,
                     x - width / 2 - bend, (top + bottom) / 2,
                     x - width / 2, bottom)
        ctx.line_to(x + width / 2, bottom)
        ctx.curve_to(x + width / 2 - bend, (top + bottom) / 2,
                     x + width / 2 - bend, (top + bottom) / 2,
                     x + width / 2, top)
        ctx.close_path()
        ctx.set_source_rgb(*col(colour))
        ctx.fill()


def rotated(ctx, x, y, angle):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)


# --- Zumbrina the bee ----------------------------------------------------

BEE_GOLD = hexrgb("#ffc21f")
BEE_FACE = hexrgb("#ffd94d")
BEE_BROWN = hexrgb("#3d2412")


def bee(ctx, frame, frames):
    t = frame / frames
    ctx.translate(0, 2.0 * math.sin(TAU * t))
    beat = math.sin(TAU * 4 * t)
    sway = math.sin(TAU * t)

    # legs on the far side
    for hip, knee, foot in (((-8, 12), (-8, 21), (-13, 27)),
                            ((6, 15), (12, 24), (9, 31))):
        jointed(ctx, hip, (knee[0] + sway, knee[1]),
                (foot[0] + 1.5 * sway, foot[1]), darker(BEE_BROWN, 0.2), 3.0,
                foot_r=1.6)

    # stinger
    rotated(ctx, 12, 6, 0.28)
    paint(ctx, lambda c: (c.move_to(24, -4), c.line_to(39, 0),
                          c.line_to(24, 5), c.close_path()),
          BEE_BROWN, width=2.0)
    ctx.restore()

    # abdomen, with its stripes
    def stripes(c):
        rotated(c, 12, 6, 0.28)
        bands(c, (-2, 10.5, 22), 6.5, -30, 30, BEE_BROWN, bend=3.5)
        c.restore()
    paint(ctx, lambda c: fuzzy_ellipse(c, 12, 6, 28, 22.5, 18, 0.025, 0.28),
          BEE_GOLD, width=2.8, decorate=stripes, gloss=0.55)

    # thorax: a fluffy ball
    paint(ctx, lambda c: fuzzy_ellipse(c, -11, 0, 15, 15, 20, 0.04),
          hexrgb("#f5b223"), width=2.6, gloss=0.35)

    # antennae
    ant = 1.5 * math.sin(TAU * t + 0.6)
    antenna(ctx, [(-29, -20), (-35, -32), (-44 + ant, -40)], BEE_BROWN,
            tip=3.4)
    antenna(ctx, [(-23, -21), (-24, -34), (-28 + ant * 0.7, -43)],
            BEE_BROWN, tip=3.2)

    # head
    paint(ctx, lambda c: c.arc(-28, -5, 17, 0, TAU), BEE_FACE, width=2.8,
          gloss=0.5, shadow=0.28, outline=BEE_BROWN)
    # cheek, smile
    ctx.save()
    ellipse(ctx, -30, 4, 4.5, 2.8)
    ctx.set_source_rgba(1.0, 0.45, 0.4, 0.55)
    ctx.fill()
    ctx.restore()
    ctx.new_path()
    ctx.move_to(-43, 1)
    ctx.curve_to(-42, 6, -37, 8, -33, 6.5)
    ctx.set_source_rgb(*BEE_BROWN)
    ctx.set_line_width(2.4)
    ctx.stroke()
    eye(ctx, -35, -9, 6.4, 8.4, look=(-0.4, 0.05), angle=0.15)
    # lashes
    for k in range(3):
        a = -2.1 - 0.28 * k
        stroke_line(ctx, [(-35 + 6.6 * math.cos(a), -9 + 8.6 * math.sin(a)),
                          (-35 + 9.6 * math.cos(a), -9 + 11.6 * math.sin(a))],
                    BEE_BROWN, 1.6)

    # legs on the near side
    for k, (hip, knee, foot) in enumerate((((-17, 11), (-21, 20), (-26, 25)),
                                           ((-2, 15), (-2, 25), (-6, 32)),
                                           ((13, 23), (19, 30), (16, 36)))):
        s = math.sin(TAU * t + k * 0.9)
        jointed(ctx, hip, (knee[0] + s, knee[1]), (foot[0] + 2 * s, foot[1]),
                BEE_BROWN, 3.2, foot_r=1.8)

    # wings: beat four times a loop
    base = -1.02
    wings(ctx, (-7, -13), (base - 0.3 + 0.62 * beat, base + 0.62 * beat),
          44, 23, tint=(0.9, 0.97, 1.0), vein=(0.2, 0.3, 0.45))


# --- fly: a greenbottle with big red eyes --------------------------------

FLY_GREEN = hexrgb("#27c07f")
FLY_TEAL = hexrgb("#1b8a82")
FLY_EYE = hexrgb("#e0252f")
FLY_LEG = hexrgb("#23262b")


def fly(ctx, frame, frames):
    t = frame / frames
    ctx.scale(1.2, 1.2)
    ctx.translate(0, 2.0 * math.sin(TAU * t) + 1.0 * math.sin(TAU * 2 * t + 1))
    beat = math.sin(TAU * 4 * t)
    sway = math.sin(TAU * t + 0.5)

    for hip, knee, foot in (((-6, 9), (-9, 18), (-15, 24)),
                            ((6, 10), (9, 19), (6, 27))):
        jointed(ctx, hip, (knee[0] + sway, knee[1]), (foot[0] + sway, foot[1]),
                darker(FLY_LEG, 0.3), 2.2, bristles=2)

    def segments(c):
        for k, x in enumerate((4, 12, 20)):
            c.new_path()
            c.move_to(x, -16)
            c.curve_to(x - 4, -4, x - 4, 6, x, 18)
            c.set_source_rgba(0.05, 0.25, 0.2, 0.7)
            c.set_line_width(1.6)
            c.stroke()
        for k in range(9):
            x, y = 4 + 3.4 * k, -9 + 6 * math.sin(k * 1.7)
            dot(c, x, y, 0.9, (0.05, 0.2, 0.15), 0.6)
    paint(ctx, lambda c: ellipse(c, 13, 3, 19, 14.5, 0.12), FLY_GREEN,
          width=2.6, decorate=segments, gloss=0.8, highlight=0.6)
    # bristles on the rear
    for k in range(5):
        a = -0.7 + 0.35 * k
        x, y = 13 + 19 * math.cos(a), 3 + 14.5 * math.sin(a)
        stroke_line(ctx, [(x, y), (x + 4 * math.cos(a), y + 4 * math.sin(a))],
                    FLY_LEG, 1.2)

    # thorax with bristles
    paint(ctx, lambda c: ellipse(c, -5, -2, 13, 12), FLY_TEAL, width=2.6,
          gloss=0.55)
    for k in range(6):
        a = -2.5 + 0.3 * k
        x, y = -5 + 13 * math.cos(a), -2 + 12 * math.sin(a)
        stroke_line(ctx, [(x, y), (x + 3.5 * math.cos(a - 0.3),
                                   y + 3.5 * math.sin(a - 0.3))], FLY_LEG, 1.3)

    # head, proboscis, huge eye
    limb(ctx, [(-22, 8), (-25, 15), (-27, 18)], hexrgb("#5a4a40"), 2.4,
         outline_width=1.2)
    paint(ctx, lambda c: ellipse(c, -28, 19, 3.5, 2.2), hexrgb("#5a4a40"),
          width=1.4)
    paint(ctx, lambda c: c.arc(-19, 1, 11, 0, TAU), hexrgb("#454b52"),
          width=2.4)

    def facets(c):
        for row in range(-5, 6):
            for k in range(-5, 6):
                x = -22 + k * 2.6 + (row % 2) * 1.3
                y = -1 + row * 2.3
                dot(c, x, y, 0.75, (0.45, 0.02, 0.05), 0.55)
    paint(ctx, lambda c: ellipse(c, -22, -1, 10, 11.5, -0.2), FLY_EYE,
          width=2.2, decorate=facets, gloss=0.9, highlight=0.55)
    dot(ctx, -25.5, -6, 2.4, (1, 1, 1), 0.95)
    dot(ctx, -21.5, -7.5, 1.1, (1, 1, 1), 0.9)
    antenna(ctx, [(-28, -8), (-31, -11), (-33, -10)], FLY_LEG, width=1.8)

    for k, (hip, knee, foot) in enumerate((((-12, 9), (-17, 17), (-23, 21)),
                                           ((-2, 10), (-2, 20), (-7, 27)),
                                           ((9, 13), (15, 21), (14, 29)))):
        s = math.sin(TAU * t + 1.1 * k)
        jointed(ctx, hip, (knee[0] + s, knee[1]), (foot[0] + 1.5 * s, foot[1]),
                FLY_LEG, 2.6, bristles=2)

    wings(ctx, (-4, -11), (-0.62 + 0.5 * beat, -0.38 + 0.5 * beat), 40, 15,
          tint=(0.82, 0.88, 0.92), vein=(0.15, 0.18, 0.22), veins=3)


# --- wasp and hornet: one body plan, two builds --------------------------

def vespid(ctx, t, v):
    """A wasp-like insect. v: colours and proportions (see WASP)."""
    beat = math.sin(TAU * 4 * t)
    sway = math.sin(TAU * t)
    dark, stripe = v["dark"], v["stripe"]

    # legs hang below in flight
    for k, (hip, knee, foot) in enumerate(v["far_legs"]):
        s = math.sin(TAU * t + k)
        limb(ctx, [hip, (knee[0] + s, knee[1]), (foot[0] + 2 * s, foot[1])],
             darker(v["leg"], 0.3), v["leg_w"], outline_width=1.4,
             smooth=False)

    # abdomen: a pointed drop behind a thin waist
    ax, ay, ar, al, aa = v["abdomen"]
    rotated(ctx, ax, ay, aa)
    paint(ctx, lambda c: (c.move_to(al + 9, 0), c.line_to(al - 3, -3),
                          c.line_to(al - 3, 3), c.close_path()), dark,
          width=1.6)
    ctx.restore()

    def abdomen_marks(c):
        rotated(c, ax, ay, aa)
        w = v["band_w"]
        bands(c, v["bands"], 2 * w, -ar - 4, ar + 4, dark, bend=3.0)
        for x in v["bands"]:
            c.new_path()
            c.move_to(x + w - 1, -ar * 0.35)
            c.line_to(x + w + 4.5, 0)
            c.line_to(x + w - 1, ar * 0.35)
            c.close_path()
            c.set_source_rgb(*dark)
            c.fill()
            if v.get("spots"):
                dot(c, x + w + 4, -ar * 0.62, w * 0.5, dark)
                dot(c, x + w + 4, ar * 0.62, w * 0.5, dark)
        c.restore()
    paint(ctx, lambda c: teardrop(c, ax, ay, ar, al, aa), stripe,
          width=v["w"], decorate=abdomen_marks, gloss=0.6, shadow=0.5)
    # waist
    paint(ctx, lambda c: ellipse(c, v["waist"][0], v["waist"][1], 4.5, 3.4,
                                 0.3), dark, width=1.8)

    # thorax
    tx, ty, trx, try_ = v["thorax"]

    def thorax_marks(c):
        for dx, dy, rx, ry, a in v["thorax_marks"]:
            ellipse(c, tx + dx, ty + dy, rx, ry, a)
            c.set_source_rgb(*v["mark"])
            c.fill()
    paint(ctx, lambda c: fuzzy_ellipse(c, tx, ty, trx, try_, 18,
                                       v["fuzz"]), v["thorax_fill"],
          width=v["w"], decorate=thorax_marks, gloss=0.45)

    # antennae: elbowed, pointing forward
    a = 1.2 * math.sin(TAU * t + 0.8)
    for k, (dx, dy) in enumerate(((0, 0), (7, -3))):
        pts = [(p[0] + dx, p[1] + dy) for p in v["antenna"]]
        pts[-1] = (pts[-1][0] + a * (1 + k) - 4 * k, pts[-1][1] - a * 0.5
                   - 5 * k)
        antenna(ctx, pts, dark if k == 0 else lighter(dark, 0.15),
                width=v["ant_w"])

    # head: face colour below, dark cap above
    hx, hy, hrx, hry = v["head"]

    def head_marks(c):
        ellipse(c, hx + hrx * 0.3, hy - hry * 0.95, hrx * 1.1, hry * 0.7, 0.3)
        c.set_source_rgb(*v["cap"])
        c.fill()
    paint(ctx, lambda c: ellipse(c, hx, hy, hrx, hry, -0.15), v["face"],
          width=v["w"], decorate=head_marks, gloss=0.4, shadow=0.3)
    # mandibles
    mx, my = hx - hrx * 0.75, hy + hry * 0.7
    for k, dx in enumerate((0, 3)):
        ctx.save()
        ctx.translate(mx + dx, my)
        paint(ctx, lambda c: (c.move_to(0, -2), c.curve_to(-6, -1, -7, 4, -3,
                                                            6),
                              c.curve_to(-3, 3, -1, 2, 2, 2), c.close_path()),
              v["mandible"], width=1.6)
        ctx.restore()
    ex, ey, erx, ery = v["eye"]
    eye(ctx, hx + ex, hy + ey, erx, ery, look=(-0.45, 0.15), angle=0.2,
        lid=v["cap"], iris=v.get("iris"))

    # near legs
    for k, (hip, knee, foot) in enumerate(v["near_legs"]):
        s = math.sin(TAU * t + 0.7 * k + 0.4)
        kn = (knee[0] + s, knee[1])
        limb(ctx, [hip, kn, (foot[0] + 2 * s, foot[1])],
             v["leg"], v["leg_w"], outline_width=1.5, smooth=False)
        dot(ctx, hip[0], hip[1], v["leg_w"] * 0.9, dark)
        dot(ctx, kn[0], kn[1], v["leg_w"] * 0.7, dark)

    wx, wy = v["wing_root"]
    wings(ctx, (wx, wy), (v["wing_angle"] - 0.3 + 0.55 * beat,
                          v["wing_angle"] + 0.55 * beat),
          v["wing_len"], v["wing_w"], tint=v["wing_tint"],
          vein=v["wing_vein"], veins=3)


WASP = dict(
    dark=hexrgb("#17120e"), stripe=hexrgb("#ffe21a"), face=hexrgb("#ffe84a"),
    cap=hexrgb("#17120e"), mark=hexrgb("#ffd31a"), mandible=hexrgb("#2a2018"),
    thorax_fill=hexrgb("#221a14"), leg=hexrgb("#f2b41c"), leg_w=2.3,
    abdomen=(13, 7, 11.5, 35, 0.36), bands=(-3, 6, 15), band_w=3.2,
    waist=(1, 2), thorax=(-13, -1, 12, 10.5), fuzz=0.02,
    thorax_marks=((-3, -8, 8, 2.4, 0.3), (2, 4, 3, 5, 0.5)),
    head=(-30, 1, 10.5, 11.5), eye=(-2.5, -2.5, 5, 6.8),
    antenna=[(-30, -9), (-33, -21), (-44, -25)], ant_w=2.0, w=2.5,
    wing_root=(-9, -10), wing_angle=-0.75, wing_len=44, wing_w=13,
    wing_tint=(0.98, 0.88, 0.6), wing_vein=(0.4, 0.28, 0.1),
    far_legs=(((-14, 7), (-21, 15), (-22, 25)),
              ((-2, 6), (10, 15), (11, 28))),
    near_legs=(((-20, 8), (-28, 15), (-30, 25)),
               ((-13, 9), (-13, 20), (-17, 30)),
               ((-5, 8), (6, 18), (6, 31))),
)


def wasp(ctx, frame, frames):
    t = frame / frames
    ctx.translate(0, 2.0 * math.sin(TAU * t))
    vespid(ctx, t, WASP)


HORNET = dict(
    dark=hexrgb("#3a170c"), stripe=hexrgb("#ffb81f"), face=hexrgb("#ffc43a"),
    cap=hexrgb("#8c2a14"), mark=hexrgb("#a8341a"), mandible=hexrgb("#5a1e0c"),
    thorax_fill=hexrgb("#7a2412"), leg=hexrgb("#c8501c"), leg_w=2.7,
    abdomen=(15, 8, 16.5, 36, 0.3), bands=(-6, 4, 14), band_w=2.8,
    spots=True, waist=(1, 2), thorax=(-14, -2, 15, 13), fuzz=0.045,
    thorax_marks=((-4, -10, 9, 3, 0.3), (6, 6, 4, 6, 0.4)),
    head=(-34, 1, 13, 13.5), eye=(-3, -3, 6, 7.5), iris=hexrgb("#b3261a"),
    antenna=[(-34, -10), (-37, -22), (-49, -26)], ant_w=2.2, w=2.4,
    wing_root=(-10, -12), wing_angle=-0.8, wing_len=50, wing_w=16,
    wing_tint=(1.0, 0.78, 0.45), wing_vein=(0.45, 0.2, 0.05),
    far_legs=(((-16, 9), (-24, 17), (-25, 27)),
              ((-2, 8), (11, 17), (12, 30))),
    near_legs=(((-23, 10), (-32, 17), (-34, 27)),
               ((-15, 11), (-15, 22), (-19, 32)),
               ((-6, 10), (6, 20), (6, 33))),
)


def hornet(ctx, frame, frames):
    t = frame / frames
    ctx.scale(2.0, 2.0)
    ctx.translate(0, 1.6 * math.sin(TAU * t))
    vespid(ctx, t, HORNET)


# --- mosquito: spindly legs, striped, a long needle ----------------------

MOSQ_BODY = hexrgb("#3b3946")
MOSQ_BAND = hexrgb("#f4f4f0")
MOSQ_BELLY = hexrgb("#c42a40")


def striped_leg(ctx, pts, width=2.2):
    limb(ctx, pts, MOSQ_BODY, width, outline_width=1.1, smooth=True,
         highlight=False)
    # white bands along the leg
    for i in range(len(pts) - 1):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        for f in (0.3, 0.7):
            x, y = x0 + (x1 - x0) * f, y0 + (y1 - y0) * f
            dot(ctx, x, y, width * 0.6, MOSQ_BAND)


def mosquito(ctx, frame, frames):
    t = frame / frames
    ctx.translate(0, 2.5 * math.sin(TAU * t))
    beat = math.sin(TAU * 4 * t)

    def legs(side):
        s = math.sin(TAU * t + side)
        if side == 0:    # far
            striped_leg(ctx, [(-8, 4), (-20, 16), (-30 + s, 34), (-36 + s, 44)])
            striped_leg(ctx, [(-2, 5), (4, 20), (0 + s, 38), (-2 + s, 50)])
            striped_leg(ctx, [(2, 3), (18, 10), (34 + s, 24), (46 + s, 30)])
        else:            # near
            striped_leg(ctx, [(-10, 5), (-26, 14), (-36 + s, 30), (-44 + s, 38)],
                        2.6)
            striped_leg(ctx, [(-4, 6), (-2, 22), (-8 + s, 40), (-10 + s, 52)],
                        2.6)
            striped_leg(ctx, [(0, 4), (16, 2), (34 + s, -10), (50 + s, -14)],
                        2.6)

    legs(0)

    # abdomen: slim, banded, its belly red with a meal
    def abd_marks(c):
        rotated(c, 17, 7, 0.33)
        ellipse(c, 0, 5, 24, 5)
        c.set_source_rgb(*MOSQ_BELLY)
        c.fill()
        for x in (-14, -6, 2, 10, 18):
            c.rectangle(x, -9, 2.4, 8)
            c.set_source_rgb(*MOSQ_BAND)
            c.fill()
        c.restore()
    paint(ctx, lambda c: ellipse(c, 17, 7, 23, 7.5, 0.33), MOSQ_BODY,
          width=2.2, decorate=abd_marks, gloss=0.5)

    # thorax: a hump with a white lyre
    def lyre(c):
        c.new_path()
        c.move_to(-10, -10)
        c.curve_to(-4, -16, 4, -14, 8, -6)
        c.set_source_rgb(*MOSQ_BAND)
        c.set_line_width(2.2)
        c.stroke()
    paint(ctx, lambda c: ellipse(c, -3, -3, 11.5, 10, -0.2), MOSQ_BODY,
          width=2.4, decorate=lyre, gloss=0.5)

    # needle, palps, feathery antennae
    limb(ctx, [(-20, 3), (-38, 9), (-56, 15)], hexrgb("#2a2830"), 2.2,
         outline_width=1.0, highlight=False)
    limb(ctx, [(-21, 2), (-30, 5)], MOSQ_BODY, 2.6, outline_width=1.0)
    for dy in (0, 2):
        pts = [(-20, -4 + dy), (-28, -12 + dy), (-34, -16 + dy)]
        stroke_line(ctx, pts, hexrgb("#2a2830"), 1.4, smooth=True)
        for k in range(5):
            f = (k + 1) / 6
            x = pts[0][0] + (pts[2][0] - pts[0][0]) * f
            y = pts[0][1] + (pts[2][1] - pts[0][1]) * f
            stroke_line(ctx, [(x - 2.5, y - 2.5), (x + 2.5, y + 2.5)],
                        (0.35, 0.33, 0.4), 0.9, alpha=0.9)
    # head with a big dark eye
    paint(ctx, lambda c: c.arc(-17, -1, 7.5, 0, TAU), MOSQ_BODY, width=2.2)
    paint(ctx, lambda c: ellipse(c, -18, -2, 5.8, 6.2), hexrgb("#5e1020"),
          width=1.6, gloss=0.9, highlight=0.3)
    dot(ctx, -20, -4.5, 1.6, (1, 1, 1), 0.95)

    legs(1)
    wings(ctx, (-2, -10), (-0.45 + 0.5 * beat, -0.25 + 0.5 * beat), 38, 11,
          tint=(0.85, 0.88, 0.95), vein=(0.25, 0.25, 0.35), veins=2)


# --- beetle: a big shiny ladybird ----------------------------------------

LADY_RED = hexrgb("#e8262b")
LADY_BLACK = hexrgb("#1b1719")


def beetle(ctx, frame, frames):
    t = frame / frames
    ctx.translate(0, 1.5 * math.sin(TAU * t))
    beat = math.sin(TAU * 4 * t)

    # hind wings beat behind the raised shell
    wings(ctx, (-6, -14), (-1.25 + 0.5 * beat, -1.0 + 0.5 * beat), 50, 20,
          tint=(0.95, 0.88, 0.72), vein=(0.35, 0.25, 0.12), veins=3)

    for hip, knee, foot in (((-12, 14), (-16, 22), (-22, 26)),
                            ((6, 16), (12, 24), (10, 30))):
        limb(ctx, [hip, knee, foot], darker(LADY_BLACK, 0.3), 3.0,
             outline_width=1.2)

    # underside
    paint(ctx, lambda c: ellipse(c, 6, 8, 30, 14), LADY_BLACK, width=2.6,
          highlight=0.25)

    # far shell half, a little darker, then the near one
    def shell(c, dx=0, dy=0):
        rotated(c, -16 + dx, -4 + dy, -0.2)
        smooth_closed(c, [(0, 2), (10, -17), (30, -22), (48, -10), (54, 4),
                          (40, 12), (14, 12)])
        c.restore()

    def spots(c):
        rotated(c, -16, -4, -0.2)
        for x, y, r in ((12, -8, 5.2), (28, -14, 4.6), (40, -2, 5.0),
                        (24, 4, 4.4), (4, 6, 3.2)):
            ellipse(c, x, y, r, r * 0.9)
            c.set_source_rgb(*LADY_BLACK)
            c.fill()
        c.restore()
    paint(ctx, lambda c: shell(c, 5, -5), darker(LADY_RED, 0.3), width=2.6)
    paint(ctx, shell, LADY_RED, width=2.8, decorate=spots, gloss=0.95,
          highlight=0.45, shade=0.3)

    # head shield with white patches, head, eye
    def patches(c):
        ellipse(c, -22, -4, 5, 4, 0.4)
        c.set_source_rgb(0.97, 0.96, 0.9)
        c.fill()
    paint(ctx, lambda c: ellipse(c, -20, 2, 11, 10.5), LADY_BLACK, width=2.4,
          decorate=patches, gloss=0.5, highlight=0.3)
    antenna(ctx, [(-34, -2), (-39, -8), (-42, -9)], LADY_BLACK, width=1.6,
            tip=2.0)
    paint(ctx, lambda c: c.arc(-31, 5, 8.5, 0, TAU), LADY_BLACK, width=2.4,
          gloss=0.4, highlight=0.3)
    eye(ctx, -34, 3, 3.6, 4.2, look=(-0.5, 0.1), width=1.4)

    for k, (hip, knee, foot) in enumerate((((-20, 12), (-26, 20), (-31, 24)),
                                           ((-6, 18), (-6, 26), (-11, 31)),
                                           ((12, 18), (19, 25), (17, 32)))):
        s = 0.8 * math.sin(TAU * t + k)
        limb(ctx, [hip, (knee[0] + s, knee[1]), (foot[0] + s, foot[1])],
             LADY_BLACK, 3.2, outline_width=1.3)


# --- flea: crouched on the ground (frames 1-8), hanging mid-jump (9-16) --

FLEA_BROWN = hexrgb("#a14a22")
FLEA_LEG = hexrgb("#c26a32")


def flea(ctx, frame, frames):
    half = frames // 2
    hanging = frame >= half
    t = (frame % half) / half
    breathe = math.sin(TAU * t)

    if hanging:
        ctx.rotate(-0.12)
        kick = 2.5 * math.sin(TAU * t)
        far = [((-10, 10), (-15, 20), (-19, 30)),
               ((10, 12), (14, 28), (18 + kick, 46))]
        near = [((-14, 10), (-20, 21), (-24, 31)),
                ((-2, 14), (0, 26), (-4, 38)),
                ((14, 12), (22, 28), (26 - kick, 46))]
        squash = 1.0 + 0.02 * breathe
    else:
        far = [((-10, 12), (-16, 20), (-21, 26)),
               ((12, 10), (26, -2), (30, 24))]
        near = [((-14, 12), (-20, 21), (-26, 26)),
                ((-2, 15), (2, 22), (-5, 27)),
                ((14, 10), (30, 1), (34, 26))]
        squash = 1.0 + 0.04 * breathe

    for hip, knee, foot in far:
        limb(ctx, [hip, knee, foot], darker(FLEA_LEG, 0.3), 3.4,
             outline_width=1.4)

    ctx.save()
    ctx.scale(1.0, squash)

    def body(c):
        smooth_closed(c, [(-20, 2), (-12, -14), (4, -20), (20, -14), (28, 0),
                          (22, 14), (4, 17), (-14, 13)])

    def plates(c):
        for x in (-8, 2, 12, 20):
            c.new_path()
            c.move_to(x, -22)
            c.curve_to(x + 4, -6, x + 4, 6, x, 18)
            c.set_source_rgba(0.3, 0.1, 0.03, 0.55)
            c.set_line_width(1.6)
            c.stroke()
    paint(ctx, body, FLEA_BROWN, width=2.6, decorate=plates, gloss=0.8,
          highlight=0.55)
    # spines on the back
    for k in range(7):
        a = -2.3 + 0.32 * k
        x, y = 5 + 22 * math.cos(a), -1 + 18 * math.sin(a)
        stroke_line(ctx, [(x, y), (x + 4 * math.cos(a + 0.9),
                                   y + 4 * math.sin(a + 0.9))],
                    hexrgb("#3a1608"), 1.4)
    # head
    paint(ctx, lambda c: ellipse(c, -22, 3, 9, 8, 0.2), FLEA_BROWN,
          width=2.4, gloss=0.6)
    limb(ctx, [(-29, 6), (-33, 10)], hexrgb("#5a2410"), 2.0,
         outline_width=1.0)
    a = 1.5 * math.sin(TAU * t * 2) if not hanging else 2.5
    antenna(ctx, [(-24, -4), (-30, -11), (-35, -12 - a)], hexrgb("#5a2410"),
            width=1.6)
    eye(ctx, -24, 1, 3.6, 4.0, look=(-0.5, 0.2 if not hanging else -0.3),
        lid=FLEA_BROWN if not hanging else None, width=1.4)
    ctx.restore()

    for k, (hip, knee, foot) in enumerate(near):
        w = 4.6 if k == 2 else 3.4
        limb(ctx, [hip, knee, foot], FLEA_LEG, w, outline_width=1.5)
        dot(ctx, foot[0], foot[1], 1.6, darker(FLEA_LEG, 0.4))


# --- strider: long legs standing on the water ----------------------------

STRIDER_BODY = hexrgb("#4d3b2a")
STRIDER_LEG = hexrgb("#5c4630")

# Where the four feet touch the water, from the middle of the frame (the
# game splashes there): far front, near front, near back, far back.
STRIDER_FEET = ((-46, 13), (-30, 38), (51, 24), (36, 2))


def strider(ctx, frame, frames):
    t = frame / frames
    bob = 1.2 * math.sin(TAU * t)

    # dimples and rings round the feet
    for k, (fx, fy) in enumerate(STRIDER_FEET):
        near = 1.0 if fy > 15 else 0.7
        for ring in range(2):
            p = (t + k * 0.25 + ring * 0.5) % 1.0
            rx, ry = (5 + 12 * p) * near, (1.8 + 4 * p) * near
            ctx.save()
            ellipse(ctx, fx, fy + 1, rx, ry)
            ctx.set_source_rgba(1, 1, 1, 0.42 * (1 - p))
            ctx.set_line_width(1.4)
            ctx.stroke()
            ctx.restore()
        ctx.save()
        ellipse(ctx, fx, fy + 1, 4.5 * near, 1.6 * near)
        ctx.set_source_rgba(0.1, 0.25, 0.4, 0.35)
        ctx.fill()
        ctx.restore()

    def leg(hip, knee, foot, near):
        kx, ky = knee
        colour = STRIDER_LEG if near else darker(STRIDER_LEG, 0.25)
        # the last stretch lies flat on the water
        rest = (foot[0] + (-7 if foot[0] < 0 else 7), foot[1] - 1)
        limb(ctx, [hip, (kx, ky + bob), foot, rest], colour,
             3.0 if near else 2.5, outline_width=1.3, smooth=False)

    ctx.save()
    ctx.translate(0, bob)
    far_hip_mid, far_hip_back = (-8, -6), (6, -5)
    ctx.restore()
    leg((-8, -6 + bob), (-30, -24), STRIDER_FEET[0], False)
    leg((6, -5 + bob), (26, -20), STRIDER_FEET[3], False)

    ctx.save()
    ctx.translate(0, bob)
    # body: slim abdomen, thorax, head; a silvery sheen along the back
    def sheen(c):
        c.new_path()
        c.move_to(-24, -12)
        c.curve_to(-4, -15, 16, -12, 34, -7)
        c.set_source_rgba(0.8, 0.85, 0.95, 0.7)
        c.set_line_width(2.2)
        c.stroke()
    paint(ctx, lambda c: smooth_closed(c, [(-2, -9), (20, -9), (36, -5),
                                           (38, -3), (20, 0), (-2, 0)]),
          STRIDER_BODY, width=2.2, decorate=sheen, gloss=0.4)
    paint(ctx, lambda c: ellipse(c, -13, -7, 15, 6.5, 0.05), STRIDER_BODY,
          width=2.4, decorate=sheen, gloss=0.5)
    ant = 1.2 * math.sin(TAU * 2 * t)
    antenna(ctx, [(-32, -15), (-42, -22), (-52, -20 + ant)], STRIDER_BODY,
            width=1.6)
    # short front legs held up, ready to grab
    limb(ctx, [(-24, -4), (-31, 3), (-40, 0)], STRIDER_LEG, 2.4,
         outline_width=1.2, smooth=False)
    paint(ctx, lambda c: ellipse(c, -29, -11, 7.5, 6.0, -0.2), STRIDER_BODY,
          width=2.2, gloss=0.5)
    paint(ctx, lambda c: ellipse(c, -31, -14, 3.6, 3.6), hexrgb("#b8331c"),
          width=1.4, gloss=0.9)
    dot(ctx, -32.5, -15.5, 1.1, (1, 1, 1))
    ctx.restore()

    leg((-6, -2 + bob), (-22, -10), STRIDER_FEET[1], True)
    leg((8, -2 + bob), (34, -8), STRIDER_FEET[2], True)
