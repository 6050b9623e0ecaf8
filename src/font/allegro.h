// Allegro fonts: any font file Allegro's load_font reads, "ttf" included
// (font/ttf.cpp), printed with Allegro's text output into the software
// display's target; the software displays' fonts.
#pragma once

#include "font/font.h"

struct FONT;
struct RGB;

struct VorlAllegroFont {
    VorlFont font;
    FONT *allegro_font; // none if loading failed
    // The colours of a font made of 8-bit glyphs (a "ttf" font's grey
    // ramp), put in effect while it prints; used when the loader gave one.
    int has_palette;
    unsigned char palette[256][3];
};

void vorl_font_allegro_init(void); // the Allegro font table
VorlFont *vorl_font_glyphkeeper_allegrogl_load(const char *name, int size); // a record also after a failure
