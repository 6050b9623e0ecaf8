// Bitmap fonts: cutting a glyph sheet into boxes and printing with them.
//
// The sheet's pixel (0, 0) has the border colour. A glyph starts at every
// pixel that is not border-coloured while its left, upper-left and upper
// neighbours are; its box reaches right and down to the next border pixel.
// Codes are given out from 32 in the order the boxes are found, row by row.
#include "font/bitmap.h"

#include "display/display.h"
#include "image/image.h"
#include "log.h"

#include <allegro.h>

#include <cstdlib>

static void bitmap_print(VorlFontState *state, VorlDisplay *display, const char *text, int alignment);

static const VorlFontInterface bitmap_ops = {
    .print = bitmap_print,
};

void vorl_font_allegrogl_init(void)
{
    vorl_log("vorl_font_allegrogl_init\n");
}

// Finds the glyph boxes of a sheet and gives them codes from 32 on.
static void bitmap_find_glyphs(VorlBitmapFont *font, BITMAP *sheet, int border)
{
    int code = 32;
    for (int y = 1; y < sheet->h; y++)
        for (int x = 1; x < sheet->w; x++) {
            if (getpixel(sheet, x, y) == border || getpixel(sheet, x - 1, y) != border ||
                getpixel(sheet, x - 1, y - 1) != border || getpixel(sheet, x, y - 1) != border)
                continue;
            int w = 0;
            while (x + w < sheet->w && getpixel(sheet, x + w, y) != border)
                w++;
            int h = 0;
            while (y + h < sheet->h && getpixel(sheet, x, y + h) != border)
                h++;
            if (code <= 255) {
                font->glyph_x[code] = x;
                font->glyph_y[code] = y;
                font->glyph_w[code] = w;
                font->glyph_h[code] = h;
                vorl_log(" %d: %d / %d: %d x %d\n", code, x, y, w, h);
            }
            code++;
        }
}

VorlFont *vorl_font_allegrogl_load(const char *name, float size)
{
    vorl_log("vorl_font_allegrogl_load %s %.1f\n", name, size);
    VorlBitmapFont *font = (VorlBitmapFont *)calloc(1, sizeof(VorlBitmapFont));
    font->font.ops = &bitmap_ops;
    VorlImage *sheet = vorl_image_load(name);
    if (!sheet) {
        vorl_log(" failure\n");
        return &font->font;
    }
    font->image = sheet;
    BITMAP *pixels = sheet->memory_bitmap;
    int border = getpixel(pixels, 0, 0);
    bitmap_find_glyphs(font, pixels, border);

    // The separator lines vanish: fully transparent black.
    for (int y = 0; y < pixels->h; y++)
        for (int x = 0; x < pixels->w; x++)
            if (getpixel(pixels, x, y) == border)
                putpixel(pixels, x, y, 0);
    vorl_image_prepare(sheet);

    font->font.height = font->glyph_h[32];
    vorl_log(" %d success\n", font->font.height);
    return &font->font;
}

static void bitmap_print(VorlFontState *state, VorlDisplay *, const char *text, int alignment)
{
    VorlBitmapFont *font = (VorlBitmapFont *)state->font;
    // One byte, one character; the glyph boxes carry their own spacing.
    const unsigned char *characters = (const unsigned char *)text;
    float width = 0;
    for (const unsigned char *c = characters; *c; c++)
        width += font->glyph_w[*c];
    float x = state->x;
    float y = state->y;
    if (alignment == VORL_ALIGN_RIGHT)
        x -= width;
    else if (alignment == VORL_ALIGN_CENTER)
        x -= width * 0.5f;

    float top = y;
    // A font whose sheet failed to load measures and draws nothing.
    if (state->off == 0 && font->image) {
        float r, g, b, a;
        vorl_get_color(&r, &g, &b, &a);
        VorlImage *sheet = font->image;
        float pen = x;
        int py = (int)y;
        for (const unsigned char *c = characters; *c; c++) {
            int gx = font->glyph_x[*c];
            int gy = font->glyph_y[*c];
            int gw = font->glyph_w[*c];
            int gh = font->glyph_h[*c];
            // The box widened by a pixel each side, so the glyph's edge is
            // drawn whole; the widening is transparent separator.
            vorl_image_clip(sheet, gx - 1, gy - 1, gx + gw + 1, gy + gh + 1);
            int px = (int)pen;
            // The glyph's top-left pixel lands on (px, py).
            vorl_image_draw_tinted(sheet, px - gx, py - gy, r, g, b, a);
            pen = px + gw;
            top = py;
        }
    }
    state->last_x = x;
    state->last_y = top;
    state->last_width = width;
    state->last_height = font->font.height;
}
