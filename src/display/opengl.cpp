// The OpenGL back end of the display interface.
#include "display/opengl.h"

#include "image/image.h"
#include "log.h"

#include <allegro.h>
#include <alleggl.h>

#include <cmath>
#include <cstdlib>

// Set once install_allegro_gl has succeeded, so later calls of vorl_display_allegrogl_set, such as
// after a switch between window and full screen, only choose a new mode.
static int allegrogl_installed;

// The clear colour is set on every call, which replaces the black left by
// vorl_display_allegrogl_set. Only the colour buffer is cleared, because the depth test stays off.
static void gl_clear(VorlDisplay *, float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

static void gl_flip(VorlDisplay *)
{
    allegro_gl_flip();
}

// Texturing is turned off first because vorl_display_allegrogl_set leaves GL_TEXTURE_2D enabled.
// The four vertices go round the box in order, so GL_LINE_LOOP draws its outline and GL_POLYGON
// fills it.
static void gl_quad(GLenum mode, float x1, float y1, float x2, float y2)
{
    glDisable(GL_TEXTURE_2D);
    glBegin(mode);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
    glEnd();
}

static void gl_rectangle(VorlDisplay *, float x1, float y1, float x2, float y2)
{
    gl_quad(GL_LINE_LOOP, x1, y1, x2, y2);
}

static void gl_filled_rectangle(VorlDisplay *, float x1, float y1, float x2, float y2)
{
    gl_quad(GL_POLYGON, x1, y1, x2, y2);
}

// The unit step is the line's direction scaled to length one. From (0,0) to (3,4) the length is 5,
// so the end moves by (0.6, 0.8) to (3.6, 4.8).
void vorl_display_allegrogl_line_end(int flags, float x1, float y1, float x2, float y2, float *ex,
                                     float *ey)
{
    *ex = x2;
    *ey = y2;
    if (!(flags & VORL_EXTEND_LINES))
        return;
    float dx = x2 - x1;
    float dy = y2 - y1;
    float len = sqrtf(dx * dx + dy * dy);
    // A line of no length has no direction to extend along: it stays a point.
    if (len == 0.0f)
        return;
    *ex = x2 + dx / len;
    *ey = y2 + dy / len;
}

static void gl_line(VorlDisplay *display, float x1, float y1, float x2, float y2)
{
    float ex, ey;
    vorl_display_allegrogl_line_end(display->flags, x1, y1, x2, y2, &ex, &ey);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    glVertex2f(x1, y1);
    glVertex2f(ex, ey);
    glEnd();
}

// Returns the full count even when it is more than max; only the first max entries are written, so
// a caller must clamp the count, as gl_ellipse_draw does.
int vorl_display_allegrogl_ellipse_vertices(float x1, float y1, float x2, float y2, int filled,
                                            float *xs, float *ys, int max)
{
    // A reversed box describes the same ellipse; without turning it round
    // the step would be negative and the walk would never end.
    if (x2 < x1) {
        float t = x1;
        x1 = x2;
        x2 = t;
    }
    if (y2 < y1) {
        float t = y1;
        y1 = y2;
        y2 = t;
    }
    const float pi = (float)M_PI;
    float rx = (x2 - x1) * 0.5f;
    float ry = (y2 - y1) * 0.5f;
    float cx = x1 + rx;
    float cy = y1 + ry;
    // About pi * rx segments for small ellipses, never more than 32. Below
    // rx 1 the step is not a number and only the first vertex is made.
    float n = pi / asinf(1.0f / rx);
    if (n > 32)
        n = 32;
    float step = 2 * pi / n;
    // This sets a floor of about eight vertices. For rx 2, n is 6 and the step is pi/3, which is
    // cut to pi/4, and rx 1 gives a step of pi, also cut to pi/4.
    if (step > pi / 4)
        step = pi / 4;
    int count = 0;
    for (float a = 0; a < 2 * pi; a += step) {
        if (count < max) {
            xs[count] = cx + cosf(a) * rx;
            // Negating the sine mirrors the walk across the horizontal centre line. The filled
            // polygon's vertices therefore run in the opposite direction to the outline's.
            ys[count] = filled ? cy - sinf(a) * ry : cy + sinf(a) * ry;
        }
        count++;
    }
    return count;
}

static void gl_ellipse_draw(GLenum mode, int filled, float x1, float y1, float x2, float y2)
{
    // 64 entries hold the most the walk makes, since n is capped at 32. The loop still stops at 64
    // in case the returned count is larger.
    float xs[64], ys[64];
    int n = vorl_display_allegrogl_ellipse_vertices(x1, y1, x2, y2, filled, xs, ys, 64);
    glDisable(GL_TEXTURE_2D);
    glBegin(mode);
    for (int i = 0; i < n && i < 64; i++)
        glVertex2f(xs[i], ys[i]);
    glEnd();
}

static void gl_filled_ellipse(VorlDisplay *, float x1, float y1, float x2, float y2)
{
    gl_ellipse_draw(GL_POLYGON, 1, x1, y1, x2, y2);
}

static void gl_ellipse(VorlDisplay *, float x1, float y1, float x2, float y2)
{
    gl_ellipse_draw(GL_LINE_LOOP, 0, x1, y1, x2, y2);
}

static VorlImage *gl_new_image(VorlDisplay *)
{
    return vorl_image_allegrogl_new_record();
}

static void gl_del_image(VorlDisplay *, VorlImage *image)
{
    vorl_image_allegrogl_del_record(image);
}

// OpenGL keeps this as the current colour for every later vertex, which is why the drawing
// functions never pass a colour. It holds until this slot runs again.
static void gl_color(VorlDisplay *display)
{
    glColor4f(display->r, display->g, display->b, display->a);
}

static void gl_clip(VorlDisplay *display)
{
    // The scissor rectangle is set even while the test is off. On a 480-high display, the clip
    // (10,20)-(110,70) becomes x 10, y 480-70 = 410, width 100 and height 50.
    if (display->clip_off)
        glDisable(GL_SCISSOR_TEST);
    else
        glEnable(GL_SCISSOR_TEST);
    // OpenGL's scissor origin is the bottom-left corner.
    glScissor((int)display->clip_x1, (int)(display->height - display->clip_y2),
              (int)(display->clip_x2 - display->clip_x1), (int)(display->clip_y2 - display->clip_y1));
}

// The points are taken in order as one closed shape; with n of zero or less nothing is drawn
// between glBegin and glEnd.
static void gl_polygon_draw(GLenum mode, int n, const float *xs, const float *ys)
{
    glDisable(GL_TEXTURE_2D);
    glBegin(mode);
    for (int i = 0; i < n; i++)
        glVertex2f(xs[i], ys[i]);
    glEnd();
}

static void gl_polygon(VorlDisplay *, int n, const float *xs, const float *ys)
{
    gl_polygon_draw(GL_LINE_LOOP, n, xs, ys);
}

static void gl_filled_polygon(VorlDisplay *, int n, const float *xs, const float *ys)
{
    gl_polygon_draw(GL_POLYGON, n, xs, ys);
}

// The glOrtho mapping in vorl_display_allegrogl_set makes pixel i cover i to i+1. Without the
// half-unit shift, a whole-number point would sit on a pixel edge and rounding could light a
// neighbour.
static void gl_plot(VorlDisplay *, float x, float y)
{
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_POINTS);
    glVertex2f(x + 0.5f, y + 0.5f); // the centre of the pixel
    glEnd();
}

// Every slot is filled here, so the ellipse outline and both polygon operations, which are empty
// in the software tables, can be called on this back end.
static const VorlDisplayInterface allegrogl_ops = {
    .set = vorl_display_allegrogl_set,
    .clear = gl_clear,
    .flip = gl_flip,
    .rectangle = gl_rectangle,
    .filled_rectangle = gl_filled_rectangle,
    .line = gl_line,
    .filled_ellipse = gl_filled_ellipse,
    .ellipse = gl_ellipse,
    .new_image = gl_new_image,
    .del_image = gl_del_image,
    .color = gl_color,
    .clip = gl_clip,
    .polygon = gl_polygon,
    .filled_polygon = gl_filled_polygon,
    .plot = gl_plot,
};

void vorl_display_allegrogl_init(void)
{
    vorl_log("vorl_display_allegrogl_init\n");
}

// Nothing is opened yet; the set slot does that. calloc leaves clip_x1, clip_y1 and clip_off at
// zero, so clipping starts on and covers the whole display, and the colour starts as opaque white.
VorlDisplay *vorl_display_allegrogl_new(int width, int height, int bpp, int hz, int flags)
{
    vorl_log("vorl_display_allegrogl_new\n");
    VorlDisplay *display = (VorlDisplay *)calloc(1, sizeof(VorlDisplay));
    display->ops = &allegrogl_ops;
    display->width = width;
    display->height = height;
    display->bpp = bpp;
    display->hz = hz;
    display->flags = flags;
    display->clip_x2 = width;
    display->clip_y2 = height;
    display->r = display->g = display->b = display->a = 1;
    return display;
}

// AGL_SUGGEST marks the setting as a preference, so a mode without it can still be chosen.
static void suggest(int option, int value)
{
    allegro_gl_set(option, value);
    allegro_gl_set(AGL_SUGGEST, option);
}

void vorl_display_allegrogl_set(VorlDisplay *display)
{
    vorl_log("vorl_display_allegrogl_set\n");
    int depth = desktop_color_depth();
    if (display->bpp)
        depth = display->bpp;
    if (!allegrogl_installed) {
        if (install_allegro_gl() != 0)
            vorl_fatal("install_allegro_gl");
        allegrogl_installed = 1;
    }
    suggest(AGL_COLOR_DEPTH, depth);
    suggest(AGL_DOUBLEBUFFER, 1);
    suggest(AGL_SAMPLE_BUFFERS, 0);
    suggest(AGL_SAMPLES, 0);
    suggest(AGL_RENDERMETHOD, 1);

    // Windowed wins for the driver when both flags are set. With neither flag, GFX_OPENGL lets
    // AllegroGL pick.
    int driver = GFX_OPENGL;
    const char *mode = "auto";
    if (display->flags & VORL_WINDOWED)
        driver = GFX_OPENGL_WINDOWED;
    else if (display->flags & VORL_FULLSCREEN)
        driver = GFX_OPENGL_FULLSCREEN;
    if (display->flags & VORL_FULLSCREEN)
        mode = "fullscreen";
    else if (display->flags & VORL_WINDOWED)
        mode = "windowed";
    set_color_depth(depth);
    vorl_log(" %s %dx%dx%d %dHz\n", mode, display->width, display->height, depth, display->hz);
    // A failed switch is logged; the state set-up and the uploads run
    // regardless, so the program goes on with whatever mode it has.
    if (set_gfx_mode(driver, display->width, display->height, 0, 0) != 0)
        vorl_log(" set_gfx_mode failed: %s\n", allegro_error);

    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // SCREEN_W and SCREEN_H are the size of the mode that actually opened. Putting top 0 at row 0
    // and bottom at SCREEN_H makes y grow downward, one unit per pixel, as in the software back
    // end.
    glOrtho(0, SCREEN_W, SCREEN_H, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    // Texturing is left on for image drawing; each shape operation above turns it off before its
    // vertices.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The new mode has a new OpenGL context: the old textures are gone.
    vorl_image_reupload_all();
}
