// Whole-picture pixel work on images: colour statistics, auto-crop to the
// non-mask-coloured pixels, and colourising with the current colour.
#include "image/image.h"

#include "display/display.h"
#include "grid/mask.h"

#include <allegro.h>

#include <cstdint>

#ifndef ALLEGRO_LITTLE_ENDIAN
#error "the pixel sums read 32-bit pixels byte by byte, lowest byte first"
#endif

// The byte sums of one row of 32-bit or 24-bit pixels, by byte position.
static void pixels_sum_row(const uint8_t *row, int w, int bytes_per_pixel, uint64_t sums[4])
{
    // A row's sums fit 32 bits for any width below 16 million pixels.
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    if (bytes_per_pixel == 4) {
        for (int x = 0; x < w; x++, row += 4) {
            s0 += row[0];
            s1 += row[1];
            s2 += row[2];
            s3 += row[3];
        }
    } else {
        for (int x = 0; x < w; x++, row += 3) {
            s0 += row[0];
            s1 += row[1];
            s2 += row[2];
        }
    }
    sums[0] += s0;
    sums[1] += s1;
    sums[2] += s2;
    sums[3] += s3;
}

int vorl_image_color_stats(VorlImage *image, float *r, float *g, float *b, float *a)
{
    BITMAP *pixels = image->memory_bitmap;
    // The display bitmap's size, kept inside the memory bitmap.
    int w = MIN(image->bitmap->w, pixels->w);
    int h = MIN(image->bitmap->h, pixels->h);
    int depth = bitmap_color_depth(pixels);
    // Channels sit where the 32-bit pixel format's shifts put them; whole
    // values are summed exactly and divided by 255 once. Pixels of 24 bits
    // are read as the low three bytes of a 32-bit one (alpha 0).
    uint64_t sums[4] = {0, 0, 0, 0};
    if (is_memory_bitmap(pixels) && (depth == 32 || depth == 24)) {
        // Little-endian pixels: byte k holds the bits from 8 k.
        for (int y = 0; y < h; y++)
            pixels_sum_row(pixels->line[y], w, depth / 8, sums);
    } else {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t c = (uint32_t)getpixel(pixels, x, y);
                for (int k = 0; k < 4; k++)
                    sums[k] += (c >> (8 * k)) & 0xff;
            }
    }
    // The shifts are multiples of 8 below 32.
    *r = (float)(sums[(_rgb_r_shift_32 / 8) & 3] / 255.0);
    *g = (float)(sums[(_rgb_g_shift_32 / 8) & 3] / 255.0);
    *b = (float)(sums[(_rgb_b_shift_32 / 8) & 3] / 255.0);
    *a = (float)(sums[(_rgb_a_shift_32 / 8) & 3] / 255.0);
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
    // A collision mask of the old picture would no longer match it.
    if (image->mask) {
        vorl_mask_del(image->mask);
        image->mask = nullptr;
    }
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
