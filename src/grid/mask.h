// Collision masks: packed bit arrays of an image's opaque pixels, 32 pixels
// to a word, optionally for several pre-rotated copies of the image, and the
// pixel-exact overlap test that ANDs whole words of two masks.
#pragma once

#include <cstdint>

struct VorlImage;

// One turned copy of the drawn part: rows of words_per_row words. Bit k of
// word j stands for pixel 32 j + k of its row. The last word of every row is
// always 0, so the overlap test may read one word past the compared range.
struct VorlMaskBits {
    int words_per_row; // (turned width + 31) / 32 + 1
    int rows;          // turned height
    uint32_t bits[];   // rows x words_per_row words, row after row
};

// Owned by its image (its mask field); made at most once per image.
struct VorlMask {
    int width, height; // the image's drawn part: bitmap size minus crop margins
    int x, y;          // where the drawn part starts in the bitmap
    int rotations;     // number of bit arrays
    VorlMaskBits *bit_arrays[]; // bit array i: the drawn part turned by 2 pi i / rotations
};

// Building
void vorl_image_create_mask(VorlImage *image, int rotations, int threshold); // pixels with alpha >= threshold
void vorl_mask_del(VorlMask *mask); // frees a mask and its bit arrays; the image keeps its pointer

// Testing: 1 when the images, hot spots at (x, y), turned by the angles, share an opaque pixel
int vorl_image_overlaps(VorlImage *image1, float x1, float y1, float angle1, VorlImage *image2, float x2,
                        float y2, float angle2);
// The axis-aligned box of the rectangle (x1, y1)-(x2, y2) turned about the origin; angle in [0, 2 pi)
void vorl_rotated_bounding_box(float x1, float y1, float x2, float y2, float angle, float *left, float *top,
                               float *right, float *bottom);

// Debugging: the mask's set bits and the turned image box as OpenGL points
void vorl_image_debug_draw_mask(VorlImage *image, float x, float y, float angle);
