// Grids of every kind: set-up of the type tables, the dispatch through them,
// the generic cell walk, and views.
#include "grid/grid.h"

#include "grid/cell.h"
#include "grid/sprite_grid.h"
#include "grid/tilemap.h"
#include "log.h"

#include <cstdlib>

void vorl_grid_init(void)
{
    vorl_log("vorl_grid_init\n");
    vorl_tilemap_init();
    vorl_isometric_init();
    vorl_sprites_init();
}

void vorl_grid_initialize(VorlGrid *grid, int cell_w, int cell_h, int columns, int rows)
{
    grid->cell_width = cell_w;
    grid->cell_height = cell_h;
    grid->columns = columns;
    grid->rows = rows;
}

void vorl_grid_draw(VorlGrid *grid, VorlView *view)
{
    if (grid->type && grid->type->draw)
        grid->type->draw(grid, view);
}

void vorl_grid_pick(VorlGrid *grid, VorlView *view, float x, float y, float *col, float *row)
{
    if (grid->type && grid->type->pick)
        grid->type->pick(grid, view, x, y, col, row);
}

void vorl_grid_del(VorlGrid *grid)
{
    if (grid && grid->type && grid->type->destroy)
        grid->type->destroy(grid);
}

// The first cell a walk along one axis draws and where its edge lands on
// the screen, in whole pixels: a view scrolled before the grid's start shows
// cell 0 that far inside.
static void grid_walk_start(float scroll, int screen, int cell, int *index, int *position)
{
    int start = vorl_cell_trunc(scroll);
    if (start < 0) {
        *index = 0;
        *position = screen - start;
    } else {
        *index = start / cell;
        *position = screen + *index * cell - start;
    }
}

void vorl_grid_draw_cells(VorlGrid *grid, VorlView *view)
{
    if (!grid->type || !grid->type->draw_cell || grid->cell_width < 1 || grid->cell_height < 1)
        return;
    int row, py;
    grid_walk_start(view->scroll_y, view->screen_y, grid->cell_height, &row, &py);
    while (py < view->screen_y + view->height && row < grid->rows) {
        int col, px;
        grid_walk_start(view->scroll_x, view->screen_x, grid->cell_width, &col, &px);
        while (px < view->screen_x + view->width && col < grid->columns) {
            grid->type->draw_cell(grid, view, col, row, (float)px, (float)py);
            px += grid->cell_width;
            col++;
        }
        py += grid->cell_height;
        row++;
    }
}

VorlView *vorl_view_new(int screen_x, int screen_y, int width, int height)
{
    VorlView *view = (VorlView *)calloc(1, sizeof(VorlView));
    view->screen_x = screen_x;
    view->screen_y = screen_y;
    view->width = width;
    view->height = height;
    return view;
}

void vorl_view_scroll_to(VorlView *view, float x, float y)
{
    view->scroll_x = x;
    view->scroll_y = y;
}

void vorl_view_center_on(VorlView *view, float x, float y)
{
    view->scroll_x = x - (view->width / 2);
    view->scroll_y = y - (view->height / 2);
}

void vorl_view_ensure_visible(VorlView *view, float x, float y, float border_x, float border_y)
{
    // When the view is narrower than both borders, the far edge wins.
    if (border_x > x - view->scroll_x)
        view->scroll_x = x - border_x;
    if (x - view->scroll_x > view->width - border_x)
        view->scroll_x = x - view->width + border_x;
    if (border_y > y - view->scroll_y)
        view->scroll_y = y - border_y;
    if (y - view->scroll_y > view->height - border_y)
        view->scroll_y = y - view->height + border_y;
}

void vorl_view_clamp(VorlView *view, VorlGrid *grid)
{
    // A grid smaller than the view leaves a negative scroll position.
    if (view->scroll_x < 0)
        view->scroll_x = 0;
    if (view->scroll_y < 0)
        view->scroll_y = 0;
    float right = (float)grid->columns * grid->cell_width - view->width;
    float bottom = (float)grid->rows * grid->cell_height - view->height;
    if (view->scroll_x > right)
        view->scroll_x = right;
    if (view->scroll_y > bottom)
        view->scroll_y = bottom;
}

void vorl_view_del(VorlView *view)
{
    free(view);
}
