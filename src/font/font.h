// Fonts and the text printing state.
#pragma once

struct VorlFont;

// The one text state: cursor, current font and the extent of the last text.
struct VorlFontState {
    float x, y;              // reference point of the next print
    VorlFont *font;          // current font
    float last_x, last_y;    // left edge and top of the last printed text
    float last_width, last_height;
    float off;               // nonzero: printing only measures
};

// Set-up
void vorl_font_init(void);     // the text state and the font kinds' tables
void vorl_font_ttf_init(void); // FreeType and the "ttf" font file type
VorlFontState *vorl_font_state(void);
