// Tilemaps: cells of images drawn by the generic cell walk.
#include "grid/tilemap.h"

#include "image/image.h"
#include "log.h"

#include <climits>
#include <cstdlib>

// The tile's hot spot goes to the cell's corner; a tile larger than its
// cell overlaps its right and lower neighbours, which are drawn after it.
static void tilemap_draw_cell(VorlGrid *grid, VorlView *, int col, int row, float px, float py)
{
    VorlImage *image = (VorlImage *)grid->cells[col + row * grid->columns];
    if (image)
        vorl_image_draw(image, px, py);
}

static void tilemap_destroy(VorlGrid *grid)
{
    free(grid->cells);
    free(grid);
}

static const VorlGridType tilemap_grid_type = {
    .draw = vorl_grid_draw_cells,
    .draw_cell = tilemap_draw_cell,
    .pick = nullptr,
    .destroy = tilemap_destroy,
};

static const VorlGridType *tilemap_type;

void vorl_tilemap_init(void)
{
    vorl_log("vorl_tilemap_init\n");
    tilemap_type = &tilemap_grid_type;
}

VorlGrid *vorl_tilemap_new(int cell_w, int cell_h, int columns, int rows)
{
    if (cell_w < 1 || cell_h < 1 || columns < 0 || rows < 0 || (long long)columns * rows > INT_MAX)
        return nullptr;
    VorlGrid *grid = (VorlGrid *)calloc(1, sizeof(VorlGrid));
    grid->type = tilemap_type;
    vorl_grid_initialize(grid, cell_w, cell_h, columns, rows);
    grid->cells = (void **)calloc((size_t)columns * rows + 1, sizeof(void *));
    return grid;
}

void vorl_tilemap_set(VorlGrid *tilemap, int col, int row, VorlImage *image)
{
    if (col < 0 || col >= tilemap->columns || row < 0 || row >= tilemap->rows)
        return;
    tilemap->cells[col + row * tilemap->columns] = image;
}
