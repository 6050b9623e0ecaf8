// Images: pictures drawn on the active display at any position, scale,
// rotation and tint. Each record is of the kind of the display that was
// active when it was made (OpenGL or software) and points to that kind's
// table of image operations.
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

// Set-up
void vorl_image_init(void); // the software and OpenGL image tables

// Records of each kind, made and freed through the active display
VorlImage *vorl_image_allegrogl_new_record(void); // listed for texture re-upload
void vorl_image_allegrogl_del_record(VorlImage *image);
VorlImage *vorl_image_allegro_new_record(void);
void vorl_image_allegro_del_record(VorlImage *image);

// Queries
int vorl_image_width(VorlImage *image);
int vorl_image_height(VorlImage *image);

// Pixels changed: on OpenGL this uploads the memory bitmap into the texture
void vorl_image_prepare(VorlImage *image);
void vorl_image_reupload_all(void); // after a graphics-mode switch
