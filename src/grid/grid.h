// Grids: worlds cut into equal rectangular cells. Every kind of grid (the
// sprite grid in grid/sprite_grid.h, the tilemap and the isometric maps in
// grid/tilemap.h) shares the grid record, a table of operations per kind
// and the cell walk that draws the cells a view shows.
//
// The cell of a point (x, y) is col = trunc(x / cell width), row =
// trunc(y / cell height), truncated toward zero: x between -cell width and 0
// belongs to column 0. A point is inside when 0 <= col < columns and
// 0 <= row < rows.
#pragma once

struct VorlGrid;

// What part of a world is shown where on the screen: a world point (wx, wy)
// appears at (wx - scroll_x + screen_x, wy - scroll_y + screen_y).
struct VorlView {
    float scroll_x, scroll_y; // world position shown at the view's top-left corner
    int screen_x, screen_y;   // the view's top-left corner on the screen
    int width, height;
};

// One table per kind of grid, shared by all grids of that kind. An empty
// slot means the kind does not have the operation.
struct VorlGridType {
    void (*draw)(VorlGrid *grid, VorlView *view);
    void (*draw_cell)(VorlGrid *grid, VorlView *view, int col, int row, float px, float py); // top-left at (px, py)
    void (*pick)(VorlGrid *grid, VorlView *view, float x, float y, float *col, float *row); // isometric kinds
    void (*destroy)(VorlGrid *grid);
};

struct VorlGrid {
    const VorlGridType *type; // none for grids made before vorl_grid_init
    int columns, rows;
    int cell_width, cell_height; // pixels
    void **cells; // columns x rows, row-major: cell (col, row) is cells[col + row * columns]
};

// Set-up
void vorl_grid_init(void); // the grid type tables: tilemap, isometric, sprites
void vorl_grid_initialize(VorlGrid *grid, int cell_w, int cell_h, int columns, int rows); // the four sizes

// Drawing and picking through the grid's type
void vorl_grid_draw(VorlGrid *grid, VorlView *view);
void vorl_grid_draw_cells(VorlGrid *grid, VorlView *view); // draw_cell for every cell the view shows
void vorl_grid_pick(VorlGrid *grid, VorlView *view, float x, float y, float *col, float *row); // screen -> cell
void vorl_grid_del(VorlGrid *grid); // the type's destroy; nothing for kinds without one

// Views
VorlView *vorl_view_new(int screen_x, int screen_y, int width, int height); // scrolled to (0, 0)
void vorl_view_scroll_to(VorlView *view, float x, float y);
void vorl_view_center_on(VorlView *view, float x, float y);
void vorl_view_ensure_visible(VorlView *view, float x, float y, float border_x, float border_y); // least scroll
void vorl_view_clamp(VorlView *view, VorlGrid *grid); // keeps the scroll position inside the grid's pixels
void vorl_view_del(VorlView *view);
