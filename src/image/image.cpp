// Images: creation, loading from the archive or the disk, cutting sheets into
// cells, deletion, the hot spot and crop margins, and the drawing wrappers
// that forward to the image's kind.
#include "image/image.h"

#include "datafile.h"
#include "display/display.h"
#include "grid/mask.h"
#include "image/opengl.h"
#include "image/software.h"
#include "log.h"

#include <allegro.h>
#include <jpgalleg.h>
#include <loadpng.h>

#include <cstdlib>
#include <cstring>

static VorlImageCallback loaded_callback;

void vorl_image_init(void)
{
    vorl_image_allegro_init();
    vorl_image_allegrogl_init();
}

void vorl_image_set_callback(VorlImageCallback callback)
{
    loaded_callback = callback;
}

// Writes the averages of the four channels as a log line of their own.
static void image_log_averages(VorlImage *image)
{
    float r = 0, g = 0, b = 0, a = 0;
    int count = vorl_image_color_stats(image, &r, &g, &b, &a);
    if (count > 0) {
        r /= count;
        g /= count;
        b /= count;
        a /= count;
    }
    vorl_log(" (%.2f|%.2f|%.2f|%.2f).\n", r, g, b, a);
}

// A record of the active display's kind holding the bitmap as both bitmaps.
static VorlImage *image_wrap(BITMAP *bitmap)
{
    VorlImage *image = vorl_display_new_image();
    image->bitmap = bitmap;
    image->memory_bitmap = bitmap;
    return image;
}

VorlImage *vorl_image_new(int w, int h)
{
    BITMAP *bitmap = create_bitmap(w, h);
    // Nothing promises what a blank image holds; transparent black keeps
    // its first upload free of stray memory.
    clear_to_color(bitmap, 0);
    VorlImage *image = image_wrap(bitmap);
    vorl_log("vorl_image_new %d x %d x %d.\n", w, h, bitmap_color_depth(bitmap));
    vorl_image_prepare(image);
    return image;
}

VorlImage *vorl_image_new_from(VorlImage *source, int x, int y, int w, int h)
{
    BITMAP *bitmap = create_bitmap_ex(bitmap_color_depth(source->memory_bitmap), w, h);
    VorlImage *image = image_wrap(bitmap);
    vorl_log("vorl_image_new_from %d x %d x %d.\n", w, h, bitmap_color_depth(bitmap));
    blit(source->memory_bitmap, bitmap, x, y, 0, 0, w, h);
    image_log_averages(image);
    vorl_image_prepare(image);
    return image;
}

// Decodes an archive entry by its name's extension; none for other kinds.
static BITMAP *image_decode_memory(const char *name, void *data, int size)
{
    const char *extension = get_extension(name);
    if (strcmp(extension, "jpg") == 0)
        return load_memory_jpg(data, size, nullptr);
    if (strcmp(extension, "png") == 0)
        return load_memory_png(data, size, nullptr);
    return nullptr;
}

VorlImage *vorl_image_load(const char *name)
{
    vorl_log("vorl_image_load %s..", name);
    // Bitmaps keep the depth their decoder gives them: 32 bits for RGBA PNGs.
    set_color_conversion(COLORCONV_NONE);

    BITMAP *bitmap = nullptr;
    VorlDataFile *archive = vorl_get_datafile();
    if (archive) {
        int size = 0;
        void *data = vorl_datafile_read_entry(archive, name, &size);
        if (data) {
            vorl_log_append(" [memory %d] ", size);
            bitmap = image_decode_memory(name, data, size);
            free(data);
        }
    }
    if (!bitmap)
        bitmap = load_bitmap(name, nullptr);

    VorlImage *image = nullptr;
    if (!bitmap) {
        vorl_log_append("failure\n");
    } else {
        image = image_wrap(bitmap);
        image->name = strdup(name);
        image->filename = strdup(name);
        vorl_log_append("success (%d x %d)\n", bitmap->w, bitmap->h);
        vorl_image_prepare(image);
        image_log_averages(image);
    }
    if (loaded_callback)
        loaded_callback(name, image);
    return image;
}

// The cells of a sheet, row by row and left to right in each row, each made
// by cut from the sheet's w x h rectangle at its place.
static VorlArray *split_sheet(VorlImage *sheet, VorlImage *(*cut)(VorlImage *, int, int, int, int), int x,
                              int y, int w, int h, int x_gap, int y_gap, int columns, int rows)
{
    VorlArray *cells = nullptr;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++)
            vorl_array_add(&cells, cut(sheet, x + c * (w + x_gap), y + r * (h + y_gap), w, h));
    return cells;
}

static VorlImage *cut_sub(VorlImage *sheet, int x, int y, int w, int h)
{
    return vorl_image_new_sub(sheet, x, y, w, h);
}

VorlArray *vorl_image_load_split(const char *name, int x, int y, int w, int h, int x_gap, int y_gap,
                                 int columns, int rows)
{
    VorlImage *sheet = vorl_image_load(name);
    if (!sheet)
        return nullptr;
    VorlArray *cells = split_sheet(sheet, vorl_image_new_from, x, y, w, h, x_gap, y_gap, columns, rows);
    vorl_image_del(sheet);
    return cells;
}

VorlArray *vorl_image_load_split_shared(const char *name, int x, int y, int w, int h, int x_gap,
                                        int y_gap, int columns, int rows)
{
    VorlImage *sheet = vorl_image_load(name);
    if (!sheet)
        return nullptr;
    VorlArray *cells = split_sheet(sheet, cut_sub, x, y, w, h, x_gap, y_gap, columns, rows);
    // The sheet lives on, held by its cells only.
    if (loaded_callback)
        loaded_callback(name, sheet);
    return cells;
}

VorlImage *vorl_image_new_sub(VorlImage *parent, float x, float y, float w, float h)
{
    VorlImage *image = vorl_display_new_image();
    image->flags |= VORL_IMAGE_SUB;
    // Only OpenGL images share a texture; a software image has nothing to share.
    if (image->ops->share)
        image->ops->share(image, parent);
    image->bitmap = parent->bitmap;
    image->memory_bitmap = parent->memory_bitmap;
    float W = vorl_image_width(parent);
    float H = vorl_image_height(parent);
    image->crop_left = x;
    image->crop_top = y;
    image->crop_right = W - x - w;
    image->crop_bottom = H - y - h;
    // The cell's top-left corner is placed on the drawing position.
    image->x_offset = x;
    image->y_offset = y;
    return image;
}

void vorl_image_del(VorlImage *image)
{
    // A sub-image's bitmaps belong to its parent, which still draws them:
    // only the sub-image's own record goes.
    if (!(image->flags & VORL_IMAGE_SUB)) {
        if (image->bitmap != image->memory_bitmap)
            destroy_bitmap(image->bitmap);
        destroy_bitmap(image->memory_bitmap);
    }
    // The collision mask is the image's own, sub-images included.
    if (image->mask)
        vorl_mask_del(image->mask);
    free(image->name);
    free(image->filename);
    vorl_display_del_image(image);
}

int vorl_image_width(VorlImage *image)
{
    return image->bitmap->w;
}

int vorl_image_height(VorlImage *image)
{
    return image->bitmap->h;
}

void vorl_image_offset(VorlImage *image, int x, int y)
{
    image->x_offset = x;
    image->y_offset = y;
}

void vorl_image_center(VorlImage *image)
{
    image->x_offset = vorl_image_width(image) / 2;
    image->y_offset = vorl_image_height(image) / 2;
}

void vorl_image_clip(VorlImage *image, float x1, float y1, float x2, float y2)
{
    image->crop_left = x1;
    image->crop_top = y1;
    image->crop_right = vorl_image_width(image) - x2;
    image->crop_bottom = vorl_image_height(image) - y2;
}

void vorl_image_unclip(VorlImage *image)
{
    image->crop_left = 0;
    image->crop_top = 0;
    image->crop_right = 0;
    image->crop_bottom = 0;
}

void vorl_image_draw_scaled_rotated_tinted(VorlImage *image, float x, float y, float scale_x, float scale_y,
                                           float angle, float r, float g, float b, float a)
{
    image->ops->draw(image, x, y, scale_x, scale_y, angle, r, g, b, a);
}

void vorl_image_draw_scaled_rotated(VorlImage *image, float x, float y, float scale_x, float scale_y,
                                    float angle)
{
    image->ops->draw(image, x, y, scale_x, scale_y, angle, 1, 1, 1, 1);
}

void vorl_image_draw_scaled(VorlImage *image, float x, float y, float scale_x, float scale_y)
{
    image->ops->draw(image, x, y, scale_x, scale_y, 0, 1, 1, 1, 1);
}

void vorl_image_draw_rotated(VorlImage *image, float x, float y, float angle)
{
    image->ops->draw(image, x, y, 1, 1, angle, 1, 1, 1, 1);
}

void vorl_image_draw_scaled_tinted(VorlImage *image, float x, float y, float scale_x, float scale_y,
                                   float r, float g, float b, float a)
{
    image->ops->draw(image, x, y, scale_x, scale_y, 0, r, g, b, a);
}

void vorl_image_draw(VorlImage *image, float x, float y)
{
    image->ops->draw(image, x, y, 1, 1, 0, 1, 1, 1, 1);
}

void vorl_image_draw_tinted(VorlImage *image, float x, float y, float r, float g, float b, float a)
{
    image->ops->draw(image, x, y, 1, 1, 0, r, g, b, a);
}

void vorl_image_grab(VorlImage *image, int x, int y)
{
    image->ops->grab(image, x, y);
}

void vorl_image_grab_into(VorlImage *image, int x, int y, int tx, int ty, int w, int h)
{
    // Software images have no texture to copy into.
    if (image->ops->grab_part)
        image->ops->grab_part(image, x, y, tx, ty, w, h);
}

void vorl_image_prepare(VorlImage *image)
{
    image->ops->prepare(image);
}
