// The framework's spine: the process-wide parameters, start-up of Allegro and
// the image and font loaders, and the fixed-rate main loop that alternates
// logic ticks of the active runner with drawing it.
//
// A program calls vorl_init first, creates and registers its runners, sets
// the display parameters, the initial runner and the frequency, and then
// returns what vorl_main returns.
#pragma once

struct VorlRunner;

struct VorlParameters {
    int width;                  // display width in pixels
    int height;                 // display height in pixels
    int bpp;                    // colour depth; 0 lets the display choose
    int hz;                     // refresh rate asked of the display
    int frequency;              // logic ticks per second
    int flags;                  // display flags (display/display.h)
    VorlRunner *initial_runner; // activated when the loop starts
};

// Start-up and settings
void vorl_init(void);
void vorl_set_display_parameters(int width, int height, int bpp, int hz, int flags);
void vorl_set_frequency(int frequency);
void vorl_set_initial_runner(VorlRunner *runner);
void vorl_set_synchronized(int on); // one tick per draw, paced by the display's flip
void vorl_set_busy_wait(int on);    // spin instead of sleeping when idle
VorlParameters *vorl_get_parameters(void);

// Running
int vorl_main(void);  // runs until quit, returns 0
void vorl_quit(void); // ends the loop after the current pass
void vorl_skip_frames(void); // forget the time that has passed: no catch-up ticks
void vorl_install_tick_timer(void);

// Time
double vorl_get_frequency(void); // ticks per second the timer really delivers
int vorl_get_ticks(void);        // timer ticks since it was installed
double vorl_get_time(void);      // seconds since the timer was installed
int vorl_get_flags(void);        // the display flags of the parameters
double vorl_measure_fps(double seconds);

// The loop, one pass at a time. vorl_main runs these; tests drive them with
// the timer interrupt instead of the wall clock.
void vorl_timer_interrupt(void); // the tick timer's interrupt: one more timer tick
void vorl_loop_start(void);      // executed ticks and last drawn := timer ticks
int vorl_loop_pass(void);        // one pass of the loop; 0 once the quit flag is seen
int vorl_get_executed_ticks(void);
