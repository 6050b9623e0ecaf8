// Textures: each OpenGL image that owns its pixels has one, made from its
// memory bitmap enlarged to powers of two and stored upside down.
#pragma once

struct BITMAP;
struct VorlImage;

int vorl_texture_size(int n); // the smallest power of two >= n; 1 for 0 and 1
// The picture as a 32-bit bitmap of power-of-two size, opaque when the
// source has no alpha, its last column and row repeated into the added area.
BITMAP *vorl_texture_pad(BITMAP *memory_bitmap);
void vorl_texture_upload(VorlImage *image); // the OpenGL prepare operation
// vorl_image_reupload_all (image/image.h) rebuilds every texture after a mode switch.
