// Collision masks: the bit arrays built from pictures (made here pixel by
// pixel, and the game's own sprites), the turned boxes, the overlap test
// checked against a per-pixel comparison, and the debug drawing read back
// from OpenGL.
#include "grid/mask.h"
#include "image/image.h"
#include "image_fixture.h"

#include <gtest/gtest.h>

#include <allegro.h>
#include <loadpng.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

class Masks : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        loadpng_init();
        set_color_conversion(COLORCONV_NONE);
    }
    void TearDown() override
    {
        for (VorlImage *image : images) {
            vorl_mask_del(image->mask);
            destroy_bitmap(image->memory_bitmap);
            free(image);
        }
    }
    VorlImage *wrap(BITMAP *bitmap)
    {
        VorlImage *image = (VorlImage *)calloc(1, sizeof(VorlImage));
        image->bitmap = image->memory_bitmap = bitmap;
        images.push_back(image);
        return image;
    }
    // A w x h picture, transparent but for the listed pixels.
    VorlImage *picture(int w, int h, const std::vector<std::pair<int, int>> &opaque)
    {
        BITMAP *bitmap = create_bitmap_ex(32, w, h);
        clear_to_color(bitmap, makeacol32(0, 0, 0, 0));
        for (auto [x, y] : opaque)
            putpixel(bitmap, x, y, makeacol32(200, 100, 50, 255));
        return wrap(bitmap);
    }
    VorlImage *solid(int w, int h)
    {
        BITMAP *bitmap = create_bitmap_ex(32, w, h);
        clear_to_color(bitmap, makeacol32(200, 100, 50, 255));
        return wrap(bitmap);
    }
    // One of the game's sprites, hot spot in the middle, mask as the game builds it.
    VorlImage *sprite(const char *name)
    {
        std::string path = std::string(VORL_BUILD_DIR) + "/data/" + name;
        BITMAP *bitmap = load_png(path.c_str(), nullptr);
        EXPECT_NE(bitmap, nullptr) << path;
        if (!bitmap)
            return nullptr;
        VorlImage *image = wrap(bitmap);
        image->x_offset = bitmap->w / 2;
        image->y_offset = bitmap->h / 2;
        vorl_image_create_mask(image, 1, 128);
        return image;
    }
    std::vector<VorlImage *> images;
};

bool bit(const VorlMaskBits *bits, int x, int y)
{
    return (bits->bits[y * bits->words_per_row + x / 32] >> (x % 32)) & 1;
}

// Pixel by pixel, for unturned images at whole-number positions: does an
// opaque pixel of one lie on an opaque pixel of the other?
struct Opaque {
    int w, h, hot_x, hot_y;
    std::vector<bool> at; // w x h, row after row
    std::vector<std::pair<int, int>> pixels;
    explicit Opaque(VorlImage *image)
        : w(image->memory_bitmap->w), h(image->memory_bitmap->h), hot_x((int)image->x_offset),
          hot_y((int)image->y_offset), at(w * h)
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (geta32(getpixel(image->memory_bitmap, x, y)) >= 128) {
                    at[y * w + x] = true;
                    pixels.push_back({x, y});
                }
    }
};

int overlaps_per_pixel(const Opaque &a, int ax, int ay, const Opaque &b, int bx, int by)
{
    for (auto [x, y] : a.pixels) {
        int u = ax - a.hot_x + x - bx + b.hot_x;
        int v = ay - a.hot_y + y - by + b.hot_y;
        if (u >= 0 && v >= 0 && u < b.w && v < b.h && b.at[v * b.w + u])
            return 1;
    }
    return 0;
}

} // namespace

TEST_F(Masks, TurnedBoxHoldsTheTurnedCornersInEveryQuadrant)
{
    const float x1 = -10, y1 = -5, x2 = 30, y2 = 15;
    for (float angle : {0.0f, 0.4f, 1.2f, 2.0f, 3.0f, 3.5f, 4.4f, 5.0f, 6.2f}) {
        float c = cosf(angle), s = sinf(angle);
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (float px : {x1, x2})
            for (float py : {y1, y2}) {
                float tx = px * c + py * s, ty = py * c - px * s;
                l = fminf(l, tx), t = fminf(t, ty), r = fmaxf(r, tx), b = fmaxf(b, ty);
            }
        float left, top, right, bottom;
        vorl_rotated_bounding_box(x1, y1, x2, y2, angle, &left, &top, &right, &bottom);
        EXPECT_NEAR(left, l, 1e-4) << "angle " << angle;
        EXPECT_NEAR(top, t, 1e-4) << "angle " << angle;
        EXPECT_NEAR(right, r, 1e-4) << "angle " << angle;
        EXPECT_NEAR(bottom, b, 1e-4) << "angle " << angle;
    }
}

TEST_F(Masks, RowsHaveOneWordPer32PixelsAndAZeroGuardWord)
{
    struct Case {
        int width, words;
    } cases[] = {{1, 2}, {31, 2}, {32, 2}, {33, 3}, {64, 3}, {65, 4}};
    for (const Case &c : cases) {
        // Every pixel opaque: the bits stop exactly at the width.
        VorlImage *image = solid(c.width, 3);
        vorl_image_create_mask(image, 1, 128);
        ASSERT_NE(image->mask, nullptr);
        const VorlMaskBits *bits = image->mask->bit_arrays[0];
        EXPECT_EQ(bits->words_per_row, c.words) << "width " << c.width;
        EXPECT_EQ(bits->rows, 3);
        for (int y = 0; y < 3; y++) {
            for (int x = 0; x < (c.words - 1) * 32; x++)
                ASSERT_EQ(bit(bits, x, y), x < c.width) << "width " << c.width << " pixel " << x;
            EXPECT_EQ(bits->bits[y * c.words + c.words - 1], 0u) << "guard word, width " << c.width;
        }
    }
}

TEST_F(Masks, BitsFollowAlphaAtTheThresholdInsideTheCropMargins)
{
    BITMAP *bitmap = create_bitmap_ex(32, 40, 10);
    clear_to_color(bitmap, makeacol32(0, 0, 0, 0));
    putpixel(bitmap, 5, 2, makeacol32(0, 0, 0, 128));  // at the threshold: counts
    putpixel(bitmap, 6, 2, makeacol32(0, 0, 0, 127));  // below: does not
    putpixel(bitmap, 37, 9, makeacol32(0, 0, 0, 255)); // in the bottom-right corner
    putpixel(bitmap, 1, 1, makeacol32(0, 0, 0, 255));  // in the cropped-off margin
    VorlImage *image = wrap(bitmap);
    image->crop_left = 3.7f; // margins are truncated
    image->crop_top = 2;
    image->crop_right = 1;
    vorl_image_create_mask(image, 1, 128);
    const VorlMask *mask = image->mask;
    EXPECT_EQ(mask->x, 3);
    EXPECT_EQ(mask->y, 2);
    EXPECT_EQ(mask->width, 35); // trunc(40 - 3.7 - 1)
    EXPECT_EQ(mask->height, 8);
    EXPECT_EQ(mask->rotations, 1);
    const VorlMaskBits *bits = mask->bit_arrays[0];
    ASSERT_EQ(bits->words_per_row, 3);
    int set = 0;
    for (int y = 0; y < bits->rows; y++)
        for (int x = 0; x < 64; x++)
            set += bit(bits, x, y);
    EXPECT_EQ(set, 2);
    EXPECT_TRUE(bit(bits, 5 - 3, 0));
    EXPECT_TRUE(bit(bits, 34, 7));
}

TEST_F(Masks, MarginsThatLeaveNothingGiveAMaskThatNeverOverlaps)
{
    VorlImage *cropped = solid(20, 20);
    cropped->crop_left = 15;
    cropped->crop_right = 10;
    vorl_image_create_mask(cropped, 1, 128);
    ASSERT_NE(cropped->mask, nullptr);
    EXPECT_EQ(cropped->mask->width, 0);
    VorlImage *clear = picture(20, 20, {});
    vorl_image_create_mask(clear, 1, 128);
    VorlImage *other = solid(20, 20);
    vorl_image_create_mask(other, 1, 128);
    EXPECT_EQ(vorl_image_overlaps(cropped, 0, 0, 0, other, 0, 0, 0), 0);
    EXPECT_EQ(vorl_image_overlaps(clear, 0, 0, 0, other, 0, 0, 0), 0);
    EXPECT_EQ(vorl_image_overlaps(other, 5, 5, 0, other, 0, 0, 0), 1);
}

TEST_F(Masks, TheGamesSpritesGetTheirOpaquePixelsUnchangedWithOneRotation)
{
    for (const char *name : {"bee_01.png", "fly_01.png", "honey_01.png"}) {
        VorlImage *image = sprite(name);
        ASSERT_NE(image, nullptr);
        const VorlMaskBits *bits = image->mask->bit_arrays[0];
        ASSERT_EQ(bits->rows, 128);
        ASSERT_EQ(bits->words_per_row, 5);
        int differ = 0, opaque = 0;
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 128; x++) {
                bool want = geta32(getpixel(image->memory_bitmap, x, y)) >= 128;
                opaque += want;
                differ += bit(bits, x, y) != want;
            }
        EXPECT_EQ(differ, 0) << name;
        EXPECT_GT(opaque, 500) << name;
    }
}

TEST_F(Masks, PreRotatedArraysTurnCounterClockwise)
{
    // 40 x 20 with one pixel right of the centre; a quarter turn
    // counter-clockwise moves it above the centre of a 20 x 40 array.
    VorlImage *image = picture(40, 20, {{35, 10}});
    vorl_image_create_mask(image, 4, 128);
    ASSERT_EQ(image->mask->rotations, 4);
    const VorlMaskBits *quarter = image->mask->bit_arrays[1];
    ASSERT_EQ(quarter->rows, 40);
    ASSERT_EQ(quarter->words_per_row, 2);
    const VorlMaskBits *half = image->mask->bit_arrays[2];
    ASSERT_EQ(half->rows, 20);
    auto only_bit = [](const VorlMaskBits *bits, int *x, int *y) {
        int found = 0;
        for (int v = 0; v < bits->rows; v++)
            for (int u = 0; u < (bits->words_per_row - 1) * 32; u++)
                if (bit(bits, u, v))
                    *x = u, *y = v, found++;
        return found;
    };
    int x = -1, y = -1;
    ASSERT_EQ(only_bit(quarter, &x, &y), 1);
    EXPECT_NEAR(x, 10, 1);
    EXPECT_NEAR(y, 5, 1);
    ASSERT_EQ(only_bit(half, &x, &y), 1);
    EXPECT_NEAR(x, 5, 1);
    EXPECT_NEAR(y, 10, 1);
}

TEST_F(Masks, BoxesTouchingEdgeToEdgeDoNotOverlap)
{
    VorlImage *a = solid(32, 32), *b = solid(17, 9);
    vorl_image_create_mask(a, 1, 128);
    vorl_image_create_mask(b, 1, 128);
    EXPECT_EQ(vorl_image_overlaps(a, 0, 0, 0, b, 32, 0, 0), 0);  // right of a
    EXPECT_EQ(vorl_image_overlaps(a, 0, 0, 0, b, -17, 0, 0), 0); // left
    EXPECT_EQ(vorl_image_overlaps(a, 0, 0, 0, b, 0, 32, 0), 0);  // below
    EXPECT_EQ(vorl_image_overlaps(a, 0, 0, 0, b, 0, -9, 0), 0);  // above
    EXPECT_EQ(vorl_image_overlaps(a, 0, 0, 0, b, 31, 31, 0), 1); // one corner pixel
    EXPECT_EQ(vorl_image_overlaps(b, 31, 31, 0, a, 0, 0, 0), 1);
}

TEST_F(Masks, OnePixelApartInTheSameOrInDifferentWords)
{
    // a has one opaque pixel at column ax, b one at column bx; b is placed so
    // that its pixel lands one column right of a's (gap) or on it (hit).
    struct Case {
        int aw, ax, bw, bx;
    } cases[] = {
        {8, 7, 8, 0},    // both in word 0, shift 7
        {64, 40, 40, 5}, // a's pixel in word 1, shift 35 % 32 = 3
        {64, 31, 40, 0}, // the last bit of a's first word
        {64, 32, 40, 0}, // the first bit of a's second word, shift 0
        {96, 70, 64, 35}, // both in word 1 of their masks
        {33, 32, 33, 32}, // both in the last column of a 33-wide mask
    };
    for (const Case &c : cases) {
        for (int flip : {0, 1}) {
            VorlImage *a = picture(c.aw, 3, {{c.ax, 1}}), *b = picture(c.bw, 3, {{c.bx, 1}});
            vorl_image_create_mask(a, 1, 128);
            vorl_image_create_mask(b, 1, 128);
            float hit = 100 + c.ax - c.bx;
            std::string what = "case " + std::to_string(c.aw) + "/" + std::to_string(c.ax) + "/" +
                               std::to_string(c.bw) + "/" + std::to_string(c.bx);
            if (!flip) {
                EXPECT_EQ(vorl_image_overlaps(a, 100, 50, 0, b, hit + 1, 50, 0), 0) << what;
                EXPECT_EQ(vorl_image_overlaps(a, 100, 50, 0, b, hit, 50, 0), 1) << what;
                EXPECT_EQ(vorl_image_overlaps(a, 100, 50, 0, b, hit - 1, 50, 0), 0) << what;
            } else {
                // The same pairs asked the other way round, b a row lower.
                EXPECT_EQ(vorl_image_overlaps(b, hit + 1, 50, 0, a, 100, 50, 0), 0) << what;
                EXPECT_EQ(vorl_image_overlaps(b, hit, 50, 0, a, 100, 50, 0), 1) << what;
                EXPECT_EQ(vorl_image_overlaps(b, hit, 51, 0, a, 100, 50, 0), 0) << what;
            }
        }
    }
}

TEST_F(Masks, RandomPicturesAgreeWithThePerPixelComparison)
{
    std::mt19937 random(8);
    for (int round = 0; round < 40; round++) {
        auto make = [&]() {
            // Up to 200 wide: overlaps of one to seven words.
            int w = 1 + random() % 200, h = 1 + random() % 40;
            std::vector<std::pair<int, int>> opaque;
            int n = 1 + random() % 12;
            for (int i = 0; i < n; i++)
                opaque.push_back({int(random() % w), int(random() % h)});
            VorlImage *image = picture(w, h, opaque);
            image->x_offset = random() % w;
            image->y_offset = random() % h;
            vorl_image_create_mask(image, 1, 128);
            return image;
        };
        VorlImage *a = make(), *b = make();
        Opaque pa(a), pb(b);
        int hits = 0;
        for (int dy = -45; dy <= 45; dy++)
            for (int dx = -205; dx <= 205; dx++) {
                int want = overlaps_per_pixel(pa, 300, 200, pb, 300 + dx, 200 + dy);
                hits += want;
                ASSERT_EQ(vorl_image_overlaps(a, 300, 200, 0, b, 300 + dx, 200 + dy, 0), want)
                    << "round " << round << " offset " << dx << "," << dy;
            }
        EXPECT_GT(hits, 0);
    }
}

TEST_F(Masks, BeeAgainstFlyAgreesWithThePerPixelComparison)
{
    VorlImage *bee = sprite("bee_01.png"), *fly = sprite("fly_01.png");
    ASSERT_TRUE(bee && fly);
    Opaque pbee(bee), pfly(fly);
    int hits = 0, misses_inside_boxes = 0;
    for (int dy = -130; dy <= 130; dy += 5)
        for (int dx = -130; dx <= 130; dx += 3) {
            int want = overlaps_per_pixel(pbee, 1000, 400, pfly, 1000 + dx, 400 + dy);
            ASSERT_EQ(vorl_image_overlaps(bee, 1000, 400, 0, fly, 1000 + dx, 400 + dy, 0), want)
                << "fly at " << dx << "," << dy;
            ASSERT_EQ(vorl_image_overlaps(fly, 1000 + dx, 400 + dy, 0, bee, 1000, 400, 0), want);
            hits += want;
            misses_inside_boxes += !want && abs(dx) < 128 && abs(dy) < 128;
        }
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses_inside_boxes, 100); // boxes overlap, pixels do not
}

TEST_F(Masks, PositionsAreTruncatedTowardZero)
{
    VorlImage *a = picture(1, 1, {{0, 0}}), *b = picture(1, 1, {{0, 0}});
    vorl_image_create_mask(a, 1, 128);
    vorl_image_create_mask(b, 1, 128);
    EXPECT_EQ(vorl_image_overlaps(a, -0.5f, 3, 0, b, 0, 3, 0), 1); // -0.5 becomes 0, not -1
    EXPECT_EQ(vorl_image_overlaps(a, -0.9f, -0.9f, 0, b, 0.9f, 0.9f, 0), 1);
    EXPECT_EQ(vorl_image_overlaps(a, -1, 3, 0, b, 0, 3, 0), 0);
    EXPECT_EQ(vorl_image_overlaps(a, 2.99f, 3, 0, b, 2, 3.5f, 0), 1);
}

TEST_F(Masks, TheRotationIndexIsTheNearestPreRotatedArray)
{
    // A solid 40 x 20 bar, hot spot in the middle, at (100, 100): unturned it
    // covers x 80 .. 119, y 90 .. 109; a quarter turn covers x 90 .. 109,
    // y 80 .. 119. A one-pixel probe at (100, 84) tells which array was used.
    VorlImage *bar = solid(40, 20);
    bar->x_offset = 20;
    bar->y_offset = 10;
    vorl_image_create_mask(bar, 4, 128);
    VorlImage *probe = picture(1, 1, {{0, 0}});
    vorl_image_create_mask(probe, 1, 128);
    struct Case {
        float angle;
        int turned;
    } cases[] = {
        {1.6f, 1},   // t = 1.02: array 1
        {-0.2f, 0},  // t = -0.13: array 0
        {0.78f, 0},  // t = 0.497
        {0.79f, 1},  // t = 0.503
        {-1.6f, 1},  // t = -1.02: array -1 = 3, also upright
        {3.1f, 0},   // array 2: half a turn, lying flat again
        {7.9f, 1},   // t = 5.03: array 1
        {-7.9f, 1},  // t = -5.03: array -5 = 3
        {NAN, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vorl_image_overlaps(bar, 100, 100, c.angle, probe, 100, 84, 0), c.turned) << c.angle;
        EXPECT_EQ(vorl_image_overlaps(bar, 100, 100, c.angle, probe, 115, 100, 0), !c.turned) << c.angle;
    }
    // With one rotation the angle does not matter.
    VorlImage *flat = solid(40, 20);
    flat->x_offset = 20;
    flat->y_offset = 10;
    vorl_image_create_mask(flat, 1, 128);
    EXPECT_EQ(vorl_image_overlaps(flat, 100, 100, 3.0f, probe, 115, 100, 0), 1);
    EXPECT_EQ(vorl_image_overlaps(flat, 100, 100, 3.0f, probe, 100, 84, 0), 0);
    EXPECT_EQ(vorl_image_overlaps(probe, 100, 84, 0, flat, 100, 100, 1.6f), 0);
}

TEST_F(Masks, WithoutAMaskNothingOverlaps)
{
    VorlImage *a = solid(10, 10), *b = solid(10, 10);
    EXPECT_EQ(vorl_image_overlaps(a, 0, 0, 0, b, 0, 0, 0), 0);
    vorl_image_create_mask(a, 1, 128);
    EXPECT_EQ(vorl_image_overlaps(a, 0, 0, 0, b, 0, 0, 0), 0);
    EXPECT_EQ(vorl_image_overlaps(b, 0, 0, 0, a, 0, 0, 0), 0);
    vorl_image_create_mask(b, 1, 128);
    EXPECT_EQ(vorl_image_overlaps(b, 0, 0, 0, a, 0, 0, 0), 1);
    // Positions that are no numbers never overlap.
    EXPECT_EQ(vorl_image_overlaps(b, NAN, 0, 0, a, 0, 0, 0), 0);
    EXPECT_EQ(vorl_image_overlaps(b, 0, 0, 0, a, 0, INFINITY, 0), 0);
}

TEST_F(Masks, PicturesWithoutAlphaCountAsOpaque)
{
    BITMAP *bitmap = create_bitmap_ex(24, 10, 4);
    clear_to_color(bitmap, makecol24(0, 0, 0));
    VorlImage *image = wrap(bitmap);
    vorl_image_create_mask(image, 1, 128);
    const VorlMaskBits *bits = image->mask->bit_arrays[0];
    EXPECT_EQ(bits->bits[0], 0x3ffu);
    EXPECT_EQ(bits->bits[3 * bits->words_per_row], 0x3ffu);
}

namespace {
class MaskDrawing : public GLTest {};
} // namespace

TEST_F(MaskDrawing, DebugDrawingShowsTheSetBitsAndTheBoxCorners)
{
    // 40 x 8, hot spot (4, 2); opaque pixels at (10, 3) and (35, 7), the
    // second in the mask's second word.
    VorlImage *image = vorl_image_new(40, 8);
    clear_to_color(image->memory_bitmap, makeacol32(0, 0, 0, 0));
    putpixel(image->memory_bitmap, 10, 3, makeacol32(255, 0, 0, 255));
    putpixel(image->memory_bitmap, 35, 7, makeacol32(255, 0, 0, 255));
    vorl_image_prepare(image);
    vorl_image_offset(image, 4, 2);
    vorl_image_create_mask(image, 1, 128);
    vorl_clear(0, 0, 0, 1);
    vorl_image_debug_draw_mask(image, 100, 100, 0);
    // Bits at (x - 4 + column, y - 2 + row), opaque white.
    EXPECT_EQ(pixel(106, 101), 0xffffffu);
    EXPECT_EQ(pixel(131, 105), 0xffffffu);
    EXPECT_EQ(pixel(107, 101), 0u);
    EXPECT_EQ(pixel(106, 102), 0u);
    // The image box's corners, half-transparent white.
    for (auto [x, y] : {std::pair{96, 98}, std::pair{136, 98}, std::pair{136, 106}, std::pair{96, 106}}) {
        uint32_t c = pixel(x, y);
        EXPECT_NEAR(int(c & 0xff), 128, 2) << x << "," << y;
        EXPECT_EQ(c >> 16, c & 0xff) << x << "," << y;
    }
    // Images without a mask draw nothing.
    vorl_clear(0, 0, 0, 1);
    VorlMask *mask = image->mask;
    image->mask = nullptr;
    vorl_image_debug_draw_mask(image, 100, 100, 0);
    EXPECT_EQ(pixel(106, 101), 0u);
    vorl_mask_del(mask);
}
