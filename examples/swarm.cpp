// Swarm: four hundred of the game's insects, animated sprites read from its
// archive, filed in a sprite grid of 64 x 64 cells over a world of
// 19200 x 768 pixels. They fly about and bounce off the world's edges while
// the view scrolls across it; every tick each insect asks the grid which
// others overlap it, pixel by pixel, and the ones that touch another are
// tinted red. Behind them lie the sky, the hills and the earth as tilemap
// layers, each scrolling at its own speed; in front, grass tufts in a
// faster sprite layer.
//
// Space pauses and resumes. On pausing, the program writes "swarm.txt" in
// the working folder: the view's scroll position, then one line for every
// insect and tuft whose picture can reach into the view, with its frame,
// its hot spot's position on the screen and whether it is tinted.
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
#include "grid/grid.h"
#include "grid/layer.h"
#include "grid/sprite.h"
#include "grid/sprite_grid.h"
#include "grid/tilemap.h"
#include "image/animation.h"
#include "image/image.h"
#include "input.h"
#include "runner.h"

#include <allegro.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

static const int COLUMNS = 300, ROWS = 12, CELL = 64; // the world: 19200 x 768
static const int INSECTS = 400;
static const float TINT_GREEN = 0.3f, TINT_BLUE = 0.3f; // red stays 1

// One kind of insect: its frames, its sprite type and the name it is
// listed by.
struct SwarmKind {
    const char *name;
    const char *pattern;
    VorlSpriteType *type;
};

static SwarmKind kinds[] = {
    {"bee", "data/bee_*.png", nullptr},         {"fly", "data/fly_*.png", nullptr},
    {"flea", "data/flea_*.png", nullptr},       {"wasp", "data/wasp_*.png", nullptr},
    {"mosquito", "data/mosquito_*.png", nullptr}, {"beetle", "data/beetle_*.png", nullptr},
};
static const int KIND_COUNT = sizeof kinds / sizeof kinds[0];

// An insect extends the animated sprite, as the game's objects do: the grid
// frees it as one block.
struct SwarmInsect {
    VorlSpriteAnimated sprite;
    int kind; // index into kinds, or -1 for a grass tuft
    float vx, vy;
    int age;
};

static VorlArray *sky_slices, *hill_tiles; // kept, like every picture, for the whole run
// Every insect and tuft, in creation order, as the game keeps its objects
// in a list beside the grids that file them.
static SwarmInsect *insects[INSECTS];
static VorlList *tufts;
static VorlWorld *world;
static VorlLayer *sky, *hills, *ground, *main_layer, *foreground;
static VorlView *camera;
static SwarmKind grass = {"grass", "data/grass_*.png", nullptr};
static VorlFont *small_font;
static int ticks, paused, overlapping;
static const char *archive_path;

static float swarm_random(float low, float high)
{
    return low + (high - low) * (rand() / (float)RAND_MAX);
}

static int swarm_frame_count(VorlSpriteType *type)
{
    return type->animation && type->animation->frames ? type->animation->frames->count : 1;
}

static SwarmInsect *swarm_insect_new(SwarmKind *kind, int index, VorlGrid *grid, float x, float y)
{
    // Only sprites inside the grid are filed, and freed with it.
    if (x < 0 || x >= grid->columns * grid->cell_width || y < 0 || y >= grid->rows * grid->cell_height)
        return nullptr;
    SwarmInsect *insect = (SwarmInsect *)calloc(1, sizeof(SwarmInsect));
    vorl_sprite_animated_initialize(&insect->sprite.sprite, kind->type);
    insect->kind = index;
    insect->age = rand() % 1000;
    vorl_sprite_place_into_grid(&insect->sprite.sprite, grid, x, y);
    return insect;
}

// Scenery as the game lays it out: the sky at a ninth of the camera's
// speed, hills at half, the earth strip with the camera sideways but at
// half its speed up and down, the grass tufts faster than the camera.
static void swarm_build_scenery(void)
{
    sky_slices = vorl_image_load_split("data/background.jpg", 0, 0, 512, 512, 0, 0, 8, 1);
    hill_tiles = vorl_image_load_split("data/backgrass_01.png", 0, 0, 256, 256, 0, 0, 8, 1);
    VorlImage *earth = vorl_image_load("data/backearth.png");
    const int width = COLUMNS * CELL;

    VorlGrid *sky_map = vorl_tilemap_new(512, 512, width / 512 + 1, 1);
    VorlGrid *hill_map = vorl_tilemap_new(256, 256, width / 256 + 1, 1);
    VorlGrid *ground_map = vorl_tilemap_new(1024, 128, width / 1024 + 1, 1);
    for (int i = 0; sky_slices && i < sky_map->columns; i++)
        vorl_tilemap_set(sky_map, i, 0, (VorlImage *)vorl_array_get_nth(sky_slices, (i + 7) % sky_slices->count));
    for (int i = 0; hill_tiles && i < hill_map->columns; i++)
        vorl_tilemap_set(hill_map, i, 0, (VorlImage *)vorl_array_get_nth(hill_tiles, i % hill_tiles->count));
    for (int i = 0; earth && i < ground_map->columns; i++)
        vorl_tilemap_set(ground_map, i, 0, earth);

    sky = vorl_layer_new_with_grid(sky_map);
    vorl_layer_set_scroll_speed(sky, 1 / 9.0f, 1 / 9.0f);
    hills = vorl_layer_new_with_grid(hill_map);
    vorl_layer_set_position(hills, 0, 640);
    vorl_layer_set_scroll_speed(hills, 0.5f, 0.5f);
    ground = vorl_layer_new_with_grid(ground_map);
    vorl_layer_set_position(ground, 0, 992);
    vorl_layer_set_scroll_speed(ground, 1, 0.5f);
    vorl_world_add_layer(world, sky);
    vorl_world_add_layer(world, hills);
    vorl_world_add_layer(world, ground);
}

static void swarm_init(VorlRunner *)
{
    if (!example_use_archive(archive_path, "Swarm"))
        return;
    srand(8);
    for (SwarmKind &kind : kinds)
        kind.type = vorl_sprite_type_animation_new(vorl_animation_new(vorl_image_load_pattern(kind.pattern, 1, 0)),
                                                   nullptr);
    grass.type = vorl_sprite_type_animation_new(vorl_animation_new(vorl_image_load_pattern(grass.pattern, 1, 0)),
                                                nullptr);
    small_font = vorl_font_load("data/6x6.png", 1.0f);

    world = vorl_world_new();
    swarm_build_scenery();
    main_layer = vorl_layer_new_with_grid(vorl_sprites_grid_new(CELL, CELL, COLUMNS, ROWS));
    foreground = vorl_layer_new_with_grid(vorl_sprites_grid_new(CELL, CELL, COLUMNS, ROWS));
    vorl_layer_set_scroll_speed(foreground, 1.4f, 1);
    vorl_world_add_layer(world, main_layer);
    vorl_world_add_layer(world, foreground);
    camera = vorl_view_new(0, 0, vorl_display_width(), vorl_display_height());

    for (int i = 0; i < INSECTS; i++) {
        int index = i % KIND_COUNT;
        SwarmInsect *insect = swarm_insect_new(&kinds[index], index, main_layer->grid,
                                               swarm_random(0, COLUMNS * CELL - 1), swarm_random(40, 640));
        insect->vx = swarm_random(-1.5f, 1.5f);
        insect->vy = swarm_random(-0.8f, 0.8f);
        insects[i] = insect;
    }
    for (float x = 0; x < COLUMNS * CELL; x += swarm_random(96, 384))
        vorl_list_add_data(&tufts, swarm_insect_new(&grass, -1, foreground->grid, x, 688));
}

static void swarm_move(VorlGrid *grid)
{
    const float right = grid->columns * grid->cell_width - 1, bottom = grid->rows * grid->cell_height - 1;
    for (SwarmInsect *insect : insects) {
        VorlSprite *sprite = &insect->sprite.sprite;
        vorl_sprite_move(sprite, grid, insect->vx, insect->vy);
        // The grid clamps them to its edges; there they turn back.
        if ((sprite->x <= 0 && insect->vx < 0) || (sprite->x >= right && insect->vx > 0))
            insect->vx = -insect->vx;
        if ((sprite->y <= 32 && insect->vy < 0) || (sprite->y >= bottom - 64 && insect->vy > 0))
            insect->vy = -insect->vy;
        insect->age++;
        insect->sprite.frame = insect->age / 4 % swarm_frame_count(sprite->type);
    }
}

// Red for every insect that touches another, pixel-exactly.
static void swarm_tint(VorlGrid *grid)
{
    overlapping = 0;
    for (SwarmInsect *insect : insects) {
        VorlList *touching = vorl_sprites_grid_overlap(&insect->sprite.sprite, grid);
        insect->sprite.green = touching ? TINT_GREEN : 1;
        insect->sprite.blue = touching ? TINT_BLUE : 1;
        if (touching) {
            overlapping++;
            vorl_list_destroy(touching);
        }
    }
}

static void swarm_animate_grass(void)
{
    for (VorlListItem *item = tufts ? tufts->first : nullptr; item; item = item->next) {
        SwarmInsect *tuft = (SwarmInsect *)item->data;
        tuft->age++;
        tuft->sprite.frame = tuft->age / 8 % swarm_frame_count(tuft->sprite.sprite.type);
    }
}

// The listing of what the view shows: every sprite of a layer whose box can
// reach into the view, with its hot spot on the screen.
static void swarm_list_layer(FILE *out, VorlLayer *layer)
{
    VorlView shown = *camera;
    shown.scroll_x = (camera->scroll_x - layer->x) * layer->scroll_factor_x;
    shown.scroll_y = (camera->scroll_y - layer->y) * layer->scroll_factor_y;
    VorlSpritesGrid *grid = (VorlSpritesGrid *)layer->grid;
    VorlList *near = vorl_sprites_grid_get_in_view(layer->grid, &shown, -grid->max_right, -grid->max_bottom,
                                                   grid->max_left, grid->max_top);
    for (VorlListItem *item = near ? near->first : nullptr; item; item = item->next) {
        SwarmInsect *insect = (SwarmInsect *)item->data;
        VorlSprite *sprite = &insect->sprite.sprite;
        fprintf(out, "%s %d %.2f %.2f %d\n", insect->kind >= 0 ? kinds[insect->kind].name : grass.name,
                insect->sprite.frame, sprite->x - shown.scroll_x + shown.screen_x,
                sprite->y - shown.scroll_y + shown.screen_y, insect->sprite.green < 1);
    }
    if (near)
        vorl_list_destroy(near);
}

static void swarm_write_listing(void)
{
    FILE *out = fopen("swarm.txt", "w");
    if (!out)
        return;
    fprintf(out, "view %.2f %.2f\n", camera->scroll_x, camera->scroll_y);
    swarm_list_layer(out, main_layer);
    swarm_list_layer(out, foreground);
    fprintf(out, "end\n");
    fclose(out);
}

// The keys are read after the tick's work, so that a key pressed while it
// ran still counts.
static void swarm_keys(void)
{
    if (vorl_key_pressed(KEY_ESC) || vorl_closebutton())
        vorl_quit();
    if (world && vorl_key_pressed(KEY_SPACE)) {
        paused = !paused;
        if (paused)
            swarm_write_listing();
    }
}

static void swarm_tick(VorlRunner *)
{
    if (!world || paused) {
        swarm_keys();
        return;
    }
    ticks++;
    swarm_move(main_layer->grid);
    swarm_tint(main_layer->grid);
    swarm_animate_grass();
    // Across the world and back, two pixels a tick, swaying up and down.
    int span = COLUMNS * CELL - camera->width;
    int position = ticks * 2 % (2 * span);
    vorl_view_scroll_to(camera, position < span ? position : 2 * span - position,
                        144 + 144 * sinf(ticks / 150.0f));
    vorl_view_clamp(camera, main_layer->grid);
    swarm_keys();
}

static void swarm_draw(VorlRunner *)
{
    vorl_clear(0.4f, 0.6f, 0.9f, 1);
    if (!world)
        return;
    vorl_world_draw(world, camera);
    vorl_font_set(small_font);
    vorl_color(1, 1, 1, 1);
    vorl_text_pos(4, 4);
    vorl_print("%d insects, %d touching another%s", INSECTS, overlapping, paused ? " - paused" : "");
}

static void swarm_destroy(VorlRunner *)
{
    // The world takes its layers, their grids and every sprite filed there.
    if (world)
        vorl_world_del(world);
    world = nullptr;
    if (tufts)
        vorl_list_destroy(tufts);
    tufts = nullptr;
    vorl_view_del(camera);
}

int main(int argc, char **argv)
{
    if (argc > 1)
        archive_path = argv[1];
    vorl_init();
    VorlRunner *runner =
        vorl_runner_new("swarm", swarm_init, nullptr, swarm_tick, swarm_draw, nullptr, swarm_destroy);
    vorl_runner_register(runner);
    vorl_set_display_parameters(640, 480, 32, 100, VORL_WINDOWED | VORL_OPENGL);
    vorl_set_initial_runner(runner);
    vorl_set_frequency(100);
    return vorl_main();
}
END_OF_MAIN()
