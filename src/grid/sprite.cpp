// Sprite types and sprite records: the outline, image and animation draws,
// and the mask overlap shared by the image and animation types.
#include "grid/sprite.h"

#include "display/display.h"
#include "grid/grid.h"
#include "grid/mask.h"
#include "image/animation.h"
#include "image/image.h"

#include <cstdlib>
#include <cstring>

static const char *const SPRITE_TYPE_IMAGE = "image";
static const char *const SPRITE_TYPE_ANIMATION = "animation";

// A debugging aid: the box as a red outline. The colour stays set.
static void sprite_draw_outline(VorlSprite *sprite, VorlView *view)
{
    VorlSpriteType *type = sprite->type;
    float x = sprite->x - type->x - view->scroll_x + view->screen_x;
    float y = sprite->y - type->y - view->scroll_y + view->screen_y;
    vorl_color(1, 0, 0, 1);
    vorl_rectangle(x, y, x + type->w, y + type->h);
}

static void sprite_draw_image(VorlSprite *sprite, VorlView *view)
{
    VorlImage *image = sprite->type->image;
    if (!image)
        return;
    vorl_image_draw_rotated(image, sprite->x - view->scroll_x + view->screen_x,
                            sprite->y - view->scroll_y + view->screen_y, sprite->angle);
}

static void sprite_draw_animation(VorlSprite *sprite, VorlView *view)
{
    VorlSpriteAnimated *animated = (VorlSpriteAnimated *)sprite;
    VorlAnimation *animation = sprite->type->animation;
    // Keeping the frame number in range is the caller's job; one outside
    // the animation, or a frame that failed to load, draws nothing rather
    // than reading past the frames.
    if (!animation || !animation->frames || animated->frame < 0 || animated->frame >= animation->frames->count)
        return;
    VorlImage *frame = vorl_animation_get_frame(animation, animated->frame);
    if (!frame)
        return;
    vorl_image_draw_scaled_rotated_tinted(frame, sprite->x - view->scroll_x + view->screen_x,
                                          sprite->y - view->scroll_y + view->screen_y, animated->scale_x,
                                          animated->scale_y, sprite->angle, animated->red, animated->green,
                                          animated->blue, animated->alpha);
}

// The types' images are compared, not the frames shown: an animated sprite
// always collides with the shape its type was made from.
static int sprite_overlap_masks(VorlSprite *sprite, VorlSprite *other)
{
    if (!other->type)
        return 0;
    return vorl_image_overlaps(sprite->type->image, sprite->x, sprite->y, sprite->angle, other->type->image,
                               other->x, other->y, other->angle);
}

// The box covers exactly the drawn part of the image, around its hot spot.
static void sprite_type_box(VorlSpriteType *type, VorlImage *image)
{
    if (!image)
        return;
    type->x = image->x_offset - image->crop_left;
    type->y = image->y_offset - image->crop_top;
    type->w = (int)(vorl_image_width(image) - image->crop_left - image->crop_right);
    type->h = (int)(vorl_image_height(image) - image->crop_top - image->crop_bottom);
}

VorlSpriteType *vorl_sprite_type_new(void)
{
    VorlSpriteType *type = (VorlSpriteType *)calloc(1, sizeof(VorlSpriteType));
    type->draw = sprite_draw_outline;
    return type;
}

void vorl_sprite_type_image_initialize(VorlSpriteType *type, VorlImage *image)
{
    type->draw = sprite_draw_image;
    type->overlap = sprite_overlap_masks;
    sprite_type_box(type, image);
    type->image = image;
    type->name = SPRITE_TYPE_IMAGE;
}

VorlSpriteType *vorl_sprite_type_image_new(VorlImage *image)
{
    VorlSpriteType *type = (VorlSpriteType *)calloc(1, sizeof(VorlSpriteType));
    vorl_sprite_type_image_initialize(type, image);
    return type;
}

VorlSpriteType *vorl_sprite_type_animation_new(VorlAnimation *animation, VorlImage *image)
{
    if (!image && animation && animation->frames && animation->frames->count > 0)
        image = vorl_animation_get_frame(animation, 0);
    // Types made from one image share its mask: it is built only once.
    if (image && !image->mask)
        vorl_image_create_mask(image, 1, 128);
    VorlSpriteType *type = (VorlSpriteType *)calloc(1, sizeof(VorlSpriteType));
    type->draw = sprite_draw_animation;
    type->overlap = sprite_overlap_masks;
    sprite_type_box(type, image);
    type->image = image;
    type->animation = animation;
    type->name = SPRITE_TYPE_ANIMATION;
    return type;
}

VorlSprite *vorl_sprite_new(VorlSpriteType *type)
{
    if (type && type->name && strcmp(type->name, SPRITE_TYPE_ANIMATION) == 0)
        return vorl_sprite_animated_new(type);
    VorlSprite *sprite = (VorlSprite *)calloc(1, sizeof(VorlSprite));
    sprite->type = type;
    return sprite;
}

VorlSprite *vorl_sprite_animated_new(VorlSpriteType *type)
{
    VorlSprite *sprite = (VorlSprite *)calloc(1, sizeof(VorlSpriteAnimated));
    vorl_sprite_animated_initialize(sprite, type);
    return sprite;
}

void vorl_sprite_animated_initialize(VorlSprite *sprite, VorlSpriteType *type)
{
    VorlSpriteAnimated *animated = (VorlSpriteAnimated *)sprite;
    sprite->type = type;
    animated->scale_x = animated->scale_y = 1;
    animated->red = animated->green = animated->blue = animated->alpha = 1;
}

void vorl_sprite_initialize(VorlSprite *sprite, VorlSpriteType *type)
{
    sprite->type = type;
}

VorlSprite *vorl_sprite_with_frame_new(VorlSpriteType *type, int frame)
{
    VorlSpriteWithFrame *sprite = (VorlSpriteWithFrame *)calloc(1, sizeof(VorlSpriteWithFrame));
    sprite->sprite.type = type;
    sprite->frame = frame;
    return &sprite->sprite;
}

void vorl_sprite_del(VorlSprite *sprite)
{
    free(sprite);
}
