// Grids and their types.
#include "grid/grid.h"

#include "log.h"

void vorl_grid_init(void)
{
    vorl_log("vorl_grid_init\n");
    vorl_log("vorl_tilemap_init\n");
    vorl_log("vorl_isometric_init\n");
    vorl_log("vorl_sprites_init\n");
}
