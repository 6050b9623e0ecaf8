// Layers with position and scroll factors, and worlds of stacked layers.
#include "grid/layer.h"

#include "grid/grid.h"

#include <cstdlib>

VorlLayer *vorl_layer_new(void)
{
    // calloc leaves position, grid and next at zero; only the factors need setting, to 1, so a new
    // layer scrolls exactly with the view.
    VorlLayer *layer = (VorlLayer *)calloc(1, sizeof(VorlLayer));
    layer->scroll_factor_x = 1;
    layer->scroll_factor_y = 1;
    return layer;
}

VorlLayer *vorl_layer_new_with_grid(VorlGrid *grid)
{
    VorlLayer *layer = vorl_layer_new();
    // The layer now owns the grid: vorl_layer_del destroys it.
    layer->grid = grid;
    return layer;
}

void vorl_layer_set_scroll_speed(VorlLayer *layer, float factor_x, float factor_y)
{
    layer->scroll_factor_x = factor_x;
    layer->scroll_factor_y = factor_y;
}

void vorl_layer_set_position(VorlLayer *layer, float x, float y)
{
    layer->x = x;
    layer->y = y;
}

// A factor below 1 moves the layer slower than the view (distant scenery),
// above 1 faster; 0 pins it to the view.
void vorl_layer_draw(VorlLayer *layer, VorlView *view)
{
    if (!layer->grid)
        return;
    // The copy keeps the view's other fields and leaves the caller's view unchanged for the layers
    // drawn after this one.
    VorlView shifted = *view;
    // With view scroll_x 100, layer x 20 and factor 0.5, the grid is drawn scrolled to (100 - 20)
    // * 0.5 = 40.
    shifted.scroll_x = (view->scroll_x - layer->x) * layer->scroll_factor_x;
    shifted.scroll_y = (view->scroll_y - layer->y) * layer->scroll_factor_y;
    vorl_grid_draw(layer->grid, &shifted);
}

void vorl_layer_del(VorlLayer *layer)
{
    if (layer->grid)
        vorl_grid_del(layer->grid);
    free(layer);
}

VorlWorld *vorl_world_new(void)
{
    return (VorlWorld *)calloc(1, sizeof(VorlWorld));
}

void vorl_world_add_layer(VorlWorld *world, VorlLayer *layer)
{
    // Walking the next links reaches the null link at the end, so an empty world gets the layer as
    // first with no special case.
    VorlLayer **last = &world->first;
    while (*last)
        last = &(*last)->next;
    *last = layer;
}

void vorl_world_draw(VorlWorld *world, VorlView *view)
{
    for (VorlLayer *layer = world->first; layer; layer = layer->next)
        vorl_layer_draw(layer, view);
}

void vorl_world_del(VorlWorld *world)
{
    VorlLayer *layer = world->first;
    while (layer) {
        // The link is read before the layer is freed.
        VorlLayer *next = layer->next;
        vorl_layer_del(layer);
        layer = next;
    }
    free(world);
}
