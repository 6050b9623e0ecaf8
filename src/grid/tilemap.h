// Tilemaps and isometric maps, the other kinds of grid. A tilemap's cells
// hold one image each (not owned), drawn at whole-pixel positions by the
// generic cell walk. An isometric map lays diamond cells out in an
// isometric projection: cell (col, row) has its top vertex at the world
// point ((col - row) * hw, (col + row) * hh), hw and hh being half the cell
// width and height; it has no cell contents, maps screen positions to
// cells and draws its cells as red diamond outlines. The wrapping kind
// repeats the map endlessly. Isometric maps have no destroy operation.
#pragma once

#include "grid/grid.h"

struct VorlImage;

// Set-up
void vorl_tilemap_init(void);   // the tilemap type
void vorl_isometric_init(void); // both isometric types

// Tilemaps; none for cell sizes below 1 or negative counts
VorlGrid *vorl_tilemap_new(int cell_w, int cell_h, int columns, int rows); // every cell empty
void vorl_tilemap_set(VorlGrid *tilemap, int col, int row, VorlImage *image); // outside the map: ignored

// Isometric maps; none for cell sizes below 2 or counts below 1
VorlGrid *vorl_isometric_new(int cell_w, int cell_h, int columns, int rows);
VorlGrid *vorl_isometric_wrap_new(int cell_w, int cell_h, int columns, int rows);
