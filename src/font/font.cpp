// Fonts and the text printing state.
#include "font/font.h"

#include "log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

static VorlFontState *state;
static FT_Library freetype;
static int ttf_fixed_width;

void vorl_font_init(void)
{
    state = (VorlFontState *)calloc(1, sizeof(VorlFontState));
    vorl_log("vorl_font_allegrogl_init\n");
    vorl_log("vorl_font_allegro_init\n");
    vorl_log("vorl_font_glyphkeeper_init\n");
}

VorlFontState *vorl_font_state(void)
{
    return state;
}

void vorl_font_ttf_init(void)
{
    ttf_fixed_width = 0;
    FT_Init_FreeType(&freetype);
}
