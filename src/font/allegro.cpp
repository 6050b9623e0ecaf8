// Allegro fonts: loading through Allegro's font file types and printing
// with textout_ex in the font's own colours on a transparent background.
#include "font/allegro.h"

#include "display/display.h"
#include "display/software.h"
#include "log.h"

#include <allegro.h>

#include <cstdlib>
#include <cstring>

static void allegro_print(VorlFontState *state, VorlDisplay *display, const char *text, int alignment);

static const VorlFontInterface allegro_ops = {
    .print = allegro_print,
};

void vorl_font_allegro_init(void)
{
    vorl_log("vorl_font_allegro_init\n");
}

VorlFont *vorl_font_glyphkeeper_allegrogl_load(const char *name, int size)
{
    vorl_log("vorl_font_glyphkeeper_allegrogl_load %s %d..", name, size);
    VorlAllegroFont *font = (VorlAllegroFont *)calloc(1, sizeof(VorlAllegroFont));
    font->font.ops = &allegro_ops;
    // Entries a loader leaves alone keep this impossible 6-bit value, which
    // tells whether it gave the font colours of its own.
    PALETTE palette;
    memset(palette, 0xff, sizeof palette);
    // The "ttf" loader reads the pixel size through the parameter.
    int pixel_size = size;
    font->allegro_font = load_font(name, palette, &pixel_size);
    if (font->allegro_font) {
        font->font.height = text_height(font->allegro_font);
        font->has_palette = palette[255].r != 0xff;
        for (int i = 0; i < 256; i++) {
            font->palette[i][0] = palette[i].r;
            font->palette[i][1] = palette[i].g;
            font->palette[i][2] = palette[i].b;
        }
        vorl_log_append("success\n");
    } else {
        vorl_log_append("failure\n");
    }
    return &font->font;
}

// Where a software display or the image display draws; an OpenGL display
// has no bitmap to draw into.
static BITMAP *display_target(VorlDisplay *display)
{
    if (!display || (display->flags & VORL_OPENGL))
        return nullptr;
    return ((VorlDisplayImage *)display)->target;
}

static void allegro_print(VorlFontState *state, VorlDisplay *display, const char *text, int alignment)
{
    VorlAllegroFont *font = (VorlAllegroFont *)state->font;
    int width = font->allegro_font ? text_length(font->allegro_font, text) : 0;
    float x = state->x;
    if (alignment == VORL_ALIGN_RIGHT)
        x -= width;
    else if (alignment == VORL_ALIGN_CENTER)
        x -= width / 2;
    BITMAP *target = display_target(display);
    if (state->off == 0 && font->allegro_font && target) {
        // 8-bit glyphs reach a true-colour target through the palette.
        if (font->has_palette) {
            PALETTE palette;
            for (int i = 0; i < 256; i++) {
                palette[i].r = font->palette[i][0];
                palette[i].g = font->palette[i][1];
                palette[i].b = font->palette[i][2];
                palette[i].filler = 0;
            }
            select_palette(palette);
        }
        // Colour -1: the font's own colours; background -1: transparent.
        textout_ex(target, font->allegro_font, text, (int)x, (int)state->y, -1, -1);
        if (font->has_palette)
            unselect_palette();
    }
    state->last_x = x;
    state->last_y = state->y;
    state->last_width = width;
    state->last_height = font->font.height;
}
