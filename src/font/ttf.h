// The "ttf" font file type: TrueType faces made into Allegro colour fonts
// through FreeType. vorl_font_ttf_init (font/font.h) registers it.
#pragma once

struct FONT;
struct RGB;
struct FT_FaceRec_;

// Allegro's font loader shape; param points to the int pixel height.
// Fills a given palette with a grey ramp.
FONT *vorl_font_ttf_load(const char *filename, RGB *palette, void *param);
FONT *vorl_font_ttf_convert(FT_FaceRec_ *face); // every glyph of the face at its set size
