// The OpenGL display: AllegroGL opens the mode; drawing is immediate-mode
// OpenGL in a pixel-exact 2D state (origin top-left, y down, alpha blending).
#pragma once

#include "display/display.h"

void vorl_display_allegrogl_init(void); // the OpenGL table
VorlDisplay *vorl_display_allegrogl_new(int width, int height, int bpp, int hz, int flags);
void vorl_display_allegrogl_set(VorlDisplay *display); // opens the mode, re-uploads textures

// Geometry the operations draw, exposed for checking.
// The vertices of an ellipse inscribed in the box, at most max of them;
// returns how many the ellipse has.
int vorl_display_allegrogl_ellipse_vertices(float x1, float y1, float x2, float y2, int filled,
                                            float *xs, float *ys, int max);
// The second vertex of a line: the end point, or one unit past it when lines
// are extended.
void vorl_display_allegrogl_line_end(int flags, float x1, float y1, float x2, float y2,
                                     float *ex, float *ey);
