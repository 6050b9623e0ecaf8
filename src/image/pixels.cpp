// Whole-picture pixel work on images: colour statistics, auto-crop to the
// non-mask-coloured pixels, and colourising with the current colour.
#include "image/image.h"

#include "display/display.h"

#include <allegro.h>

#include <cstdint>

int vorl_image_color_stats(VorlImage *image, float *r, float *g, float *b, float *a)
{
    BITMAP *pixels = image->memory_bitmap;
    // The display bitmap's size, kept inside the memory bitmap.
    int w = MIN(image->bitmap->w, pixels->w);
    int h = MIN(image->bitmap->h, pixels->h);
    int depth = bitmap_color_depth(pixels);
    // Whole channel values are summed exactly and divided by 255 once.
    uint64_t sum_r = 0, sum_g = 0, sum_b = 0, sum_a = 0;
    auto add = [&](uint32_t c) {
        sum_r += (c >> _rgb_r_shift_32) & 0xff;
        sum_g += (c >> _rgb_g_shift_32) & 0xff;
        sum_b += (c >> _rgb_b_shift_32) & 0xff;
        sum_a += (c >> _rgb_a_shift_32) & 0xff;
    };
    for (int y = 0; y < h; y++) {
        if (is_memory_bitmap(pixels) && depth == 32) {
            const uint32_t *row = (const uint32_t *)pixels->line[y];
            for (int x = 0; x < w; x++)
                add(row[x]);
        } else if (is_memory_bitmap(pixels) && depth == 24) {
            const uint8_t *row = pixels->line[y];
            for (int x = 0; x < w; x++, row += 3)
                add(row[0] | (row[1] << 8) | (row[2] << 16));
        } else {
            for (int x = 0; x < w; x++)
                add((uint32_t)getpixel(pixels, x, y));
        }
    }
    *r = (float)(sum_r / 255.0);
    *g = (float)(sum_g / 255.0);
    *b = (float)(sum_b / 255.0);
    *a = (float)(sum_a / 255.0);
    return w * h;
}

void vorl_image_crop(VorlImage *image)
{
    // A sub-image's bitmap is its parent's picture too.
    if (image->flags & VORL_IMAGE_SUB)
        return;
    BITMAP *old = image->memory_bitmap;
    // Transparency here is the mask colour, not alpha.
    int mask = bitmap_mask_color(old);
    int min_x = old->w, min_y = old->h, max_x = -1, max_y = -1;
    for (int y = 0; y < old->h; y++)
        for (int x = 0; x < old->w; x++)
            if (getpixel(old, x, y) != mask) {
                min_x = MIN(min_x, x);
                max_x = MAX(max_x, x);
                min_y = MIN(min_y, y);
                max_y = MAX(max_y, y);
            }
    // Nothing but mask colour: there is no box to crop to, and the image
    // stays as it is.
    if (max_x < 0)
        return;
    // The cropped copy keeps the picture's own depth, so an RGB picture
    // does not turn into a 32-bit one with every alpha at 0.
    BITMAP *cropped = create_bitmap_ex(bitmap_color_depth(old), max_x - min_x + 1, max_y - min_y + 1);
    blit(old, cropped, min_x, min_y, 0, 0, cropped->w, cropped->h);
    if (image->bitmap == old)
        image->bitmap = cropped;
    image->memory_bitmap = cropped;
    destroy_bitmap(old);
    // Drawn where it was.
    image->x_offset -= min_x;
    image->y_offset -= min_y;
    vorl_image_prepare(image);
}

void vorl_image_colorize(VorlImage *destination, VorlImage *source)
{
    float r, g, b, a;
    vorl_get_color(&r, &g, &b, &a);
    float hue, saturation, value;
    rgb_to_hsv((int)(r * 255), (int)(g * 255), (int)(b * 255), &hue, &saturation, &value);

    BITMAP *from = source->bitmap;
    BITMAP *to = destination->bitmap;
    int from_depth = bitmap_color_depth(from);
    int to_depth = bitmap_color_depth(to);
    int mask = bitmap_mask_color(from);
    // Only where both pictures have pixels.
    int w = MIN(to->w, from->w);
    int h = MIN(to->h, from->h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int c = getpixel(from, x, y);
            if (c == mask)
                continue;
            float h2, s2, v2;
            rgb_to_hsv(getr_depth(from_depth, c), getg_depth(from_depth, c), getb_depth(from_depth, c), &h2, &s2,
                       &v2);
            int nr, ng, nb;
            hsv_to_rgb(hue, saturation, v2, &nr, &ng, &nb);
            // A pixel keeps its alpha: transparent parts stay transparent
            // once the picture is uploaded.
            int alpha = from_depth == 32 ? geta32(c) : 255;
            putpixel(to, x, y, makeacol_depth(to_depth, nr, ng, nb, alpha));
        }
}
