// Per-tick keyboard and mouse state. The callbacks run on Allegro's input
// threads; every shared counter is one word written by one side, so no lock
// is taken (a press between a tick's read and its reset is lost, accepted).
#include "input.h"

#include <allegro.h>

struct MouseState {
    int x, y, z, b;
};

static volatile int key_down[KEY_MAX + 1];
static volatile int key_presses[KEY_MAX + 1];
static volatile int close_clicks;
static MouseState mouse_now, mouse_before;
static int system_cursor;

void vorl_keyboard_callback(int scancode)
{
    int code = scancode & 127;
    if (scancode & 128) {
        key_down[code] = 0;
    } else if (!key_down[code]) {
        // Only the up-to-down change counts: auto-repeat of a held key does not.
        key_down[code] = 1;
        key_presses[code] = key_presses[code] + 1;
    }
}
END_OF_FUNCTION(vorl_keyboard_callback)

void vorl_keyboard_init(void)
{
    LOCK_VARIABLE(key_down);
    LOCK_VARIABLE(key_presses);
    LOCK_FUNCTION(vorl_keyboard_callback);
    keyboard_lowlevel_callback = vorl_keyboard_callback;
}

int vorl_key(int scancode)
{
    return key[scancode];
}

int vorl_key_pressed(int scancode)
{
    return key_presses[scancode];
}

void vorl_keyboard_tick(void)
{
    for (int code = 0; code < KEY_MAX; code++)
        key_presses[code] = 0;
}

void vorl_mouse_init(void)
{
    enable_hardware_cursor();
    select_mouse_cursor(MOUSE_CURSOR_ARROW);
    show_mouse(screen);
    system_cursor = gfx_capabilities & GFX_SYSTEM_CURSOR;
    // Never draw a cursor into the picture: either the system shows its own
    // or there is none.
    if (!system_cursor)
        show_mouse(NULL);
}

int vorl_uses_system_cursor(void)
{
    return system_cursor;
}

void vorl_mouse_tick(void)
{
    mouse_before = mouse_now;
    mouse_now.x = mouse_x;
    mouse_now.y = mouse_y;
    mouse_now.z = mouse_z;
    mouse_now.b = mouse_b;
}

int vorl_mouse_x(void) { return mouse_now.x; }
int vorl_mouse_y(void) { return mouse_now.y; }
int vorl_mouse_z(void) { return mouse_now.z; }
int vorl_mouse_b(void) { return mouse_now.b; }
int vorl_mouse_delta_x(void) { return mouse_now.x - mouse_before.x; }
int vorl_mouse_delta_y(void) { return mouse_now.y - mouse_before.y; }
int vorl_mouse_delta_z(void) { return mouse_now.z - mouse_before.z; }
int vorl_mouse_delta_b(void) { return mouse_now.b ^ mouse_before.b; }

void vorl_mouse_set_pos(int x, int y)
{
    position_mouse(x, y);
    // The next tick measures its delta from here.
    mouse_now.x = x;
    mouse_now.y = y;
}

int vorl_show_mouse_cursor(void)
{
    return show_os_cursor(MOUSE_CURSOR_ARROW) == 0;
}

int vorl_hide_mouse_cursor(void)
{
    return show_os_cursor(MOUSE_CURSOR_NONE) == 0;
}

void vorl_closebutton_callback(void)
{
    close_clicks = close_clicks + 1;
}
END_OF_FUNCTION(vorl_closebutton_callback)

int vorl_closebutton(void)
{
    int clicks = close_clicks;
    close_clicks = 0;
    return clicks;
}
