// The display interface and the OpenGL display, read back from the real
// OpenGL frame buffer; the software operations through the image display.
#include "e2e.h"
#include "display/display.h"
#include "display/opengl.h"
#include "image/image.h"
#include "log.h"

#include <gtest/gtest.h>

#include <allegro.h>
#include <alleggl.h>
// Xlib's macros, brought in by AllegroGL, clash with GoogleTest's names.
#undef None
#undef Bool

#include <fstream>
#include <sstream>

namespace {

// Allegro, the layers and one 640 x 480 OpenGL window, as vorl_main makes them.
class OpenGL : public testing::Test {
protected:
    // Each test starts with a fresh Allegro, timer and display and image layers, then makes and
    // applies a windowed OpenGL display, so the GL state the tests query and read back belongs to
    // that display.
    void SetUp() override
    {
        ASSERT_EQ(allegro_init(), 0);
        ASSERT_EQ(install_timer(), 0);
        vorl_display_init();
        vorl_image_init();
        display = vorl_display_new(640, 480, 32, 100, VORL_WINDOWED | VORL_OPENGL);
        vorl_display_apply();
    }
    // The colour of display pixel (x, y), y counted from the top.
    static uint32_t pixel(int x, int y)
    {
        // Zeroed so that a read which writes nothing comes back as black, never as stack garbage.
        unsigned char rgba[4] = {};
        glReadBuffer(GL_BACK);
        // Drawing is read from the back buffer before any flip. OpenGL counts rows from the
        // bottom, so top-based y maps to row 479 - y; for example, y 20 reads GL row 459.
        glReadPixels(x, 480 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // Packs the colour as 0xRRGGBB and drops alpha, so pure red compares equal to 0xff0000.
        return (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
    }
    VorlDisplay *display;
};

} // namespace

TEST_F(OpenGL, NewDisplayClipsToItsSizeAndUnclipRestoresIt)
{
    // A new display becomes the current one, and its clip box covers the whole 640 x 480.
    EXPECT_EQ(vorl_display_get(), display);
    EXPECT_EQ(display->clip_off, 0);
    EXPECT_EQ(display->clip_x2, 640);
    EXPECT_EQ(display->clip_y2, 480);
    EXPECT_EQ(display->r, 1); // opaque white
    vorl_clip(5, 6, 7, 8);
    // Unclipping restores the full display box whatever clip was set before.
    vorl_unclip();
    EXPECT_EQ(display->clip_x1, 0);
    EXPECT_EQ(display->clip_y1, 0);
    EXPECT_EQ(display->clip_x2, 640);
    EXPECT_EQ(display->clip_y2, 480);
    std::string log = e2e::read_file("vorl.log");
    EXPECT_NE(log.find("vorl_display_allegrogl_new\n"), std::string::npos);
    EXPECT_NE(log.find(" windowed 640x480x32 100Hz\n"), std::string::npos);
}

TEST_F(OpenGL, ClipStackRestoresTruncatedEdges)
{
    // Fractional edges are truncated, not rounded: 10.7 becomes 10, 300.9 becomes 300 and 200.5
    // becomes 200.
    vorl_clip(10.7f, 20.2f, 300.9f, 200.5f);
    // The push saves both the box and the off flag, so the pop below undoes the later clip and the
    // clip_off together.
    vorl_clip_push();
    vorl_clip(0, 0, 50, 50);
    vorl_clip_off();
    vorl_clip_pop();
    EXPECT_EQ(display->clip_x1, 10);
    EXPECT_EQ(display->clip_y1, 20);
    EXPECT_EQ(display->clip_x2, 300);
    EXPECT_EQ(display->clip_y2, 200);
    EXPECT_EQ(display->clip_off, 0);
    // Popping with nothing saved leaves the current clip as it is.
    vorl_clip_pop(); // nothing saved: unchanged
    EXPECT_EQ(display->clip_x2, 300);
}

TEST_F(OpenGL, ScissorBoxIsFlippedAndIntersectionNarrows)
{
    // The scissor box is flipped to GL's bottom origin: y = 480 - 200 = 280, width 300 - 100 =
    // 200, height 200 - 50 = 150.
    vorl_clip(100, 50, 300, 200);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 100);
    EXPECT_EQ(box[1], 280);
    EXPECT_EQ(box[2], 200);
    EXPECT_EQ(box[3], 150);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

    // Intersection takes the larger starts and the smaller ends: x 150..300 and y 50..100. That
    // gives a GL box at x 150, y 480 - 100 = 380, with size 150 x 50.
    vorl_clip_intersect(150, 0, 640, 100);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 150);
    EXPECT_EQ(box[1], 380);
    EXPECT_EQ(box[2], 150);
    EXPECT_EQ(box[3], 50);
    vorl_clip_off();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(OpenGL, DrawingLandsOnExactPixelsAndTheClipCutsIt)
{
    // Clearing to opaque black makes every unlit pixel read as 0.
    vorl_clear(0, 0, 0, 1);
    vorl_color(1, 0, 0, 1);
    // A plot lights exactly one pixel, with no spill to its right or below.
    vorl_plot(10, 20);
    EXPECT_EQ(pixel(10, 20), 0xff0000u);
    EXPECT_EQ(pixel(11, 20), 0u);
    EXPECT_EQ(pixel(10, 21), 0u);

    vorl_color(0, 1, 0, 1);
    // The clip's right and bottom edges are exclusive: columns 100..199 and rows 100..149 are
    // filled, while x 200 and y 150 stay black.
    vorl_clip(100, 100, 200, 150);
    vorl_filled_rectangle(50, 50, 300, 300);
    EXPECT_EQ(pixel(100, 100), 0x00ff00u);
    EXPECT_EQ(pixel(199, 149), 0x00ff00u);
    EXPECT_EQ(pixel(99, 120), 0u);
    EXPECT_EQ(pixel(200, 120), 0u);
    EXPECT_EQ(pixel(150, 150), 0u);

    vorl_unclip();
    // With alpha 0.5 blended over black, blue comes out near 255 * 0.5 ≈ 128, within a tolerance
    // of 2.
    vorl_color(0, 0, 1, 0.5f); // blended half over black
    vorl_filled_rectangle(400, 400, 410, 410);
    uint32_t blue = pixel(405, 405) & 0xff;
    EXPECT_NEAR(int(blue), 128, 2);
}

TEST_F(OpenGL, PrimitivesDisableTexturing)
{
    // Texturing is switched on by hand first, so the check proves that drawing a line switches it
    // off again.
    glEnable(GL_TEXTURE_2D);
    vorl_line(0, 0, 10, 10);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST(OpenGLGeometry, EllipseVertexCountsFollowTheHorizontalRadius)
{
    struct Case {
        float x2;
        int vertices;
    } cases[] = {
        {6, 10},  // rx 3
        {10, 16}, // rx 5
        {22, 32}, // rx 11: capped at 32 segments
        {400, 32},
        {1.5f, 1}, // rx below 1: only the first vertex, nothing drawn
    };
    // The buffers hold 64 vertices, more than the 32 cap, so the cap comes from the function and
    // not from the buffer size.
    float xs[64], ys[64];
    // Each box runs from (0,0) to (x2,x2), drawn filled (1).
    for (const Case &c : cases)
        EXPECT_EQ(vorl_display_allegrogl_ellipse_vertices(0, 0, c.x2, c.x2, 1, xs, ys, 64), c.vertices) << c.x2;
    // A reversed box is the same ellipse, and its walk ends.
    EXPECT_EQ(vorl_display_allegrogl_ellipse_vertices(10, 10, 0, 0, 1, xs, ys, 64), 16);
    // The first vertex is the rightmost point; the filled walk goes up first.
    vorl_display_allegrogl_ellipse_vertices(0, 0, 10, 10, 1, xs, ys, 64);
    // With box (0,0)-(10,10), the first vertex is (10, 5): the right edge at half height.
    EXPECT_FLOAT_EQ(xs[0], 10);
    EXPECT_FLOAT_EQ(ys[0], 5);
    // y grows downward, so a smaller y means the filled walk goes up; the outline walk (0) goes
    // down instead.
    EXPECT_LT(ys[1], 5);
    vorl_display_allegrogl_ellipse_vertices(0, 0, 10, 10, 0, xs, ys, 64);
    EXPECT_GT(ys[1], 5);
}

TEST(OpenGLGeometry, ExtendedLinesReachOneUnitFurther)
{
    float ex, ey;
    // The extension adds one unit along the line's direction: (0,5)-(10,5) ends at (11,5).
    vorl_display_allegrogl_line_end(VORL_EXTEND_LINES, 0, 5, 10, 5, &ex, &ey);
    EXPECT_FLOAT_EQ(ex, 11);
    EXPECT_FLOAT_EQ(ey, 5);
    vorl_display_allegrogl_line_end(0, 0, 5, 10, 5, &ex, &ey);
    EXPECT_FLOAT_EQ(ex, 10);
    // Direction (3,4) has length 5, so one unit along it is (0.6, 0.8), which ends at (3.6, 4.8).
    vorl_display_allegrogl_line_end(VORL_EXTEND_LINES, 0, 0, 3, 4, &ex, &ey);
    EXPECT_FLOAT_EQ(ex, 3.6f);
    EXPECT_FLOAT_EQ(ey, 4.8f);
    // A zero-length line has no direction, so its end stays where it is.
    vorl_display_allegrogl_line_end(VORL_EXTEND_LINES, 7, 7, 7, 7, &ex, &ey); // no direction
    EXPECT_FLOAT_EQ(ex, 7);
    EXPECT_FLOAT_EQ(ey, 7);
}

TEST_F(OpenGL, ExtendedLineLightsTheEndPixel)
{
    vorl_clear(0, 0, 0, 1);
    vorl_color(1, 1, 1, 1);
    // The line covers pixel centres 0 to 10 but leaves out the last one, so pixel 10 stays black.
    // With the flag set, the end moves to 11.5 and pixel 10 is lit.
    vorl_line(0.5f, 5.5f, 10.5f, 5.5f); // pixel centres 0 .. 10: the last is left out
    EXPECT_EQ(pixel(10, 5), 0u);
    display->flags |= VORL_EXTEND_LINES;
    vorl_line(0.5f, 7.5f, 10.5f, 7.5f);
    EXPECT_EQ(pixel(10, 7), 0xffffffu);
}

TEST_F(OpenGL, ToggleSwitchesTheFlagsAndReappliesColourAndClip)
{
    // The new display's flag word is 5. Each toggle switches it to 6 and back, and logs the
    // fullscreen mode line.
    EXPECT_EQ(display->flags, 5);
    vorl_display_toggle_fullscreen();
    EXPECT_EQ(display->flags, 6);
    vorl_display_toggle_fullscreen();
    EXPECT_EQ(display->flags, 5);
    std::string log = e2e::read_file("vorl.log");
    EXPECT_NE(log.find(" fullscreen 640x480x32 100Hz\n"), std::string::npos);
    // Back in a window the state is whole again.
    vorl_color(1, 1, 0, 1);
    vorl_clear(0, 0, 0, 1);
    vorl_filled_rectangle(0, 0, 20, 20);
    EXPECT_EQ(pixel(10, 10), 0xffff00u);
}

TEST_F(OpenGL, SecondDisplayStacksOnTheFirst)
{
    // A second display pushes over the first and becomes current. Deleting it makes the first
    // current again.
    VorlDisplay *second = vorl_display_new(320, 200, 0, 0, 0);
    EXPECT_EQ(vorl_display_get(), second);
    EXPECT_EQ(vorl_display_width(), 320);
    vorl_display_del(second);
    EXPECT_EQ(vorl_display_get(), display);
    // Unsetting the last display leaves the stack empty, so there is no current display. The first
    // is then deleted by hand.
    vorl_display_unset();
    EXPECT_EQ(vorl_display_get(), nullptr); // empty stack: none active
    vorl_display_del(display);
}

// The image display, drawing with the software operations into a bitmap.
class ImageDisplay : public testing::Test {
protected:
    // The 32-bit screen display is made but never applied. The 200 x 100 bitmap is cleared to
    // transparent black, so any pixel not drawn reads as 0. The image uses this one bitmap as both
    // bitmap and memory_bitmap.
    void SetUp() override
    {
        ASSERT_EQ(allegro_init(), 0);
        set_color_depth(32);
        vorl_display_init();
        vorl_image_init();
        vorl_display_new(640, 480, 32, 0, 0); // a software screen display, never opened
        bitmap = create_bitmap_ex(32, 200, 100);
        clear_to_color(bitmap, makeacol32(0, 0, 0, 0));
        image = vorl_display_new_image();
        image->bitmap = image->memory_bitmap = bitmap;
    }
    // The image is deleted before its bitmap is destroyed.
    void TearDown() override
    {
        vorl_display_del_image(image);
        destroy_bitmap(bitmap);
    }
    VorlImage *image;
    BITMAP *bitmap;
};

TEST_F(ImageDisplay, ClippedRectangleFillsTheInclusiveRectangle)
{
    VorlDisplay *screen_display = vorl_display_get();
    // Setting an image display swaps in a different current display that takes its width (200) and
    // depth (32) from the image. Unsetting it brings the screen display back.
    vorl_set_image_display(image);
    EXPECT_NE(vorl_display_get(), screen_display);
    EXPECT_EQ(vorl_display_width(), 200);
    EXPECT_EQ(vorl_display_get()->bpp, 32);
    vorl_color(1, 0, 0, 1);
    // With exclusive right and bottom edges, the full-bitmap fill lands only on x 10..109 and y
    // 20..69, which is what the loop checks.
    vorl_clip(10, 20, 110, 70);
    vorl_filled_rectangle(0, 0, 199, 99);
    vorl_unset_image_display();
    EXPECT_EQ(vorl_display_get(), screen_display);

    // Opaque red, as makeacol32 packs it, with alpha 255.
    int red = makeacol32(255, 0, 0, 255);
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 200; x++) {
            bool inside = x >= 10 && x <= 109 && y >= 20 && y <= 69;
            ASSERT_EQ(getpixel(bitmap, x, y) == red, inside) << x << "," << y;
        }
    EXPECT_NE(e2e::read_file("vorl.log").find("vorl_display_image_init\n"), std::string::npos);
}

TEST_F(ImageDisplay, ReusedForTheNextImage)
{
    // Set, unset and set again with another image hands back the same VorlDisplay, resized to the
    // new image's 16 x 8.
    vorl_set_image_display(image);
    VorlDisplay *first = vorl_display_get();
    vorl_unset_image_display();
    VorlImage *other = vorl_display_new_image();
    other->bitmap = other->memory_bitmap = create_bitmap_ex(32, 16, 8);
    vorl_set_image_display(other);
    EXPECT_EQ(vorl_display_get(), first);
    EXPECT_EQ(vorl_display_width(), 16);
    EXPECT_EQ(vorl_display_height(), 8);
    vorl_color(0, 1, 0, 1);
    vorl_plot(3, 4);
    vorl_unset_image_display();
    // The plot appears in the image's memory bitmap at (3,4).
    EXPECT_EQ(getpixel(other->memory_bitmap, 3, 4), makeacol32(0, 255, 0, 255));
    destroy_bitmap(other->memory_bitmap);
    vorl_display_del_image(other);
}

TEST_F(ImageDisplay, NestingIsFatal)
{
    // Setting the image display a second time without unsetting it aborts through the default
    // error handler with the nesting message. The handler is installed inside the death-test
    // child.
    EXPECT_EXIT(
        {
            vorl_set_error_handler(vorl_default_error_handler);
            vorl_set_image_display(image);
            vorl_set_image_display(image);
        },
        testing::KilledBySignal(SIGABRT), "^vorl_set_image_display cannot be nested\n");
}
