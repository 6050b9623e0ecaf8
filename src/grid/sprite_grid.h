// The sprite grid: the spatial index of moving sprites. Every sprite is
// filed in the list of the cell that holds its position; drawing walks only
// the cells a view shows, and the queries walk only the cells the asked
// area can touch. The grid owns the sprites filed in it and frees them, as
// single heap blocks, when it is destroyed.
#pragma once

#include "grid/grid.h"
#include "list.h"

struct VorlSprite;

// A grid whose cells are lists of sprites (none until the first sprite is
// filed there), plus the largest distances ever seen from a sprite's
// position to the edges of its box. The extents only grow; they let a query
// find sprites filed in cells outside the asked box whose boxes reach into it.
struct VorlSpritesGrid {
    VorlGrid grid;
    int max_left, max_top, max_right, max_bottom;
};

// Set-up
void vorl_sprites_init(void); // the sprite grid's type table
// A grid of empty cells; none for cell sizes below 1 or negative counts
VorlGrid *vorl_sprites_grid_new(int cell_w, int cell_h, int columns, int rows);

// Filing. A filed sprite's position is changed only by vorl_sprite_move,
// or it is looked for in the wrong cell.
void vorl_sprite_place_into_grid(VorlSprite *sprite, VorlGrid *grid, float x, float y); // outside: not filed
void vorl_sprite_remove_from_grid(VorlSprite *sprite, VorlGrid *grid);
void vorl_sprite_move(VorlSprite *sprite, VorlGrid *grid, float dx, float dy); // clamped into the grid, re-filed

// Queries: a new list the caller destroys (the sprites stay), or none when
// nothing qualifies; ordered by row, then column, then filing order.
VorlList *vorl_sprites_grid_overlap(VorlSprite *sprite, VorlGrid *grid); // shapes overlapping the sprite's
VorlList *vorl_sprites_grid_get_circle(VorlGrid *grid, float x, float y, float radius); // positions strictly inside
VorlList *vorl_sprites_grid_get_rectangle(VorlGrid *grid, float x1, float y1, float x2, float y2); // cells touched
VorlList *vorl_sprites_grid_get_in_view(VorlGrid *grid, VorlView *view, float left, float top, float right,
                                        float bottom); // cells of the view widened by the margins
