// Tilemaps, isometric maps, layers and worlds: tiles read back from the
// OpenGL frame buffer, the layer transform, the stacking order, the
// isometric picks and diamond walks checked against the map's geometry.
#include "grid/grid.h"
#include "grid/layer.h"
#include "grid/sprite_grid.h"
#include "grid/tilemap.h"
#include "image_fixture.h"

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

using fixture::solid;

namespace {

class Tilemaps : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        vorl_grid_init();
    }
    VorlImage *tile(int w, int h, int r, int g, int b)
    {
        VorlImage *image = vorl_image_new(w, h);
        clear_to_color(image->memory_bitmap, makeacol32(r, g, b, 255));
        vorl_image_prepare(image);
        return image;
    }
};

// Colours off by one after blending still count as the colour.
::testing::AssertionResult near(uint32_t got, uint32_t want)
{
    for (int shift : {16, 8, 0})
        if (abs(int((got >> shift) & 0xff) - int((want >> shift) & 0xff)) > 1)
            return ::testing::AssertionFailure() << std::hex << "0x" << got << " is not 0x" << want;
    return ::testing::AssertionSuccess();
}

// A kind of grid that remembers the views it is drawn through.
std::vector<VorlView> views_drawn;
const VorlGridType remembering = {
    .draw = [](VorlGrid *, VorlView *view) { views_drawn.push_back(*view); },
    .draw_cell = nullptr,
    .pick = nullptr,
    .destroy = [](VorlGrid *grid) { free(grid); },
};

VorlGrid *remembering_grid()
{
    VorlGrid *grid = (VorlGrid *)calloc(1, sizeof(VorlGrid));
    grid->type = &remembering;
    return grid;
}

// The cells an isometric walk draws, with the screen position of each
// cell's top vertex.
struct Diamond {
    int col, row;
    float x, y;
};
std::vector<Diamond> diamonds;

// Walks the map through the view with its own draw and a recording draw_cell.
std::vector<Diamond> walk(VorlGrid *map, VorlView view)
{
    VorlGridType recording = *map->type;
    recording.draw_cell = [](VorlGrid *, VorlView *, int col, int row, float x, float y) {
        diamonds.push_back({col, row, x, y});
    };
    const VorlGridType *kind = map->type;
    map->type = &recording;
    diamonds.clear();
    vorl_grid_draw(map, &view);
    map->type = kind;
    return diamonds;
}

} // namespace

TEST_F(Tilemaps, TheWalkAt700DrawsColumnsOneAndTwo)
{
    VorlGrid *map = vorl_tilemap_new(512, 100, 4, 1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->type->pick, nullptr);
    uint32_t colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00};
    for (int i = 0; i < 4; i++)
        vorl_tilemap_set(map, i, 0, tile(512, 100, colours[i] >> 16, (colours[i] >> 8) & 0xff, colours[i] & 0xff));
    vorl_tilemap_set(map, 4, 0, tile(8, 8, 255, 255, 255)); // outside: ignored
    vorl_tilemap_set(map, 0, -1, tile(8, 8, 255, 255, 255));
    VorlView *view = vorl_view_new(0, 0, 640, 100);
    vorl_view_scroll_to(view, 700, 0);
    vorl_grid_draw(map, view);
    // Column 1 at -188 .. 323, column 2 at 324 .. 835.
    EXPECT_TRUE(near(pixel(0, 50), 0x00ff00));
    EXPECT_TRUE(near(pixel(323, 50), 0x00ff00));
    EXPECT_TRUE(near(pixel(324, 50), 0x0000ff));
    EXPECT_TRUE(near(pixel(639, 99), 0x0000ff));
    EXPECT_TRUE(near(pixel(320, 100), 0)) << "below the one row";

    // A tile wider than its cell is overlapped by its right neighbour,
    // drawn after it; an empty cell draws nothing.
    vorl_clear(0, 0, 0, 1);
    vorl_tilemap_set(map, 1, 0, tile(600, 100, 255, 255, 255));
    vorl_tilemap_set(map, 2, 0, nullptr);
    vorl_grid_draw(map, view);
    EXPECT_TRUE(near(pixel(323, 50), 0xffffff));
    EXPECT_TRUE(near(pixel(400, 50), 0xffffff)) << "the wide tile reaches into the empty cell";
    EXPECT_TRUE(near(pixel(420, 50), 0));
    vorl_view_del(view);
    vorl_grid_del(map);
}

TEST_F(Tilemaps, LayersShiftAndScaleTheScrollPosition)
{
    struct Case {
        float x, y, factor_x, factor_y;
        float scroll_x, scroll_y;
        float want_x, want_y;
    } cases[] = {
        {0, 0, 0.5f, 1, 1000, 20, 500, 20},
        {0, 992, 1, 1, 0, 992, 0, 0},   // the grid's y = 0 at the view's 992
        {100, 0, 2, 0, 300, 50, 400, 0}, // factor 0 pins the layer
        {0, 0, 1.4f, 1, 1000, 288, 1400, 288},
    };
    for (const Case &c : cases) {
        VorlLayer *layer = vorl_layer_new_with_grid(remembering_grid());
        EXPECT_EQ(layer->scroll_factor_x, 1);
        EXPECT_EQ(layer->scroll_factor_y, 1);
        vorl_layer_set_position(layer, c.x, c.y);
        vorl_layer_set_scroll_speed(layer, c.factor_x, c.factor_y);
        VorlView view = {c.scroll_x, c.scroll_y, 7, 9, 640, 480};
        views_drawn.clear();
        vorl_layer_draw(layer, &view);
        ASSERT_EQ(views_drawn.size(), 1u);
        EXPECT_FLOAT_EQ(views_drawn[0].scroll_x, c.want_x);
        EXPECT_FLOAT_EQ(views_drawn[0].scroll_y, c.want_y);
        EXPECT_EQ(views_drawn[0].screen_x, 7);
        EXPECT_EQ(views_drawn[0].screen_y, 9);
        EXPECT_EQ(views_drawn[0].width, 640);
        EXPECT_EQ(views_drawn[0].height, 480);
        EXPECT_EQ(view.scroll_x, c.scroll_x) << "the caller's view is left alone";
        vorl_layer_del(layer);
    }
    VorlLayer *empty = vorl_layer_new();
    EXPECT_EQ(empty->grid, nullptr);
    EXPECT_EQ(empty->x, 0);
    VorlView view = {0, 0, 0, 0, 640, 480};
    vorl_layer_draw(empty, &view);
    vorl_layer_del(empty);
}

TEST_F(Tilemaps, WorldsPaintTheirLayersInTheOrderAdded)
{
    VorlWorld *world = vorl_world_new();
    EXPECT_EQ(world->first, nullptr);
    VorlGrid *red = vorl_tilemap_new(64, 64, 2, 2), *green = vorl_tilemap_new(64, 64, 2, 2);
    vorl_tilemap_set(red, 0, 0, tile(64, 64, 255, 0, 0));
    vorl_tilemap_set(red, 1, 0, tile(64, 64, 255, 0, 0));
    vorl_tilemap_set(green, 1, 0, tile(64, 64, 0, 255, 0));
    VorlLayer *bottom = vorl_layer_new_with_grid(red), *top = vorl_layer_new_with_grid(green);
    vorl_world_add_layer(world, bottom);
    vorl_world_add_layer(world, vorl_layer_new()); // no grid: draws nothing
    vorl_world_add_layer(world, top);
    // Every kind of grid can be a layer; the isometric kinds are not freed
    // with their layer.
    VorlGrid *isometric = vorl_isometric_new(64, 32, 2, 2);
    VorlLayer *diamonds_layer = vorl_layer_new_with_grid(isometric);
    vorl_layer_set_position(diamonds_layer, 0, 1000); // out of sight
    vorl_world_add_layer(world, diamonds_layer);
    vorl_world_add_layer(world, vorl_layer_new_with_grid(vorl_sprites_grid_new(64, 64, 2, 2)));
    EXPECT_EQ(world->first, bottom);
    EXPECT_EQ(bottom->next->next, top);

    VorlView view = {0, 0, 0, 0, 640, 480};
    vorl_world_draw(world, &view);
    EXPECT_TRUE(near(pixel(10, 10), 0xff0000));
    EXPECT_TRUE(near(pixel(70, 10), 0x00ff00));
    EXPECT_TRUE(near(pixel(10, 70), 0));
    vorl_world_del(world);
    free(isometric);
}

TEST_F(Tilemaps, IsometricPicksFollowTheDiamonds)
{
    VorlGrid *map = vorl_isometric_new(64, 32, 5, 4);
    VorlGrid *wrapping = vorl_isometric_wrap_new(64, 32, 3, 3);
    ASSERT_TRUE(map && wrapping);
    EXPECT_EQ(map->cells, nullptr);
    EXPECT_EQ(map->type->destroy, nullptr);
    VorlView view = {100, 40, 10, 20, 640, 480};
    // The top vertex of cell (3, 2) is the world point ((3 - 2) 32, (3 + 2) 16),
    // on the screen at (32 - 100 + 10, 80 - 40 + 20).
    float col = -1, row = -1;
    vorl_grid_pick(map, &view, -58, 60, &col, &row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 2);
    vorl_grid_pick(wrapping, &view, -58, 60, &col, &row);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 2);
    // Half a cell down from the top vertex is the diamond's middle.
    vorl_grid_pick(map, &view, -58, 76, &col, &row);
    EXPECT_FLOAT_EQ(col, 3.5f);
    EXPECT_FLOAT_EQ(row, 2.5f);
    // Far left of the map, the wrapping pick stays inside it.
    vorl_grid_pick(wrapping, &view, -1000, 60, &col, &row);
    EXPECT_GE(col, 0);
    EXPECT_LT(col, 3);
    EXPECT_GE(row, 0);
    EXPECT_LT(row, 3);
    // Other kinds have no pick and leave the answers alone.
    VorlGrid *tiles = vorl_tilemap_new(64, 64, 2, 2);
    col = row = -7;
    vorl_grid_pick(tiles, &view, 0, 0, &col, &row);
    EXPECT_EQ(col, -7);
    vorl_grid_del(tiles);
    vorl_grid_del(map); // no destroy operation: nothing happens
    free(map);
    free(wrapping);
}

TEST_F(Tilemaps, TheBoundedWalkDrawsEveryDiamondInSightOnceAndInPlace)
{
    const int hw = 32, hh = 16;
    for (auto [NC, NR] : {std::pair{7, 5}, std::pair{3, 8}, std::pair{1, 1}}) {
        VorlGrid *map = vorl_isometric_new(2 * hw, 2 * hh, NC, NR);
        // Scroll positions all around the map: above, left, right, below, inside.
        std::vector<std::pair<float, float>> scrolls;
        for (float x = -400; x <= 400; x += 37.5f)
            for (float y = -250; y <= 300; y += 31.25f)
                scrolls.push_back({x, y});
        for (auto [X, Y] : scrolls) {
            VorlView view = {X, Y, 5, 3, 200, 120};
            std::vector<Diamond> drawn = walk(map, view);
            std::set<std::pair<int, int>> seen;
            for (const Diamond &d : drawn) {
                ASSERT_TRUE(d.col >= 0 && d.col < NC && d.row >= 0 && d.row < NR)
                    << "cell " << d.col << "," << d.row << " at scroll " << X << "," << Y;
                EXPECT_TRUE(seen.insert({d.col, d.row}).second) << "drawn twice: " << d.col << "," << d.row;
                EXPECT_FLOAT_EQ(d.x, (d.col - d.row) * hw - X + 5);
                EXPECT_FLOAT_EQ(d.y, (d.col + d.row) * hh - Y + 3);
            }
            // Every diamond whose inside meets the view is drawn.
            for (int c = 0; c < NC; c++)
                for (int r = 0; r < NR; r++) {
                    float cx = (c - r) * hw - X, top = (c + r) * hh - Y; // view coordinates
                    bool visible = false;
                    // The diamond meets the view when one of its points inside does.
                    for (int i = 1; i < 8 && !visible; i++)
                        for (int j = -i + 1; j < i && !visible; j++) {
                            float px = cx + j * hw / 8.0f, py = top + i * hh / 8.0f;
                            visible = px >= 0 && px < 200 && py >= 0 && py < 120;
                        }
                    for (int i = 8; i < 15 && !visible; i++)
                        for (int j = -(15 - i) + 1; j < 15 - i && !visible; j++) {
                            float px = cx + j * hw / 8.0f, py = top + i * hh / 8.0f;
                            visible = px >= 0 && px < 200 && py >= 0 && py < 120;
                        }
                    if (visible) {
                        EXPECT_TRUE(seen.count({c, r})) << "cell " << c << "," << r << " missing at scroll " << X
                                                        << "," << Y;
                    }
                }
        }
        free(map);
    }
}

TEST_F(Tilemaps, TheWrappingWalkCoversTheViewWithCellsThePickAgreesWith)
{
    // Square maps from 4 rows up, and smaller or oblong ones, whose start
    // cell must not come from moving by map widths and heights separately.
    for (auto [columns, rows] : {std::pair{4, 4}, std::pair{6, 6}, std::pair{3, 3}, std::pair{1, 1},
                                 std::pair{5, 2}}) {
        VorlGrid *map = vorl_isometric_wrap_new(64, 32, columns, rows);
        for (float X = -700; X <= 700; X += 123.25f)
            for (float Y = -500; Y <= 500; Y += 97.5f) {
                VorlView view = {X, Y, 0, 0, 640, 480};
                std::vector<Diamond> drawn = walk(map, view);
                ASSERT_FALSE(drawn.empty());
                for (const Diamond &d : drawn) {
                    // The middle of the drawn diamond picks the drawn cell.
                    float col, row;
                    vorl_grid_pick(map, &view, d.x, d.y + 16, &col, &row);
                    ASSERT_EQ(int(floorf(col)), d.col) << columns << "x" << rows << " at " << X << "," << Y;
                    ASSERT_EQ(int(floorf(row)), d.row) << columns << "x" << rows << " at " << X << "," << Y;
                }
                // Every point of the view lies in a drawn diamond.
                for (int sy = 1; sy < 480; sy += 40)
                    for (int sx = 1; sx < 640; sx += 40) {
                        bool inside = false;
                        for (const Diamond &d : drawn)
                            inside = inside || fabsf(sx - d.x) / 32 + fabsf(sy - d.y - 16) / 16 <= 1;
                        ASSERT_TRUE(inside) << "point " << sx << "," << sy << " uncovered, " << columns
                                            << "x" << rows << " at " << X << "," << Y;
                    }
            }
        free(map);
    }
}

TEST_F(Tilemaps, DiamondsAreRedOutlinesAndLeaveTheColourRed)
{
    VorlGrid *map = vorl_isometric_new(64, 32, 3, 3);
    VorlView view = {-100, -50, 0, 0, 640, 480};
    vorl_color(0, 0, 1, 1);
    vorl_grid_draw(map, &view);
    float r, g, b, a;
    vorl_get_color(&r, &g, &b, &a);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(b, 0);
    // Cell (0, 0): top vertex at (100, 50), right vertex at (132, 66).
    auto red_near = [&](int x, int y) {
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (pixel(x + dx, y + dy) == 0xff0000u)
                    return true;
        return false;
    };
    EXPECT_TRUE(red_near(100, 50));
    EXPECT_TRUE(red_near(116, 58)); // half way to the right vertex
    EXPECT_TRUE(red_near(84, 58));
    EXPECT_FALSE(red_near(100, 66)) << "outlines, not filled";
    // The map's bottom vertex: cell (2, 2) ends at (100, 50 + 6 x 16).
    EXPECT_TRUE(red_near(100, 146));
    EXPECT_FALSE(red_near(100, 160));
    free(map);
}
