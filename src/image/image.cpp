// Image records, their two kinds and the list of OpenGL images.
#include "image/image.h"

#include "log.h"

#include <allegro.h>

#include <cstdlib>

static VorlImageInterface allegro_ops;
static VorlImageInterface allegrogl_ops;
// Every OpenGL image record alive: a mode switch rebuilds their textures.
static VorlList *allegrogl_images;

void vorl_image_init(void)
{
    vorl_log("vorl_image_allegro_init\n");
    allegro_ops = VorlImageInterface{};
    vorl_log("vorl_image_allegrogl_init\n");
    allegrogl_ops = VorlImageInterface{};
}

VorlImage *vorl_image_allegrogl_new_record(void)
{
    VorlImage *image = (VorlImage *)calloc(1, sizeof(VorlImage));
    image->ops = &allegrogl_ops;
    vorl_list_add_data(&allegrogl_images, image);
    return image;
}

void vorl_image_allegrogl_del_record(VorlImage *image)
{
    vorl_list_remove_data(&allegrogl_images, image);
    free(image);
}

VorlImage *vorl_image_allegro_new_record(void)
{
    VorlImage *image = (VorlImage *)calloc(1, sizeof(VorlImage));
    image->ops = &allegro_ops;
    return image;
}

void vorl_image_allegro_del_record(VorlImage *image)
{
    free(image);
}

int vorl_image_width(VorlImage *image)
{
    return image->bitmap->w;
}

int vorl_image_height(VorlImage *image)
{
    return image->bitmap->h;
}

void vorl_image_prepare(VorlImage *image)
{
    if (image->ops->prepare)
        image->ops->prepare(image);
}

void vorl_image_reupload_all(void)
{
    if (!allegrogl_images)
        return;
}
