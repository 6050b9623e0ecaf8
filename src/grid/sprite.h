// Sprites and sprite types. A sprite is a small positioned record; its type
// decides what it looks like, how big its box is and how it collides. Types
// are shared by many sprites: a plain type draws the box as a red outline,
// an image type draws one image, an animation type the sprite's frame of an
// animation. Image and animation types collide through collision masks.
#pragma once

struct VorlAnimation;
struct VorlImage;
struct VorlSpriteType;
struct VorlView;

// Sprites come in three layouts that share their beginning. Records that
// extend a sprite (the game's objects) begin with the animated layout. Each
// is one heap block without a destructor.
struct VorlSprite {
    float x, y;  // where the hot spot of the sprite's image lies in the world
    float angle; // radians, positive turns counter-clockwise on the screen
    VorlSpriteType *type;
};

struct VorlSpriteWithFrame {
    VorlSprite sprite;
    int frame;
};

struct VorlSpriteAnimated {
    VorlSprite sprite;
    int frame; // 0 .. frame count - 1 of the type's animation
    float scale_x, scale_y;
    float red, green, blue, alpha;
};

// The box around a sprite at (x, y) is left = x - type.x, top = y - type.y,
// w x h pixels. The operations live in the record itself. The plain type
// has no overlap operation, no name and no image; only the animation type
// has an animation. Types are made once and never freed.
struct VorlSpriteType {
    float x, y; // from the box's left and top edges to the sprite's position
    int w, h;   // box size
    void (*draw)(VorlSprite *sprite, VorlView *view);
    int (*overlap)(VorlSprite *sprite, VorlSprite *other); // nonzero when the shapes overlap
    const char *name;          // "image", "animation", or none
    VorlImage *image;          // whose box and mask the type uses
    VorlAnimation *animation;  // the frames shown
};

// Types
VorlSpriteType *vorl_sprite_type_new(void); // plain: box 0 (the caller may fill it in), red outline
void vorl_sprite_type_image_initialize(VorlSpriteType *type, VorlImage *image); // fills a record; no mask built
VorlSpriteType *vorl_sprite_type_image_new(VorlImage *image);
// The animation's frames drawn, image (frame 0 when none) for box and mask; builds its mask once
VorlSpriteType *vorl_sprite_type_animation_new(VorlAnimation *animation, VorlImage *image);

// Sprites
VorlSprite *vorl_sprite_new(VorlSpriteType *type);          // animated for an animation type, else plain
VorlSprite *vorl_sprite_animated_new(VorlSpriteType *type); // frame 0, scale and colour 1
void vorl_sprite_animated_initialize(VorlSprite *sprite, VorlSpriteType *type); // type, scale and colour 1
void vorl_sprite_initialize(VorlSprite *sprite, VorlSpriteType *type);          // the type only
VorlSprite *vorl_sprite_with_frame_new(VorlSpriteType *type, int frame); // for plain and image types
void vorl_sprite_del(VorlSprite *sprite);
