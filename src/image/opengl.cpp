// The OpenGL kind of image: its records, the textured-quad draw, the copies
// from the frame buffer into the texture, and texture sharing.
#include "image/opengl.h"

#include "display/display.h"
#include "image/texture.h"
#include "log.h"

#include <allegro.h>
#include <alleggl.h>

#include <cmath>
#include <cstdlib>

// Every OpenGL image record alive, in creation order: a mode switch rebuilds
// their textures.
static VorlList *allegrogl_images;

VorlList *vorl_image_allegrogl_list(void)
{
    return allegrogl_images;
}

// The level-0 size of the bound texture: its power-of-two size.
static void bound_texture_size(GLint *tw, GLint *th)
{
    *tw = 0;
    *th = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, th);
}

// A vertex at bitmap point (u, v); the texture holds the picture upside down.
static void quad_vertex(float u, float v, float ox, float oy, float tw, float th)
{
    glTexCoord2f(u / tw, (th - v) / th);
    glVertex2f(u - ox, v - oy);
}

static void allegrogl_draw(VorlImage *image, float x, float y, float scale_x, float scale_y, float angle,
                           float r, float g, float b, float a)
{
    // The tint stays the current colour afterwards.
    glColor4f(r, g, b, a);
    glPushMatrix();
    // Rotated about the hot spot first, then scaled along the screen axes,
    // then moved; about -z, so that with y down a positive angle turns the
    // picture counter-clockwise.
    glTranslatef(x, y, 0);
    glScalef(scale_x, scale_y, 1);
    glRotatef(angle * 180 / (float)M_PI, 0, 0, -1);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, image->texture);
    GLint tw, th;
    bound_texture_size(&tw, &th);
    // An image without texture storage draws in its tint alone, without
    // dividing by a size of 0.
    float fw = tw > 0 ? tw : 1;
    float fh = th > 0 ? th : 1;

    float left = image->crop_left;
    float top = image->crop_top;
    float right = image->memory_bitmap->w - image->crop_right;
    float bottom = image->memory_bitmap->h - image->crop_bottom;
    float ox = image->x_offset;
    float oy = image->y_offset;
    glBegin(GL_QUADS);
    quad_vertex(right, bottom, ox, oy, fw, fh);
    quad_vertex(left, bottom, ox, oy, fw, fh);
    quad_vertex(left, top, ox, oy, fw, fh);
    quad_vertex(right, top, ox, oy, fw, fh);
    glEnd();
    glPopMatrix();
}

static void allegrogl_grab(VorlImage *image, int x, int y)
{
    if (!image->texture) {
        GLuint texture;
        glGenTextures(1, &texture);
        image->texture = texture;
    }
    glBindTexture(GL_TEXTURE_2D, image->texture);
    GLint tw, th;
    bound_texture_size(&tw, &th);
    // A new name has no storage yet: there is nothing to copy into.
    if (tw <= 0 || th <= 0)
        return;
    // The frame buffer counts rows from the bottom.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, x, vorl_display_height() - y - th, tw, th, 0);
}

// Keeps a run of length cells starting at *from inside 0 .. limit - 1; the
// paired start *to moves along with a cut at the front.
static void clip_span(int *from, int *to, int *length, int limit)
{
    if (*from < 0) {
        *length += *from;
        *to -= *from;
        *from = 0;
    }
    if (*from + *length > limit)
        *length = limit - *from;
}

static void allegrogl_grab_part(VorlImage *image, int x, int y, int tx, int ty, int w, int h)
{
    glBindTexture(GL_TEXTURE_2D, image->texture);
    GLint tw, th;
    bound_texture_size(&tw, &th);
    int dw = vorl_display_width();
    int dh = vorl_display_height();
    // Clipped to the display first, then to the texture.
    clip_span(&x, &tx, &w, dw);
    clip_span(&y, &ty, &h, dh);
    clip_span(&tx, &x, &w, tw);
    clip_span(&ty, &y, &h, th);
    if (w <= 0 || h <= 0)
        return;
    // Both the texture and the frame buffer count rows from the bottom.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, tx, th - ty - h, x, dh - y - h, w, h);
}

static void allegrogl_share(VorlImage *image, VorlImage *parent)
{
    image->texture = parent->texture;
}

static const VorlImageInterface allegrogl_ops = {
    .prepare = vorl_texture_upload,
    .draw = allegrogl_draw,
    .grab = allegrogl_grab,
    .grab_part = allegrogl_grab_part,
    .share = allegrogl_share,
};

VorlImage *vorl_image_allegrogl_new_record(void)
{
    VorlImage *image = (VorlImage *)calloc(1, sizeof(VorlImage));
    image->ops = &allegrogl_ops;
    vorl_list_add_data(&allegrogl_images, image);
    return image;
}

void vorl_image_allegrogl_del_record(VorlImage *image)
{
    // Released while a display of the other kind is active: that kind
    // knows its own record.
    if (image->ops != &allegrogl_ops) {
        vorl_image_allegro_del_record(image);
        return;
    }
    // A sub-image's texture is its parent's.
    if (image->texture && !(image->flags & VORL_IMAGE_SUB)) {
        GLuint texture = image->texture;
        glDeleteTextures(1, &texture);
    }
    vorl_list_remove_data(&allegrogl_images, image);
    free(image);
}

void vorl_image_allegrogl_init(void)
{
    vorl_log("vorl_image_allegrogl_init\n");
}
