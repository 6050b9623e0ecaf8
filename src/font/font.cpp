// The text state, the choice of font loader and the six printing functions.
#include "font/font.h"

#include "display/display.h"
#include "engine.h"
#include "font/allegro.h"
#include "font/bitmap.h"
#include "font/glyphkeeper.h"
#include "log.h"

#include <allegro.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps the one text state and sends loading and printing through it. vorl_font_init must run
// first: it allocates the zeroed state (cursor at 0, 0, no font, printing on) that the cursor,
// font and print functions read. vorl_font_load picks a loader from the display flags and the
// Glyph Keeper switch and makes its record current. Each print formats into a buffer, calls the
// current font's print, then moves the cursor using the extent that call stored.
static VorlFontState *state;
// Zero, so off, until vorl_set_glyphkeeper is called.
static int glyphkeeper;

void vorl_font_init(void)
{
    state = (VorlFontState *)calloc(1, sizeof(VorlFontState));
    vorl_font_allegrogl_init();
    vorl_font_allegro_init();
    vorl_font_glyphkeeper_init();
}

VorlFontState *vorl_font_state(void)
{
    return state;
}

void vorl_set_glyphkeeper(int on)
{
    vorl_log("vorl_set_glyphkeeper %d\n", on);
    glyphkeeper = on;
}

int vorl_get_glyphkeeper(void)
{
    return glyphkeeper;
}

VorlFont *vorl_font_load(const char *name, float size)
{
    VorlFont *font;
    if (vorl_get_flags() & VORL_OPENGL) {
        // The comparison is case-sensitive, so a name ending in "TTF" goes to the bitmap loader.
        if (glyphkeeper && strcmp(get_extension(name), "ttf") == 0)
            font = vorl_font_glyphkeeper_load(name, size);
        else
            font = vorl_font_allegrogl_load(name, size);
    } else {
        // The size is truncated: 12.7 asks for 12 pixels.
        font = vorl_font_glyphkeeper_allegrogl_load(name, (int)size);
    }
    // Every loader returns a record even on failure, so a failed font still becomes current.
    state->font = font;
    return font;
}

void vorl_font_set(VorlFont *font)
{
    state->font = font;
}

int vorl_font_height(VorlFont *font)
{
    return font->height;
}

void vorl_font_scale(VorlFont *, float)
{
    vorl_fatal("Text sizing currently not implemented, use different fonts instead.");
}

void vorl_text_pos(float x, float y)
{
    state->x = x;
    state->y = y;
}

float vorl_text_x(void) { return state->x; }
float vorl_text_y(void) { return state->y; }
float vorl_text_last_x(void) { return state->last_x; }
float vorl_text_last_y(void) { return state->last_y; }
float vorl_text_last_width(void) { return state->last_width; }
float vorl_text_last_height(void) { return state->last_height; }
void vorl_text_off(void) { state->off = 1.0f; }
void vorl_text_on(void) { state->off = 0.0f; }
// off holds only 0 or 1 here, so the cast gives the flag.
int vorl_text_is_off(void) { return (int)state->off; }

enum {
    NEXT_LINE, // the cursor goes below the text, x unchanged
    SAME_LINE, // the cursor goes to the text's right end, y unchanged
};

static void font_print(int alignment, int move, const char *format, va_list args)
{
    // Before vorl_font_init or any font, printing does nothing and the cursor stays put.
    if (!state || !state->font)
        return;
    // Longer output is cut to the buffer's 1023 characters.
    char text[1024];
    vsnprintf(text, sizeof text, format, args);
    state->font->ops->print(state, vorl_display_get(), text, alignment);
    // A print at y 10 with height 16 moves y to 26; a right-aligned write at x 100 of width 40
    // stores last_x 60, leaving x at 100.
    if (move == NEXT_LINE)
        state->y = state->last_y + state->last_height;
    else
        state->x = state->last_x + state->last_width;
}

// Each generated function hands its arguments to font_print and ends the list afterwards.
#define FONT_PRINT_FUNCTION(function, alignment, move)                                                           \
    void function(const char *format, ...)                                                                      \
    {                                                                                                            \
        va_list args;                                                                                            \
        va_start(args, format);                                                                                  \
        font_print(alignment, move, format, args);                                                               \
        va_end(args);                                                                                            \
    }

FONT_PRINT_FUNCTION(vorl_print, VORL_ALIGN_LEFT, NEXT_LINE)
FONT_PRINT_FUNCTION(vorl_print_right, VORL_ALIGN_RIGHT, NEXT_LINE)
FONT_PRINT_FUNCTION(vorl_print_center, VORL_ALIGN_CENTER, NEXT_LINE)
FONT_PRINT_FUNCTION(vorl_write, VORL_ALIGN_LEFT, SAME_LINE)
FONT_PRINT_FUNCTION(vorl_write_right, VORL_ALIGN_RIGHT, SAME_LINE)
FONT_PRINT_FUNCTION(vorl_write_center, VORL_ALIGN_CENTER, SAME_LINE)
