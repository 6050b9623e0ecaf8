// Images: pictures drawn on the active display at any position, scale,
// rotation and tint. Each record is of the kind of the display that was
// active when it was made (OpenGL or software) and points to that kind's
// table of image operations; the free functions below forward to it.
//
// The kinds live in image/opengl.cpp (textured quads; the textures in
// image/texture.cpp) and image/software.cpp (Allegro blits).
#pragma once

#include "list.h"

struct BITMAP;
struct VorlMask;
struct VorlImage;

enum {
    VORL_IMAGE_SUB = 1, // bitmaps and texture belong to another image
};

struct VorlImageInterface {
    void (*prepare)(VorlImage *image);
    void (*draw)(VorlImage *image, float x, float y, float scale_x, float scale_y, float angle,
                 float r, float g, float b, float a);
    void (*grab)(VorlImage *image, int x, int y);
    void (*grab_part)(VorlImage *image, int x, int y, int tx, int ty, int w, int h);
    void (*share)(VorlImage *image, VorlImage *parent);
};

// The software kind's record ends before texture.
struct VorlImage {
    const VorlImageInterface *ops;
    char *name;
    char *filename;
    BITMAP *bitmap;        // what the software back end draws; the reported size
    BITMAP *memory_bitmap; // the pixels as loaded or created
    int flags;
    VorlMask *mask; // collision mask, none until built
    float x_offset, y_offset; // hot spot: the point drawn at the position
    float crop_left, crop_top, crop_right, crop_bottom; // margins left out when drawing
    unsigned int texture; // OpenGL only; 0 = none
};

// Called at the end of every load with the image, or none after a failure.
typedef void (*VorlImageCallback)(const char *name, VorlImage *image);

// Set-up
void vorl_image_init(void); // the software and OpenGL image tables
void vorl_image_set_callback(VorlImageCallback callback);

// Records of each kind, made and freed through the active display
VorlImage *vorl_image_allegrogl_new_record(void); // listed for texture re-upload
void vorl_image_allegrogl_del_record(VorlImage *image); // deletes the texture unless shared
VorlImage *vorl_image_allegro_new_record(void);
void vorl_image_allegro_del_record(VorlImage *image);

// Creation and deletion
VorlImage *vorl_image_new(int w, int h); // blank, in the current colour depth
VorlImage *vorl_image_new_from(VorlImage *source, int x, int y, int w, int h); // a copy of a rectangle
VorlImage *vorl_image_load(const char *name); // archive first, then the file system; none on failure
VorlArray *vorl_image_load_split(const char *name, int x, int y, int w, int h, int x_gap, int y_gap,
                                 int columns, int rows); // cells as copies, row by row; the sheet is freed
VorlArray *vorl_image_load_split_shared(const char *name, int x, int y, int w, int h, int x_gap,
                                        int y_gap, int columns, int rows); // cells as sub-images of the sheet
VorlImage *vorl_image_new_sub(VorlImage *parent, float x, float y, float w, float h); // OpenGL only
void vorl_image_del(VorlImage *image); // while a display of the image's kind is active

// Queries and geometry
int vorl_image_width(VorlImage *image);
int vorl_image_height(VorlImage *image);
void vorl_image_offset(VorlImage *image, int x, int y); // the hot spot
void vorl_image_center(VorlImage *image);               // hot spot in the middle, rounded down
void vorl_image_clip(VorlImage *image, float x1, float y1, float x2, float y2); // draw only this rectangle
void vorl_image_unclip(VorlImage *image);
void vorl_image_crop(VorlImage *image); // shrink to the non-mask-coloured pixels, drawn where it was
int vorl_image_color_stats(VorlImage *image, float *r, float *g, float *b, float *a); // channel sums; returns the pixel count
void vorl_image_colorize(VorlImage *destination, VorlImage *source); // hue and saturation of the current colour

// Drawing on the active display; angles in radians, positive turns counter-clockwise
void vorl_image_draw_scaled_rotated_tinted(VorlImage *image, float x, float y, float scale_x, float scale_y,
                                           float angle, float r, float g, float b, float a);
void vorl_image_draw_scaled_rotated(VorlImage *image, float x, float y, float scale_x, float scale_y,
                                    float angle);
void vorl_image_draw_scaled(VorlImage *image, float x, float y, float scale_x, float scale_y);
void vorl_image_draw_rotated(VorlImage *image, float x, float y, float angle);
void vorl_image_draw_scaled_tinted(VorlImage *image, float x, float y, float scale_x, float scale_y,
                                   float r, float g, float b, float a);
void vorl_image_draw(VorlImage *image, float x, float y);
void vorl_image_draw_tinted(VorlImage *image, float x, float y, float r, float g, float b, float a);

// Copying from the display into the image
void vorl_image_grab(VorlImage *image, int x, int y);
void vorl_image_grab_into(VorlImage *image, int x, int y, int tx, int ty, int w, int h); // OpenGL only

// Pixels changed: on OpenGL this uploads the memory bitmap into the texture
void vorl_image_prepare(VorlImage *image);
void vorl_image_reupload_all(void); // after a graphics-mode switch (image/texture.cpp)
