// The sprite grid: filing, moving and clamping, the four queries with their
// cell ranges and order, the generic cell walk, the widened draw, views and
// destroy. Sprites here have box types whose overlap compares boxes, so the
// grid is tested apart from the collision masks.
#include "e2e.h"
#include "grid/grid.h"
#include "grid/sprite.h"
#include "grid/sprite_grid.h"
#include "log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A record that extends the animated sprite, as the game's objects do.
struct Thing {
    VorlSpriteAnimated sprite;
    int number;
    char payload[40];
};

int box_overlap(VorlSprite *a, VorlSprite *b)
{
    float al = a->x - a->type->x, at = a->y - a->type->y;
    float bl = b->x - b->type->x, bt = b->y - b->type->y;
    return al < bl + b->type->w && bl < al + a->type->w && at < bt + b->type->h && bt < at + a->type->h;
}

struct Drawn {
    int number;
    float x, y; // screen position of the sprite's position
};
std::vector<Drawn> drawn;

void record_draw(VorlSprite *sprite, VorlView *view)
{
    drawn.push_back({((Thing *)sprite)->number, sprite->x - view->scroll_x + view->screen_x,
                     sprite->y - view->scroll_y + view->screen_y});
}

class Grid : public testing::Test {
protected:
    void SetUp() override
    {
        vorl_log_set_file("vorl.log");
        vorl_grid_init();
        drawn.clear();
    }
    void TearDown() override
    {
        for (VorlSpriteType *type : types)
            free(type);
    }
    // A type whose box reaches left, up, right and down of the position.
    VorlSpriteType *box(float left, float up, int w, int h)
    {
        VorlSpriteType *type = vorl_sprite_type_new();
        type->x = left;
        type->y = up;
        type->w = w;
        type->h = h;
        type->overlap = box_overlap;
        type->draw = record_draw;
        types.push_back(type);
        return type;
    }
    // A new game-object-like record; the grid frees it.
    VorlSprite *thing(VorlSpriteType *type, int number)
    {
        Thing *t = (Thing *)calloc(1, sizeof(Thing));
        vorl_sprite_animated_initialize(&t->sprite.sprite, type);
        t->number = number;
        return &t->sprite.sprite;
    }
    std::vector<VorlSpriteType *> types;
};

// The numbers of the things in a query's result, in order; destroys the list.
std::vector<int> numbers(VorlList *list)
{
    std::vector<int> result;
    if (!list)
        return result;
    for (VorlListItem *item = list->first; item; item = item->next)
        result.push_back(((Thing *)item->data)->number);
    vorl_list_destroy(list);
    return result;
}

int cell_count(VorlGrid *grid, int col, int row)
{
    VorlList *cell = (VorlList *)grid->cells[col + row * grid->columns];
    return cell ? cell->count : -1;
}

} // namespace

TEST_F(Grid, InitLogsAndMakesTheTypesGridsMadeBeforeHaveNone)
{
    std::string log = e2e::read_file("vorl.log");
    size_t grid = log.find("vorl_grid_init\n"), tilemap = log.find("vorl_tilemap_init\n"),
           isometric = log.find("vorl_isometric_init\n"), sprites = log.find("vorl_sprites_init\n");
    ASSERT_NE(sprites, std::string::npos) << log;
    EXPECT_LT(grid, tilemap);
    EXPECT_LT(tilemap, isometric);
    EXPECT_LT(isometric, sprites);

    VorlGrid *grid_ = vorl_sprites_grid_new(64, 64, 10, 5);
    ASSERT_NE(grid_, nullptr);
    EXPECT_NE(grid_->type, nullptr);
    EXPECT_EQ(grid_->columns, 10);
    EXPECT_EQ(grid_->rows, 5);
    EXPECT_EQ(grid_->cell_width, 64);
    VorlSpritesGrid *sprites_ = (VorlSpritesGrid *)grid_;
    EXPECT_EQ(sprites_->max_left + sprites_->max_top + sprites_->max_right + sprites_->max_bottom, 0);
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(grid_->cells[i], nullptr);
    vorl_grid_del(grid_);

    EXPECT_EQ(vorl_sprites_grid_new(0, 64, 10, 5), nullptr);
    EXPECT_EQ(vorl_sprites_grid_new(64, 64, -1, 5), nullptr);
}

TEST_F(Grid, PlacingTruncatesTowardZeroAndFilesNothingOutside)
{
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 10, 5);
    VorlSpriteType *type = box(5, 5, 10, 10);
    struct Case {
        float x, y;
        int col, row; // -1: not filed
    } cases[] = {
        {-10, 10, 0, 0}, {-63.9f, -63.9f, 0, 0}, {-64, 10, -1, -1}, {10, -64, -1, -1},
        {63.99f, 64, 0, 1}, {64, 63.99f, 1, 0}, {639.9f, 319.9f, 9, 4}, {640, 10, -1, -1},
        {10, 320, -1, -1}, {NAN, 10, -1, -1}, {1e30f, 10, -1, -1},
    };
    std::vector<VorlSprite *> outside;
    for (const Case &c : cases) {
        VorlSprite *sprite = thing(type, 0);
        int before = c.col >= 0 ? std::max(0, cell_count(grid, c.col, c.row)) : 0;
        vorl_sprite_place_into_grid(sprite, grid, c.x, c.y);
        if (!std::isnan(c.x)) {
            EXPECT_EQ(sprite->x, c.x); // set even when not filed
        }
        EXPECT_EQ(sprite->y, c.y);
        if (c.col >= 0) {
            EXPECT_EQ(cell_count(grid, c.col, c.row), before + 1) << c.x << "," << c.y;
        } else {
            outside.push_back(sprite);
        }
    }
    int filed = 0;
    for (int i = 0; i < 50; i++)
        filed += grid->cells[i] ? ((VorlList *)grid->cells[i])->count : 0;
    EXPECT_EQ(filed, 5);
    // The grid frees only what is filed in it.
    for (VorlSprite *sprite : outside)
        vorl_sprite_del(sprite);
    vorl_grid_del(grid);
}

TEST_F(Grid, ExtentsGrowFromEveryFiledTypeAndNeverShrink)
{
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 10, 5);
    VorlSpritesGrid *sprites = (VorlSpritesGrid *)grid;
    vorl_sprite_place_into_grid(thing(box(10.7f, 3, 30, 8), 1), grid, 100, 100);
    EXPECT_EQ(sprites->max_left, 10);
    EXPECT_EQ(sprites->max_right, 19); // trunc(30 - 10.7)
    EXPECT_EQ(sprites->max_top, 3);
    EXPECT_EQ(sprites->max_bottom, 5);
    vorl_sprite_place_into_grid(thing(box(1, 20, 4, 50), 2), grid, 100, 100);
    EXPECT_EQ(sprites->max_left, 10);
    EXPECT_EQ(sprites->max_right, 19);
    EXPECT_EQ(sprites->max_top, 20);
    EXPECT_EQ(sprites->max_bottom, 30);
    // Outside the grid: nothing filed, nothing widened.
    VorlSprite *far = thing(box(500, 500, 1000, 1000), 3);
    vorl_sprite_place_into_grid(far, grid, -100, 0);
    EXPECT_EQ(sprites->max_left, 10);
    // Filed by moving: widened.
    vorl_sprite_move(far, grid, 0, 0);
    EXPECT_EQ(sprites->max_left, 500);
    EXPECT_EQ(sprites->max_right, 500);
    VorlList *all = vorl_sprites_grid_get_rectangle(grid, 0, 0, 640, 320);
    EXPECT_EQ(numbers(all), (std::vector<int>{3, 1, 2}));
    vorl_grid_del(grid);
}

TEST_F(Grid, MovingClampsToOneBelowTheGridsSizeAndRefiles)
{
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 10, 5);
    VorlSpriteType *type = box(0, 0, 1, 1);
    VorlSprite *sprite = thing(type, 1);
    vorl_sprite_place_into_grid(sprite, grid, 5, 70);
    vorl_sprite_move(sprite, grid, -1000, 0);
    EXPECT_EQ(sprite->x, 0);
    EXPECT_EQ(sprite->y, 70);
    EXPECT_EQ(cell_count(grid, 0, 1), 1);
    vorl_sprite_move(sprite, grid, 1000, 1000);
    EXPECT_EQ(sprite->x, 639); // not a value just below 640
    EXPECT_EQ(sprite->y, 319);
    EXPECT_EQ(cell_count(grid, 0, 1), 0); // the old cell keeps its empty list
    EXPECT_EQ(cell_count(grid, 9, 4), 1);
    vorl_sprite_move(sprite, grid, -100.5f, -20);
    EXPECT_EQ(sprite->x, 538.5f);
    EXPECT_EQ(cell_count(grid, 9, 4), 0);
    EXPECT_EQ(cell_count(grid, 8, 4), 1);
    // A delta that is no number cannot take the sprite out of the grid.
    vorl_sprite_move(sprite, grid, NAN, INFINITY);
    EXPECT_EQ(sprite->x, 0);
    EXPECT_EQ(sprite->y, 319);
    EXPECT_EQ(cell_count(grid, 8, 4), 0);
    EXPECT_EQ(cell_count(grid, 0, 4), 1);

    // Placed outside, never filed: its first move clamps it in and files it.
    VorlSprite *late = thing(type, 2);
    vorl_sprite_place_into_grid(late, grid, 700, -50);
    vorl_sprite_move(late, grid, 0, 0);
    EXPECT_EQ(late->x, 639);
    EXPECT_EQ(late->y, 0);
    EXPECT_EQ(cell_count(grid, 9, 0), 1);
    vorl_grid_del(grid);
}

TEST_F(Grid, RemovingKeepsTheEmptyListAndIgnoresWhatIsNotThere)
{
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 10, 5);
    VorlSpriteType *type = box(5, 5, 10, 10);
    VorlSprite *a = thing(type, 1), *b = thing(type, 2);
    vorl_sprite_place_into_grid(a, grid, 10, 10);
    vorl_sprite_remove_from_grid(b, grid); // not filed anywhere
    vorl_sprite_place_into_grid(b, grid, -500, 10);
    vorl_sprite_remove_from_grid(b, grid); // its cell is outside
    EXPECT_EQ(cell_count(grid, 0, 0), 1);
    vorl_sprite_remove_from_grid(a, grid);
    EXPECT_EQ(cell_count(grid, 0, 0), 0);
    vorl_sprite_remove_from_grid(a, grid);
    EXPECT_EQ(cell_count(grid, 0, 0), 0);
    EXPECT_EQ(vorl_sprites_grid_get_rectangle(grid, 0, 0, 63, 63), nullptr);
    EXPECT_EQ(vorl_sprites_grid_overlap(b, grid), nullptr);
    vorl_sprite_del(a);
    vorl_sprite_del(b);
    vorl_grid_del(grid);
}

TEST_F(Grid, OverlapFindsOthersThroughTheExtentsButNeverTheAskingSprite)
{
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 20, 5);
    VorlSpriteType *small = box(0, 0, 10, 10);
    VorlSprite *asking = thing(small, 1);
    vorl_sprite_place_into_grid(asking, grid, 120, 20); // box 120 .. 130, column 1
    EXPECT_EQ(vorl_sprites_grid_overlap(asking, grid), nullptr); // only itself is near

    // 100 pixels wide, filed in column 0: its box 30 .. 130 reaches into
    // the asking sprite's box from a cell the box does not touch.
    VorlSprite *wide = thing(box(0, 0, 100, 10), 2);
    vorl_sprite_place_into_grid(wide, grid, 30, 20);
    EXPECT_EQ(numbers(vorl_sprites_grid_overlap(asking, grid)), (std::vector<int>{2}));
    // The same from the wide sprite's side, and from below and above.
    EXPECT_EQ(numbers(vorl_sprites_grid_overlap(wide, grid)), (std::vector<int>{1}));
    VorlSprite *tall = thing(box(0, 90, 10, 100), 3); // box reaches 90 up
    vorl_sprite_place_into_grid(tall, grid, 125, 100);
    EXPECT_EQ(numbers(vorl_sprites_grid_overlap(asking, grid)), (std::vector<int>{2, 3}));

    // Touching boxes do not overlap; a sprite of a type without an overlap
    // operation finds nothing.
    VorlSprite *touching = thing(small, 4);
    vorl_sprite_place_into_grid(touching, grid, 130, 20);
    EXPECT_EQ(numbers(vorl_sprites_grid_overlap(touching, grid)), (std::vector<int>{3}));
    VorlSpriteType *plain = vorl_sprite_type_new();
    plain->w = plain->h = 50;
    types.push_back(plain);
    VorlSprite *outline = thing(plain, 5);
    vorl_sprite_place_into_grid(outline, grid, 120, 20);
    EXPECT_EQ(vorl_sprites_grid_overlap(outline, grid), nullptr);
    vorl_grid_del(grid);
}

TEST_F(Grid, ResultsComeByRowThenColumnThenFilingOrder)
{
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 10, 5);
    VorlSpriteType *type = box(1, 1, 2, 2);
    struct {
        int number;
        float x, y;
    } places[] = {{5, 200, 130}, {1, 10, 10}, {4, 70, 130}, {2, 20, 20}, {3, 130, 10}, {6, 201, 131}};
    for (auto &p : places)
        vorl_sprite_place_into_grid(thing(type, p.number), grid, p.x, p.y);
    EXPECT_EQ(numbers(vorl_sprites_grid_get_rectangle(grid, 0, 0, 639, 319)),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // A sprite re-filed by a move goes to the end of its new cell.
    VorlList *first = vorl_sprites_grid_get_rectangle(grid, 0, 0, 1, 1);
    VorlSprite *one = (VorlSprite *)first->first->data;
    vorl_list_destroy(first);
    vorl_sprite_move(one, grid, 190, 120);
    EXPECT_EQ(numbers(vorl_sprites_grid_get_rectangle(grid, 0, 0, 639, 319)),
              (std::vector<int>{2, 3, 4, 5, 6, 1}));
    vorl_grid_del(grid);
}

TEST_F(Grid, RectangleAndViewQueriesTakeWholeCells)
{
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 10, 5);
    VorlSpriteType *type = box(0, 0, 1, 1);
    int number = 0;
    for (int row = 0; row < 5; row++)
        for (int col = 0; col < 10; col++)
            vorl_sprite_place_into_grid(thing(type, number++), grid, col * 64 + 32, row * 64 + 32);
    struct Case {
        float x1, y1, x2, y2;
        std::vector<int> want;
    } cases[] = {
        {60, 60, 70, 70, {0, 1, 10, 11}}, // the sprites themselves are not tested
        {-1000, -1000, 10, 10, {0}},
        {630, 310, 5000, 5000, {49}},
        {-70, 0, -1, 0, {0}}, // trunc(-70 / 64) = -1, clamped to 0; trunc(-1 / 64) = 0
        {-130, 0, -65, 0, {}}, // last column trunc(-65 / 64) = -1
        {300, 0, 200, 0, {}}, // empty range
        {0, 0, NAN, 100, {}}, // no number: an empty range
    };
    for (const Case &c : cases)
        EXPECT_EQ(numbers(vorl_sprites_grid_get_rectangle(grid, c.x1, c.y1, c.x2, c.y2)), c.want)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;

    // The view's screen position is added to its scroll position.
    VorlView *view = vorl_view_new(64, 0, 60, 60);
    vorl_view_scroll_to(view, 0, 64);
    // x from 64 to 124, y from 64 to 124: column 1, row 1.
    EXPECT_EQ(numbers(vorl_sprites_grid_get_in_view(grid, view, 0, 0, 0, 0)), (std::vector<int>{11}));
    // Widened by the margins: x 0 .. 134, y 60 .. 190.
    EXPECT_EQ(numbers(vorl_sprites_grid_get_in_view(grid, view, -64, -4, 10, 66)),
              (std::vector<int>{0, 1, 2, 10, 11, 12, 20, 21, 22}));
    vorl_view_del(view);
    vorl_grid_del(grid);
}

TEST_F(Grid, CircleCountsPositionsStrictlyInside)
{
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 10, 5);
    VorlSpriteType *type = box(50, 50, 100, 100); // boxes do not count
    vorl_sprite_place_into_grid(thing(type, 1), grid, 109, 100); // 9 away
    vorl_sprite_place_into_grid(thing(type, 2), grid, 100, 90);  // 10 away
    vorl_sprite_place_into_grid(thing(type, 3), grid, 94, 106);  // 8.49 away
    vorl_sprite_place_into_grid(thing(type, 4), grid, 100, 100); // at the centre
    EXPECT_EQ(vorl_sprites_grid_get_circle(grid, 100, 100, 0), nullptr);
    EXPECT_EQ(numbers(vorl_sprites_grid_get_circle(grid, 100, 100, 10)), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(numbers(vorl_sprites_grid_get_circle(grid, 100, 100, 10.01f)), (std::vector<int>{1, 2, 3, 4}));
    // Cells reach from trunc((x - r) / 64) to trunc((x + r) / 64).
    VorlSprite *edge = thing(type, 5);
    vorl_sprite_place_into_grid(edge, grid, 0, 0);
    EXPECT_EQ(numbers(vorl_sprites_grid_get_circle(grid, -30, 0, 31)), (std::vector<int>{5}));
    vorl_grid_del(grid);
}

TEST_F(Grid, CellWalkStartsInsideForNegativeScrollsAndStopsAtTheEdges)
{
    struct Cell {
        int col, row;
        float px, py;
        bool operator==(const Cell &) const = default;
    };
    static std::vector<Cell> cells;
    VorlGridType recording = {
        .draw = vorl_grid_draw_cells,
        .draw_cell = [](VorlGrid *, VorlView *, int col, int row, float px, float py) {
            cells.push_back({col, row, px, py});
        },
        .pick = nullptr,
        .destroy = nullptr,
    };
    VorlGrid grid = {};
    grid.type = &recording;
    vorl_grid_initialize(&grid, 512, 100, 4, 3);
    VorlView view = {700, 0, 0, 0, 640, 100};
    vorl_grid_draw(&grid, &view);
    EXPECT_EQ(cells, (std::vector<Cell>{{1, 0, -188, 0}, {2, 0, 324, 0}}));

    // Scrolled above and left of the grid: cell (0, 0) that far inside the
    // view, which sits at (10, 20) on the screen.
    cells.clear();
    view = {-30.7f, -50, 10, 20, 600, 300};
    vorl_grid_draw(&grid, &view);
    EXPECT_EQ(cells, (std::vector<Cell>{{0, 0, 40, 70}, {1, 0, 552, 70}, {0, 1, 40, 170}, {1, 1, 552, 170},
                                        {0, 2, 40, 270}, {1, 2, 552, 270}}));
    // Past the last row and column nothing more is drawn.
    cells.clear();
    view = {1500, 250.5f, 0, 0, 640, 480};
    vorl_grid_draw(&grid, &view);
    EXPECT_EQ(cells, (std::vector<Cell>{{2, 2, -476, -50}, {3, 2, 36, -50}}));
}

TEST_F(Grid, DrawWidensTheWalkButDrawsEverySpriteWhereTheViewShowsIt)
{
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 20, 10);
    // Boxes reaching 100 to the right and 80 down of the position.
    VorlSpriteType *type = box(0, 0, 100, 80);
    vorl_sprite_place_into_grid(thing(type, 1), grid, 130, 130); // left of the view, reaches in
    vorl_sprite_place_into_grid(thing(type, 2), grid, 300, 150); // inside
    vorl_sprite_place_into_grid(thing(type, 3), grid, 300, 90);  // above, reaches in
    vorl_sprite_place_into_grid(thing(type, 4), grid, 60, 300);  // too far left
    vorl_sprite_place_into_grid(thing(type, 5), grid, 700, 300); // right of the view
    vorl_sprite_place_into_grid(thing(type, 6), grid, 250, 150); // inside, filed after 2's row
    VorlView *view = vorl_view_new(10, 20, 400, 300);
    vorl_view_scroll_to(view, 200, 160);
    vorl_grid_draw(grid, view);
    ASSERT_EQ(drawn.size(), 4u);
    // Row by row from the top, columns left to right, filing order in a cell.
    int order[] = {3, 1, 6, 2};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(drawn[i].number, order[i]);
    }
    // Sprite 2 at world (300, 150) shows at 300 - 200 + 10, 150 - 160 + 20.
    EXPECT_EQ(drawn[3].x, 110);
    EXPECT_EQ(drawn[3].y, 10);
    EXPECT_EQ(drawn[1].x, -60);
    vorl_view_del(view);
    vorl_grid_del(grid);
}

TEST_F(Grid, DestroyFreesTheFiledSpritesAsSingleBlocks)
{
    // Under the sanitizers a sprite left behind or freed twice fails here.
    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 1200, 12);
    VorlSpriteType *type = box(64, 64, 128, 128);
    for (int i = 0; i < 500; i++)
        vorl_sprite_place_into_grid(thing(type, i), grid, (i * 997) % 76800, (i * 31) % 768);
    VorlSprite *moved = thing(type, 500);
    vorl_sprite_place_into_grid(moved, grid, 10, 10);
    for (int i = 0; i < 100; i++)
        vorl_sprite_move(moved, grid, 700, 7);
    VorlSprite *removed = thing(type, 501);
    vorl_sprite_place_into_grid(removed, grid, 10, 10);
    vorl_sprite_remove_from_grid(removed, grid);
    vorl_sprite_del(removed);
    VorlList *all = vorl_sprites_grid_get_rectangle(grid, 0, 0, 76800, 768);
    EXPECT_EQ(all->count, 501);
    vorl_list_destroy(all);
    vorl_grid_del(grid);
}

TEST_F(Grid, ViewsScrollCentreFollowAndClamp)
{
    VorlView *view = vorl_view_new(5, 6, 641, 481);
    EXPECT_EQ(view->scroll_x, 0);
    EXPECT_EQ(view->screen_x, 5);
    EXPECT_EQ(view->height, 481);
    vorl_view_center_on(view, 1000.5f, 300);
    EXPECT_EQ(view->scroll_x, 680.5f); // halves in integer division
    EXPECT_EQ(view->scroll_y, 60);

    struct Case {
        float scroll, x, border;
        int width;
        float want;
    } cases[] = {
        {0, 50, 100, 640, -50},     // too near the left edge
        {0, 600, 100, 640, 60},     // too near the right edge
        {0, 300, 100, 640, 0},      // inside the borders
        {0, 150, 200, 300, 50},     // narrower than both borders: the right wins
        {500, 550, 50, 640, 500},   // exactly the border away
    };
    for (const Case &c : cases) {
        VorlView v = {c.scroll, c.scroll, 0, 0, c.width, c.width};
        vorl_view_ensure_visible(&v, c.x, c.x, c.border, c.border);
        EXPECT_EQ(v.scroll_x, c.want) << c.x << " border " << c.border;
        EXPECT_EQ(v.scroll_y, c.want) << c.x << " border " << c.border;
    }

    VorlGrid *grid = vorl_sprites_grid_new(64, 64, 1200, 12);
    VorlView camera = {-5, 900, 0, 0, 640, 480};
    vorl_view_clamp(&camera, grid);
    EXPECT_EQ(camera.scroll_x, 0);
    EXPECT_EQ(camera.scroll_y, 288);
    camera.scroll_x = 90000;
    vorl_view_clamp(&camera, grid);
    EXPECT_EQ(camera.scroll_x, 76160);
    VorlGrid *narrow = vorl_sprites_grid_new(64, 64, 5, 12);
    camera.scroll_x = 100;
    vorl_view_clamp(&camera, narrow);
    EXPECT_EQ(camera.scroll_x, -320); // grid narrower than the view
    vorl_grid_del(narrow);
    vorl_grid_del(grid);
    vorl_view_del(view);
}
