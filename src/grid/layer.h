// Layers and worlds. A layer shows a grid of any kind at a position and with
// scroll factors, so that layers scrolled by one view move at different
// speeds (parallax). A world is a stack of layers drawn bottom to top. A
// layer owns its grid, and a world owns its layers.
#pragma once

struct VorlGrid;
struct VorlView;

struct VorlLayer {
    float x, y;                             // subtracted from the view's scroll position
    float scroll_factor_x, scroll_factor_y; // multiplied with the shifted scroll position; 1 when made
    VorlGrid *grid;                         // what the layer shows, or none
    VorlLayer *next;                        // the layer drawn after (above) this one
};

struct VorlWorld {
    VorlLayer *first; // the bottom layer, or none
};

// Layers
VorlLayer *vorl_layer_new(void);                    // at (0, 0), factors 1, no grid
VorlLayer *vorl_layer_new_with_grid(VorlGrid *grid); // the same, showing the grid
void vorl_layer_set_scroll_speed(VorlLayer *layer, float factor_x, float factor_y);
void vorl_layer_set_position(VorlLayer *layer, float x, float y);
void vorl_layer_draw(VorlLayer *layer, VorlView *view); // the grid through the transformed view
void vorl_layer_del(VorlLayer *layer);                  // destroys the grid (if its kind can), frees the layer

// Worlds
VorlWorld *vorl_world_new(void);
void vorl_world_add_layer(VorlWorld *world, VorlLayer *layer); // on top
void vorl_world_draw(VorlWorld *world, VorlView *view);        // bottom to top
void vorl_world_del(VorlWorld *world);                         // every layer with its grid, then the world
