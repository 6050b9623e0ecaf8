// The "ttf" font file type for Allegro's load_font: every glyph of the face
// rendered through FreeType into an 8-bit bitmap of coverage values (0 is
// the mask colour), laid out on one baseline in cells of one line height,
// and gathered into an Allegro colour font with one range per run of
// consecutive codes.
#include "font/font.h"
#include "font/ttf.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <vector>

static FT_Library freetype;
static int ttf_fixed_width;

// One rendered glyph before it is put into its cell.
struct TtfGlyph {
    unsigned long code;
    BITMAP *bitmap; // coverage, at least 1 x 1
    int left;       // left bearing, at least 0
    int top;        // top bearing: rows above the baseline
    int advance;    // whole pixels, at least the bitmap's width
};

static BITMAP *ttf_render(FT_GlyphSlot slot)
{
    FT_Bitmap *rendered = &slot->bitmap;
    int w = MAX((int)rendered->width, 1);
    int h = MAX((int)rendered->rows, 1);
    BITMAP *bitmap = create_bitmap_ex(8, w, h);
    clear_to_color(bitmap, bitmap_mask_color(bitmap));
    for (unsigned int y = 0; y < rendered->rows; y++) {
        const unsigned char *row = rendered->buffer + (long)y * rendered->pitch;
        for (unsigned int x = 0; x < rendered->width; x++) {
            int coverage = row[x];
            // A monochrome rendering has one bit a pixel.
            if (rendered->pixel_mode == FT_PIXEL_MODE_MONO)
                coverage = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            bitmap->line[y][x] = (unsigned char)coverage;
        }
    }
    return bitmap;
}

FONT *vorl_font_ttf_convert(FT_FaceRec_ *face)
{
    std::vector<TtfGlyph> glyphs;
    int monospaced = 1;
    FT_UInt index;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index)) {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
            continue;
        FT_GlyphSlot slot = face->glyph;
        TtfGlyph glyph;
        glyph.code = code;
        glyph.bitmap = ttf_render(slot);
        glyph.left = MAX(slot->bitmap_left, 0);
        glyph.top = slot->bitmap_top;
        glyph.advance = MAX((int)(slot->advance.x >> 6), glyph.bitmap->w);
        if (!glyphs.empty() && glyph.advance != glyphs.back().advance)
            monospaced = 0;
        glyphs.push_back(glyph);
    }
    if (glyphs.empty())
        return nullptr;

    int max_top = glyphs[0].top;
    int min_bottom = glyphs[0].top - glyphs[0].bitmap->h;
    int max_cell = 0;
    for (const TtfGlyph &glyph : glyphs) {
        max_top = MAX(max_top, glyph.top);
        min_bottom = MIN(min_bottom, glyph.top - glyph.bitmap->h);
        max_cell = MAX(max_cell, glyph.advance + glyph.left);
    }
    int line_height = max_top - min_bottom;

    FONT_COLOR_DATA *first = nullptr;
    FONT_COLOR_DATA **link = &first;
    for (size_t start = 0; start < glyphs.size();) {
        size_t end = start + 1;
        while (end < glyphs.size() && glyphs[end].code == glyphs[end - 1].code + 1)
            end++;
        FONT_COLOR_DATA *range = (FONT_COLOR_DATA *)calloc(1, sizeof(FONT_COLOR_DATA));
        range->begin = (int)glyphs[start].code;
        range->end = (int)glyphs[end - 1].code + 1;
        range->bitmaps = (BITMAP **)calloc(end - start, sizeof(BITMAP *));
        for (size_t i = start; i < end; i++) {
            const TtfGlyph &glyph = glyphs[i];
            int cell_w = (ttf_fixed_width || monospaced) ? max_cell : glyph.advance + glyph.left;
            BITMAP *cell = create_bitmap_ex(8, cell_w, line_height);
            clear_to_color(cell, bitmap_mask_color(cell));
            blit(glyph.bitmap, cell, 0, 0, glyph.left, max_top - glyph.top, glyph.bitmap->w, glyph.bitmap->h);
            range->bitmaps[i - start] = cell;
        }
        *link = range;
        link = &range->next;
        start = end;
    }
    for (TtfGlyph &glyph : glyphs)
        destroy_bitmap(glyph.bitmap);

    FONT *font = (FONT *)calloc(1, sizeof(FONT));
    font->data = first;
    font->height = line_height;
    font->vtable = font_vtable_color;
    return font;
}

FONT *vorl_font_ttf_load(const char *filename, RGB *palette, void *param)
{
    // The pixel size comes through the parameter; without one there is no
    // size to render at.
    int height = param ? *(int *)param : 0;
    if (height <= 0)
        return nullptr;
    FT_Face face;
    if (FT_New_Face(freetype, filename, 0, &face) != 0)
        return nullptr;
    FT_Set_Pixel_Sizes(face, 0, height);
    // A grey ramp, 0 to 63 in the palette's six bits.
    if (palette)
        for (int i = 0; i < 256; i++) {
            palette[i].r = palette[i].g = palette[i].b = (unsigned char)(i * 63 / 255);
            palette[i].filler = 0;
        }
    FONT *font = vorl_font_ttf_convert(face);
    FT_Done_Face(face);
    return font;
}

void vorl_font_ttf_init(void)
{
    ttf_fixed_width = 0;
    FT_Init_FreeType(&freetype);
    register_font_file_type("ttf", vorl_font_ttf_load);
}

void vorl_font_ttf_fixed_width(int on)
{
    ttf_fixed_width = on;
}
