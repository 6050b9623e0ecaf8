// Collision and the sprite grid, on the game's own sprites from its archive:
//
// 1. The mask test beside a straightforward per-pixel comparison (the two
//    pictures' alpha read pixel by pixel over the intersection of their
//    rectangles, stopping at the first common opaque pixel), for pairs that
//    share an opaque pixel, pairs whose boxes overlap without a common
//    pixel ("touching"), and pairs whose boxes are apart.
// 2. The grid's overlap query beside testing the asking sprite against
//    every other sprite, for 100, 500 and 2000 sprites spread over the
//    game's 76800 x 768 world of 64-pixel cells.
// 3. One draw pass of a sprite grid of the game's size (1200 x 12 cells)
//    through a 640 x 480 view: the cell walk alone, and with the sprites
//    drawn as textured quads.
//
// Every figure is the best of several rounds. Usage: collision [archive];
// the archive defaults to the build's zumb.rina.
#include "startup.h"
#include "datafile.h"
#include "display/display.h"
#include "engine.h"
#include "font/font.h"
#include "grid/grid.h"
#include "grid/mask.h"
#include "grid/sprite.h"
#include "grid/sprite_grid.h"
#include "image/animation.h"
#include "image/image.h"

#include <allegro.h>
#include <alleggl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const int ROUNDS = 7;

// The processor time of this thread: other programs on a busy machine do not
// count against the figures.
double now_ns()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

// Wall-clock time, for what the OpenGL driver does in other threads.
double wall_ns()
{
    using namespace std::chrono;
    return duration<double, std::nano>(steady_clock::now().time_since_epoch()).count();
}

// Nanoseconds one call of the pass takes, best of the rounds.
double best_ns(const std::function<void()> &pass, int rounds = ROUNDS, double (*clock)() = now_ns)
{
    double best = 1e300;
    for (int r = 0; r < rounds; r++) {
        double start = clock();
        pass();
        best = std::min(best, clock() - start);
    }
    return best;
}

volatile long sink; // keeps the results alive

// The reference: alpha read pixel by pixel over the intersection of the two
// pictures' rectangles (hot spots at the positions, nothing turned).
int overlaps_per_pixel(VorlImage *a, float ax, float ay, VorlImage *b, float bx, float by)
{
    BITMAP *pa = a->memory_bitmap, *pb = b->memory_bitmap;
    int x1 = (int)(ax - a->x_offset), y1 = (int)(ay - a->y_offset);
    int x2 = (int)(bx - b->x_offset), y2 = (int)(by - b->y_offset);
    int left = std::max(x1, x2), right = std::min(x1 + pa->w, x2 + pb->w);
    int top = std::max(y1, y2), bottom = std::min(y1 + pa->h, y2 + pb->h);
    for (int y = top; y < bottom; y++) {
        const uint32_t *row_a = (const uint32_t *)pa->line[y - y1];
        const uint32_t *row_b = (const uint32_t *)pb->line[y - y2];
        for (int x = left; x < right; x++)
            if (geta32(row_a[x - x1]) >= 128 && geta32(row_b[x - x2]) >= 128)
                return 1;
    }
    return 0;
}

struct Pair {
    VorlImage *a, *b;
    float dx, dy;
};

void bench_masks(const std::vector<VorlImage *> &images)
{
    // Every pair of kinds at offsets all around, sorted by what the
    // reference says and whether the boxes meet.
    std::vector<Pair> overlapping, touching, disjoint;
    for (VorlImage *a : images)
        for (VorlImage *b : images)
            for (int dy = -150; dy <= 150; dy += 6)
                for (int dx = -150; dx <= 150; dx += 6) {
                    Pair p = {a, b, (float)dx, (float)dy};
                    bool boxes = abs(dx) < 128 && abs(dy) < 128;
                    if (overlaps_per_pixel(a, 1000, 400, b, 1000 + dx, 400 + dy))
                        overlapping.push_back(p);
                    else if (boxes)
                        touching.push_back(p);
                    else
                        disjoint.push_back(p);
                }
    printf("Collision masks against a per-pixel comparison: %zu kinds of the game's 128 x 128 sprites "
           "(frame 0, alpha >= 128), every pair at offsets up to 150 pixels\n",
           images.size());
    printf("  %-12s %8s %14s %18s %8s\n", "pairs", "count", "mask ns/test", "per-pixel ns/test", "ratio");
    struct Class {
        const char *name;
        std::vector<Pair> *pairs;
    } classes[] = {{"overlapping", &overlapping}, {"touching", &touching}, {"disjoint", &disjoint}};
    for (const Class &c : classes) {
        const std::vector<Pair> &pairs = *c.pairs;
        int disagree = 0;
        for (const Pair &p : pairs)
            disagree += vorl_image_overlaps(p.a, 1000, 400, 0, p.b, 1000 + p.dx, 400 + p.dy, 0) !=
                        overlaps_per_pixel(p.a, 1000, 400, p.b, 1000 + p.dx, 400 + p.dy);
        double mask = best_ns([&] {
            long hits = 0;
            for (const Pair &p : pairs)
                hits += vorl_image_overlaps(p.a, 1000, 400, 0, p.b, 1000 + p.dx, 400 + p.dy, 0);
            sink = hits;
        });
        double pixel = best_ns([&] {
            long hits = 0;
            for (const Pair &p : pairs)
                hits += overlaps_per_pixel(p.a, 1000, 400, p.b, 1000 + p.dx, 400 + p.dy);
            sink = hits;
        });
        printf("  %-12s %8zu %14.1f %18.1f %7.1fx%s\n", c.name, pairs.size(), mask / pairs.size(),
               pixel / pairs.size(), pixel / mask, disagree ? "  (answers differ!)" : "");
    }
}

// A world of the game's size with `count` sprites of the given types at
// random places: spread over all of it, or (clustered) the first 100 in
// the first 1280 pixels and the rest beyond x 2000.
VorlGrid *populate(const std::vector<VorlSpriteType *> &types, int count, bool clustered,
                   std::vector<VorlSprite *> *sprites)
{
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 1200, 12);
    // The cluster comes from a sequence of its own: the same 100 whatever
    // is added beyond.
    std::mt19937 random(count), cluster(1);
    std::uniform_real_distribution<float> anywhere(0, 76800), near(0, 1280), beyond(2000, 76800), y(0, 768);
    sprites->clear();
    for (int i = 0; i < count; i++) {
        VorlSprite *sprite = vorl_sprite_new(types[i % types.size()]);
        std::mt19937 &from = clustered && i < 100 ? cluster : random;
        float x = !clustered ? anywhere(from) : i < 100 ? near(from) : beyond(from);
        vorl_sprite_place_into_grid(sprite, grid, x, y(from));
        sprites->push_back(sprite);
    }
    return grid;
}

// One query per asking sprite, through the grid and against every sprite.
void bench_queries(const std::vector<VorlSpriteType *> &types, bool clustered)
{
    printf("  %-8s %14s %20s %9s %12s %18s %12s\n", "sprites", "grid us/query", "every-pair us/query", "ratio",
           "grid growth", "every-pair growth", "found/query");
    double last_grid = 0, last_pairs = 0;
    for (int count : {100, 500, 2000}) {
        std::vector<VorlSprite *> sprites;
        VorlGrid *grid = populate(types, count, clustered, &sprites);
        std::vector<VorlSprite *> asking(sprites.begin(), sprites.begin() + (clustered ? 100 : count));
        long found_grid = 0, found_pairs = 0;
        double by_grid = best_ns([&] {
            long found = 0;
            for (VorlSprite *s : asking) {
                VorlList *near = vorl_sprites_grid_overlap(s, grid);
                if (near) {
                    found += near->count;
                    vorl_list_destroy(near);
                }
            }
            found_grid = found;
        });
        double by_pairs = best_ns([&] {
            long found = 0;
            for (VorlSprite *s : asking)
                for (VorlSprite *o : sprites)
                    if (o != s && s->type->overlap(s, o))
                        found++;
            found_pairs = found;
        });
        double grid_us = by_grid / asking.size() / 1000, pairs_us = by_pairs / asking.size() / 1000;
        char grid_growth[32] = "", pairs_growth[32] = "";
        if (last_grid > 0) {
            snprintf(grid_growth, sizeof grid_growth, "x%.2f", grid_us / last_grid);
            snprintf(pairs_growth, sizeof pairs_growth, "x%.2f", pairs_us / last_pairs);
        }
        printf("  %-8d %14.3f %20.3f %8.1fx %12s %18s %12.2f%s\n", count, grid_us, pairs_us, pairs_us / grid_us,
               grid_growth, pairs_growth, found_grid / (double)asking.size(),
               found_grid == found_pairs ? "" : "  (answers differ!)");
        last_grid = grid_us;
        last_pairs = pairs_us;
        vorl_grid_del(grid);
    }
}

void bench_grid(const std::vector<VorlSpriteType *> &types)
{
    printf("\nSprite grid overlap query against testing every pair: the game's world (76800 x 768, 64-pixel "
           "cells), pixel-exact answers\n");
    printf(" Spread over the whole world, every sprite asking (more sprites, more of them near each):\n");
    bench_queries(types, false);
    printf(" The same 100 sprites asking in the first 1280 pixels, the others added beyond x 2000:\n");
    bench_queries(types, true);
}

int drawn_count;
void count_only(VorlSprite *, VorlView *)
{
    drawn_count++;
}

void bench_draw(const std::vector<VorlSpriteType *> &types)
{
    printf("\nOne draw pass of a 1200 x 12 sprite grid (64-pixel cells) through a 640 x 480 view, "
           "scrolled along the world\n");
    printf("  %-8s %16s %18s %22s\n", "sprites", "drawn per pass", "cell walk us/pass", "walk + OpenGL us/pass");
    // Types that only count: the grid's own cost without any drawing.
    std::vector<VorlSpriteType *> counting;
    for (VorlSpriteType *type : types) {
        VorlSpriteType *copy = (VorlSpriteType *)malloc(sizeof(VorlSpriteType));
        *copy = *type;
        copy->draw = count_only;
        counting.push_back(copy);
    }
    VorlView *view = vorl_view_new(0, 0, 640, 480);
    for (int count : {200, 2000}) {
        std::vector<VorlSprite *> sprites;
        VorlGrid *grid = populate(types, count, false, &sprites);
        const int passes = 100;
        // The view moves along the world so that the passes see different cells.
        auto walk = [&](bool draw) {
            for (int i = 0; i < passes; i++) {
                vorl_view_scroll_to(view, (float)(i * 761 % 76160), (float)(i * 37 % 288));
                if (draw)
                    vorl_clear(0, 0, 0, 1);
                vorl_grid_draw(grid, view);
            }
            if (draw)
                glFinish();
        };
        for (size_t i = 0; i < sprites.size(); i++)
            sprites[i]->type = counting[i % counting.size()];
        drawn_count = 0;
        walk(false);
        double drawn = drawn_count / (double)passes;
        double walk_only = best_ns([&] { walk(false); });
        for (size_t i = 0; i < sprites.size(); i++)
            sprites[i]->type = types[i % types.size()];
        // The clear alone, to be taken off the drawing figure.
        double clears = best_ns(
            [&] {
                for (int i = 0; i < passes; i++)
                    vorl_clear(0, 0, 0, 1);
                glFinish();
            },
            3, wall_ns);
        double with_gl = best_ns([&] { walk(true); }, 3, wall_ns);
        printf("  %-8d %16.1f %18.2f %22.1f\n", count, drawn, walk_only / passes / 1000,
               std::max(0.0, with_gl - clears) / passes / 1000);
        vorl_grid_del(grid);
    }
    vorl_view_del(view);
    for (VorlSpriteType *type : counting)
        free(type);
}

} // namespace

int main(int argc, char **argv)
{
    VorlDataFile *archive = bench_start("collision", argc, argv);
    if (!archive)
        return 1;
    // The game's kinds as it loads them: frames centred, the type's mask
    // built from frame 0 with one rotation and alpha threshold 128.
    std::vector<VorlSpriteType *> types;
    std::vector<VorlImage *> images;
    for (const char *pattern : {"data/bee_*.png", "data/fly_*.png", "data/flea_*.png", "data/wasp_*.png",
                                "data/mosquito_*.png", "data/beetle_*.png"}) {
        VorlArray *frames = vorl_image_load_pattern(pattern, 1, 0);
        if (!frames) {
            fprintf(stderr, "collision: no frames for %s\n", pattern);
            return 1;
        }
        VorlSpriteType *type = vorl_sprite_type_animation_new(vorl_animation_new(frames), nullptr);
        types.push_back(type);
        images.push_back(type->image);
    }

    bench_masks(images);
    bench_grid(types);
    bench_draw(types);
    return 0;
}
END_OF_MAIN()
