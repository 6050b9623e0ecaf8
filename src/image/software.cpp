// The software kind of image: a display bitmap in the screen's colour depth,
// drawn into the active software display's target with Allegro's masked
// stretch blit or its pivoting sprite draw. Tint and crop margins are not
// used here.
#include "image/software.h"

#include "display/display.h"
#include "display/software.h"
#include "log.h"

#include <allegro.h>

#include <cmath>
#include <cstdlib>

// The target of the active display: a software display or the image
// display, which both keep it right after the common fields. None on
// OpenGL, which has no bitmap to draw into.
static BITMAP *active_target(void)
{
    VorlDisplay *display = vorl_display_get();
    if (!display || (display->flags & VORL_OPENGL))
        return nullptr;
    return ((VorlDisplayImage *)display)->target;
}

static void allegro_prepare(VorlImage *image)
{
    if (!screen)
        return;
    int depth = bitmap_color_depth(screen);
    BITMAP *memory_bitmap = image->memory_bitmap;
    // The copy is made from the memory bitmap every time, so pixels changed
    // there (drawing into the image, auto-crop) reach the display bitmap.
    if (bitmap_color_depth(memory_bitmap) == depth) {
        if (image->bitmap != memory_bitmap) {
            destroy_bitmap(image->bitmap);
            image->bitmap = memory_bitmap;
        }
        return;
    }
    BITMAP *copy = create_bitmap_ex(depth, memory_bitmap->w, memory_bitmap->h);
    blit(memory_bitmap, copy, 0, 0, 0, 0, memory_bitmap->w, memory_bitmap->h);
    if (image->bitmap != memory_bitmap)
        destroy_bitmap(image->bitmap);
    image->bitmap = copy;
}

static void allegro_draw(VorlImage *image, float x, float y, float scale_x, float scale_y, float angle,
                         float, float, float, float)
{
    BITMAP *target = active_target();
    if (!target)
        return;
    BITMAP *sprite = image->bitmap;
    // Allegro blits only between bitmaps of one depth: a picture of another
    // depth is drawn through a converted copy.
    BITMAP *converted = nullptr;
    if (bitmap_color_depth(sprite) != bitmap_color_depth(target)) {
        converted = create_bitmap_ex(bitmap_color_depth(target), sprite->w, sprite->h);
        blit(sprite, converted, 0, 0, 0, 0, sprite->w, sprite->h);
        sprite = converted;
    }
    if (angle == 0) {
        int w = (int)(scale_x * sprite->w);
        int h = (int)(scale_y * sprite->h);
        // A mirrored or empty size has nothing to stretch onto.
        if (w > 0 && h > 0)
            masked_stretch_blit(sprite, target, 0, 0, sprite->w, sprite->h, (int)(x - image->x_offset),
                                (int)(y - image->y_offset), w, h);
    } else {
        // Allegro turns positive angles clockwise, 256 units to the turn;
        // the scale is not applied on this path, nor is a flip.
        pivot_scaled_sprite(target, sprite, (int)x, (int)y, (int)image->x_offset, (int)image->y_offset,
                            ftofix(angle * 128 / M_PI), itofix(1));
    }
    if (converted)
        destroy_bitmap(converted);
}

static void allegro_grab(VorlImage *image, int x, int y)
{
    BITMAP *target = active_target();
    if (!target)
        return;
    blit(target, image->bitmap, x, y, 0, 0, image->bitmap->w, image->bitmap->h);
}

static const VorlImageInterface allegro_ops = {
    .prepare = allegro_prepare,
    .draw = allegro_draw,
    .grab = allegro_grab,
    .grab_part = nullptr,
    .share = nullptr,
};

VorlImage *vorl_image_allegro_new_record(void)
{
    // The texture field has no use here; it is allocated all the same and
    // stays 0, so code reading any image's texture never reads past it.
    VorlImage *image = (VorlImage *)calloc(1, sizeof(VorlImage));
    image->ops = &allegro_ops;
    return image;
}

void vorl_image_allegro_del_record(VorlImage *image)
{
    // An OpenGL record must leave the list of OpenGL images (the next mode
    // switch would visit it) and take its texture along, whichever display
    // is active when it goes.
    if (image->ops != &allegro_ops) {
        vorl_image_allegrogl_del_record(image);
        return;
    }
    free(image);
}

void vorl_image_allegro_init(void)
{
    vorl_log("vorl_image_allegro_init\n");
}
