// The Glyph Keeper kind of font. The library is not available here, so the
// loader reports the face as not loaded and the font measures and draws
// nothing; the switch and the loader choice work as they will with it.
#include "font/glyphkeeper.h"

#include "log.h"

#include <cstdlib>

static void glyphkeeper_print(VorlFontState *state, VorlDisplay *, const char *, int)
{
    state->last_x = state->x;
    state->last_y = state->y;
    state->last_width = 0;
    state->last_height = 0;
}

static const VorlFontInterface glyphkeeper_ops = {
    .print = glyphkeeper_print,
};

void vorl_font_glyphkeeper_init(void)
{
    vorl_log("vorl_font_glyphkeeper_init\n");
}

VorlFont *vorl_font_glyphkeeper_load(const char *name, float size)
{
    vorl_log("vorl_font_glyphkeeper_load %s %.1f..", name, size);
    vorl_log_append("failure.\n");
    VorlFont *font = (VorlFont *)calloc(1, sizeof(VorlFont));
    font->ops = &glyphkeeper_ops;
    return font;
}
