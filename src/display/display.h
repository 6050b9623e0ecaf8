// The display interface: every drawing goes through one active display, a
// record whose first field points to its back end's table of operations.
// The record carries the drawing colour and the clip rectangle, so every back
// end finds them in the same place. Displays form a stack: making one active
// pushes the previous one, unsetting pops it back.
#pragma once

#include "list.h"

struct VorlImage;

enum {
    VORL_WINDOWED = 1,     // ask for a window
    VORL_FULLSCREEN = 2,   // ask for full screen
    VORL_OPENGL = 4,       // the OpenGL back end; otherwise the software one
    VORL_EXTEND_LINES = 8, // OpenGL lines reach one unit past their end point
};

struct VorlDisplayInterface;

struct VorlDisplay {
    const VorlDisplayInterface *ops;
    int width, height;
    int bpp; // 0: the desktop's depth
    int hz;  // 0: don't care
    int flags;
    float r, g, b, a; // drawing colour, 0..1
    int clip_off;     // nonzero: the whole target is drawable
    float clip_x1, clip_y1; // inclusive top-left
    float clip_x2, clip_y2; // exclusive right and bottom
    VorlList *clip_stack;   // saved clip records, created on first push
};

// One table per back end. The wrappers call slots without checking: the
// empty ones (ellipse outline, polygons off OpenGL) must not be called there.
struct VorlDisplayInterface {
    void (*set)(VorlDisplay *display);
    void (*clear)(VorlDisplay *display, float r, float g, float b, float a);
    void (*flip)(VorlDisplay *display);
    void (*rectangle)(VorlDisplay *display, float x1, float y1, float x2, float y2);
    void (*filled_rectangle)(VorlDisplay *display, float x1, float y1, float x2, float y2);
    void (*line)(VorlDisplay *display, float x1, float y1, float x2, float y2);
    void (*filled_ellipse)(VorlDisplay *display, float x1, float y1, float x2, float y2);
    void (*ellipse)(VorlDisplay *display, float x1, float y1, float x2, float y2);
    VorlImage *(*new_image)(VorlDisplay *display);
    void (*del_image)(VorlDisplay *display, VorlImage *image);
    void (*color)(VorlDisplay *display);
    void (*clip)(VorlDisplay *display);
    void (*polygon)(VorlDisplay *display, int n, const float *xs, const float *ys);
    void (*filled_polygon)(VorlDisplay *display, int n, const float *xs, const float *ys);
    void (*plot)(VorlDisplay *display, float x, float y);
};

// Setup and the display stack
void vorl_display_init(void); // the three operation tables; once, before any display
VorlDisplay *vorl_display_new(int width, int height, int bpp, int hz, int flags); // becomes active
void vorl_display_apply(void);             // opens the mode, applies colour and clip
void vorl_display_toggle_fullscreen(void); // window <-> full screen, then apply
void vorl_display_set(VorlDisplay *display); // pushes the active one
void vorl_display_unset(void);               // pops the stack
void vorl_display_del(VorlDisplay *display);
VorlDisplay *vorl_display_get(void);
int vorl_display_width(void);
int vorl_display_height(void);
int vorl_display_flags(void);
VorlImage *vorl_display_new_image(void); // a zeroed image record of the active back end's kind
void vorl_display_del_image(VorlImage *image);

// Drawing state
void vorl_color(float r, float g, float b, float a);
void vorl_get_color(float *r, float *g, float *b, float *a);
void vorl_clip(float x1, float y1, float x2, float y2);
void vorl_clip_intersect(float x1, float y1, float x2, float y2);
void vorl_clip_push(void); // saves the clip, edges truncated toward zero
void vorl_clip_pop(void);
void vorl_clip_on(void);
void vorl_clip_off(void);
void vorl_unclip(void); // the whole display

// Drawing on the active display
void vorl_clear(float r, float g, float b, float a);
void vorl_flip(void);
void vorl_rectangle(float x1, float y1, float x2, float y2);
void vorl_filled_rectangle(float x1, float y1, float x2, float y2);
void vorl_line(float x1, float y1, float x2, float y2);
void vorl_filled_circle(float x1, float y1, float x2, float y2); // ellipse inscribed in the box
void vorl_circle(float x1, float y1, float x2, float y2);        // OpenGL only
void vorl_polygon(int n, const float *xs, const float *ys);        // OpenGL only
void vorl_filled_polygon(int n, const float *xs, const float *ys); // OpenGL only
void vorl_plot(float x, float y);

// Drawing into an image: strictly paired, never nested
void vorl_set_image_display(VorlImage *image);
void vorl_unset_image_display(void);
