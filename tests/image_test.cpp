// Images: loading from an archive and from the disk with their log lines and
// the loaded-image callback, copies and split sheets, sub-images, the hot
// spot and crop margins, auto-crop, colour statistics and colorize, the
// OpenGL draw read back from the frame buffer, grabbing, and the software
// kind drawing into an image.
#include "display/software.h"
#include "grid/mask.h"
#include "image_fixture.h"

#include <cmath>

using fixture::log_count;
using fixture::log_text;
using fixture::Rgba;
using fixture::slurp;
using fixture::solid;
using fixture::write_archive;
using fixture::write_picture;

namespace {

std::vector<std::pair<std::string, VorlImage *>> callbacks;

void remember(const char *name, VorlImage *image)
{
    callbacks.emplace_back(name, image);
}

// The 0xRRGGBB of a memory bitmap's pixel.
uint32_t rgb_at(BITMAP *bitmap, int x, int y)
{
    int c = getpixel(bitmap, x, y);
    int depth = bitmap_color_depth(bitmap);
    return (uint32_t(getr_depth(depth, c)) << 16) | (uint32_t(getg_depth(depth, c)) << 8) | getb_depth(depth, c);
}

} // namespace

TEST_F(GLTest, LoadFromTheArchiveLogsTheEntrySizeAndTheAverages)
{
    // Left half opaque red, right half transparent black.
    write_picture("bee.png", 128, 128, [](int x, int) { return x < 64 ? solid(255, 0, 0) : solid(0, 0, 0, 0); });
    std::string png = slurp("bee.png");
    std::remove("bee.png");
    write_archive("test.rina", {{"data/bee_01.png", png}});
    fixture::use_archive("test.rina");
    vorl_image_set_callback(remember);

    VorlImage *image = vorl_image_load("data/bee_01.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(vorl_image_width(image), 128);
    EXPECT_EQ(vorl_image_height(image), 128);
    EXPECT_STREQ(image->name, "data/bee_01.png");
    EXPECT_STREQ(image->filename, "data/bee_01.png");
    EXPECT_NE(image->name, image->filename) << "two separate copies";
    EXPECT_EQ(image->bitmap, image->memory_bitmap);
    EXPECT_NE(image->texture, 0u);

    char expected[256];
    snprintf(expected, sizeof expected,
             "vorl_image_load data/bee_01.png.. [memory %d] success (128 x 128)\n", int(png.size()));
    EXPECT_EQ(log_count(expected), 1) << log_text();
    EXPECT_EQ(log_count(" (0.50|0.00|0.00|0.50).\n"), 1);

    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].first, "data/bee_01.png");
    EXPECT_EQ(callbacks[0].second, image);
}

TEST_F(GLTest, FallsBackToTheDiskAndReportsFailures)
{
    write_picture("data/disk.png", 8, 4, [](int, int) { return solid(0, 0, 255); });
    write_archive("test.rina", {{"data/bad.png", "junk!"}, {"data/note.txt", "hello"}});
    fixture::use_archive("test.rina");
    vorl_image_set_callback(remember);

    struct Case {
        const char *name;
        bool loads;
        const char *line;
    } cases[] = {
        {"data/disk.png", true, "vorl_image_load data/disk.png..success (8 x 4)\n"},
        {"data/none.png", false, "vorl_image_load data/none.png..failure\n"},
        {"data/bad.png", false, "vorl_image_load data/bad.png.. [memory 5] failure\n"},
        {"data/note.txt", false, "vorl_image_load data/note.txt.. [memory 5] failure\n"},
    };
    for (const Case &c : cases) {
        callbacks.clear();
        VorlImage *image = vorl_image_load(c.name);
        EXPECT_EQ(image != nullptr, c.loads) << c.name;
        EXPECT_EQ(log_count(c.line), 1) << c.line;
        ASSERT_EQ(callbacks.size(), 1u);
        EXPECT_EQ(callbacks[0].second, image);
    }

    // With no archive at all the disk is read as well.
    VorlDataFile *archive = vorl_get_datafile();
    vorl_set_datafile(nullptr);
    vorl_datafile_close(archive);
    EXPECT_NE(vorl_image_load("data/disk.png"), nullptr);
}

TEST_F(GLTest, SplitCutsRowByRowAndReleasesTheSheet)
{
    // A 2-row sheet of 3 cells of 10 x 6 at (4, 2), with gaps of 2 and 3:
    // each cell painted with its own colour, gaps and margins in white.
    auto cell_colour = [](int c, int r) { return solid(40 * c + 10, 100 * r + 20, 77); };
    write_picture("sheet.png", 4 + 3 * 12, 2 + 2 * 9, [&](int x, int y) {
        int cx = (x - 4) / 12, cy = (y - 2) / 9;
        if (x < 4 || y < 2 || (x - 4) % 12 >= 10 || (y - 2) % 9 >= 6)
            return solid(255, 255, 255);
        return cell_colour(cx, cy);
    });
    int listed = fixture::list_count(vorl_image_allegrogl_list());
    VorlArray *cells = vorl_image_load_split("sheet.png", 4, 2, 10, 6, 2, 3, 3, 2);
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->count, 6);
    for (int i = 0; i < 6; i++) {
        VorlImage *cell = (VorlImage *)vorl_array_get_nth(cells, i);
        ASSERT_EQ(vorl_image_width(cell), 10);
        ASSERT_EQ(vorl_image_height(cell), 6);
        Rgba c = cell_colour(i % 3, i / 3);
        uint32_t want = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
        EXPECT_EQ(rgb_at(cell->memory_bitmap, 0, 0), want) << i;
        EXPECT_EQ(rgb_at(cell->memory_bitmap, 9, 5), want) << i;
        EXPECT_EQ(cell->name, nullptr);
    }
    // Only the six cells are left of the seven images made.
    EXPECT_EQ(fixture::list_count(vorl_image_allegrogl_list()), listed + 6);
    EXPECT_EQ(log_count("vorl_image_new_from 10 x 6 x 32.\n"), 6);
    vorl_array_destroy(cells);
    EXPECT_EQ(vorl_image_load_split("missing.png", 0, 0, 1, 1, 0, 0, 1, 1), nullptr);
}

TEST_F(GLTest, SharedSplitDrawsEachCellFromTheSheet)
{
    write_picture("strip.png", 48, 16, [](int x, int) {
        return x < 16 ? solid(255, 0, 0) : x < 32 ? solid(0, 255, 0) : solid(0, 0, 255);
    });
    vorl_image_set_callback(remember);
    VorlArray *cells = vorl_image_load_split_shared("strip.png", 0, 0, 16, 16, 0, 0, 3, 1);
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->count, 3);
    // The callback sees the sheet twice: loaded, and at the end.
    ASSERT_EQ(callbacks.size(), 2u);
    VorlImage *sheet = callbacks[1].second;
    EXPECT_EQ(callbacks[0].second, sheet);

    VorlImage *green = (VorlImage *)vorl_array_get_nth(cells, 1);
    EXPECT_TRUE(green->flags & VORL_IMAGE_SUB);
    EXPECT_EQ(green->texture, sheet->texture);
    EXPECT_EQ(green->memory_bitmap, sheet->memory_bitmap);
    EXPECT_EQ(green->crop_left, 16);
    EXPECT_EQ(green->crop_right, 16);
    EXPECT_EQ(green->crop_bottom, 0);
    EXPECT_EQ(green->x_offset, 16);

    // The cell's top-left corner lands on the position.
    vorl_image_draw(green, 100, 100);
    EXPECT_EQ(pixel(100, 100), 0x00ff00u);
    EXPECT_EQ(pixel(115, 115), 0x00ff00u);
    EXPECT_EQ(pixel(99, 100), 0u);
    EXPECT_EQ(pixel(116, 100), 0u);

    // Deleting a cell leaves the sheet and the other cells whole.
    vorl_image_del(green);
    EXPECT_TRUE(glIsTexture(sheet->texture));
    vorl_clear(0, 0, 0, 1);
    vorl_image_draw((VorlImage *)vorl_array_get_nth(cells, 2), 10, 10);
    EXPECT_EQ(pixel(10, 10), 0x0000ffu);
    vorl_array_destroy(cells);
}

TEST_F(GLTest, HotSpotCentreClipAndBlankImages)
{
    VorlImage *image = vorl_image_new(33, 17);
    EXPECT_EQ(log_count("vorl_image_new 33 x 17 x 32.\n"), 1);
    vorl_image_center(image);
    EXPECT_EQ(image->x_offset, 16);
    EXPECT_EQ(image->y_offset, 8);
    vorl_image_offset(image, 3, 4);
    EXPECT_EQ(image->x_offset, 3);
    EXPECT_EQ(image->y_offset, 4);
    vorl_image_clip(image, 10, 1, 20, 16);
    EXPECT_EQ(image->crop_left, 10);
    EXPECT_EQ(image->crop_top, 1);
    EXPECT_EQ(image->crop_right, 13);
    EXPECT_EQ(image->crop_bottom, 1);
    vorl_image_unclip(image);
    EXPECT_EQ(image->crop_left + image->crop_top + image->crop_right + image->crop_bottom, 0);
}

TEST_F(GLTest, DrawPlacesTheHotSpotOnThePosition)
{
    write_picture("square.png", 4, 4, [](int, int) { return solid(255, 0, 0); });
    VorlImage *image = vorl_image_load("square.png");
    vorl_image_offset(image, 1, 1);
    vorl_image_draw(image, 100, 100);
    EXPECT_EQ(pixel(99, 99), 0xff0000u);
    EXPECT_EQ(pixel(102, 102), 0xff0000u);
    EXPECT_EQ(pixel(98, 100), 0u);
    EXPECT_EQ(pixel(103, 100), 0u);
    EXPECT_EQ(pixel(100, 98), 0u);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "texturing stays on";
}

TEST_F(GLTest, PositiveAnglesTurnCounterClockwiseAboutTheHotSpot)
{
    // Hot spot (8, 8); red 10 right of it, blue 10 below it.
    write_picture("marks.png", 32, 32, [](int x, int y) {
        if (x == 18 && y == 8)
            return solid(255, 0, 0);
        if (x == 8 && y == 18)
            return solid(0, 0, 255);
        if (x == 8 && y == 8)
            return solid(255, 255, 255);
        return solid(0, 0, 0, 0);
    });
    VorlImage *image = vorl_image_load("marks.png");
    vorl_image_offset(image, 8, 8);
    vorl_image_draw_rotated(image, 200, 200, (float)M_PI / 2);
    EXPECT_EQ(pixel(200, 200 - 11), 0xff0000u) << "right of the hot spot turns to above it";
    EXPECT_EQ(pixel(200 + 10, 200 - 1), 0x0000ffu) << "below the hot spot turns to its right";
    EXPECT_EQ(pixel(200, 200 - 1), 0xffffffu) << "the hot spot stays";
    EXPECT_EQ(pixel(210, 200), 0u);

    // Rotated first, then scaled along the screen: a negative scale_x
    // mirrors the turned picture.
    vorl_clear(0, 0, 0, 1);
    vorl_image_draw_scaled_rotated(image, 300, 300, -2, 1, (float)M_PI / 2);
    EXPECT_EQ(pixel(300 - 22, 300 - 1), 0x0000ffu);
    EXPECT_EQ(pixel(300 - 21, 300 - 1), 0x0000ffu);
    EXPECT_EQ(pixel(300 - 20, 300 - 1), 0u);
    EXPECT_EQ(pixel(300 - 1, 300 - 11), 0xff0000u);
}

TEST_F(GLTest, ClippedImageDrawsOnlyItsStripWhereItBelongs)
{
    // Column x has red 2x + 10.
    write_picture("ruler.png", 100, 16, [](int x, int) { return solid(2 * x + 10, 100, 50); });
    VorlImage *image = vorl_image_load("ruler.png");
    vorl_image_clip(image, 10, 0, 20, 16);
    vorl_image_draw(image, 300, 100);
    for (int x = 300; x < 330; x++) {
        uint32_t got = pixel(x, 108);
        if (x >= 310 && x < 320)
            EXPECT_EQ(got, (uint32_t(2 * (x - 300) + 10) << 16) | 0x6432u) << x;
        else
            EXPECT_EQ(got, 0u) << x;
    }
    EXPECT_EQ(pixel(312, 115), 0x226432u);
    EXPECT_EQ(pixel(312, 116), 0u);
}

TEST_F(GLTest, TintMultipliesAndStaysTheCurrentColour)
{
    VorlImage *white = vorl_image_new(8, 8);
    clear_to_color(white->memory_bitmap, makeacol32(255, 255, 255, 255));
    vorl_image_prepare(white);

    vorl_image_draw_tinted(white, 10, 10, 1, 0, 0, 1);
    EXPECT_EQ(pixel(12, 12), 0xff0000u);
    float current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(current[0], 1);
    EXPECT_EQ(current[1], 0);
    EXPECT_EQ(current[2], 0);
    EXPECT_EQ(current[3], 1);

    // A primitive after an image draws in the image's tint.
    vorl_color(1, 0, 0, 1);
    vorl_image_draw(white, 30, 10);
    vorl_filled_rectangle(50, 10, 60, 20);
    EXPECT_EQ(pixel(55, 15), 0xffffffu);

    // Scaled twice as large, tinted half-transparent blue over black.
    vorl_image_draw_scaled_tinted(white, 100, 100, 2, 2, 0, 0, 1, 0.5f);
    EXPECT_NEAR(int(pixel(115, 115)), 0x80, 1);
    EXPECT_EQ(pixel(116, 116), 0u);
}

TEST_F(GLTest, AutoCropKeepsThePictureInPlace)
{
    // A 3 x 2 red block at (5, 4) on magenta, the mask colour.
    VorlImage *image = vorl_image_new(20, 10);
    BITMAP *bitmap = image->memory_bitmap;
    clear_to_color(bitmap, bitmap_mask_color(bitmap));
    rectfill(bitmap, 5, 4, 7, 5, makeacol32(255, 0, 0, 255));
    vorl_image_prepare(image);
    vorl_image_offset(image, 10, 5);
    vorl_image_crop(image);
    EXPECT_EQ(vorl_image_width(image), 3);
    EXPECT_EQ(vorl_image_height(image), 2);
    EXPECT_EQ(image->bitmap, image->memory_bitmap);
    EXPECT_EQ(image->x_offset, 5);
    EXPECT_EQ(image->y_offset, 1);
    vorl_image_draw(image, 100, 100); // as before: the block's corner at 100 - 10 + 5
    EXPECT_EQ(pixel(95, 99), 0xff0000u);
    EXPECT_EQ(pixel(97, 100), 0xff0000u);
    EXPECT_EQ(pixel(94, 99), 0u);
    EXPECT_EQ(pixel(98, 99), 0u);

    // Transparent black is not the mask colour: nothing to crop.
    write_picture("ghost.png", 12, 12, [](int x, int y) { return x == 6 && y == 6 ? solid(9, 9, 9) : solid(0, 0, 0, 0); });
    VorlImage *ghost = vorl_image_load("ghost.png");
    vorl_image_crop(ghost);
    EXPECT_EQ(vorl_image_width(ghost), 12);

    // Only mask colour: the image stays as it was.
    VorlImage *empty = vorl_image_new(6, 6);
    clear_to_color(empty->memory_bitmap, bitmap_mask_color(empty->memory_bitmap));
    vorl_image_crop(empty);
    EXPECT_EQ(vorl_image_width(empty), 6);

    // An RGB picture keeps its depth and stays opaque.
    BITMAP *rgb = create_bitmap_ex(24, 16, 16);
    clear_to_color(rgb, bitmap_mask_color(rgb));
    rectfill(rgb, 2, 3, 9, 8, makecol24(0, 0, 255));
    ASSERT_EQ(save_png("frame.png", rgb, nullptr), 0);
    destroy_bitmap(rgb);
    VorlImage *opaque = vorl_image_load("frame.png");
    ASSERT_EQ(bitmap_color_depth(opaque->memory_bitmap), 24);
    vorl_image_crop(opaque);
    EXPECT_EQ(bitmap_color_depth(opaque->memory_bitmap), 24);
    EXPECT_EQ(vorl_image_width(opaque), 8);
    EXPECT_EQ(vorl_image_height(opaque), 6);
    vorl_clear(0, 0, 0, 1);
    vorl_image_draw(opaque, 200, 200);
    EXPECT_EQ(pixel(202, 203), 0x0000ffu);
    EXPECT_EQ(pixel(201, 203), 0u);
}

TEST_F(GLTest, ColourStatisticsSumEveryChannel)
{
    write_picture("two.png", 2, 1, [](int x, int) { return x == 0 ? solid(255, 0, 0, 255) : solid(0, 51, 255, 0); });
    VorlImage *image = vorl_image_load("two.png");
    float r, g, b, a;
    EXPECT_EQ(vorl_image_color_stats(image, &r, &g, &b, &a), 2);
    EXPECT_FLOAT_EQ(r, 1);
    EXPECT_FLOAT_EQ(g, 0.2f);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_EQ(log_count(" (0.50|0.10|0.50|0.50).\n"), 1);
}

TEST_F(GLTest, ColorizeTakesHueAndSaturationOfTheCurrentColour)
{
    // Grey levels and one mask-coloured pixel.
    VorlImage *source = vorl_image_new(3, 1);
    putpixel(source->memory_bitmap, 0, 0, makeacol32(255, 255, 255, 255));
    putpixel(source->memory_bitmap, 1, 0, makeacol32(128, 128, 128, 255));
    putpixel(source->memory_bitmap, 2, 0, bitmap_mask_color(source->memory_bitmap));
    VorlImage *destination = vorl_image_new(3, 1);
    clear_to_color(destination->memory_bitmap, makeacol32(1, 2, 3, 255));
    vorl_color(0, 1, 0, 1);
    vorl_image_colorize(destination, source);
    BITMAP *out = destination->memory_bitmap;
    EXPECT_EQ(rgb_at(out, 0, 0), 0x00ff00u);
    EXPECT_EQ(rgb_at(out, 1, 0), 0x008000u);
    EXPECT_EQ(rgb_at(out, 2, 0), 0x010203u) << "mask-coloured pixels are left alone";
    EXPECT_EQ(geta32(getpixel(out, 0, 0)), 255);
}

TEST_F(GLTest, GrabCopiesTheFrameBufferTheRightWayUp)
{
    VorlImage *image = vorl_image_new(64, 64);
    vorl_color(1, 0, 0, 1);
    vorl_filled_rectangle(50, 50, 114, 82);
    vorl_color(0, 0, 1, 1);
    vorl_filled_rectangle(50, 82, 114, 114);
    vorl_image_grab(image, 50, 50);
    vorl_clear(0, 0, 0, 1);
    vorl_image_draw(image, 300, 300);
    EXPECT_EQ(pixel(310, 305), 0xff0000u);
    EXPECT_EQ(pixel(310, 360), 0x0000ffu);

    // A part reaching left of the display is cut there: the 16 x 16 square
    // from (-8, 0) lands in the texture from column 8.
    vorl_clear(0, 1, 0, 1);
    vorl_image_grab_into(image, -8, 0, 0, 0, 16, 16);
    vorl_clear(0, 0, 0, 1);
    vorl_image_draw(image, 300, 300);
    EXPECT_EQ(pixel(300 + 7, 300 + 5), 0xff0000u) << "left of the cut part: unchanged";
    EXPECT_EQ(pixel(300 + 8, 300 + 5), 0x00ff00u);
    EXPECT_EQ(pixel(300 + 15, 300 + 15), 0x00ff00u);
    EXPECT_EQ(pixel(300 + 16, 300 + 5), 0xff0000u);
    EXPECT_EQ(pixel(300 + 8, 300 + 16), 0xff0000u);

    // A new image grabbing has no texture storage to copy into yet.
    glGetError();
    VorlImage *bare = vorl_display_new_image();
    vorl_image_grab(bare, 0, 0);
    EXPECT_NE(bare->texture, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Software images: drawn with Allegro into an image through the image
// display, on a software screen display that is never opened.
class SoftwareImages : public fixture::SoftwareCanvas {
protected:
    SoftwareImages() : SoftwareCanvas(200, 200) {}
};

TEST_F(SoftwareImages, ScaledAndTurnedLikeAllegroDoes)
{
    EXPECT_EQ(canvas->ops->share, nullptr);
    EXPECT_EQ(canvas->ops->grab_part, nullptr);
    write_picture("marks.png", 16, 16, [](int x, int y) { return x == 12 && y == 8 ? solid(255, 0, 0) : solid(255, 255, 255); });
    VorlImage *image = vorl_image_load("marks.png");
    ASSERT_NE(image, nullptr);
    vorl_image_offset(image, 8, 8);

    vorl_set_image_display(canvas);
    // The hot spot is subtracted before scaling: 92 .. 123.
    vorl_image_draw_scaled(image, 100, 100, 2, 2);
    vorl_unset_image_display();
    BITMAP *out = canvas->memory_bitmap;
    EXPECT_EQ(rgb_at(out, 91, 100), 0u);
    EXPECT_EQ(rgb_at(out, 92, 100), 0xffffffu);
    EXPECT_EQ(rgb_at(out, 123, 100), 0xffffffu);
    EXPECT_EQ(rgb_at(out, 124, 100), 0u);

    // Allegro turns positive angles clockwise: right of the hot spot goes below.
    clear_to_color(out, makeacol32(0, 0, 0, 255));
    vorl_set_image_display(canvas);
    vorl_image_draw_rotated(image, 50, 50, (float)M_PI / 2);
    vorl_unset_image_display();
    int red_below = 0, red_right = 0;
    for (int d = -1; d <= 1; d++) {
        red_below += rgb_at(out, 50 + d, 54) == 0xff0000u || rgb_at(out, 50 + d, 53) == 0xff0000u;
        red_right += rgb_at(out, 54, 50 + d) == 0xff0000u;
    }
    EXPECT_GT(red_below, 0);
    EXPECT_EQ(red_right, 0);

    // A mirrored size draws nothing rather than something wrong.
    clear_to_color(out, makeacol32(0, 0, 0, 255));
    vorl_set_image_display(canvas);
    vorl_image_draw_scaled(image, 100, 100, -1, 1);
    vorl_image_grab(image, 0, 0);
    vorl_unset_image_display();
    EXPECT_EQ(rgb_at(out, 100, 100), 0u);
    EXPECT_EQ(rgb_at(image->bitmap, 0, 0), 0u) << "grab copied the canvas";
    vorl_image_del(image);
}

TEST_F(GLTest, DeletedUnderAnotherKindOfDisplayAnImageStillLeavesTheList)
{
    VorlImage *image = vorl_image_new(4, 4);
    unsigned int texture = image->texture;
    int listed = fixture::list_count(vorl_image_allegrogl_list());
    VorlDisplay *software = vorl_display_new(320, 200, 32, 0, VORL_WINDOWED); // never opened
    vorl_image_del(image);
    EXPECT_EQ(fixture::list_count(vorl_image_allegrogl_list()), listed - 1);
    EXPECT_FALSE(glIsTexture(texture));
    vorl_display_del(software);
    ASSERT_EQ(vorl_display_get(), display);
    // The next mode switch finds only live images.
    vorl_display_toggle_fullscreen();
    vorl_display_toggle_fullscreen();
    EXPECT_EQ(fixture::log_count("Re-uploading all textures..\n"), 2);
}

// A software display really opened, in 16 bits, so that pictures are drawn
// through a copy in the screen's depth.
TEST(SoftwareScreen, PrepareRefreshesTheScreenDepthCopy)
{
    vorl_init();
    vorl_set_display_parameters(320, 200, 16, 0, VORL_WINDOWED);
    ASSERT_EQ(install_timer(), 0);
    vorl_display_init();
    vorl_font_init();
    vorl_image_init();
    vorl_display_new(320, 200, 16, 0, VORL_WINDOWED);
    vorl_display_apply();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(bitmap_color_depth(screen), 16);

    write_picture("blue.png", 8, 8, [](int, int) { return solid(0, 0, 255); });
    VorlImage *image = vorl_image_load("blue.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(bitmap_color_depth(image->memory_bitmap), 32);
    ASSERT_NE(image->bitmap, image->memory_bitmap);
    EXPECT_EQ(bitmap_color_depth(image->bitmap), 16);
    EXPECT_EQ(getpixel(image->bitmap, 3, 3), makecol16(0, 0, 255));

    // Pixels changed in the memory bitmap reach the copy on the next prepare.
    clear_to_color(image->memory_bitmap, makeacol32(255, 0, 0, 255));
    vorl_image_prepare(image);
    EXPECT_EQ(getpixel(image->bitmap, 3, 3), makecol16(255, 0, 0));

    // Drawn into the back buffer at its place.
    VorlDisplayAllegro *d = (VorlDisplayAllegro *)vorl_display_get();
    clear_to_color(d->target, 0);
    vorl_image_draw(image, 10, 20);
    EXPECT_EQ(getpixel(d->target, 10, 20), makecol16(255, 0, 0));
    EXPECT_EQ(getpixel(d->target, 18, 20), 0);
    vorl_image_del(image);
}

TEST_F(GLTest, AnImageTakesItsCollisionMaskAlong)
{
    // Under LeakSanitizer a mask left behind by deletion is reported.
    VorlImage *image = vorl_image_new(40, 20);
    clear_to_color(image->memory_bitmap, makeacol32(255, 255, 255, 255));
    vorl_image_create_mask(image, 4, 128);
    ASSERT_NE(image->mask, nullptr);
    vorl_image_del(image);

    // Auto-crop drops a mask of the picture it replaces.
    VorlImage *cropped = vorl_image_new(20, 20);
    clear_to_color(cropped->memory_bitmap, bitmap_mask_color(cropped->memory_bitmap));
    rectfill(cropped->memory_bitmap, 5, 5, 9, 9, makeacol32(255, 255, 255, 255));
    vorl_image_create_mask(cropped, 1, 128);
    vorl_image_crop(cropped);
    EXPECT_EQ(cropped->mask, nullptr);
}
