// TrueType fonts through Glyph Keeper on OpenGL displays, chosen for "ttf"
// names when vorl_set_glyphkeeper is on. Glyph Keeper is not part of this
// build: such a font loads as a failure and prints nothing.
#pragma once

#include "font/font.h"

void vorl_font_glyphkeeper_init(void); // the Glyph Keeper font table
VorlFont *vorl_font_glyphkeeper_load(const char *name, float size); // a record with height 0
