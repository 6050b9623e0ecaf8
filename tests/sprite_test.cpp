// Sprite types: boxes from hot spot and crop margins, the three record
// layouts, the mask built once per image, collisions with the type's image
// whatever frame is shown, and the three draws through a view, read back
// from the OpenGL frame buffer.
#include "grid/grid.h"
#include "grid/mask.h"
#include "grid/sprite.h"
#include "grid/sprite_grid.h"
#include "image/animation.h"
#include "image_fixture.h"

#include <cmath>
#include <functional>
#include <string>

using fixture::Rgba;
using fixture::solid;

namespace {

// Each test gets the base fixture's GL setup plus grid setup; types passed through keep() and
// animations made by animation() are freed after the test.
class Sprites : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Runs after GLTest::SetUp, so the base fixture's setup is already done when the grid is
        // set up.
        vorl_grid_init();
    }
    void TearDown() override
    {
        // Only heap types recorded by keep() are freed here; stack records such as `cropped` are
        // never kept.
        for (VorlSpriteType *type : types)
            free(type);
        // The frame array is destroyed before the animation record that holds it.
        for (VorlAnimation *animation : animations) {
            vorl_array_destroy(animation->frames);
            free(animation);
        }
    }
    // An OpenGL image painted by a function of (x, y), hot spot at (hx, hy).
    VorlImage *picture(int w, int h, int hx, int hy, const std::function<Rgba(int, int)> &colour)
    {
        // Pixels are written with makeacol32, so the bitmap must be 32-bit or the colours would be
        // misread.
        VorlImage *image = vorl_image_new(w, h);
        EXPECT_EQ(bitmap_color_depth(image->memory_bitmap), 32);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                Rgba c = colour(x, y);
                putpixel(image->memory_bitmap, x, y, makeacol32(c.r, c.g, c.b, c.a));
            }
        // Runs only once every pixel is painted, then the hot spot is set.
        vorl_image_prepare(image);
        vorl_image_offset(image, hx, hy);
        return image;
    }
    VorlAnimation *animation(std::initializer_list<VorlImage *> frames)
    {
        // Starts null; vorl_array_add takes the pointer's address, so the array is built on the
        // first add.
        VorlArray *array = nullptr;
        for (VorlImage *frame : frames)
            vorl_array_add(&array, frame);
        VorlAnimation *made = vorl_animation_new(array);
        animations.push_back(made);
        return made;
    }
    // Returns its argument so a constructor call can be wrapped and still recorded for TearDown.
    VorlSpriteType *keep(VorlSpriteType *type)
    {
        types.push_back(type);
        return type;
    }
    std::vector<VorlSpriteType *> types;
    std::vector<VorlAnimation *> animations;
};

} // namespace

TEST_F(Sprites, TypeBoxesCoverTheDrawnPartAroundTheHotSpot)
{
    VorlImage *image = picture(32, 20, 16, 10, [](int, int) { return solid(255, 255, 255); });
    VorlSpriteType *type = keep(vorl_sprite_type_image_new(image));
    // An unclipped image type takes its box origin from the hot spot and its size from the image:
    // (16, 10) and 32 x 20.
    EXPECT_EQ(type->x, 16);
    EXPECT_EQ(type->y, 10);
    EXPECT_EQ(type->w, 32);
    EXPECT_EQ(type->h, 20);
    EXPECT_STREQ(type->name, "image");
    EXPECT_EQ(type->image, image);
    EXPECT_NE(type->overlap, nullptr);
    EXPECT_EQ(image->mask, nullptr) << "the image type builds no mask";

    // The right and bottom arguments are edges, not margins: 29 and 16.
    vorl_image_clip(image, 2, 1, 32 - 3, 20 - 4); // margins left 2, top 1, right 3, bottom 4
    VorlSpriteType cropped = {};
    vorl_sprite_type_image_initialize(&cropped, image);
    // Origin moves in by the left and top margins: 16 - 2 = 14, 10 - 1 = 9; size is 29 - 2 = 27
    // wide and 16 - 1 = 15 high.
    EXPECT_EQ(cropped.x, 14);
    EXPECT_EQ(cropped.y, 9);
    EXPECT_EQ(cropped.w, 27);
    EXPECT_EQ(cropped.h, 15);

    // The plain type has an empty box, no name and no overlap test, yet still has a draw function.
    VorlSpriteType *plain = keep(vorl_sprite_type_new());
    EXPECT_EQ(plain->w, 0);
    EXPECT_EQ(plain->name, nullptr);
    EXPECT_EQ(plain->overlap, nullptr);
    EXPECT_NE(plain->draw, nullptr);
}

TEST_F(Sprites, RecordsComeInTheirLayouts)
{
    VorlImage *image = picture(8, 8, 4, 4, [](int, int) { return solid(255, 255, 255); });
    VorlSpriteType *animated_type = keep(vorl_sprite_type_animation_new(animation({image}), nullptr));
    VorlSpriteType *image_type = keep(vorl_sprite_type_image_new(image));

    // The animated layout embeds a VorlSprite as its `sprite` member, so the returned pointer is
    // cast to reach the extra fields.
    VorlSpriteAnimated *animated = (VorlSpriteAnimated *)vorl_sprite_new(animated_type);
    EXPECT_EQ(animated->sprite.type, animated_type);
    EXPECT_EQ(animated->sprite.x, 0);
    EXPECT_EQ(animated->sprite.angle, 0);
    EXPECT_EQ(animated->frame, 0);
    for (float v : {animated->scale_x, animated->scale_y, animated->red, animated->green, animated->blue,
                    animated->alpha})
        EXPECT_EQ(v, 1);
    // Records are freed through the address of the embedded sprite.
    vorl_sprite_del(&animated->sprite);

    // Under the sanitizers, a plain record is four fields long.
    VorlSprite *plain = vorl_sprite_new(image_type);
    EXPECT_EQ(plain->type, image_type);
    vorl_sprite_del(plain);
    VorlSprite *nameless = vorl_sprite_new(keep(vorl_sprite_type_new()));
    vorl_sprite_del(nameless);

    // The frame layout stores the frame number given at creation.
    VorlSpriteWithFrame *framed = (VorlSpriteWithFrame *)vorl_sprite_with_frame_new(image_type, 7);
    EXPECT_EQ(framed->frame, 7);
    EXPECT_EQ(framed->sprite.type, image_type);
    vorl_sprite_del(&framed->sprite);

    // A record that extends the animated layout keeps its position, angle
    // and frame when initialised.
    struct Object {
        VorlSpriteAnimated sprite;
        int hit_points;
    } object = {};
    object.sprite.sprite.x = 12;
    object.sprite.sprite.angle = 0.5f;
    object.sprite.frame = 3;
    object.hit_points = 9;
    // Initialising in place sets type, scales and colours but keeps position, angle and frame; the
    // field after the embedded record must stay untouched.
    vorl_sprite_animated_initialize(&object.sprite.sprite, animated_type);
    EXPECT_EQ(object.sprite.sprite.x, 12);
    EXPECT_EQ(object.sprite.sprite.angle, 0.5f);
    EXPECT_EQ(object.sprite.frame, 3);
    EXPECT_EQ(object.sprite.scale_y, 1);
    EXPECT_EQ(object.sprite.alpha, 1);
    EXPECT_EQ(object.hit_points, 9);
    VorlSprite bare = {};
    vorl_sprite_initialize(&bare, image_type);
    EXPECT_EQ(bare.type, image_type);
}

TEST_F(Sprites, AnimationTypesBuildTheMaskOfTheirImageOnce)
{
    std::string pattern = std::string(VORL_BUILD_DIR) + "/data/bee_*.png";
    VorlArray *frames = vorl_image_load_pattern(pattern.c_str(), 1, 0);
    ASSERT_NE(frames, nullptr);
    // The bee animation is expected to have sixteen frames.
    ASSERT_EQ(frames->count, 16);
    VorlAnimation *bees = vorl_animation_new(frames);
    animations.push_back(bees);
    VorlImage *first = vorl_animation_get_frame(bees, 0);
    // No mask exists until a type needs one.
    ASSERT_EQ(first->mask, nullptr);

    // With no image given, the type uses frame 0 and builds its mask then, with a single rotation.
    VorlSpriteType *one = keep(vorl_sprite_type_animation_new(bees, nullptr));
    ASSERT_NE(first->mask, nullptr);
    VorlMask *mask = first->mask;
    EXPECT_EQ(mask->rotations, 1);
    EXPECT_EQ(one->image, first);
    EXPECT_EQ(one->animation, bees);
    EXPECT_STREQ(one->name, "animation");
    EXPECT_EQ(one->x, 64);
    EXPECT_EQ(one->y, 64);
    EXPECT_EQ(one->w, 128);
    EXPECT_EQ(one->h, 128);
    VorlSpriteType *two = keep(vorl_sprite_type_animation_new(bees, nullptr));
    // The mask pointer is unchanged, so it was not rebuilt.
    EXPECT_EQ(first->mask, mask) << "the second type finds the mask present";
    EXPECT_EQ(two->image, first);
    // Only the chosen image gets a mask; the other fifteen frames stay without one.
    for (int i = 1; i < 16; i++)
        EXPECT_EQ(vorl_animation_get_frame(bees, i)->mask, nullptr);

    // With an image given, that image's mask and box are used.
    VorlImage *fifth = vorl_animation_get_frame(bees, 4);
    VorlSpriteType *chosen = keep(vorl_sprite_type_animation_new(bees, fifth));
    EXPECT_EQ(chosen->image, fifth);
    EXPECT_NE(fifth->mask, nullptr);
}

TEST_F(Sprites, AnAnimatedSpriteCollidesWithTheShapeOfItsTypesImage)
{
    // Frame 0: a 4 x 4 square in the middle; frame 5: all of the 32 x 32.
    auto square = [](int x, int y) {
        // The square covers pixels 14..17, two either side of the hot spot at 16.
        return x >= 14 && x < 18 && y >= 14 && y < 18 ? solid(255, 0, 0) : solid(0, 0, 0, 0);
    };
    auto full = [](int, int) { return solid(0, 255, 0); };
    VorlAnimation *frames = animation({picture(32, 32, 16, 16, square), picture(32, 32, 16, 16, full),
                                       picture(32, 32, 16, 16, full), picture(32, 32, 16, 16, full),
                                       picture(32, 32, 16, 16, full), picture(32, 32, 16, 16, full)});
    // No image given, so the type's mask comes from frame 0, the small square.
    VorlSpriteType *shape = keep(vorl_sprite_type_animation_new(frames, nullptr));
    VorlSpriteType *dot = keep(vorl_sprite_type_animation_new(
        animation({picture(1, 1, 0, 0, [](int, int) { return solid(255, 255, 255); })}), nullptr));

    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 10, 10);
    VorlSprite *big = vorl_sprite_new(shape);
    ((VorlSpriteAnimated *)big)->frame = 5;
    vorl_sprite_place_into_grid(big, grid, 200, 200);
    VorlSprite *probe = vorl_sprite_new(dot);
    // Offset (-10, -10) from the hot spot lands on image pixel (6, 6): inside a full frame,
    // outside the square.
    vorl_sprite_place_into_grid(probe, grid, 190, 190); // inside frame 5, outside frame 0's square
    EXPECT_EQ(vorl_sprites_grid_overlap(big, grid), nullptr);
    EXPECT_EQ(vorl_sprites_grid_overlap(probe, grid), nullptr);
    // Now at (200, 201), image pixel (16, 17), inside the 14..17 square.
    vorl_sprite_move(probe, grid, 10, 11); // (200, 201): on the square
    // The returned list holds the other overlapping sprites and belongs to the caller, who
    // destroys it.
    VorlList *found = vorl_sprites_grid_overlap(big, grid);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->count, 1);
    EXPECT_EQ(found->first->data, probe);
    vorl_list_destroy(found);
    // The overlap is found from either sprite.
    found = vorl_sprites_grid_overlap(probe, grid);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->first->data, big);
    vorl_list_destroy(found);

    // A sprite of the plain type only lends its position: it has no image.
    VorlSprite *outline = vorl_sprite_new(keep(vorl_sprite_type_new()));
    vorl_sprite_place_into_grid(outline, grid, 200, 200);
    found = vorl_sprites_grid_overlap(big, grid);
    // The plain sprite shares the position but is not reported, so only the probe is counted.
    EXPECT_EQ(fixture::list_count(found), 1);
    if (found)
        vorl_list_destroy(found);
    vorl_grid_del(grid);
}

TEST_F(Sprites, ThePlainTypeOutlinesTheBoxAndLeavesTheColourRed)
{
    VorlSpriteType *plain = keep(vorl_sprite_type_new());
    // Box origin (10, 5) from a sprite at (110, 105) puts the box corner at (100, 100).
    plain->x = 10;
    plain->y = 5;
    plain->w = 40;
    plain->h = 30;
    VorlSprite *sprite = vorl_sprite_new(plain);
    sprite->x = 110;
    sprite->y = 105;
    // Traced on x: 100 - 50 + 20 = 70; on y: 100 - 60 + 30 = 70. The far corner is 40 and 30
    // further.
    VorlView view = {50, 60, 20, 30, 400, 300};
    vorl_color(0, 1, 0, 1);
    // The colour was set to green before drawing; the draw leaves red as the current colour.
    plain->draw(sprite, &view);
    // Box from (100, 100) in the world: on the screen at (70, 70) to (110, 100).
    float r, g, b, a;
    vorl_get_color(&r, &g, &b, &a);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 0);
    int red_near_left = 0, red_near_top = 0;
    // A line may land one pixel either side of the edge, so three pixels are checked and exactly
    // one must be red.
    for (int d = -1; d <= 1; d++) {
        red_near_left += pixel(70 + d, 85) == 0xff0000u;
        red_near_top += pixel(90, 70 + d) == 0xff0000u;
    }
    EXPECT_EQ(red_near_left, 1);
    EXPECT_EQ(red_near_top, 1);
    EXPECT_EQ(pixel(90, 85), 0u) << "an outline, not filled";
    vorl_sprite_del(sprite);
}

TEST_F(Sprites, ImageAndAnimationTypesDrawThroughTheView)
{
    // Left half red, right half blue; hot spot in the middle of 20 x 10.
    auto halves = [](int x, int) { return x < 10 ? solid(255, 0, 0) : solid(0, 0, 255); };
    VorlImage *image = picture(20, 10, 10, 5, halves);
    VorlSpriteType *image_type = keep(vorl_sprite_type_image_new(image));
    // The sprite lands at 1100 - 1000 + 100 = 200 and 2100 - 2000 + 50 = 150 on the screen.
    VorlView view = {1000, 2000, 100, 50, 400, 300};

    VorlSprite *sprite = vorl_sprite_new(image_type);
    sprite->x = 1100;
    sprite->y = 2100; // on the screen at (200, 150)
    image_type->draw(sprite, &view);
    // With the hot spot at (10, 5), the image spans x 190..209: 191 is in the red half, 208 in the
    // blue, 211 outside.
    EXPECT_EQ(pixel(191, 150), 0xff0000u);
    EXPECT_EQ(pixel(208, 150), 0x0000ffu);
    EXPECT_EQ(pixel(211, 150), 0u);
    // A quarter turn counter-clockwise puts the blue half above.
    vorl_clear(0, 0, 0, 1);
    sprite->angle = (float)M_PI / 2;
    image_type->draw(sprite, &view);
    // The picture now spans y 140..159, with the right half above the hot spot.
    EXPECT_EQ(pixel(200, 142), 0x0000ffu);
    EXPECT_EQ(pixel(200, 157), 0xff0000u);
    vorl_sprite_del(sprite);

    // The animated sprite shows its own frame with its scale and tint.
    auto white = [](int, int) { return solid(255, 255, 255); };
    VorlAnimation *frames = animation({picture(20, 10, 10, 5, halves), picture(4, 4, 2, 2, white)});
    VorlSpriteType *animated_type = keep(vorl_sprite_type_animation_new(frames, nullptr));
    VorlSpriteAnimated *animated = (VorlSpriteAnimated *)vorl_sprite_new(animated_type);
    animated->sprite.x = 1300;
    // 1300 - 1000 + 100 = 400 on the screen.
    animated->sprite.y = 2100; // (400, 150)
    animated->frame = 1;
    // Frame 1 is 4 x 4 with its hot spot at (2, 2); scaled by 5 it spans x 390..409 and stays y
    // 148..151.
    animated->scale_x = 5; // 20 wide
    animated->green = 0.5f;
    animated->blue = 0;
    vorl_clear(0, 0, 0, 1);
    animated_type->draw(&animated->sprite, &view);
    // White tinted with green 0.5 and blue 0 reads back as full red, green 0x80, no blue.
    EXPECT_EQ(pixel(391, 150), 0xff8000u);
    EXPECT_EQ(pixel(408, 151), 0xff8000u);
    EXPECT_EQ(pixel(411, 150), 0u);
    EXPECT_EQ(pixel(400, 153), 0u) << "4 high, not scaled";
    // A frame outside the animation draws nothing.
    vorl_clear(0, 0, 0, 1);
    // Frame 2 is past the last of the two frames and -1 is before the first; neither may draw.
    animated->frame = 2;
    animated_type->draw(&animated->sprite, &view);
    animated->frame = -1;
    animated_type->draw(&animated->sprite, &view);
    EXPECT_EQ(pixel(400, 150), 0u);
    vorl_sprite_del(&animated->sprite);
}

TEST_F(Sprites, TheGridDrawsSpritesThatReachIntoTheViewFromOutside)
{
    // 100 x 10, hot spot at the left end: a sprite reaches 100 to the right.
    VorlImage *bar = picture(100, 10, 0, 5, [](int, int) { return solid(0, 255, 0); });
    VorlSpriteType *type = keep(vorl_sprite_type_animation_new(animation({bar}), nullptr));
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 20, 20);
    VorlView *view = vorl_view_new(0, 0, 640, 480);
    // Scrolled so world (500, 100) is the screen's top-left: the first bar spans screen x -60..39
    // at y 200, the second x 300..399 at y 50.
    vorl_view_scroll_to(view, 500, 100);
    // Filed in column 6 (x 384 .. 447), left of the view's column 7: its
    // bar ends at 540, 40 pixels into the view.
    vorl_sprite_place_into_grid(vorl_sprite_new(type), grid, 440, 300);
    vorl_sprite_place_into_grid(vorl_sprite_new(type), grid, 800, 150);
    vorl_grid_draw(grid, view);
    EXPECT_EQ(pixel(0, 200), 0x00ff00u);
    EXPECT_EQ(pixel(39, 200), 0x00ff00u);
    EXPECT_EQ(pixel(40, 200), 0u);
    // At (800, 150) the second sprite is on the screen at (300, 50) and its bar ends at 399.
    EXPECT_EQ(pixel(300, 50), 0x00ff00u);
    EXPECT_EQ(pixel(399, 50), 0x00ff00u);
    EXPECT_EQ(pixel(400, 50), 0u);
    vorl_view_del(view);
    vorl_grid_del(grid);
}
