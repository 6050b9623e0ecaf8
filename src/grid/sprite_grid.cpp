// The sprite grid: filing, moving and removing sprites, the four queries,
// the widened draw and the destroy that frees the filed sprites.
#include "grid/sprite_grid.h"

#include "grid/cell.h"
#include "grid/sprite.h"
#include "log.h"

#include <climits>
#include <cstdlib>

static void sprites_grid_draw(VorlGrid *grid, VorlView *view);
static void sprites_grid_draw_cell(VorlGrid *grid, VorlView *view, int col, int row, float px, float py);
static void sprites_grid_destroy(VorlGrid *grid);

static const VorlGridType sprites_grid_type = {
    .draw = sprites_grid_draw,
    .draw_cell = sprites_grid_draw_cell,
    .pick = nullptr,
    .destroy = sprites_grid_destroy,
};

// Grids made before the set-up have no type.
static const VorlGridType *sprites_type;

void vorl_sprites_init(void)
{
    vorl_log("vorl_sprites_init\n");
    sprites_type = &sprites_grid_type;
}

VorlGrid *vorl_sprites_grid_new(int cell_w, int cell_h, int columns, int rows)
{
    if (cell_w < 1 || cell_h < 1 || columns < 0 || rows < 0 || (long long)columns * rows > INT_MAX)
        return nullptr;
    VorlSpritesGrid *sprites = (VorlSpritesGrid *)calloc(1, sizeof(VorlSpritesGrid));
    VorlGrid *grid = &sprites->grid;
    grid->type = sprites_type;
    vorl_grid_initialize(grid, cell_w, cell_h, columns, rows);
    grid->cells = (void **)calloc((size_t)columns * rows + 1, sizeof(void *));
    return grid;
}

// The list of the cell holding (x, y), through its address; none outside.
static VorlList **grid_cell_at(VorlGrid *grid, float x, float y)
{
    int col = vorl_cell_trunc(x / grid->cell_width);
    int row = vorl_cell_trunc(y / grid->cell_height);
    if (col < 0 || col >= grid->columns || row < 0 || row >= grid->rows)
        return nullptr;
    return (VorlList **)&grid->cells[col + row * grid->columns];
}

static void grid_widen_extents(VorlSpritesGrid *sprites, const VorlSpriteType *type)
{
    if (!type)
        return;
    if (type->x > sprites->max_left)
        sprites->max_left = vorl_cell_trunc(type->x);
    if (type->w - type->x > sprites->max_right)
        sprites->max_right = vorl_cell_trunc(type->w - type->x);
    if (type->y > sprites->max_top)
        sprites->max_top = vorl_cell_trunc(type->y);
    if (type->h - type->y > sprites->max_bottom)
        sprites->max_bottom = vorl_cell_trunc(type->h - type->y);
}

static void grid_file(VorlSprite *sprite, VorlGrid *grid)
{
    VorlList **cell = grid_cell_at(grid, sprite->x, sprite->y);
    if (!cell)
        return;
    grid_widen_extents((VorlSpritesGrid *)grid, sprite->type);
    vorl_list_add_data(cell, sprite);
}

void vorl_sprite_place_into_grid(VorlSprite *sprite, VorlGrid *grid, float x, float y)
{
    sprite->x = x;
    sprite->y = y;
    grid_file(sprite, grid);
}

void vorl_sprite_remove_from_grid(VorlSprite *sprite, VorlGrid *grid)
{
    VorlList **cell = grid_cell_at(grid, sprite->x, sprite->y);
    if (cell)
        vorl_list_remove_data(cell, sprite);
}

// Clamps a coordinate to 0 .. size - 1, the whole number one below the
// grid's size; a position that is no number goes to 0, so that a moved
// sprite never leaves the grid.
static float grid_clamp(float v, float size)
{
    if (!(v >= 0))
        v = 0;
    if (v >= size)
        v = size - 1;
    return v;
}

void vorl_sprite_move(VorlSprite *sprite, VorlGrid *grid, float dx, float dy)
{
    vorl_sprite_remove_from_grid(sprite, grid);
    sprite->x = grid_clamp(sprite->x + dx, (float)grid->columns * grid->cell_width);
    sprite->y = grid_clamp(sprite->y + dy, (float)grid->rows * grid->cell_height);
    grid_file(sprite, grid);
}

// A range of cells, clamped to the grid; empty when first > last.
struct CellRange {
    int first_col, last_col, first_row, last_row;
};

static CellRange grid_range(VorlGrid *grid, float x1, float y1, float x2, float y2)
{
    CellRange range;
    range.first_col = vorl_cell_trunc(x1 / grid->cell_width);
    range.last_col = vorl_cell_trunc(x2 / grid->cell_width);
    range.first_row = vorl_cell_trunc(y1 / grid->cell_height);
    range.last_row = vorl_cell_trunc(y2 / grid->cell_height);
    if (range.first_col < 0)
        range.first_col = 0;
    if (range.first_row < 0)
        range.first_row = 0;
    if (range.last_col >= grid->columns)
        range.last_col = grid->columns - 1;
    if (range.last_row >= grid->rows)
        range.last_row = grid->rows - 1;
    return range;
}

// Every sprite of the range's cells for which the test holds, in cell order.
template <typename Test> static VorlList *grid_collect(VorlGrid *grid, const CellRange &range, Test test)
{
    VorlList *found = nullptr;
    for (int row = range.first_row; row <= range.last_row; row++)
        for (int col = range.first_col; col <= range.last_col; col++) {
            VorlList *cell = (VorlList *)grid->cells[col + row * grid->columns];
            if (!cell)
                continue;
            for (VorlListItem *item = cell->first; item; item = item->next) {
                VorlSprite *other = (VorlSprite *)item->data;
                if (test(other))
                    vorl_list_add_data(&found, other);
            }
        }
    return found;
}

VorlList *vorl_sprites_grid_overlap(VorlSprite *sprite, VorlGrid *grid)
{
    VorlSpriteType *type = sprite->type;
    // A type without an overlap operation (the plain one) overlaps nothing.
    if (!type || !type->overlap)
        return nullptr;
    VorlSpritesGrid *sprites = (VorlSpritesGrid *)grid;
    float left = sprite->x - type->x, top = sprite->y - type->y;
    float right = left + type->w, bottom = top + type->h;
    // Widened by the extents: a sprite filed to the left reaches right by at
    // most max_right into the box, and so on.
    CellRange range = grid_range(grid, left - sprites->max_right, top - sprites->max_bottom,
                                 right + sprites->max_left, bottom + sprites->max_top);
    return grid_collect(grid, range, [&](VorlSprite *other) {
        return other != sprite && type->overlap(sprite, other) != 0;
    });
}

VorlList *vorl_sprites_grid_get_circle(VorlGrid *grid, float x, float y, float radius)
{
    CellRange range = grid_range(grid, x - radius, y - radius, x + radius, y + radius);
    return grid_collect(grid, range, [&](VorlSprite *other) {
        float dx = other->x - x, dy = other->y - y;
        return radius * radius > dx * dx + dy * dy;
    });
}

VorlList *vorl_sprites_grid_get_rectangle(VorlGrid *grid, float x1, float y1, float x2, float y2)
{
    return grid_collect(grid, grid_range(grid, x1, y1, x2, y2), [](VorlSprite *) { return true; });
}

VorlList *vorl_sprites_grid_get_in_view(VorlGrid *grid, VorlView *view, float left, float top, float right,
                                        float bottom)
{
    // The view's screen position counts as part of its world position here.
    float x = view->scroll_x + view->screen_x, y = view->scroll_y + view->screen_y;
    CellRange range = grid_range(grid, x + left, y + top, x + view->width + right, y + view->height + bottom);
    return grid_collect(grid, range, [](VorlSprite *) { return true; });
}

// Scroll and screen positions move by the same amount, so every sprite is
// drawn where the view shows it; the walk only takes in the cells of
// sprites whose boxes reach into the view from outside.
static void sprites_grid_draw(VorlGrid *grid, VorlView *view)
{
    VorlSpritesGrid *sprites = (VorlSpritesGrid *)grid;
    VorlView widened = *view;
    widened.scroll_x -= sprites->max_right;
    widened.scroll_y -= sprites->max_bottom;
    widened.screen_x -= sprites->max_right;
    widened.screen_y -= sprites->max_bottom;
    widened.width += sprites->max_right + sprites->max_left;
    widened.height += sprites->max_bottom + sprites->max_top;
    vorl_grid_draw_cells(grid, &widened);
}

static void sprites_grid_draw_cell(VorlGrid *grid, VorlView *view, int col, int row, float, float)
{
    VorlList *cell = (VorlList *)grid->cells[col + row * grid->columns];
    if (!cell)
        return;
    for (VorlListItem *item = cell->first; item; item = item->next) {
        VorlSprite *sprite = (VorlSprite *)item->data;
        if (sprite->type && sprite->type->draw)
            sprite->type->draw(sprite, view);
    }
}

static void sprites_grid_destroy(VorlGrid *grid)
{
    int cells = grid->columns * grid->rows;
    for (int i = 0; i < cells; i++) {
        VorlList *cell = (VorlList *)grid->cells[i];
        if (!cell)
            continue;
        for (VorlListItem *item = cell->first; item; item = item->next)
            free(item->data);
        vorl_list_destroy(cell);
    }
    free(grid->cells);
    free(grid);
}
