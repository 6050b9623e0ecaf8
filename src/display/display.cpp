// The active display, the display stack and the drawing wrappers.
#include "display/display.h"

#include "display/opengl.h"
#include "display/software.h"
#include "image/image.h"
#include "log.h"

#include <allegro.h>

#include <cstdlib>

// The display every wrapper below draws on; none of them checks it, so a display must be made or
// set before the first drawing call.
static VorlDisplay *active;
// Displays replaced by vorl_display_set, newest last, so vorl_display_unset can return to the one
// before.
static VorlList *display_stack;
// Made on the first vorl_set_image_display and then reused, pointed at each new image in turn.
static VorlDisplayImage *image_display;
static VorlImage *image_target;

// A saved clip state, as pushed by vorl_clip_push.
struct ClipRecord {
    // The edges are truncated to int on push, so a clip edge of 10.7 comes back as 10 after
    // vorl_clip_pop.
    int x1, y1, x2, y2;
    int clip_off;
};

void vorl_display_init(void)
{
    vorl_log("vorl_display_init\n");
    vorl_display_allegro_init();
    vorl_display_allegrogl_init();
    vorl_display_image_init();
}

VorlDisplay *vorl_display_new(int width, int height, int bpp, int hz, int flags)
{
    // The VORL_OPENGL flag picks the backend; the clip starts as the whole display, and the new
    // display becomes active, stacking the one it replaces.
    VorlDisplay *display = (flags & VORL_OPENGL)
                               ? vorl_display_allegrogl_new(width, height, bpp, hz, flags)
                               : vorl_display_allegro_new(width, height, bpp, hz, flags);
    display->clip_off = 0;
    display->clip_x1 = 0;
    display->clip_y1 = 0;
    display->clip_x2 = width;
    display->clip_y2 = height;
    vorl_display_set(display);
    return display;
}

void vorl_display_apply(void)
{
    // Sends the stored colour and clip to the backend again after its set operation.
    active->ops->set(active);
    active->ops->color(active);
    active->ops->clip(active);
    // Keep running while the window is in the background.
    if (set_display_switch_mode(SWITCH_BACKGROUND) != 0)
        set_display_switch_mode(SWITCH_BACKAMNESIA);
}

void vorl_display_toggle_fullscreen(void)
{
    // The windowed flag is kept the opposite of the fullscreen flag.
    active->flags ^= VORL_FULLSCREEN;
    if (active->flags & VORL_FULLSCREEN)
        active->flags &= ~VORL_WINDOWED;
    else
        active->flags |= VORL_WINDOWED;
    vorl_display_apply();
}

void vorl_display_set(VorlDisplay *display)
{
    // Only a display that exists is stacked, so the stack never holds null.
    if (active)
        vorl_list_add_data(&display_stack, active);
    active = display;
}

void vorl_display_unset(void)
{
    // With nothing stacked, no display is active until another is made or set.
    if (!display_stack || !display_stack->last) {
        active = nullptr;
        return;
    }
    VorlListItem *item = display_stack->last;
    active = (VorlDisplay *)item->data;
    vorl_list_remove_item(display_stack, item);
    free(item);
}

void vorl_display_del(VorlDisplay *display)
{
    if (display == active)
        vorl_display_unset();
    free(display);
}

VorlDisplay *vorl_display_get(void)
{
    return active;
}

int vorl_display_width(void)
{
    return active->width;
}

int vorl_display_height(void)
{
    return active->height;
}

int vorl_display_flags(void)
{
    return active->flags;
}

VorlImage *vorl_display_new_image(void)
{
    return active->ops->new_image(active);
}

void vorl_display_del_image(VorlImage *image)
{
    active->ops->del_image(active, image);
}

void vorl_color(float r, float g, float b, float a)
{
    // The colour is kept on the display as well as sent to the backend, so vorl_get_color and
    // vorl_display_apply can read it back.
    active->r = r;
    active->g = g;
    active->b = b;
    active->a = a;
    active->ops->color(active);
}

void vorl_get_color(float *r, float *g, float *b, float *a)
{
    *r = active->r;
    *g = active->g;
    *b = active->b;
    *a = active->a;
}

void vorl_clip(float x1, float y1, float x2, float y2)
{
    active->clip_x1 = x1;
    active->clip_y1 = y1;
    active->clip_x2 = x2;
    active->clip_y2 = y2;
    active->ops->clip(active);
}

// Only narrows the clip: from 0,0,640,480, intersecting with 100,-10,700,200 gives 100,0,640,200.
void vorl_clip_intersect(float x1, float y1, float x2, float y2)
{
    if (x1 > active->clip_x1)
        active->clip_x1 = x1;
    if (y1 > active->clip_y1)
        active->clip_y1 = y1;
    if (x2 < active->clip_x2)
        active->clip_x2 = x2;
    if (y2 < active->clip_y2)
        active->clip_y2 = y2;
    active->ops->clip(active);
}

// The state is saved on the active display's own clip stack, so each push must be popped while the
// same display is active.
void vorl_clip_push(void)
{
    ClipRecord *saved = (ClipRecord *)malloc(sizeof(ClipRecord));
    saved->x1 = (int)active->clip_x1;
    saved->y1 = (int)active->clip_y1;
    saved->x2 = (int)active->clip_x2;
    saved->y2 = (int)active->clip_y2;
    saved->clip_off = active->clip_off;
    vorl_list_add_data(&active->clip_stack, saved);
}

void vorl_clip_pop(void)
{
    VorlList *stack = active->clip_stack;
    // Popping an empty stack changes nothing.
    if (!stack || !stack->last)
        return;
    VorlListItem *item = stack->last;
    ClipRecord *saved = (ClipRecord *)item->data;
    active->clip_x1 = saved->x1;
    active->clip_y1 = saved->y1;
    active->clip_x2 = saved->x2;
    active->clip_y2 = saved->y2;
    active->clip_off = saved->clip_off;
    vorl_list_remove_item(stack, item);
    free(item);
    free(saved);
    active->ops->clip(active);
}

void vorl_clip_on(void)
{
    active->clip_off = 0;
    active->ops->clip(active);
}

void vorl_clip_off(void)
{
    active->clip_off = 1;
    active->ops->clip(active);
}

void vorl_unclip(void)
{
    // Resets the edges to the whole display but leaves clip_off as it was, so a clip turned off
    // stays off.
    active->clip_x1 = 0;
    active->clip_y1 = 0;
    active->clip_x2 = active->width;
    active->clip_y2 = active->height;
    active->ops->clip(active);
}

void vorl_clear(float r, float g, float b, float a) { active->ops->clear(active, r, g, b, a); }
void vorl_flip(void) { active->ops->flip(active); }
void vorl_rectangle(float x1, float y1, float x2, float y2) { active->ops->rectangle(active, x1, y1, x2, y2); }
void vorl_filled_rectangle(float x1, float y1, float x2, float y2) { active->ops->filled_rectangle(active, x1, y1, x2, y2); }
void vorl_line(float x1, float y1, float x2, float y2) { active->ops->line(active, x1, y1, x2, y2); }
void vorl_filled_circle(float x1, float y1, float x2, float y2) { active->ops->filled_ellipse(active, x1, y1, x2, y2); }
void vorl_circle(float x1, float y1, float x2, float y2) { active->ops->ellipse(active, x1, y1, x2, y2); }
void vorl_polygon(int n, const float *xs, const float *ys) { active->ops->polygon(active, n, xs, ys); }
void vorl_filled_polygon(int n, const float *xs, const float *ys) { active->ops->filled_polygon(active, n, xs, ys); }
void vorl_plot(float x, float y) { active->ops->plot(active, x, y); }

void vorl_set_image_display(VorlImage *image)
{
    // Only one image can be the target at a time; a second call before vorl_unset_image_display
    // stops the program.
    if (image_target)
        vorl_fatal("vorl_set_image_display cannot be nested");
    if (!image_display) {
        image_display = vorl_display_image_new(image);
    } else {
        // The reused display takes the new image's size, colour depth and bitmap.
        image_display->display.width = vorl_image_width(image);
        image_display->display.height = vorl_image_height(image);
        image_display->display.bpp = bitmap_color_depth(image->memory_bitmap);
        image_display->target = image->memory_bitmap;
    }
    image_target = image;
    vorl_display_set(&image_display->display);
}

void vorl_unset_image_display(void)
{
    VorlImage *image = image_target;
    // The previous display is restored first, then vorl_image_prepare is called on the image that
    // was drawn into.
    vorl_display_unset();
    if (image)
        vorl_image_prepare(image);
    image_target = nullptr;
}
