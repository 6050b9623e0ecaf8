// Fonts and text: the bitmap-font loader on a sheet made here and on the
// game's two real sheets, printing read back from the OpenGL frame buffer
// with its cursor rules, measuring with printing off, the 1023-character
// cut, the loader choice, the fatal text sizing, and "ttf" files through
// FreeType drawn with Allegro on the software path.
#include "display/software.h"
#include "font/allegro.h"
#include "font/bitmap.h"
#include "font/ttf.h"
#include "image_fixture.h"

#include <cstdio>
#include <functional>
#include <regex>

using fixture::log_count;
using fixture::log_text;
using fixture::solid;
using fixture::write_picture;

namespace {

// TrueType file for the "ttf" tests; they need it at this exact path on the test machine.
const char *TTF = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";

// A sheet laid out like the game's small font: 165 x 65, orange border,
// 96 glyphs of 6 x 6 at a spacing of 10 from (5, 5), opaque white; "B"
// (code 66) is one pixel narrower, its last column border-coloured.
void write_small_sheet(const char *name)
{
    // Each pixel is either an orange separator or a white glyph pixel. For example, (11, 5) has
    // (11 - 5) % 10 = 6, which is not below 6, so it is border between glyphs 32 and 33.
    write_picture(name, 165, 65, [](int x, int y) {
        // Glyph cells start at 5 and repeat every 10, covering offsets 0 to 5. So 16 columns end
        // at 5 + 15 * 10 + 5 = 160 and 6 rows end at 60, inside the 165 x 65 sheet.
        bool glyph = x >= 5 && y >= 5 && (x - 5) % 10 < 6 && (y - 5) % 10 < 6 && x < 165 && y < 65;
        if (!glyph)
            return solid(255, 128, 0);
        // Row-major code from 32. For example, (25, 25) gives 32 + 2 * 16 + 2 = 66, and (155, 55)
        // gives 32 + 5 * 16 + 15 = 127, the last glyph.
        int code = 32 + (y - 5) / 10 * 16 + (x - 5) / 10;
        // Offset 5 is the sixth column of glyph 66, at x = 30. Painting it border makes "B" 5
        // wide, as the loader's log line " 66: 25 / 25: 5 x 6" expects.
        if (code == 66 && (x - 5) % 10 == 5)
            return solid(255, 128, 0);
        return solid(255, 255, 255);
    });
}

// The columns of display row y, from x0 to x1 inclusive, that are not black.
std::vector<int> lit_columns(const std::function<uint32_t(int, int)> &pixel, int y, int x0, int x1)
{
    // Compares the whole pixel value with 0, so any non-black colour counts as lit.
    std::vector<int> out;
    for (int x = x0; x <= x1; x++)
        if (pixel(x, y) != 0)
            out.push_back(x);
    return out;
}

// Fonts live for the whole run, as the game keeps its fonts: every font a
// test loads stays reachable here to the end (a plain array, which no exit
// handler takes apart).
VorlArray *loaded_fonts;

// Every font the tests load goes through here, so it ends up in loaded_fonts. Fonts from
// vorl_font_ttf_load do not, and those tests destroy them themselves.
VorlFont *load(const char *name, float size)
{
    VorlFont *font = vorl_font_load(name, size);
    vorl_array_add(&loaded_fonts, font);
    return font;
}

// Half-open range, so range(100, 112) gives the 12 columns 100 to 111.
std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int x = from; x < to; x++)
        out.push_back(x);
    return out;
}

} // namespace

// Each test starts with a fresh small.png, loaded at size 1 as the current font. Colour is set to
// opaque white so that glyph pixels read back as 0xffffff.
class BitmapFont : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        write_small_sheet("small.png");
        font = load("small.png", 1.0f);
        ASSERT_NE(font, nullptr);
        vorl_color(1, 1, 1, 1);
    }
    // Wraps GLTest's frame-buffer reader so lit_columns can take it.
    std::function<uint32_t(int, int)> read = [](int x, int y) { return pixel(x, y); };
    VorlFont *font = nullptr;
};

TEST_F(BitmapFont, LoaderCutsTheSheetIntoGlyphsAndClearsTheBorder)
{
    EXPECT_EQ(vorl_font_state()->font, font);
    EXPECT_EQ(vorl_font_height(font), 6);
    EXPECT_EQ(log_count("vorl_font_allegrogl_load small.png 1.0\n"), 1);
    // Log lines read "code: x / y: w x h". The space glyph sits at (5, 5) and code 127 at (155,
    // 55).
    EXPECT_EQ(log_count(" 32: 5 / 5: 6 x 6\n"), 1);
    EXPECT_EQ(log_count(" 66: 25 / 25: 5 x 6\n"), 1);
    EXPECT_EQ(log_count(" 127: 155 / 55: 6 x 6\n"), 1);
    EXPECT_EQ(log_count(" 6 success\n"), 1);
    // 95 glyphs of 6 x 6 plus the one 5 x 6 "B" make the 96 lines.
    EXPECT_EQ(log_count(": 6 x 6\n") + log_count(": 5 x 6\n"), 96);

    VorlBitmapFont *bitmap = (VorlBitmapFont *)font;
    // Codes outside 32 to 127 get no width, so the loader fills only the sheet's 96 cells.
    EXPECT_EQ(bitmap->glyph_w[31], 0);
    EXPECT_EQ(bitmap->glyph_w[128], 0);
    // Code 65 is index 33 from the space: row 2, column 1, so x = 5 + 10 = 15 and y = 5 + 20 = 25.
    EXPECT_EQ(bitmap->glyph_x[65], 15);
    EXPECT_EQ(bitmap->glyph_y[65], 25);
    // The separators became transparent black, and the texture was made
    // again without them.
    BITMAP *sheet = bitmap->image->memory_bitmap;
    // (0, 0) is border and (11, 5) is a separator column. Both now read as 0, while a glyph pixel
    // keeps opaque white.
    EXPECT_EQ(getpixel(sheet, 0, 0), 0);
    EXPECT_EQ(getpixel(sheet, 11, 5), 0);
    EXPECT_EQ(getpixel(sheet, 5, 5), makeacol32(255, 255, 255, 255));
    // The sheet's 165 x 65 is reported grown to 256 x 128. The line appears twice: once for the
    // first texture and once for the texture rebuilt after the border was cleared.
    EXPECT_EQ(log_count(": 0.1MB 256 = 165 + 91 x 128 = 65 + 63\n"), 2);
}

TEST_F(BitmapFont, PrintAlignsAtTheCursorAndMovesIt)
{
    // "AB" is 6 + 5 = 11 pixels wide; "AA" 12.
    struct Case {
        const char *what;
        void (*print)(const char *, ...);
        const char *text;
        // Columns first .. first + width - 1 are lit. print_right ends at the cursor (100 - 12 =
        // 88) and print_center centres on it (100 - 6 = 94).
        int first, width; // the columns the text covers
        // print keeps x and moves y down by the font height, 50 + 6 = 56. The write calls keep y
        // and leave x at the text's right end: 100 + 12 = 112, 88 + 12 = 100, 94 + 12 = 106.
        float cursor_x, cursor_y;
    } cases[] = {
        {"print", vorl_print, "AA", 100, 12, 100, 56},
        {"print_right", vorl_print_right, "AA", 88, 12, 100, 56},
        {"print_center", vorl_print_center, "AA", 94, 12, 100, 56},
        {"write", vorl_write, "AA", 100, 12, 112, 50},
        {"write_right", vorl_write_right, "AA", 88, 12, 100, 50},
        {"write_center", vorl_write_center, "AA", 94, 12, 106, 50},
        {"write of AB", vorl_write, "AB", 100, 11, 111, 50},
    };
    for (const Case &c : cases) {
        vorl_clear(0, 0, 0, 1);
        vorl_text_pos(100, 50);
        c.print("%s", c.text);
        // Row 52 lies inside the glyph rows 50 to 55. Columns 80 to 130 cover every case's text
        // plus margin.
        EXPECT_EQ(lit_columns(read, 52, 80, 130), range(c.first, c.first + c.width)) << c.what;
        // Rows 49 and 56 stay dark, so the glyph's top row is exactly the cursor's y.
        EXPECT_EQ(pixel(c.first, 49), 0u) << c.what;
        EXPECT_EQ(pixel(c.first, 50), 0xffffffu) << c.what;
        EXPECT_EQ(pixel(c.first, 55), 0xffffffu) << c.what;
        EXPECT_EQ(pixel(c.first, 56), 0u) << c.what;
        EXPECT_EQ(vorl_text_x(), c.cursor_x) << c.what;
        EXPECT_EQ(vorl_text_y(), c.cursor_y) << c.what;
        EXPECT_EQ(vorl_text_last_x(), c.first) << c.what;
        EXPECT_EQ(vorl_text_last_y(), 50) << c.what;
        EXPECT_EQ(vorl_text_last_width(), c.width) << c.what;
        EXPECT_EQ(vorl_text_last_height(), 6) << c.what;
    }

    // A second write goes on where the first ended; a print goes down a line.
    vorl_clear(0, 0, 0, 1);
    vorl_text_pos(100, 50);
    vorl_write("A");
    // A formatted argument prints the same as the plain string, continuing at x 106.
    vorl_write("%c", 'A');
    vorl_print("A");
    vorl_print("A");
    // The two writes and the first print fill 100 to 117 on one line. The print keeps x at 112, so
    // the second print draws at 112 one line lower, rows 56 to 61.
    EXPECT_EQ(lit_columns(read, 52, 80, 130), range(100, 118));
    EXPECT_EQ(lit_columns(read, 58, 80, 130), range(112, 118));
    EXPECT_EQ(vorl_text_x(), 112);
    EXPECT_EQ(vorl_text_y(), 62);

    // Fractional positions are cut to whole pixels.
    vorl_clear(0, 0, 0, 1);
    // Both coordinates are cut, to 200 and 80. The next line then starts at 80 + 6 = 86, not at
    // 80.9 + 6.
    vorl_text_pos(200.7f, 80.9f);
    vorl_print("A");
    EXPECT_EQ(lit_columns(read, 82, 190, 220), range(200, 206));
    EXPECT_EQ(vorl_text_last_y(), 80);
    EXPECT_EQ(vorl_text_y(), 86);
}

TEST_F(BitmapFont, TextTakesTheCurrentColourAndLeavesIt)
{
    vorl_color(1, 0, 0, 1);
    vorl_text_pos(10, 10);
    vorl_print("A");
    EXPECT_EQ(pixel(12, 12), 0xff0000u);
    // After printing, OpenGL's current colour is still the red set above.
    float current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(current[0], 1);
    EXPECT_EQ(current[1], 0);
}

TEST_F(BitmapFont, PrintingOffMeasuresExactlyAsDrawing)
{
    vorl_text_pos(100, 50);
    vorl_print_center("AB");
    // Cursor and last-text box from a real draw, compared below with the same call while printing
    // is off.
    float drawn[] = {vorl_text_x(), vorl_text_y(), vorl_text_last_x(), vorl_text_last_y(), vorl_text_last_width(),
                     vorl_text_last_height()};

    vorl_clear(0, 0, 0, 1);
    vorl_text_off();
    EXPECT_EQ(vorl_text_is_off(), 1);
    vorl_text_pos(100, 50);
    vorl_print_center("AB");
    float measured[] = {vorl_text_x(), vorl_text_y(), vorl_text_last_x(), vorl_text_last_y(), vorl_text_last_width(),
                        vorl_text_last_height()};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(measured[i], drawn[i]) << i;
    // Nothing is lit anywhere across the 640-pixel row, so printing off only measures.
    EXPECT_TRUE(lit_columns(read, 52, 0, 639).empty());
    // Switched back on so the fixture's later tests draw again.
    vorl_text_on();
    EXPECT_EQ(vorl_text_is_off(), 0);
}

TEST_F(BitmapFont, LongTextIsCutAt1023Characters)
{
    std::string long_text(2000, 'A');
    vorl_text_off();
    vorl_text_pos(0, 0);
    vorl_print("%s", long_text.c_str());
    // 2000 glyphs are measured as 1023 of 6 pixels, 6138 wide.
    EXPECT_EQ(vorl_text_last_width(), 1023 * 6);
    // The cut applies to the formatted result, so "tail" past it adds nothing.
    vorl_write("%s%s", long_text.c_str(), "tail");
    EXPECT_EQ(vorl_text_last_width(), 1023 * 6);
}

TEST_F(BitmapFont, NoFontAndAMissingSheetPrintNothing)
{
    // With no current font, printing leaves the cursor's y where it was.
    vorl_font_set(nullptr);
    vorl_text_pos(10, 20);
    vorl_print("AB");
    EXPECT_EQ(vorl_text_y(), 20);

    // A sheet that fails to load still gives a font value, one of height 0.
    VorlFont *missing = load("data/none.png", 1.0f);
    EXPECT_EQ(log_count("vorl_font_allegrogl_load data/none.png 1.0\n"), 1);
    EXPECT_EQ(log_count(" failure\n"), 1);
    EXPECT_EQ(vorl_font_height(missing), 0);
    vorl_text_pos(10, 20);
    vorl_print_right("AB");
    EXPECT_EQ(vorl_text_last_width(), 0);
    // Zero width puts a right-aligned text's left edge at the cursor itself.
    EXPECT_EQ(vorl_text_last_x(), 10);
    EXPECT_EQ(vorl_text_y(), 20);
    EXPECT_TRUE(lit_columns(read, 22, 0, 100).empty());
}

TEST_F(GLTest, FontLayerLogsItsTablesAndSizingIsFatal)
{
    std::string log = log_text();
    size_t a = log.find("vorl_font_allegrogl_init\n");
    size_t b = log.find("vorl_font_allegro_init\n");
    size_t c = log.find("vorl_font_glyphkeeper_init\n");
    // Only the last name is asserted found. A missing earlier name gives npos, the largest size_t,
    // and fails the EXPECT_LT checks.
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Runs in a child process. The call aborts whatever font it is given, and its stderr must
    // start with this message.
    EXPECT_EXIT(vorl_font_scale(nullptr, 2.0f), testing::KilledBySignal(SIGABRT),
                "^Text sizing currently not implemented, use different fonts instead.\n");
}

TEST_F(GLTest, TtfNamesGoToTheBitmapLoaderUnlessGlyphKeeperIsOn)
{
    // Off by default, so a ".ttf" name goes to the bitmap loader. There it fails as an image, with
    // height 0.
    EXPECT_EQ(vorl_get_glyphkeeper(), 0);
    VorlFont *font = load(TTF, 12.0f);
    EXPECT_EQ(vorl_font_height(font), 0);
    EXPECT_EQ(log_count(std::string("vorl_font_allegrogl_load ") + TTF + " 12.0\n"), 1);
    EXPECT_EQ(log_count(std::string("vorl_image_load ") + TTF + "..failure\n"), 1);

    vorl_set_glyphkeeper(1);
    EXPECT_EQ(log_count("vorl_set_glyphkeeper 1\n"), 1);
    load(TTF, 12.0f);
    // With GlyphKeeper on, the ".ttf" name takes the other loader. The bitmap loader's count stays
    // at 1.
    EXPECT_EQ(log_count(std::string("vorl_font_glyphkeeper_load ") + TTF + " 12.0.."), 1);
    EXPECT_EQ(log_count("vorl_font_allegrogl_load"), 1);
    // Other names still go to the bitmap loader.
    load("small.png", 1.0f);
    EXPECT_EQ(log_count("vorl_font_allegrogl_load"), 2);
}

// The game's own sheets, from the archive of this build.
TEST_F(GLTest, TheGameSheetsHave96GlyphsEach)
{
    fixture::use_archive(fixture::game_archive());
    struct Case {
        const char *name;
        int height;
        int border; // 0xRRGGBB of the separators
    } cases[] = {{"data/6x6.png", 6, 0xff8000}, {"data/beefont.png", 55, 0x00c800}};
    // Counts glyph lines in the log: code, position and size.
    std::regex glyph_line(" ([0-9]+): [0-9]+ / [0-9]+: [0-9]+ x [0-9]+\n");
    for (const Case &c : cases) {
        std::string before = log_text();
        VorlBitmapFont *font = (VorlBitmapFont *)load(c.name, 1.0f);
        // Only the log this load adds is searched, so the first sheet's lines do not count for the
        // second.
        std::string log = log_text().substr(before.size());
        EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), glyph_line), std::sregex_iterator()), 96)
            << c.name;
        EXPECT_EQ(font->font.height, c.height) << c.name;
        char success[32];
        // The success line carries the font height, e.g. " 55 success".
        snprintf(success, sizeof success, " %d success\n", c.height);
        EXPECT_NE(log.find(success), std::string::npos) << c.name;
        // Every printable code from 32 to 127 got a cell of nonzero width.
        for (int code = 32; code < 128; code++)
            EXPECT_GT(font->glyph_w[code], 0) << c.name << " " << code;
        // Nothing of the separators is left.
        BITMAP *sheet = font->image->memory_bitmap;
        // Packs the separator colour as the sheet stores it, with alpha 255. For example, 0xff8000
        // gives r 255, g 128, b 0.
        int border = makeacol32(c.border >> 16, (c.border >> 8) & 0xff, c.border & 0xff, 255);
        int left = 0;
        for (int y = 0; y < sheet->h; y++)
            for (int x = 0; x < sheet->w; x++)
                left += getpixel(sheet, x, y) == border;
        EXPECT_EQ(left, 0) << c.name;
    }
}

// "ttf" files on the software path: Allegro fonts made through FreeType,
// drawn into an image through the image display.
class SoftwareFonts : public fixture::SoftwareCanvas {
protected:
    // A 300 x 100 image canvas as the software display.
    SoftwareFonts() : SoftwareCanvas(300, 100) {}
    // The box of the canvas's lit pixels; false when there are none.
    bool lit_box(int *x1, int *y1, int *x2, int *y2, bool *grey)
    {
        // Only RGB decides what counts as lit, since alpha is masked off. grey stays true only
        // while every lit pixel has r == g == b.
        BITMAP *b = canvas->memory_bitmap;
        *x1 = *y1 = 1 << 30;
        *x2 = *y2 = -1;
        *grey = true;
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++) {
                int c = getpixel(b, x, y);
                if ((c & 0xffffff) == 0)
                    continue;
                *grey = *grey && getr32(c) == getg32(c) && getg32(c) == getb32(c);
                *x1 = std::min(*x1, x);
                *y1 = std::min(*y1, y);
                *x2 = std::max(*x2, x);
                *y2 = std::max(*y2, y);
            }
        // x2 stays -1 when no pixel is lit.
        return *x2 >= 0;
    }
};

TEST_F(SoftwareFonts, TtfFontsLoadThroughFreeTypeAndPrintInGrey)
{
    VorlFont *font = load(TTF, 24.9f);
    // The size is logged as 24, without its fraction.
    EXPECT_EQ(log_count(std::string("vorl_font_glyphkeeper_allegrogl_load ") + TTF + " 24..success\n"), 1);
    VorlAllegroFont *allegro = (VorlAllegroFont *)font;
    ASSERT_NE(allegro->allegro_font, nullptr);
    // The font's height is Allegro's own text height for the FreeType-made font.
    EXPECT_EQ(font->height, text_height(allegro->allegro_font));
    EXPECT_GE(font->height, 24);
    EXPECT_LE(font->height, 40);
    EXPECT_TRUE(allegro->has_palette);

    // Allegro's measure of the string is the width the right-aligned print must use.
    int width = text_length(allegro->allegro_font, "Hgjy");
    vorl_set_image_display(canvas);
    vorl_text_pos(250, 10);
    vorl_print_right("Hgjy");
    vorl_unset_image_display();
    EXPECT_EQ(vorl_text_last_x(), 250 - width);
    EXPECT_EQ(vorl_text_last_width(), width);
    // print moves y down by one font height.
    EXPECT_EQ(vorl_text_y(), 10 + font->height);

    // Ascenders and descenders all inside the line; grey anti-aliasing
    // reaching full white.
    int x1, y1, x2, y2;
    bool grey;
    ASSERT_TRUE(lit_box(&x1, &y1, &x2, &y2, &grey));
    EXPECT_GE(x1, 250 - width);
    EXPECT_LE(x2, 250);
    EXPECT_GE(y1, 10);
    // The descenders of g, j and y stay above the next line's start.
    EXPECT_LT(y2, 10 + font->height);
    // Taller than half the line, so ascender and descenders are both drawn.
    EXPECT_GT(y2 - y1, font->height / 2);
    EXPECT_TRUE(grey);
    bool white = false;
    for (int x = x1; x <= x2; x++)
        for (int y = y1; y <= y2; y++)
            white = white || (getpixel(canvas->memory_bitmap, x, y) & 0xffffff) == 0xffffff;
    EXPECT_TRUE(white);
}

TEST_F(SoftwareFonts, TtfLoaderGivesAGreyRampAndFixedWidthCells)
{
    PALETTE palette;
    int size = 20;
    FONT *proportional = vorl_font_ttf_load(TTF, palette, &size);
    ASSERT_NE(proportional, nullptr);
    // Allegro palette channels run 0 to 63, so entry 255 is full intensity and entry 128 about
    // half.
    EXPECT_EQ(palette[255].r, 63);
    EXPECT_EQ(palette[128].g, 31);
    EXPECT_EQ(palette[0].b, 0);
    EXPECT_LT(text_length(proportional, "i"), text_length(proportional, "W"));

    // Global setting; it is set back to 0 below so later loads are proportional again.
    vorl_font_ttf_fixed_width(1);
    // The palette may be null; the size must not be, as the next check shows.
    FONT *fixed = vorl_font_ttf_load(TTF, nullptr, &size);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(text_length(fixed, "i"), text_length(fixed, "W"));
    EXPECT_EQ(text_height(fixed), text_height(proportional));
    vorl_font_ttf_fixed_width(0);

    EXPECT_EQ(vorl_font_ttf_load(TTF, nullptr, nullptr), nullptr) << "no size given";
    EXPECT_EQ(vorl_font_ttf_load("missing.ttf", nullptr, &size), nullptr);
    // These fonts bypass load(), so they are freed here.
    destroy_font(proportional);
    destroy_font(fixed);
}

TEST_F(SoftwareFonts, AMissingFileMeasuresNothing)
{
    VorlFont *font = load("missing.ttf", 12);
    // A missing TrueType file logs failure and gives a font of height 0.
    EXPECT_EQ(log_count("vorl_font_glyphkeeper_allegrogl_load missing.ttf 12..failure\n"), 1);
    EXPECT_EQ(vorl_font_height(font), 0);
    vorl_set_image_display(canvas);
    vorl_text_pos(30, 40);
    vorl_print_center("Hello");
    vorl_unset_image_display();
    EXPECT_EQ(vorl_text_last_width(), 0);
    // Zero width and an unmoved y: centred printing with this font measures and moves nothing.
    EXPECT_EQ(vorl_text_y(), 40);
}
