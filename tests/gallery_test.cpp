// The gallery example, run for real on the build's own archive: the sky
// slices compared pixel by pixel with the JPEG they are cut from, the three
// sprites drawn and moving, the text lines aligned left, right and centred,
// and Escape quitting. The screenshot is kept as <build>/gallery.png.
#include "e2e.h"

#include <gtest/gtest.h>

#include <allegro.h>
#include <jpgalleg.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string cwd()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : ".";
}

const uint32_t CLEAR = 0x0d0d26; // 0.05, 0.05, 0.15
const uint32_t BAND = 0x1a1a33;  // 0.1, 0.1, 0.2

int channel(uint32_t c, int shift)
{
    return int((c >> shift) & 0xff);
}

bool near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance)
            return false;
    return true;
}

// Lit columns of a band of rows: those with a pixel far from the band colour.
void lit_span(const e2e::Image &shot, int y1, int y2, int *first, int *last)
{
    *first = 1 << 30;
    *last = -1;
    for (int y = y1; y <= y2; y++)
        for (int x = 0; x < 640; x++)
            if (!near(shot.at(x, y), BAND, 40)) {
                *first = std::min(*first, x);
                *last = std::max(*last, x);
            }
}

int differing(const e2e::Image &a, const e2e::Image &b, int x1, int y1, int x2, int y2)
{
    int count = 0;
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++)
            count += !near(a.at(x, y), b.at(x, y), 8);
    return count;
}

int unlike(const e2e::Image &shot, uint32_t colour, int x1, int y1, int x2, int y2)
{
    int count = 0;
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++)
            count += !near(shot.at(x, y), colour, 8);
    return count;
}

} // namespace

TEST(Gallery, ShowsTheGamesArtAndTextWhereItBelongs)
{
    std::string build = VORL_BUILD_DIR;
    ASSERT_EQ(access((build + "/zumbrina").c_str(), R_OK), 0) << "the build's archive";
    e2e::Program program = e2e::start(e2e::build_path("examples/gallery"), cwd());
    ASSERT_TRUE(e2e::wait_for_window(program));
    ASSERT_TRUE(e2e::wait_for_text(cwd() + "/vorl.log", " windowed 640x480x32 100Hz\n"));
    e2e::Image shot;
    for (int i = 0; i < 200; i++) {
        shot = e2e::screenshot(program);
        if (!shot.empty() && shot.at(320, 475) == BAND && shot.at(2, 80 + 2) == CLEAR)
            break;
        usleep(50000);
    }
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    shot.save(build + "/gallery.png");

    std::string log = e2e::read_file(cwd() + "/vorl.log");
    EXPECT_NE(log.find("vorl_image_load data/background.jpg.. [memory "), std::string::npos);
    EXPECT_NE(log.find("vorl_image_load data/hornet_16.png.. [memory "), std::string::npos);
    EXPECT_EQ(log.find("failure"), std::string::npos);

    // The sky: slice i of the 4096 x 512 JPEG drawn 80 x 80 at x = 80 i, each
    // screen pixel showing the texel under its centre.
    install_allegro(SYSTEM_NONE, &errno, atexit);
    jpgalleg_init();
    set_color_conversion(COLORCONV_NONE);
    BITMAP *sky = load_jpg((build + "/data/background.jpg").c_str(), nullptr);
    ASSERT_NE(sky, nullptr);
    ASSERT_EQ(sky->w, 4096);
    int depth = bitmap_color_depth(sky);
    int mismatches = 0, probes = 0;
    for (int px = 3; px < 640; px += 13)
        for (int py = 2; py < 80; py += 11) {
            probes++;
            int tile = px / 80;
            float s = (px + 0.5f - tile * 80) * 6.4f;
            float t = (py + 0.5f) * 6.4f;
            bool match = false;
            // A centre falling on a texel edge may take either texel.
            for (float ds : {-0.01f, 0.01f})
                for (float dt : {-0.01f, 0.01f}) {
                    int c = getpixel(sky, tile * 512 + int(s + ds), int(t + dt));
                    uint32_t want = (uint32_t(getr_depth(depth, c)) << 16) | (uint32_t(getg_depth(depth, c)) << 8) |
                                    getb_depth(depth, c);
                    match = match || near(shot.at(px, py), want, 2);
                }
            if (!match)
                mismatches++;
        }
    EXPECT_EQ(mismatches, 0) << "of " << probes << " sky probes";
    destroy_bitmap(sky);

    // The sprites: each drawn around its place, and moving.
    usleep(400000);
    e2e::Image later = e2e::screenshot(program);
    for (int centre : {110, 320, 530}) {
        EXPECT_GT(unlike(shot, CLEAR, centre - 75, 95, centre + 75, 255), 1500) << centre;
        EXPECT_GT(differing(shot, later, centre - 75, 95, centre + 75, 255), 100) << centre;
    }
    EXPECT_EQ(unlike(shot, CLEAR, 0, 90, 640, 95), 0) << "nothing between the sky and the sprites";

    // The text lines: small font (yellow, 6 high) from y 268 every 12
    // pixels, large font (55 high) from y 304.
    struct Line {
        const char *what;
        int y1, y2;
        int align; // 0 left, 1 right, 2 centre
        int slack; // pixels of glyph spacing allowed at the aligned edge
    } lines[] = {
        {"small left", 268, 273, 0, 2},   {"small right", 280, 285, 1, 2},  {"small centre", 292, 297, 2, 3},
        {"large left", 304, 358, 0, 8},   {"large right", 359, 413, 1, 8}, {"large centre", 414, 468, 2, 6},
    };
    for (const Line &line : lines) {
        int first, last;
        lit_span(shot, line.y1, line.y2, &first, &last);
        ASSERT_GE(last, 0) << line.what;
        if (line.align == 0) {
            EXPECT_GE(first, 8) << line.what;
            EXPECT_LE(first, 8 + line.slack) << line.what;
        } else if (line.align == 1) {
            EXPECT_LE(last, 631) << line.what;
            EXPECT_GE(last, 631 - line.slack) << line.what;
        } else {
            EXPECT_NEAR((first + last) / 2.0, 320, line.slack) << line.what;
        }
    }
    int yellow = 0;
    for (int x = 0; x < 640; x++)
        for (int y = 268; y < 274; y++)
            yellow += near(shot.at(x, y), 0xffff00, 8);
    EXPECT_GT(yellow, 100) << "the small font in the current colour";

    e2e::key(program, "Escape");
    ASSERT_TRUE(e2e::wait_exit(program));
    EXPECT_EQ(program.status, 0);
}
