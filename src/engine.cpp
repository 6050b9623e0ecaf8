// Start-up, the tick timer and the main loop.
#include "engine.h"

#include "display/display.h"
#include "font/font.h"
#include "grid/grid.h"
#include "image/image.h"
#include "input.h"
#include "log.h"
#include "runner.h"

#include <allegro.h>
#include <loadpng.h>
#include <jpgalleg.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <ctime>

// Allocated by vorl_init; every setter below dereferences it, so vorl_init must run first.
static VorlParameters *parameters;

// Written only by the timer interrupt; volatile so that every test of the
// loop reads it anew.
static volatile int timer_ticks;
// Logic ticks run so far; after a catch-up it stands one past timer_ticks.
static int executed_ticks;
// The executed tick count at the last draw; a draw happens only once a new tick has run since
// then.
static int last_drawn;
static int quit_flag;
static int synchronized;
static int busy_wait;
// Zero until vorl_install_tick_timer runs, and vorl_get_time divides by it.
static double effective_frequency;

void vorl_timer_interrupt(void)
{
    timer_ticks = timer_ticks + 1;
}
END_OF_FUNCTION(vorl_timer_interrupt)

// Allegro's X11 system driver does not fail when no display can be opened:
// it crashes later inside install_timer. Look for the display first, so that
// a program started without one ends with a message saying so.
static void require_x_display(void)
{
    const char *name = getenv("DISPLAY");
    Display *display = XOpenDisplay(NULL);
    if (!display)
        vorl_fatal("Error in allegro_init: cannot open the X display \"%s\" (is DISPLAY set and the X server running?)",
                   name ? name : "");
    XCloseDisplay(display);
}

void vorl_init(void)
{
    vorl_log("vorl_init\n");
    // Defaults that vorl_set_display_parameters and vorl_set_frequency may replace before
    // vorl_main.
    parameters = (VorlParameters *)calloc(1, sizeof(VorlParameters));
    parameters->width = 640;
    parameters->height = 480;
    parameters->frequency = 60;
    if (!vorl_get_error_handler())
        vorl_set_error_handler(vorl_default_error_handler);
    srand(time(NULL));

    require_x_display();
    if (allegro_init() != 0)
        vorl_fatal("Error in allegro_init: %s", allegro_error);

    // A gamma of zero makes loadpng load PNG colours without gamma correction.
    _png_screen_gamma = 0.0;
    loadpng_init();
    jpgalleg_init();
    vorl_font_ttf_init();
}

void vorl_set_display_parameters(int width, int height, int bpp, int hz, int flags)
{
    parameters->width = width;
    parameters->height = height;
    parameters->bpp = bpp;
    parameters->hz = hz;
    parameters->flags = flags;
}

void vorl_set_frequency(int frequency)
{
    vorl_log("vorl_set_frequency %d\n", frequency);
    parameters->frequency = frequency;
}

void vorl_set_initial_runner(VorlRunner *runner)
{
    parameters->initial_runner = runner;
}

void vorl_set_synchronized(int on)
{
    synchronized = on;
}

void vorl_set_busy_wait(int on)
{
    busy_wait = on;
}

VorlParameters *vorl_get_parameters(void)
{
    return parameters;
}

void vorl_quit(void)
{
    quit_flag = 1;
}

void vorl_skip_frames(void)
{
    // After this, the next vorl_loop_pass runs exactly one tick, because the loop continues while
    // executed_ticks is at most timer_ticks.
    executed_ticks = timer_ticks;
}

void vorl_install_tick_timer(void)
{
    // Allegro's install_int_ex counts in units of 1193181 per second. Both divisions are integer
    // ones: 60 gives a period of 19886 units, and 1193181 / 19886 is 60, so the reported rate is
    // always a whole number.
    int period = 1193181 / parameters->frequency;
    effective_frequency = (double)(1193181 / period);
    LOCK_VARIABLE(timer_ticks);
    LOCK_FUNCTION(vorl_timer_interrupt);
    // Installing the same function again only changes its rate.
    install_int_ex(vorl_timer_interrupt, period);
}

double vorl_get_frequency(void)
{
    return effective_frequency;
}

int vorl_get_ticks(void)
{
    return timer_ticks;
}

double vorl_get_time(void)
{
    return timer_ticks / effective_frequency;
}

int vorl_get_flags(void)
{
    return parameters->flags;
}

int vorl_get_executed_ticks(void)
{
    return executed_ticks;
}

// The mouse is sampled before the runner's tick and the keyboard after it. The count rises only
// once the tick has run.
static void tick_step(void)
{
    vorl_mouse_tick();
    vorl_runner_tick_active();
    vorl_keyboard_tick();
    executed_ticks++;
}

static void draw_step(void)
{
    vorl_runner_draw_active();
    vorl_flip();
}

// Starting both counts at the current timer value means ticks that passed during setup are not
// caught up.
void vorl_loop_start(void)
{
    executed_ticks = timer_ticks;
    last_drawn = executed_ticks;
}

int vorl_loop_pass(void)
{
    if (quit_flag)
        return 0;
    // In this mode, each pass runs one tick and one draw without looking at the timer.
    if (synchronized) {
        tick_step();
        draw_step();
        return 1;
    }
    // Catch-up has no bound: after a stall every missed tick runs before the
    // next draw.
    while (executed_ticks <= timer_ticks)
        tick_step();
    if (executed_ticks > last_drawn) {
        draw_step();
        last_drawn = executed_ticks;
        return 1;
    }
    if (!busy_wait)
        rest(1);
    return 1;
}

int vorl_main(void)
{
    vorl_log("vorl_main\n");
    if (install_keyboard() != 0)
        vorl_fatal("Error in install_keyboard: %s", allegro_error);
    // install_mouse returns the button count, so a mouse reporting no buttons is treated as a
    // failure too.
    if (install_mouse() <= 0)
        vorl_fatal("Error in install_mouse: %s", allegro_error);
    if (install_timer() != 0)
        vorl_fatal("Error in install_timer: %s", allegro_error);
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL) != 0)
        vorl_fatal("Error in install_sound: %s", allegro_error);

    vorl_display_init();
    vorl_font_init();
    vorl_image_init();
    vorl_grid_init();

    // The display needs the subsystems above, and the timer starts only after the mode is open, so
    // ticks count from a working display.
    vorl_display_new(parameters->width, parameters->height, parameters->bpp, parameters->hz,
                     parameters->flags);
    vorl_display_apply();

    // The callback may run outside the main thread, so its code is locked like the timer
    // interrupt.
    LOCK_FUNCTION(vorl_closebutton_callback);
    set_close_button_callback(vorl_closebutton_callback);
    vorl_mouse_init();
    vorl_keyboard_init();
    vorl_install_tick_timer();

    // The initial runner is activated before vorl_loop_start, so time spent activating it is not
    // caught up.
    vorl_runner_switch_active(parameters->initial_runner);
    vorl_loop_start();
    while (vorl_loop_pass()) {
    }

    // Deactivating first ensures no active runner is left when every runner is destroyed.
    vorl_runner_switch_active(NULL);
    vorl_runner_destroy_all();
    vorl_log("vorl_exit\n");
    return 0;
}

// The first flip is not counted. Flips are counted for the given timer time, and the elapsed time
// is measured at exit, so 120 flips over 2 seconds give 60. The tick timer must be installed.
double vorl_measure_fps(double seconds)
{
    vorl_flip();
    double t0 = vorl_get_time();
    double t = t0;
    int flips = 0;
    while ((t = vorl_get_time()) - t0 < seconds) {
        vorl_flip();
        flips++;
    }
    return flips / (t - t0);
}
