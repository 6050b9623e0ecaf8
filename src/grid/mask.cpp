// Collision masks: building the pre-rotated bit arrays of an image with
// Allegro, the box-then-words overlap test and the debug drawing.
//
// The test costs one box per image and, for overlapping boxes only, one AND
// per 32 pixels of overlap width per overlapping row; masks are never turned
// at test time.
#include "grid/mask.h"

#include "image/image.h"

#include <allegro.h>
#include <alleggl.h>
// Xlib's macros, brought in by AllegroGL.
#undef None
#undef Bool

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Positions far outside any world are held here before they become ints, so
// that no float is converted out of the int range.
static const double MASK_COORDINATE_LIMIT = 1 << 28;

static inline int mask_trunc(double v)
{
    if (v > MASK_COORDINATE_LIMIT)
        v = MASK_COORDINATE_LIMIT;
    if (v < -MASK_COORDINATE_LIMIT)
        v = -MASK_COORDINATE_LIMIT;
    return (int)v;
}

void vorl_rotated_bounding_box(float x1, float y1, float x2, float y2, float angle, float *left, float *top,
                               float *right, float *bottom)
{
    // A point (px, py) turns to (px cos + py sin, py cos - px sin); each
    // quadrant takes the corners that give the extremes.
    // Unturned (every test with single-rotation masks): no trigonometry.
    float c = 1, s = 0;
    if (angle != 0) {
        c = cosf(angle);
        s = sinf(angle);
    }
    if (angle < M_PI / 2) {
        *left = x1 * c + y1 * s;
        *top = y1 * c - x2 * s;
        *right = x2 * c + y2 * s;
        *bottom = y2 * c - x1 * s;
    } else if (angle < M_PI) {
        *left = x2 * c + y1 * s;
        *top = y2 * c - x2 * s;
        *right = x1 * c + y2 * s;
        *bottom = y1 * c - x1 * s;
    } else if (angle < 3 * M_PI / 2) {
        *left = x2 * c + y2 * s;
        *top = y2 * c - x1 * s;
        *right = x1 * c + y1 * s;
        *bottom = y1 * c - x2 * s;
    } else {
        *left = x1 * c + y2 * s;
        *top = y1 * c - x1 * s;
        *right = x2 * c + y1 * s;
        *bottom = y2 * c - x2 * s;
    }
}

// The drawn part as a 32-bit bitmap the turning can read alpha from. A
// picture of another depth has no alpha: it is drawn opaque (its texture is
// made opaque too), so every pixel counts.
static BITMAP *mask_source(BITMAP *memory_bitmap, int x, int y, int w, int h)
{
    if (bitmap_color_depth(memory_bitmap) == 32)
        return create_sub_bitmap(memory_bitmap, x, y, w, h);
    BITMAP *opaque = create_bitmap_ex(32, w, h);
    clear_to_color(opaque, makeacol32(255, 255, 255, 255));
    return opaque;
}

// One bit array: the drawn part turned by angle about its centre.
static VorlMaskBits *mask_turn(BITMAP *part, float angle, int threshold)
{
    int w = part->w, h = part->h;
    double c = cos((double)angle), s = sin((double)angle);
    int W = (int)(w * fabs(c) + h * fabs(s));
    int H = (int)(h * fabs(c) + w * fabs(s));
    int words = (W + 31) / 32 + 1;
    VorlMaskBits *bits = (VorlMaskBits *)calloc(1, sizeof(VorlMaskBits) + sizeof(uint32_t) * words * H);
    bits->words_per_row = words;
    bits->rows = H;
    if (W <= 0 || H <= 0)
        return bits;

    BITMAP *turned = create_bitmap_ex(32, W, H);
    clear_to_color(turned, makeacol32(0, 0, 0, 0));
    // Allegro counts 256 units to the turn and turns clockwise for positive
    // values: the negated angle turns the picture counter-clockwise.
    pivot_sprite(turned, part, W / 2, H / 2, w / 2, h / 2, -ftofix(angle * 128 / M_PI));
    for (int y = 0; y < H; y++) {
        uint32_t *row = bits->bits + y * words;
        for (int x0 = 0; x0 < W; x0 += 32) {
            uint32_t word = 0;
            for (int k = 0; k < 32 && x0 + k < W; k++)
                if (geta32(getpixel(turned, x0 + k, y)) >= threshold)
                    word |= (uint32_t)1 << k;
            row[x0 / 32] = word;
        }
        row[words - 1] = 0; // the guard word
    }
    destroy_bitmap(turned);
    return bits;
}

void vorl_image_create_mask(VorlImage *image, int rotations, int threshold)
{
    if (!image || !image->memory_bitmap)
        return;
    if (rotations < 1)
        rotations = 1;
    BITMAP *memory_bitmap = image->memory_bitmap;
    int w = (int)(memory_bitmap->w - image->crop_left - image->crop_right);
    int h = (int)(memory_bitmap->h - image->crop_top - image->crop_bottom);
    int left = (int)image->crop_left, top = (int)image->crop_top;

    VorlMask *mask = (VorlMask *)calloc(1, sizeof(VorlMask) + sizeof(VorlMaskBits *) * rotations);
    mask->rotations = rotations;
    mask->x = left;
    mask->y = top;
    // Margins that leave nothing of the bitmap (or reach outside it) give an
    // empty mask, which never overlaps anything.
    bool empty = w <= 0 || h <= 0 || left < 0 || top < 0 || left + w > memory_bitmap->w ||
                 top + h > memory_bitmap->h;
    if (empty) {
        w = 0;
        h = 0;
    }
    mask->width = w;
    mask->height = h;

    BITMAP *part = empty ? nullptr : mask_source(memory_bitmap, left, top, w, h);
    for (int i = 0; i < rotations; i++) {
        float angle = (float)(2 * M_PI * i / rotations);
        if (part) {
            mask->bit_arrays[i] = mask_turn(part, angle, threshold);
        } else {
            VorlMaskBits *bits = (VorlMaskBits *)calloc(1, sizeof(VorlMaskBits));
            bits->words_per_row = 1;
            mask->bit_arrays[i] = bits;
        }
    }
    if (part)
        destroy_bitmap(part);
    // A mask built again replaces the old one, which nothing else refers to.
    vorl_mask_del(image->mask);
    image->mask = mask;
}

void vorl_mask_del(VorlMask *mask)
{
    if (!mask)
        return;
    for (int i = 0; i < mask->rotations; i++)
        free(mask->bit_arrays[i]);
    free(mask);
}

// Which pre-rotated bit array stands for an angle, and the angle it holds.
static inline int mask_rotation_index(const VorlMask *mask, float angle, float *turn)
{
    int n = mask->rotations;
    if (n == 1) {
        *turn = 0;
        return 0;
    }
    float t = (float)(n * (double)angle / (2 * M_PI));
    double rounded = t > 0 ? trunc(t + 0.5) : trunc(t - 0.5);
    if (!std::isfinite(rounded))
        rounded = 0;
    int index = (int)fmod(rounded, n);
    if (index < 0)
        index += n;
    *turn = (float)(2 * M_PI * index / n);
    return index;
}

// A mask placed in the world: its integer box and the bit array to read.
struct MaskPlacement {
    int x, y, w, h;
    const VorlMaskBits *bits;
};

static inline void mask_place(const VorlImage *image, float px, float py, float angle, MaskPlacement *place)
{
    const VorlMask *mask = image->mask;
    float turn;
    int index = mask_rotation_index(mask, angle, &turn);
    float ox = (float)(int)(mask->x - image->x_offset);
    float oy = (float)(int)(mask->y - image->y_offset);
    place->bits = mask->bit_arrays[index];
    if (turn == 0) {
        // Unturned, the box is the mask's own rectangle, and the bit array
        // has exactly its size.
        place->x = mask_trunc(px + ox);
        place->y = mask_trunc(py + oy);
        place->w = mask->width;
        place->h = mask->height;
        return;
    }
    float l, t, r, b;
    vorl_rotated_bounding_box(ox, oy, ox + mask->width, oy + mask->height, turn, &l, &t, &r, &b);
    place->x = mask_trunc(px + l);
    place->y = mask_trunc(py + t);
    place->w = mask_trunc(r - l);
    place->h = mask_trunc(b - t);
    // Turned boxes and turned bit arrays are sized by separate roundings and
    // may differ by a pixel: never compare beyond the bit array.
    int stored_width = (place->bits->words_per_row - 1) * 32;
    if (place->w > stored_width)
        place->w = stored_width;
    if (place->h > place->bits->rows)
        place->h = place->bits->rows;
}

// Whether word n of a right mask's row shares a bit with the 32 pixels of
// the left mask's row that lie under it: words n and n + 1 of the left row
// (the guard word keeps n + 1 inside the row), read as one 64-bit
// little-endian value and shifted.
static_assert(std::endian::native == std::endian::little, "mask words are read in pairs as little-endian");

static inline uint32_t mask_word(const uint32_t *left, const uint32_t *right, int n, int shift)
{
    uint64_t pair;
    memcpy(&pair, left + n, sizeof pair);
    return right[n] & (uint32_t)(pair >> shift);
}

static inline bool mask_row(const uint32_t *left, const uint32_t *right, int words, int shift)
{
    uint32_t common = 0;
    for (int n = 0; n < words; n++)
        common |= mask_word(left, right, n, shift);
    return common != 0;
}

// The rows of an overlap a few words wide, with the width known to the
// compiler, two rows to a test (the answer is the same whichever common
// pixel is met first).
template <int WORDS>
static int mask_rows(const uint32_t *left, int left_words, const uint32_t *right, int right_words, int rows,
                     int shift)
{
    int r = 0;
    for (; r + 1 < rows; r += 2) {
        uint32_t common = 0;
        for (int n = 0; n < WORDS; n++)
            common |= mask_word(left, right, n, shift) |
                      mask_word(left + left_words, right + right_words, n, shift);
        if (common)
            return 1;
        left += 2 * left_words;
        right += 2 * right_words;
    }
    return r < rows && mask_row(left, right, WORDS, shift);
}

int vorl_image_overlaps(VorlImage *image1, float x1, float y1, float angle1, VorlImage *image2, float x2,
                        float y2, float angle2)
{
    if (!image1 || !image2 || !image1->mask || !image2->mask)
        return 0;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return 0;
    MaskPlacement one, two;
    mask_place(image1, x1, y1, angle1, &one);
    mask_place(image2, x2, y2, angle2, &two);
    if (two.x + two.w <= one.x || one.x + one.w <= two.x || two.y + two.h <= one.y || one.y + one.h <= two.y)
        return 0;

    const MaskPlacement *left = two.x < one.x ? &two : &one;
    const MaskPlacement *right = left == &one ? &two : &one;
    const MaskPlacement *upper = two.y < one.y ? &two : &one;
    const MaskPlacement *lower = upper == &one ? &two : &one;
    int dx = right->x - left->x;
    int dy = lower->y - upper->y;
    int overlap_w = left->x + left->w - right->x;
    if (overlap_w > right->w)
        overlap_w = right->w;
    int overlap_h = upper->y + upper->h - lower->y;
    if (overlap_h > lower->h)
        overlap_h = lower->h;
    if (overlap_h <= 0)
        return 0;

    int left_row = left == upper ? dy : 0;
    int right_row = right == upper ? dy : 0;
    int left_words = left->bits->words_per_row, right_words = right->bits->words_per_row;
    const uint32_t *left_line = left->bits->bits + left_row * left_words + dx / 32;
    const uint32_t *right_line = right->bits->bits + right_row * right_words;
    int shift = dx % 32;
    int words = (overlap_w + 31) / 32;
    switch (words) {
    case 1:
        return mask_rows<1>(left_line, left_words, right_line, right_words, overlap_h, shift);
    case 2:
        return mask_rows<2>(left_line, left_words, right_line, right_words, overlap_h, shift);
    case 3:
        return mask_rows<3>(left_line, left_words, right_line, right_words, overlap_h, shift);
    case 4:
        return mask_rows<4>(left_line, left_words, right_line, right_words, overlap_h, shift);
    }
    for (int r = 0; r < overlap_h; r++) {
        if (mask_row(left_line, right_line, words, shift))
            return 1;
        left_line += left_words;
        right_line += right_words;
    }
    return 0;
}

void vorl_image_debug_draw_mask(VorlImage *image, float x, float y, float angle)
{
    if (!image || !image->mask)
        return;
    const VorlMask *mask = image->mask;
    float turn;
    const VorlMaskBits *bits = mask->bit_arrays[mask_rotation_index(mask, angle, &turn)];
    float l, t, r, b;
    vorl_rotated_bounding_box(-image->x_offset, -image->y_offset, vorl_image_width(image) - image->x_offset,
                              vorl_image_height(image) - image->y_offset, turn, &l, &t, &r, &b);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_POINTS);
    // Points at pixel centres, as the display's plot draws them.
    glColor4f(1, 1, 1, 0.5f);
    glVertex2f(x + l + 0.5f, y + t + 0.5f);
    glVertex2f(x + r + 0.5f, y + t + 0.5f);
    glVertex2f(x + r + 0.5f, y + b + 0.5f);
    glVertex2f(x + l + 0.5f, y + b + 0.5f);
    glColor4f(1, 1, 1, 1);
    for (int i = 0; i < bits->rows; i++) {
        const uint32_t *row = bits->bits + i * bits->words_per_row;
        for (int j = 0; j < bits->words_per_row; j++)
            for (int k = 0; k < 32; k++)
                if (row[j] & ((uint32_t)1 << k))
                    glVertex2f(x + l + 32 * j + k + 0.5f, y + t + i + 0.5f);
    }
    glEnd();
}
