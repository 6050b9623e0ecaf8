// Keyboard and mouse as per-tick state, and the window's close button.
//
// Runners read input in their tick: the held state of every key, the presses
// counted since the previous tick (auto-repeat not counted), and a mouse
// snapshot taken at the start of each tick with its change since the last.
// Keys are Allegro scan codes (KEY_A 1 ... KEY_CAPSLOCK 126).
#pragma once

// Keyboard
void vorl_keyboard_init(void);          // installs the low-level keyboard callback
int vorl_key(int scancode);             // nonzero while held (Allegro's key array)
int vorl_key_pressed(int scancode);     // presses since the last reset
void vorl_keyboard_tick(void);          // resets the presses; after every runner tick
void vorl_keyboard_callback(int scancode); // Allegro's low-level callback: bit 7 set on release

// Mouse
void vorl_mouse_init(void);       // arrow cursor; only the system's own cursor is ever shown
int vorl_uses_system_cursor(void);
void vorl_mouse_tick(void);       // snapshot; at the start of every tick
int vorl_mouse_x(void);
int vorl_mouse_y(void);
int vorl_mouse_z(void);
int vorl_mouse_b(void);           // button bits: 1 left, 2 right, 4 middle
int vorl_mouse_delta_x(void);
int vorl_mouse_delta_y(void);
int vorl_mouse_delta_z(void);
int vorl_mouse_delta_b(void);     // buttons whose state changed since the previous tick
void vorl_mouse_set_pos(int x, int y);
int vorl_show_mouse_cursor(void); // 1 on success
int vorl_hide_mouse_cursor(void); // 1 on success

// Close button
void vorl_closebutton_callback(void); // counts one click
int vorl_closebutton(void);           // clicks since the last call
