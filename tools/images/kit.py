"""Drawing kit shared by the art sources under data/art/.

Every picture of the game is drawn with cairo (anti-aliased vector shapes)
and finished with numpy. The look is one cartoon style: shapes filled with a
gradient lit from the top left, a dark outline in the shape's own hue and a
soft gloss spot. Files are written without metadata and with fixed encoder
settings, so the same sources always give the same bytes.
"""

import math

import cairo
import numpy as np
from PIL import Image

TAU = 2.0 * math.pi

# Where the light comes from, as a fraction of a shape's half size.
LIGHT = (-0.38, -0.48)


# --- colours -------------------------------------------------------------

def hexrgb(text):
    """'#rrggbb' -> (r, g, b) floats 0..1."""
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lighter(c, t):
    return mix(c, (1.0, 1.0, 1.0), t)


def darker(c, t):
    return mix(c, (0.0, 0.0, 0.0), t)


def ink_of(c):
    """The outline colour of a fill: its own hue, very dark."""
    return mix(darker(c, 0.72), (0.12, 0.06, 0.04), 0.35)


def col(c):
    return hexrgb(c) if isinstance(c, str) else c


# --- canvas --------------------------------------------------------------

class Canvas:
    """A cairo surface with straight-alpha export."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def premultiplied(self):
        """H x W x 4 float array, premultiplied RGBA 0..1."""
        self.surface.flush()
        stride = self.surface.get_stride()
        raw = np.frombuffer(self.surface.get_data(), np.uint8)
        raw = raw.reshape(self.height, stride // 4, 4)[:, :self.width]
        # cairo keeps native-endian ARGB words: B, G, R, A bytes here.
        out = raw[..., [2, 1, 0, 3]].astype(np.float32) / 255.0
        return out

    def rgba(self):
        return unpremultiply(self.premultiplied())


def unpremultiply(pm):
    """Premultiplied float RGBA -> straight uint8 RGBA (transparent = 0)."""
    a = pm[..., 3:4]
    safe = np.where(a > 0, a, 1.0)
    rgb = np.clip(pm[..., :3] / safe, 0.0, 1.0)
    out = np.concatenate([rgb, a], axis=-1)
    out = np.clip(np.rint(out * 255.0), 0, 255).astype(np.uint8)
    out[out[..., 3] == 0] = 0
    return out


def premultiply(rgba):
    f = rgba.astype(np.float32) / 255.0
    f[..., :3] *= f[..., 3:4]
    return f


def over(top, bottom):
    """Premultiplied 'over' of two float arrays."""
    return top + bottom * (1.0 - top[..., 3:4])


def save_png(rgba, path):
    """RGBA (or RGB) uint8 array to PNG, no metadata, fixed settings."""
    mode = "RGBA" if rgba.shape[2] == 4 else "RGB"
    Image.fromarray(np.ascontiguousarray(rgba), mode).save(
        path, format="PNG", compress_level=6, optimize=False)


def save_jpeg(rgb, path, quality=92):
    if rgb.shape[2] == 4:
        rgb = rgb[..., :3]
    Image.fromarray(np.ascontiguousarray(rgb), "RGB").save(
        path, format="JPEG", quality=quality, subsampling=0,
        optimize=False, progressive=False)


# --- paths ---------------------------------------------------------------

def ellipse(ctx, cx, cy, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, TAU)
    ctx.restore()


def smooth_closed(ctx, pts, tension=1.0):
    """Closed Catmull-Rom spline through pts."""
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 6.0,
              p1[1] + (p2[1] - p0[1]) * tension / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 6.0,
              p2[1] - (p3[1] - p1[1]) * tension / 6.0)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    ctx.close_path()


def smooth_open(ctx, pts, tension=1.0):
    """Open Catmull-Rom spline through pts (ends clamped)."""
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n - 1):
        p0 = pts[max(i - 1, 0)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 6.0,
              p1[1] + (p2[1] - p0[1]) * tension / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 6.0,
              p2[1] - (p3[1] - p1[1]) * tension / 6.0)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])


def teardrop(ctx, cx, cy, r, length, angle=0.0):
    """A drop with its round head at (cx, cy) and its point `length` away
    in the direction `angle` (0 = the point to the right)."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    a = math.asin(min(0.999, r / length))
    # The lines from the tip touch the circle at +-(90 degrees - a).
    t = math.pi / 2 - a
    ctx.move_to(length, 0)
    ctx.line_to(r * math.cos(t), r * math.sin(t))
    ctx.arc(0, 0, r, t, TAU - t)
    ctx.close_path()
    ctx.restore()


def leg_path(ctx, pts, width_start, width_end):
    """A tapering limb along a polyline, as a filled outline path."""
    n = len(pts)
    left, right = [], []
    for i, p in enumerate(pts):
        if i == 0:
            d = (pts[1][0] - p[0], pts[1][1] - p[1])
        elif i == n - 1:
            d = (p[0] - pts[i - 1][0], p[1] - pts[i - 1][1])
        else:
            d = (pts[i + 1][0] - pts[i - 1][0], pts[i + 1][1] - pts[i - 1][1])
        ln = math.hypot(*d) or 1.0
        nx, ny = -d[1] / ln, d[0] / ln
        w = (width_start + (width_end - width_start) * i / (n - 1)) / 2.0
        left.append((p[0] + nx * w, p[1] + ny * w))
        right.append((p[0] - nx * w, p[1] - ny * w))
    ctx.move_to(*left[0])
    for p in left[1:]:
        ctx.line_to(*p)
    for p in reversed(right):
        ctx.line_to(*p)
    ctx.close_path()


# --- painting ------------------------------------------------------------

def lit_gradient(ctx, base, light=LIGHT, highlight=0.5, shadow=0.45,
                 spread=1.45, extents=None):
    """A radial gradient over the current path's extents, bright towards
    the light and dark on the far side."""
    x0, y0, x1, y1 = extents or ctx.fill_extents()
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    rx, ry = max((x1 - x0) / 2.0, 0.5), max((y1 - y0) / 2.0, 0.5)
    r = max(rx, ry)
    hx, hy = cx + light[0] * rx, cy + light[1] * ry
    g = cairo.RadialGradient(hx, hy, 0.0, hx, hy, r * spread)
    g.add_color_stop_rgb(0.0, *lighter(base, highlight))
    g.add_color_stop_rgb(0.35, *base)
    g.add_color_stop_rgb(1.0, *darker(base, shadow))
    return g


def paint(ctx, build, fill, outline=None, width=2.6, light=LIGHT,
          highlight=0.5, shadow=0.45, gloss=0.0, alpha=1.0, flat=False,
          outline_alpha=None, spread=1.45, decorate=None, shade=0.38):
    """Fill the path made by build(ctx) with a lit gradient of colour
    `fill`; draw decorate(ctx) clipped to it (stripes, spots) and shade
    that again from the light; add an optional gloss spot; then stroke the
    outline (default: the fill's own dark ink)."""
    fill = col(fill)
    ctx.save()
    ctx.new_path()
    build(ctx)
    path = ctx.copy_path()
    ext = ctx.fill_extents()
    if flat:
        ctx.set_source_rgba(*fill, alpha)
    else:
        ctx.set_source(lit_gradient(ctx, fill, light, highlight, shadow,
                                    spread, ext))
    if alpha < 1.0 and not flat:
        ctx.clip_preserve()
        ctx.paint_with_alpha(alpha)
        ctx.reset_clip()
    else:
        ctx.fill_preserve()
    if decorate is not None:
        ctx.save()
        ctx.clip()
        decorate(ctx)
        if shade > 0:
            shade_overlay(ctx, ext, shade, light)
        ctx.restore()
    if gloss > 0.0:
        gloss_spot(ctx, path, ext, gloss, light)
    if width > 0:
        ctx.new_path()
        ctx.append_path(path)
        oc = col(outline) if outline is not None else ink_of(fill)
        ctx.set_source_rgba(*oc, alpha if outline_alpha is None else outline_alpha)
        ctx.set_line_width(width)
        ctx.stroke()
    ctx.new_path()
    ctx.restore()
    return path


def shade_overlay(ctx, ext, strength, light=LIGHT):
    """Light and shadow over whatever is inside the current clip."""
    x0, y0, x1, y1 = ext
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    rx, ry = max((x1 - x0) / 2.0, 0.5), max((y1 - y0) / 2.0, 0.5)
    hx, hy = cx + light[0] * rx, cy + light[1] * ry
    g = cairo.RadialGradient(hx, hy, 0, hx, hy, max(rx, ry) * 1.5)
    g.add_color_stop_rgba(0.0, 1, 1, 1, strength * 0.7)
    g.add_color_stop_rgba(0.35, 1, 1, 1, 0.0)
    g.add_color_stop_rgba(0.6, 0, 0, 0, 0.0)
    g.add_color_stop_rgba(1.0, 0, 0, 0, strength)
    ctx.set_source(g)
    ctx.paint()


def fuzzy_ellipse(ctx, cx, cy, rx, ry, bumps=16, depth=0.06, angle=0.0,
                  phase=0.0):
    """An ellipse with a scalloped edge, for furry bodies."""
    pts = []
    n = bumps * 4
    for k in range(n):
        a = TAU * k / n
        r = 1.0 + depth * math.cos(bumps * a + phase)
        x, y = rx * r * math.cos(a), ry * r * math.sin(a)
        ca, sa = math.cos(angle), math.sin(angle)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    smooth_closed(ctx, pts)


def gloss_spot(ctx, path, ext, strength, light=LIGHT):
    """A soft white oval near the lit edge, clipped to the shape."""
    x0, y0, x1, y1 = ext
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    rx, ry = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    gx, gy = cx + light[0] * rx * 0.95, cy + light[1] * ry * 0.95
    ctx.save()
    ctx.new_path()
    ctx.append_path(path)
    ctx.clip()
    g = cairo.RadialGradient(gx, gy, 0, gx, gy, max(rx, ry) * 0.55)
    g.add_color_stop_rgba(0.0, 1, 1, 1, strength)
    g.add_color_stop_rgba(0.55, 1, 1, 1, strength * 0.45)
    g.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
    ctx.set_source(g)
    ctx.paint()
    ctx.restore()


def stroke_line(ctx, pts, colour, width, alpha=1.0, smooth=False):
    ctx.save()
    ctx.new_path()
    if smooth and len(pts) > 2:
        smooth_open(ctx, pts)
    else:
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
    ctx.set_source_rgba(*col(colour), alpha)
    ctx.set_line_width(width)
    ctx.stroke()
    ctx.restore()


def limb(ctx, pts, colour, width, outline=None, outline_width=2.0,
         smooth=True, highlight=True):
    """A jointed leg or antenna: a dark outline stroke under a coloured
    stroke, with a thin light edge on the upper side."""
    colour = col(colour)
    oc = col(outline) if outline is not None else ink_of(colour)
    stroke_line(ctx, pts, oc, width + 2 * outline_width, smooth=smooth)
    stroke_line(ctx, pts, colour, width, smooth=smooth)
    if highlight and width >= 2.5:
        shifted = [(x - width * 0.18, y - width * 0.22) for x, y in pts]
        stroke_line(ctx, shifted, lighter(colour, 0.45), width * 0.3,
                    alpha=0.8, smooth=smooth)


def dot(ctx, x, y, r, colour, alpha=1.0):
    ctx.save()
    ctx.new_path()
    ctx.arc(x, y, r, 0, TAU)
    ctx.set_source_rgba(*col(colour), alpha)
    ctx.fill()
    ctx.restore()


def glow(ctx, x, y, r, colour, alpha):
    """A soft round glow; stays below alpha 0.5 so it never collides."""
    c = col(colour)
    g = cairo.RadialGradient(x, y, 0, x, y, r)
    g.add_color_stop_rgba(0.0, *c, alpha)
    g.add_color_stop_rgba(0.5, *c, alpha * 0.45)
    g.add_color_stop_rgba(1.0, *c, 0.0)
    ctx.save()
    ctx.new_path()
    ctx.arc(x, y, r, 0, TAU)
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()


def sparkle(ctx, x, y, r, colour=(1.0, 1.0, 0.9), alpha=1.0):
    """A four-pointed twinkle."""
    c = col(colour)
    ctx.save()
    ctx.translate(x, y)
    ctx.new_path()
    w = r * 0.22
    ctx.move_to(0, -r)
    ctx.curve_to(w * 0.3, -w, w, -w * 0.3, r, 0)
    ctx.curve_to(w, w * 0.3, w * 0.3, w, 0, r)
    ctx.curve_to(-w * 0.3, w, -w, w * 0.3, -r, 0)
    ctx.curve_to(-w, -w * 0.3, -w * 0.3, -w, 0, -r)
    ctx.close_path()
    ctx.set_source_rgba(*c, alpha)
    ctx.fill()
    ctx.restore()


# --- analysis ------------------------------------------------------------

def opaque_box(rgba, threshold=128):
    """Bounding box (x0, y0, x1, y1), exclusive ends, of alpha >= threshold."""
    mask = rgba[..., 3] >= threshold
    ys = np.nonzero(mask.any(axis=1))[0]
    xs = np.nonzero(mask.any(axis=0))[0]
    if len(xs) == 0:
        return None
    return int(xs[0]), int(ys[0]), int(xs[-1]) + 1, int(ys[-1]) + 1


# --- periodic noise ------------------------------------------------------

def periodic_noise(width, height, seed, octaves, period_x=None,
                   period_y=None):
    """Smooth value noise that wraps at period_x / period_y (defaults: the
    image size). octaves: list of (cells_x, cells_y, amplitude). A seeded
    generator makes it repeatable."""
    rng = np.random.default_rng(seed)
    px = period_x or width
    py = period_y or height
    out = np.zeros((height, width), np.float32)
    ys = np.arange(height, dtype=np.float32)
    xs = np.arange(width, dtype=np.float32)
    for cells_x, cells_y, amp in octaves:
        grid = rng.random((cells_y, cells_x)).astype(np.float32)
        fx = xs * cells_x / px
        fy = ys * cells_y / py
        ix = np.floor(fx).astype(int)
        iy = np.floor(fy).astype(int)
        tx = fx - ix
        ty = fy - iy
        tx = tx * tx * (3 - 2 * tx)
        ty = ty * ty * (3 - 2 * ty)
        x0, x1 = ix % cells_x, (ix + 1) % cells_x
        y0, y1 = iy % cells_y, (iy + 1) % cells_y
        a = grid[np.ix_(y0, x0)]
        b = grid[np.ix_(y0, x1)]
        c = grid[np.ix_(y1, x0)]
        d = grid[np.ix_(y1, x1)]
        top = a + (b - a) * tx[None, :]
        bot = c + (d - c) * tx[None, :]
        out += amp * (top + (bot - top) * ty[:, None])
    return out


def quad_to(ctx, qx, qy, x, y):
    """Quadratic Bezier segment from the current point (as a cubic)."""
    x0, y0 = ctx.get_current_point()
    ctx.curve_to(x0 + 2.0 / 3.0 * (qx - x0), y0 + 2.0 / 3.0 * (qy - y0),
                 x + 2.0 / 3.0 * (qx - x), y + 2.0 / 3.0 * (qy - y), x, y)
