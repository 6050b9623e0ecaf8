// Gallery: the game's own pictures and fonts, read from its archive and drawn
// through the framework in a 640 x 480 window. Along the top the eight sky
// slices cut from "data/background.jpg", side by side; in the middle the
// bee turning, the wasp growing and shrinking and the hornet changing its
// tint, all flapping through their frames; below, lines of text in the small
// and the large font, left-aligned, right-aligned and centred.
//
// The archive is the one the build appends to "zumbrina" in the build
// folder (the parent of this program's folder), else "zumb.rina" there; a
// path given on the command line comes first. Escape or the window's close
// button quits.
#include "archive.h"
#include "datafile.h"
#include "display/display.h"
#include "engine.h"
#include "font/font.h"
#include "image/animation.h"
#include "image/image.h"
#include "input.h"
#include "runner.h"

#include <allegro.h>

#include <cmath>
#include <cstdio>
#include <string>

// Where things are; the end-to-end test looks at the same places.
static const float SKY_TILE = 80;                      // each 512 x 512 slice drawn 80 x 80
static const float SPRITE_Y = 175;                     // centre line of the sprites
static const float BEE_X = 110, WASP_X = 320, HORNET_X = 530;
static const float TEXT_TOP = 262;                     // the text band, to the bottom
static const float SMALL_Y = 268, LARGE_Y = 304;       // first line of each font
static const float LEFT_X = 8, RIGHT_X = 632, CENTRE_X = 320;

static VorlArray *sky;
static VorlAnimation *bee, *wasp, *hornet;
static VorlFont *small_font, *large_font;
static int ticks;
static const char *archive_path;

static VorlAnimation *gallery_animation(const char *pattern)
{
    return vorl_animation_new(vorl_image_load_pattern(pattern, 1, 0));
}

static void gallery_init(VorlRunner *)
{
    if (!example_use_archive(archive_path, "Gallery"))
        return;
    sky = vorl_image_load_split("data/background.jpg", 0, 0, 512, 512, 0, 0, 8, 1);
    bee = gallery_animation("data/bee_*.png");
    wasp = gallery_animation("data/wasp_*.png");
    hornet = gallery_animation("data/hornet_*.png");
    small_font = vorl_font_load("data/6x6.png", 1.0f);
    large_font = vorl_font_load("data/beefont.png", 1.0f);
}

static void gallery_tick(VorlRunner *)
{
    ticks++;
    if (vorl_key_pressed(KEY_ESC) || vorl_closebutton())
        vorl_quit();
}

// The frame of an animation for now: a wing beat every six ticks.
static VorlImage *gallery_frame(VorlAnimation *animation)
{
    if (!animation || !animation->frames)
        return nullptr;
    return vorl_animation_get_frame(animation, ticks / 6 % animation->frames->count);
}

static void gallery_draw_sprites(void)
{
    float t = ticks / 100.0f; // seconds
    VorlImage *frame = gallery_frame(bee);
    if (frame) // a full turn every four seconds, counter-clockwise
        vorl_image_draw_rotated(frame, BEE_X, SPRITE_Y, t * (float)M_PI / 2);
    frame = gallery_frame(wasp);
    if (frame) { // breathing between half and full size, tilted a little
        float scale = 0.75f + 0.25f * sinf(t * 2);
        vorl_image_draw_scaled_rotated(frame, WASP_X, SPRITE_Y, scale, scale, 0.3f * sinf(t));
    }
    frame = gallery_frame(hornet);
    if (frame) // half size, its tint wandering through the colours
        vorl_image_draw_scaled_tinted(frame, HORNET_X, SPRITE_Y, 0.55f, 0.55f, 1, 0.6f + 0.4f * sinf(t * 3),
                                      0.6f + 0.4f * cosf(t * 2), 1);
}

static void gallery_draw_text(void)
{
    vorl_color(0.1f, 0.1f, 0.2f, 1);
    vorl_filled_rectangle(0, TEXT_TOP, 640, 480);

    vorl_font_set(small_font);
    vorl_color(1, 1, 0, 1);
    vorl_text_pos(LEFT_X, SMALL_Y);
    vorl_print("ZUMBRINA THE BEE - small font, left");
    vorl_text_pos(RIGHT_X, vorl_text_y() + 6);
    vorl_print_right("small font, right: %d ticks", ticks);
    vorl_text_pos(CENTRE_X, vorl_text_y() + 6);
    vorl_print_center("small font, centred");

    vorl_font_set(large_font);
    vorl_color(1, 1, 1, 1);
    vorl_text_pos(LEFT_X, LARGE_Y);
    vorl_print("Bzzz, left!");
    vorl_text_pos(RIGHT_X, vorl_text_y());
    vorl_print_right("Right side");
    vorl_text_pos(CENTRE_X, vorl_text_y());
    vorl_color(1, 0.8f, 0.2f, 1);
    vorl_print_center("Honey centre");
}

static void gallery_draw(VorlRunner *)
{
    vorl_clear(0.05f, 0.05f, 0.15f, 1);
    for (int i = 0; sky && i < sky->count; i++)
        vorl_image_draw_scaled((VorlImage *)vorl_array_get_nth(sky, i), i * SKY_TILE, 0, SKY_TILE / 512,
                               SKY_TILE / 512);
    gallery_draw_sprites();
    gallery_draw_text();
}

int main(int argc, char **argv)
{
    if (argc > 1)
        archive_path = argv[1];
    vorl_init();
    VorlRunner *runner = vorl_runner_new("gallery", gallery_init, nullptr, gallery_tick, gallery_draw, nullptr,
                                         nullptr);
    vorl_runner_register(runner);
    vorl_set_display_parameters(640, 480, 32, 100, VORL_WINDOWED | VORL_OPENGL);
    vorl_set_initial_runner(runner);
    vorl_set_frequency(100);
    return vorl_main();
}
END_OF_MAIN()
