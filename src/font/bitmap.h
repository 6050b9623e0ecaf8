// Bitmap fonts: a glyph sheet image whose glyph boxes are found by scanning
// for the separator lines around them; the OpenGL displays' fonts.
#pragma once

#include "font/font.h"

struct VorlImage;

struct VorlBitmapFont {
    VorlFont font;
    VorlImage *image; // the glyph sheet, separator lines made transparent; none if it failed
    // Each character code's glyph box in the sheet; all 0 without a glyph.
    int glyph_x[256], glyph_y[256], glyph_w[256], glyph_h[256];
};

void vorl_font_allegrogl_init(void); // the bitmap-font table
VorlFont *vorl_font_allegrogl_load(const char *name, float size); // a record also when the sheet fails
