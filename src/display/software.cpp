// The software back end and the image display, both drawing with Allegro's
// routines into their target bitmap. Coordinates are truncated toward zero.
#include "display/software.h"

#include "image/image.h"
#include "log.h"

#include <allegro.h>

#include <cstdlib>

// Both records keep the target right after the common fields.
static BITMAP *target_of(VorlDisplay *display)
{
    // The cast is valid only for records built by vorl_display_allegro_new or
    // vorl_display_image_new. An OpenGL display record has no target field.
    return ((VorlDisplayImage *)display)->target;
}

// Each channel is scaled and truncated, so a value of 0.5 becomes 127, not 128.
static int color_of(VorlDisplay *display, float r, float g, float b, float a)
{
    // In the target's own depth, which for the image display may differ from
    // the screen's.
    return makeacol_depth(bitmap_color_depth(target_of(display)), (int)(r * 255), (int)(g * 255),
                          (int)(b * 255), (int)(a * 255));
}

static int drawing_color(VorlDisplay *display)
{
    return color_of(display, display->r, display->g, display->b, display->a);
}

static void allegro_clear(VorlDisplay *display, float r, float g, float b, float a)
{
    clear_to_color(target_of(display), color_of(display, r, g, b, a));
}

// With three video pages, page 1 is queued for display and the pages rotate, so A, B, C becomes B,
// C, A. With two, page 1 is shown and swapped with page 2. With one memory page, the page is
// copied to the screen. In every case, the next frame draws on a page that is not being shown.
static void allegro_flip(VorlDisplay *display)
{
    VorlDisplayAllegro *d = (VorlDisplayAllegro *)display;
    if (d->page3) {
        request_video_bitmap(d->page1);
        BITMAP *shown = d->page1;
        d->page1 = d->page2;
        d->page2 = d->page3;
        d->page3 = shown;
    } else if (d->page2) {
        show_video_bitmap(d->page1);
        BITMAP *shown = d->page1;
        d->page1 = d->page2;
        d->page2 = shown;
    } else {
        // The copy uses the display's own width and height, not those of the mode that opened.
        blit(d->page1, d->screen, 0, 0, 0, 0, display->width, display->height);
    }
    d->target = d->page1;
}

static void no_flip(VorlDisplay *) {}

// Allegro's rect includes both corners, so (0,0)-(10,10) outlines a square 11 pixels a side, and
// the truncation applies to each corner separately.
static void allegro_rectangle(VorlDisplay *display, float x1, float y1, float x2, float y2)
{
    rect(target_of(display), (int)x1, (int)y1, (int)x2, (int)y2, drawing_color(display));
}

static void allegro_filled_rectangle(VorlDisplay *display, float x1, float y1, float x2, float y2)
{
    rectfill(target_of(display), (int)x1, (int)y1, (int)x2, (int)y2, drawing_color(display));
}

static void allegro_line(VorlDisplay *display, float x1, float y1, float x2, float y2)
{
    line(target_of(display), (int)x1, (int)y1, (int)x2, (int)y2, drawing_color(display));
}

// The centre and radii are truncated separately. The box (0,0)-(10,6) gives centre (5,3) and radii
// 5 and 3.
static void allegro_filled_ellipse(VorlDisplay *display, float x1, float y1, float x2, float y2)
{
    ellipsefill(target_of(display), (int)((x1 + x2) * 0.5f), (int)((y1 + y2) * 0.5f),
                (int)((x2 - x1) * 0.5f), (int)((y2 - y1) * 0.5f), drawing_color(display));
}

static VorlImage *allegro_new_image(VorlDisplay *)
{
    return vorl_image_allegro_new_record();
}

static void allegro_del_image(VorlDisplay *, VorlImage *image)
{
    vorl_image_allegro_del_record(image);
}

// The colour is read from the record at every draw.
static void allegro_color(VorlDisplay *) {}

// Clipping is always switched on at the Allegro level; the off state is simply a clip rectangle
// covering the whole target.
static void allegro_clip(VorlDisplay *display)
{
    BITMAP *target = target_of(display);
    set_clip_state(target, TRUE);
    if (display->clip_off) {
        set_clip_rect(target, 0, 0, target->w - 1, target->h - 1);
    } else {
        // Whole-number edges give the inclusive rectangle x1 .. x2 - 1.
        set_clip_rect(target, (int)(display->clip_x1 + 0.5f), (int)(display->clip_y1 + 0.5f),
                      (int)(display->clip_x2 - 0.5f), (int)(display->clip_y2 - 0.5f));
    }
}

static void allegro_plot(VorlDisplay *display, float x, float y)
{
    putpixel(target_of(display), (int)x, (int)y, drawing_color(display));
}

// This table and image_ops differ only in the set and flip slots.
static const VorlDisplayInterface allegro_ops = {
    .set = vorl_display_allegro_set,
    .clear = allegro_clear,
    .flip = allegro_flip,
    .rectangle = allegro_rectangle,
    .filled_rectangle = allegro_filled_rectangle,
    .line = allegro_line,
    .filled_ellipse = allegro_filled_ellipse,
    .ellipse = nullptr,
    .new_image = allegro_new_image,
    .del_image = allegro_del_image,
    .color = allegro_color,
    .clip = allegro_clip,
    .polygon = nullptr,
    .filled_polygon = nullptr,
    .plot = allegro_plot,
};

static const VorlDisplayInterface image_ops = {
    .set = vorl_display_image_set,
    .clear = allegro_clear,
    .flip = no_flip,
    .rectangle = allegro_rectangle,
    .filled_rectangle = allegro_filled_rectangle,
    .line = allegro_line,
    .filled_ellipse = allegro_filled_ellipse,
    .ellipse = nullptr,
    .new_image = allegro_new_image,
    .del_image = allegro_del_image,
    .color = allegro_color,
    .clip = allegro_clip,
    .polygon = nullptr,
    .filled_polygon = nullptr,
    .plot = allegro_plot,
};

void vorl_display_allegro_init(void)
{
    vorl_log("vorl_display_allegro_init\n");
}

// The colour and clip fields stay zero from calloc. The target and pages stay null until the set
// slot opens the mode, so nothing may be drawn before that.
VorlDisplay *vorl_display_allegro_new(int width, int height, int bpp, int hz, int flags)
{
    VorlDisplayAllegro *d = (VorlDisplayAllegro *)calloc(1, sizeof(VorlDisplayAllegro));
    d->display.ops = &allegro_ops;
    d->display.width = width;
    d->display.height = height;
    d->display.bpp = bpp;
    d->display.hz = hz;
    d->display.flags = flags;
    return &d->display;
}

// A bpp of 0 takes the desktop's depth, and a refresh rate is requested only when hz is nonzero.
void vorl_display_allegro_set(VorlDisplay *display)
{
    VorlDisplayAllegro *d = (VorlDisplayAllegro *)display;
    vorl_log("vorl_display_allegro_set\n");
    int depth = desktop_color_depth();
    if (display->bpp)
        depth = display->bpp;
    int driver = GFX_AUTODETECT;
    if (display->flags & VORL_WINDOWED)
        driver = GFX_AUTODETECT_WINDOWED;
    else if (display->flags & VORL_FULLSCREEN)
        driver = GFX_AUTODETECT_FULLSCREEN;
    set_color_depth(depth);
    if (display->hz)
        request_refresh_rate(display->hz);
    set_gfx_mode(driver, display->width, display->height, 0, 0);
    d->screen = screen;

    // A mode switch leaves the old pages behind with the old mode.
    d->page1 = d->page2 = d->page3 = nullptr;
    // Three video pages give triple buffering and two give page flipping. If a second video page
    // cannot be made, the first is destroyed and page 1 becomes a memory bitmap, which
    // allegro_flip copies to the screen.
    d->page1 = create_video_bitmap(SCREEN_W, SCREEN_H);
    if (!d->page1) {
        d->page1 = create_bitmap(SCREEN_W, SCREEN_H);
    } else {
        d->page2 = create_video_bitmap(SCREEN_W, SCREEN_H);
        if (!d->page2) {
            destroy_bitmap(d->page1);
            d->page1 = create_bitmap(SCREEN_W, SCREEN_H);
        } else {
            d->page3 = create_video_bitmap(SCREEN_W, SCREEN_H);
        }
    }
    d->target = d->page1;
}

void vorl_display_image_init(void)
{
    vorl_log("vorl_display_image_init\n");
}

// The record draws straight into the image's memory bitmap and creates no bitmap of its own. Its
// flags are zero.
VorlDisplayImage *vorl_display_image_new(VorlImage *image)
{
    // Neither colour nor clip is applied when it becomes active: the target
    // keeps its own clipping and the caller sets a colour before drawing.
    VorlDisplayImage *d = (VorlDisplayImage *)calloc(1, sizeof(VorlDisplayImage));
    d->display.ops = &image_ops;
    d->display.width = vorl_image_width(image);
    d->display.height = vorl_image_height(image);
    d->display.bpp = bitmap_color_depth(image->memory_bitmap);
    d->target = image->memory_bitmap;
    return d;
}

// There is no mode to open for an image, so making it active only logs.
void vorl_display_image_set(VorlDisplay *)
{
    vorl_log("vorl_display_image_set\n");
}
