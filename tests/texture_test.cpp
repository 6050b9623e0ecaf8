// Textures of OpenGL images, read back from the real OpenGL context: their
// power-of-two sizes, the upside-down storage with the edges repeated, the
// alpha of RGB and RGBA sources, their parameters and log lines, and the
// re-upload of every texture after switching to full screen and back.
#include "image/texture.h"

#include "image_fixture.h"

#include <cstdio>
#include <regex>

using fixture::log_count;
using fixture::log_text;
using fixture::Rgba;
using fixture::solid;
using fixture::write_picture;

TEST(TextureSize, PowersOfTwoWithOneForTheSmallest)
{
    struct Case {
        int n, size;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {128, 128}, {165, 256}, {4096, 4096}};
    for (const Case &c : cases)
        EXPECT_EQ(vorl_texture_size(c.n), c.size) << c.n;
}

TEST_F(GLTest, NoOpenGLImageYetMeansNoReuploadLine)
{
    vorl_display_toggle_fullscreen();
    EXPECT_EQ(log_count("Re-uploading all textures..\n"), 0);
}

TEST_F(GLTest, SizesAndLogLinesOfTheUpload)
{
    struct Case {
        int w, h, tw, th;
        const char *line;
    } cases[] = {
        {128, 128, 128, 128, ": 0.1MB 128 = 128 + 0 x 128 = 128 + 0\n"},
        {165, 65, 256, 128, ": 0.1MB 256 = 165 + 91 x 128 = 65 + 63\n"},
        {1, 1, 1, 1, ": 0.0MB 1 = 1 + 0 x 1 = 1 + 0\n"},
        {512, 512, 512, 512, ": 1.0MB 512 = 512 + 0 x 512 = 512 + 0\n"},
    };
    for (const Case &c : cases) {
        char name[64];
        snprintf(name, sizeof name, "p%dx%d.png", c.w, c.h);
        write_picture(name, c.w, c.h, [](int, int) { return solid(10, 20, 30); });
        VorlImage *image = vorl_image_load(name);
        ASSERT_NE(image, nullptr);
        int tw, th;
        texture_pixels(image->texture, &tw, &th);
        EXPECT_EQ(tw, c.tw) << name;
        EXPECT_EQ(th, c.th) << name;
        char line[128];
        snprintf(line, sizeof line, " texture %u%s", image->texture, c.line);
        EXPECT_EQ(log_count(line), 1) << line;
    }
}

TEST_F(GLTest, StoredUpsideDownWithTheEdgesRepeated)
{
    // Every pixel of the 6x6 glyph sheet's size tells where it is.
    const int w = 165, h = 65;
    write_picture("sheet.png", w, h, [](int x, int y) { return solid(x, y * 3, 7, 200); });
    VorlImage *image = vorl_image_load("sheet.png");
    ASSERT_NE(image, nullptr);
    int tw, th;
    std::vector<uint8_t> texels = texture_pixels(image->texture, &tw, &th);
    ASSERT_EQ(tw, 256);
    ASSERT_EQ(th, 128);
    // Texture row t holds row th - 1 - t of the enlarged picture; added
    // columns and rows repeat the last column and row.
    int wrong = 0;
    for (int t = 0; t < th; t++)
        for (int s = 0; s < tw; s++) {
            int x = std::min(s, w - 1);
            int y = std::min(th - 1 - t, h - 1);
            const uint8_t *p = &texels[(size_t(t) * tw + s) * 4];
            if (p[0] != x || p[1] != y * 3 || p[2] != 7 || p[3] != 200)
                wrong++;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GLTest, RgbPicturesAreOpaqueAndRgbaPicturesKeepTheirAlpha)
{
    write_picture("tile.jpg", 20, 12, [](int, int) { return solid(200, 100, 50); });
    write_picture("sprite.png", 20, 12, [](int x, int) { return x < 10 ? solid(0, 255, 0, 0) : solid(0, 255, 0, 128); });
    VorlImage *tile = vorl_image_load("tile.jpg");
    VorlImage *sprite = vorl_image_load("sprite.png");
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(bitmap_color_depth(tile->memory_bitmap), 24);
    EXPECT_EQ(bitmap_color_depth(sprite->memory_bitmap), 32);

    int tw, th;
    std::vector<uint8_t> texels = texture_pixels(tile->texture, &tw, &th);
    ASSERT_EQ(tw, 32);
    ASSERT_EQ(th, 16);
    int transparent = 0;
    for (size_t i = 3; i < texels.size(); i += 4)
        transparent += texels[i] != 255;
    EXPECT_EQ(transparent, 0) << "the JPEG and its repeated edges are opaque";

    texels = texture_pixels(sprite->texture, &tw, &th);
    EXPECT_EQ(texels[(size_t(th - 1) * tw + 0) * 4 + 3], 0);    // top-left pixel
    EXPECT_EQ(texels[(size_t(th - 1) * tw + 15) * 4 + 3], 128); // top row, right half
    EXPECT_EQ(texels[(size_t(th - 1) * tw + 31) * 4 + 3], 128); // repeated last column

    // Drawn over white: the JPEG covers it, the transparent half lets it
    // through, the half-transparent half mixes.
    vorl_clear(1, 1, 1, 1);
    vorl_image_draw(tile, 100, 100);
    vorl_image_draw(sprite, 200, 100);
    uint32_t jpeg = pixel(105, 105);
    EXPECT_NEAR(int(jpeg >> 16), 200, 3);
    EXPECT_NEAR(int((jpeg >> 8) & 0xff), 100, 3);
    EXPECT_EQ(pixel(205, 105), 0xffffffu);
    uint32_t mixed = pixel(215, 105);
    EXPECT_NEAR(int(mixed >> 16), 127, 2);
    EXPECT_EQ((mixed >> 8) & 0xff, 255u);
}

TEST_F(GLTest, NearestFilteringEdgeClampingAndNoLeftoverNames)
{
    VorlImage *image = vorl_image_new(8, 8);
    unsigned int first = image->texture;
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(glIsTexture(first));
    GLint value;
    glBindTexture(GL_TEXTURE_2D, first);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);

    // Preparing again deletes the first name before making the next.
    vorl_image_prepare(image);
    EXPECT_NE(image->texture, 0u);
    EXPECT_FALSE(glIsTexture(first) && image->texture != first);

    // Deleting the image deletes its texture and unlists it.
    unsigned int last = image->texture;
    int listed = fixture::list_count(vorl_image_allegrogl_list());
    vorl_image_del(image);
    EXPECT_FALSE(glIsTexture(last));
    EXPECT_EQ(fixture::list_count(vorl_image_allegrogl_list()), listed - 1);
}

TEST_F(GLTest, EveryTextureComesBackAfterFullScreenAndBack)
{
    write_picture("red.png", 16, 16, [](int, int) { return solid(255, 0, 0); });
    write_picture("cells.png", 64, 16, [](int x, int) { return x < 32 ? solid(0, 0, 255) : solid(0, 255, 0); });
    VorlImage *red = vorl_image_load("red.png");
    VorlImage *blank = vorl_image_new(4, 4);
    VorlArray *cells = vorl_image_load_split_shared("cells.png", 0, 0, 32, 16, 0, 0, 2, 1);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(cells, nullptr);
    VorlImage *green = (VorlImage *)vorl_array_get_nth(cells, 1);

    vorl_display_toggle_fullscreen();
    vorl_display_toggle_fullscreen();
    EXPECT_EQ(display->flags, VORL_WINDOWED | VORL_OPENGL);

    std::string log = log_text();
    EXPECT_EQ(log_count("Re-uploading all textures..\n"), 2);
    // Each time: one line per image owning pixels (red, blank, the sheet),
    // none for the two cells, and the total of all five.
    size_t last = log.rfind("Re-uploading all textures..\n");
    std::string tail = log.substr(last);
    std::regex line(" texture [0-9]+: ");
    EXPECT_EQ(std::distance(std::sregex_iterator(tail.begin(), tail.end(), line), std::sregex_iterator()), 3);

    double megabytes = (16 * 16 + 4 * 4 + 3 * 64 * 16) * 4 / 1048576.0;
    char total[64];
    snprintf(total, sizeof total, " %.1f MB of texture data uploaded.\n", megabytes);
    EXPECT_NE(tail.find(total), std::string::npos) << tail;

    // The cells take over their sheet's new texture.
    EXPECT_NE(green->texture, 0u);
    EXPECT_EQ(green->texture, ((VorlImage *)vorl_array_get_nth(cells, 0))->texture);

    vorl_clear(0, 0, 0, 1);
    vorl_image_draw(red, 10, 10);
    vorl_image_draw(green, 100, 10);
    EXPECT_EQ(pixel(15, 15), 0xff0000u);
    EXPECT_EQ(pixel(105, 15), 0x00ff00u);
    EXPECT_EQ(pixel(100 + 32, 15), 0u) << "only the cell is drawn";
    (void)blank;
    vorl_array_destroy(cells);
}
