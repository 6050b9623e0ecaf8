// Textures of OpenGL images: the upload of a memory bitmap, enlarged to
// powers of two with its edges repeated, and the re-upload of every texture
// after a graphics-mode switch has thrown the old OpenGL context away.
#include "image/texture.h"

#include "image/image.h"
#include "image/opengl.h"
#include "log.h"

#include <allegro.h>
#include <alleggl.h>

#include <cstdint>
#include <cstring>

int vorl_texture_size(int n)
{
    int size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

BITMAP *vorl_texture_pad(BITMAP *memory_bitmap)
{
    int w = memory_bitmap->w;
    int h = memory_bitmap->h;
    int tw = vorl_texture_size(w);
    int th = vorl_texture_size(h);
    BITMAP *work = create_bitmap_ex(32, tw, th);
    if (w == 0 || h == 0) {
        // No picture, so no edge to repeat.
        clear_to_color(work, 0);
        return work;
    }
    blit(memory_bitmap, work, 0, 0, 0, 0, w, h);

    // Without an alpha channel of its own the picture is opaque: the fourth
    // byte of every pixel becomes 255.
    if (bitmap_color_depth(memory_bitmap) != 32) {
        for (int y = 0; y < h; y++) {
            uint8_t *row = work->line[y];
            for (int x = 0; x < w; x++)
                row[x * 4 + 3] = 255;
        }
    }

    // The added columns repeat the last column and the added rows the last
    // row, so that scaled drawing never blends in foreign pixels. The last
    // row is copied whole, so the corner block gets the last pixel.
    for (int y = 0; y < h; y++) {
        uint32_t *row = (uint32_t *)work->line[y];
        uint32_t edge = row[w - 1];
        for (int x = w; x < tw; x++)
            row[x] = edge;
    }
    for (int y = h; y < th; y++)
        memcpy(work->line[y], work->line[h - 1], (size_t)tw * 4);
    return work;
}

void vorl_texture_upload(VorlImage *image)
{
    // A sub-image draws its parent's texture.
    if (image->flags & VORL_IMAGE_SUB)
        return;
    if (image->texture) {
        GLuint old = image->texture;
        glDeleteTextures(1, &old);
        image->texture = 0;
    }
    BITMAP *memory_bitmap = image->memory_bitmap;
    if (!memory_bitmap)
        return;
    int w = memory_bitmap->w;
    int h = memory_bitmap->h;
    int tw = vorl_texture_size(w);
    int th = vorl_texture_size(h);

    BITMAP *work = vorl_texture_pad(memory_bitmap);
    // Flipped: texture row 0 holds the picture's bottom row.
    image->texture = allegro_gl_make_texture_ex(AGL_TEXTURE_FLIP, work, GL_RGBA8);
    destroy_bitmap(work);
    glBindTexture(GL_TEXTURE_2D, image->texture);
    vorl_log(" texture %d: %.1fMB %d = %d + %d x %d = %d + %d\n", image->texture,
             (double)tw * th * 4 / 1048576, tw, w, tw - w, th, h, th - h);
    // Pixel art stays sharp, and the repeated edge keeps the clamp clean.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

void vorl_image_reupload_all(void)
{
    VorlList *images = vorl_image_allegrogl_list();
    if (!images)
        return;
    vorl_log("Re-uploading all textures..\n");
    // The old names belonged to the previous context: forget, don't delete.
    for (VorlListItem *item = images->first; item; item = item->next)
        ((VorlImage *)item->data)->texture = 0;
    double bytes = 0;
    for (VorlListItem *item = images->first; item; item = item->next) {
        VorlImage *image = (VorlImage *)item->data;
        if (!image->memory_bitmap)
            continue;
        vorl_image_prepare(image);
        bytes += (double)image->memory_bitmap->w * image->memory_bitmap->h * 4;
    }
    // Sub-images take over their parent's new texture, so they stay
    // drawable; the parent is the image owning the same pixels.
    for (VorlListItem *item = images->first; item; item = item->next) {
        VorlImage *sub = (VorlImage *)item->data;
        if (!(sub->flags & VORL_IMAGE_SUB))
            continue;
        for (VorlListItem *owner = images->first; owner; owner = owner->next) {
            VorlImage *parent = (VorlImage *)owner->data;
            if (!(parent->flags & VORL_IMAGE_SUB) && parent->memory_bitmap == sub->memory_bitmap) {
                sub->texture = parent->texture;
                break;
            }
        }
    }
    vorl_log(" %.1f MB of texture data uploaded.\n", bytes / 1048576);
}
