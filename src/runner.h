// Runners: the screens of a program. One runner, or none, is active; the main
// loop ticks and draws only the active one. Registered runners get their
// destroy callback at exit.
#pragma once

struct VorlRunner;
typedef void (*VorlRunnerCallback)(VorlRunner *runner);

// May be the first member of a larger record, so callbacks reach its data.
struct VorlRunner {
    char *name;
    int initialized;
    VorlRunnerCallback init;
    VorlRunnerCallback enter;
    VorlRunnerCallback tick;
    VorlRunnerCallback draw;
    VorlRunnerCallback leave;
    VorlRunnerCallback destroy;
};

// Creation and registration
VorlRunner *vorl_runner_new(const char *name, VorlRunnerCallback init, VorlRunnerCallback enter,
                            VorlRunnerCallback tick, VorlRunnerCallback draw, VorlRunnerCallback leave,
                            VorlRunnerCallback destroy);
void vorl_runner_init(VorlRunner *runner, const char *name, VorlRunnerCallback init,
                      VorlRunnerCallback enter, VorlRunnerCallback tick, VorlRunnerCallback draw,
                      VorlRunnerCallback leave, VorlRunnerCallback destroy); // keeps initialized
void vorl_runner_register(VorlRunner *runner);

// The active runner
void vorl_runner_switch_active(VorlRunner *runner); // leave the old, init once and enter the new
VorlRunner *vorl_runner_get_active(void);
void vorl_runner_enter_active(void);
void vorl_runner_leave_active(void);
void vorl_runner_tick_active(void);
void vorl_runner_draw_active(void);

// Exit
void vorl_runner_destroy_all(void); // destroy callback of every registered runner, in order
