// Fonts and the text printing state.
//
// One text state holds the cursor, the current font and the extent of the
// last printed text. The printing functions format like printf, align the
// text left, right or centred at the cursor, and then move the cursor down a
// line (print) or along the line (write). A font points to its kind's table,
// whose one operation prints:
//   - bitmap fonts cut from a glyph sheet image (OpenGL displays; font/bitmap.cpp),
//   - Glyph Keeper TrueType fonts (OpenGL, when switched on; font/glyphkeeper.cpp),
//   - Allegro FONTs, including "ttf" files through FreeType (software
//     displays; font/allegro.cpp, font/ttf.cpp).
#pragma once

struct VorlDisplay;
struct VorlFont;

// The one text state: cursor, current font and the extent of the last text.
struct VorlFontState {
    float x, y;              // reference point of the next print
    VorlFont *font;          // current font
    float last_x, last_y;    // left edge and top of the last printed text
    float last_width, last_height;
    float off;               // nonzero: printing only measures
};

enum {
    VORL_ALIGN_LEFT = 0,   // the cursor x is the left edge
    VORL_ALIGN_RIGHT = 1,  // the cursor x is the right edge
    VORL_ALIGN_CENTER = 2, // the cursor x is the middle
};

struct VorlFontInterface {
    // Draws the text at the state's cursor (unless printing is off) and
    // stores its extent in the state's last_* fields.
    void (*print)(VorlFontState *state, VorlDisplay *display, const char *text, int alignment);
};

// The head every kind of font begins with.
struct VorlFont {
    const VorlFontInterface *ops;
    int height; // line height in pixels
};

// Set-up
void vorl_font_init(void);     // the text state and the font kinds' tables
void vorl_font_ttf_init(void); // FreeType and the "ttf" font file type
void vorl_font_ttf_fixed_width(int on); // "ttf" fonts loaded later get cells of one width
void vorl_set_glyphkeeper(int on);      // TrueType through Glyph Keeper on OpenGL displays
int vorl_get_glyphkeeper(void);
VorlFontState *vorl_font_state(void);

// Fonts
VorlFont *vorl_font_load(const char *name, float size); // by the display flags; becomes current
void vorl_font_set(VorlFont *font);
int vorl_font_height(VorlFont *font);
[[noreturn]] void vorl_font_scale(VorlFont *font, float scale); // not supported: always fatal

// The cursor and the last printed text
void vorl_text_pos(float x, float y);
float vorl_text_x(void);
float vorl_text_y(void);
float vorl_text_last_x(void);
float vorl_text_last_y(void);
float vorl_text_last_width(void);
float vorl_text_last_height(void);
void vorl_text_off(void); // printing only measures
void vorl_text_on(void);
int vorl_text_is_off(void);

// Printing, at most 1023 characters; print moves down a line, write along it
void vorl_print(const char *format, ...) __attribute__((format(printf, 1, 2)));
void vorl_print_right(const char *format, ...) __attribute__((format(printf, 1, 2)));
void vorl_print_center(const char *format, ...) __attribute__((format(printf, 1, 2)));
void vorl_write(const char *format, ...) __attribute__((format(printf, 1, 2)));
void vorl_write_right(const char *format, ...) __attribute__((format(printf, 1, 2)));
void vorl_write_center(const char *format, ...) __attribute__((format(printf, 1, 2)));
