// Isometric maps: diamond cells in an isometric projection, the bounded and
// the endlessly repeating kind, with their picks and diamond walks.
#include "grid/cell.h"
#include "grid/tilemap.h"

#include "display/display.h"
#include "log.h"

#include <cmath>
#include <cstdlib>

// The diamond with its top vertex at (px, py), in opaque red (the colour
// stays set). Each next vertex is taken from the previous one and truncated
// to whole pixels.
static void isometric_draw_cell(VorlGrid *grid, VorlView *, int, int, float px, float py)
{
    int hw = grid->cell_width / 2, hh = grid->cell_height / 2;
    vorl_color(1, 0, 0, 1);
    float right_x = truncf(px + hw), right_y = truncf(py + hh);
    float bottom_x = truncf(right_x - hw), bottom_y = truncf(right_y + hh);
    float left_x = truncf(bottom_x - hw), left_y = truncf(bottom_y - hh);
    float top_x = truncf(left_x + hw), top_y = truncf(left_y - hh);
    vorl_line(px, py, right_x, right_y);
    vorl_line(right_x, right_y, bottom_x, bottom_y);
    vorl_line(bottom_x, bottom_y, left_x, left_y);
    vorl_line(left_x, left_y, top_x, top_y);
}

// The world position under the screen point, in cells.
static void isometric_cells_at(VorlGrid *grid, VorlView *view, float x, float y, float *a, float *b)
{
    *a = (view->scroll_x + x - view->screen_x) / grid->cell_width;
    *b = (view->scroll_y + y - view->screen_y) / grid->cell_height;
}

static void isometric_pick(VorlGrid *grid, VorlView *view, float x, float y, float *col, float *row)
{
    float a, b;
    isometric_cells_at(grid, view, x, y, &a, &b);
    *col = a + b;
    *row = b - a;
}

static void isometric_wrap_pick(VorlGrid *grid, VorlView *view, float x, float y, float *col, float *row)
{
    float a, b;
    isometric_cells_at(grid, view, x, y, &a, &b);
    *col = (a + b) - floorf((a + b) / grid->columns) * grid->columns;
    *row = (b - a) - floorf((b - a) / grid->rows) * grid->rows;
}

// Draws, row of diamonds by row of diamonds, the cells that the view shows
// of a bounded map, starting near the view's top-left corner.
static void isometric_draw(VorlGrid *grid, VorlView *view)
{
    const int hw = grid->cell_width / 2, hh = grid->cell_height / 2;
    const int columns = grid->columns, rows = grid->rows;
    const float X = view->scroll_x, Y = view->scroll_y;
    // Below the bottom vertex or right of the right vertex: nothing to show.
    if ((float)(columns + rows) * hh <= Y || (float)columns * hw <= X)
        return;

    int col0, row0;
    bool general = false;
    // Right of the lower-right edge the view shows nothing of the map. On a
    // map with fewer columns than rows that edge reaches left of x = 0, so
    // this holds whatever the sign of X (tested for X >= 0 only, the walk
    // would start from a cell outside the map and draw cells that are not
    // there).
    bool right_of_lower_right = (float)columns * hh <= Y &&
                                -(Y - (float)(columns + rows) * hh) * hw < (X - (float)(columns - rows) * hw) * hh;
    if ((float)rows * hh <= Y &&
        (X - (float)(columns - rows) * hw) * hh < (Y - (float)(columns + rows) * hh) * hw) {
        // Left of the lower-left edge.
        row0 = rows - 1;
        col0 = vorl_cell_trunc((Y - (float)rows * hh) / hh);
    } else if (right_of_lower_right) {
        return;
    } else if (X >= 0) {
        if (Y < (float)columns * hh && Y * hw < X * hh) {
            // Above the upper-right edge.
            col0 = vorl_cell_trunc(X / hw);
            row0 = 0;
        } else {
            general = true;
        }
    } else if (Y < 0) {
        col0 = 0;
        row0 = 0;
    } else if (-Y * hw <= X * hh || (float)rows * hh <= Y) {
        general = true;
    } else {
        // Left of the upper-left edge.
        col0 = 0;
        row0 = vorl_cell_trunc(Y / hh);
    }
    if (general) {
        float a = X / hw, b = Y / hh;
        col0 = vorl_cell_trunc((a + b) / 2);
        row0 = vorl_cell_trunc((b - a) / 2);
    }

    float px = (float)col0 * hw - (float)row0 * hw - X;
    float py = (float)col0 * hh + (float)row0 * hh - Y;
    if (py > -hh && row0 > 0) {
        row0 -= 1;
        px += hw;
        py -= hh;
    }
    px += view->screen_x;
    py += view->screen_y;

    const float right_edge = view->screen_x + view->width;
    while (py < view->screen_y + view->height) {
        int col = col0, row = row0;
        for (float x = px; x - hw < right_edge; x += 2 * hw) {
            grid->type->draw_cell(grid, view, col, row, x, py);
            if (col >= columns - 1 || row <= 0)
                break;
            col++;
            row--;
        }
        // The next row starts half a cell lower, down-right along the
        // map's left edge once the start has left the screen or the map.
        if (px <= view->screen_x || row0 >= rows - 1) {
            if (col0 >= columns - 1)
                break;
            col0++;
            px += hw;
        } else {
            row0++;
            px -= hw;
        }
        py += hh;
    }
}

static int wrap(int v, int n)
{
    v %= n;
    return v < 0 ? v + n : v;
}

// Draws the repeating map: every screen row of diamonds is filled, the
// cell numbers wrapping at the map's edges.
static void isometric_wrap_draw(VorlGrid *grid, VorlView *view)
{
    const int hw = grid->cell_width / 2, hh = grid->cell_height / 2;
    const int columns = grid->columns, rows = grid->rows;
    const float X = view->scroll_x, Y = view->scroll_y;
    if (!std::isfinite(X) || !std::isfinite(Y))
        return;
    // The cell under the view's corner, unwrapped, and its top vertex. The
    // map repeats along its two diamond edges, so the vertex of the
    // unwrapped cell is where its wrapped number belongs. (Moving the
    // vertex by whole map widths and heights separately would leave the
    // diamonds' lattice by half a cell on maps of fewer than four rows,
    // drawing wrong cells and leaving gaps.)
    double a = (double)X / grid->cell_width, b = (double)Y / grid->cell_height;
    int corner_col = vorl_cell_trunc(floor(a + b)), corner_row = vorl_cell_trunc(floor(b - a));
    int col0 = wrap(corner_col, columns), row0 = wrap(corner_row, rows);
    float px = (float)((double)(corner_col - corner_row) * hw - X);
    float py = (float)((double)(corner_col + corner_row) * hh - Y);
    // Positions too far out for a float to step through cell by cell.
    if (!(fabsf(px) < (1 << 22) && fabsf(py) < (1 << 22)))
        return;
    if (py > -hh) {
        row0 = wrap(row0 - 1, rows);
        px += hw;
        py -= hh;
    }
    px += view->screen_x;
    py += view->screen_y;

    const float right_edge = view->screen_x + view->width;
    while (py < view->screen_y + view->height) {
        int col = col0, row = row0;
        for (float x = px; x - hw < right_edge; x += 2 * hw) {
            grid->type->draw_cell(grid, view, col, row, x, py);
            col = wrap(col + 1, columns);
            row = wrap(row - 1, rows);
        }
        if (px <= view->screen_x) {
            col0 = wrap(col0 + 1, columns);
            px += hw;
        } else {
            row0 = wrap(row0 + 1, rows);
            px -= hw;
        }
        py += hh;
    }
}

static const VorlGridType isometric_grid_type = {
    .draw = isometric_draw,
    .draw_cell = isometric_draw_cell,
    .pick = isometric_pick,
    .destroy = nullptr,
};

static const VorlGridType isometric_wrap_grid_type = {
    .draw = isometric_wrap_draw,
    .draw_cell = isometric_draw_cell,
    .pick = isometric_wrap_pick,
    .destroy = nullptr,
};

static const VorlGridType *isometric_type, *isometric_wrap_type;

void vorl_isometric_init(void)
{
    vorl_log("vorl_isometric_init\n");
    isometric_type = &isometric_grid_type;
    isometric_wrap_type = &isometric_wrap_grid_type;
}

// Half a cell must be at least a pixel: the walks divide by it.
static VorlGrid *isometric_new(const VorlGridType *type, int cell_w, int cell_h, int columns, int rows)
{
    if (cell_w < 2 || cell_h < 2 || columns < 1 || rows < 1)
        return nullptr;
    VorlGrid *grid = (VorlGrid *)calloc(1, sizeof(VorlGrid));
    grid->type = type;
    vorl_grid_initialize(grid, cell_w, cell_h, columns, rows);
    return grid;
}

VorlGrid *vorl_isometric_new(int cell_w, int cell_h, int columns, int rows)
{
    return isometric_new(isometric_type, cell_w, cell_h, columns, rows);
}

VorlGrid *vorl_isometric_wrap_new(int cell_w, int cell_h, int columns, int rows)
{
    return isometric_new(isometric_wrap_type, cell_w, cell_h, columns, rows);
}
