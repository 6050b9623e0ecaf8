// Grids: the spatial world of sprites, tilemaps and isometric maps.
#pragma once

// Set-up
void vorl_grid_init(void); // the grid type tables: tilemap, isometric, sprites
