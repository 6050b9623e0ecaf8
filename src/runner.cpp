// Runners and the registry of runners.
#include "runner.h"

#include "list.h"
#include "log.h"

#include <cstdlib>
#include <cstring>

static VorlRunner *active_runner;
// Registered runners, walked by vorl_runner_destroy_all; it starts null and vorl_list_add_data
// receives its address, so the walk checks for null before reading it.
static VorlList *registry;

void vorl_runner_init(VorlRunner *runner, const char *name, VorlRunnerCallback init,
                      VorlRunnerCallback enter, VorlRunnerCallback tick, VorlRunnerCallback draw,
                      VorlRunnerCallback leave, VorlRunnerCallback destroy)
{
    // The name is copied, so the caller's string need not outlive the runner, and a null name
    // becomes an empty one. The initialized field is not touched here: vorl_runner_new gets it
    // zero from calloc, so the first switch to that runner runs init.
    runner->name = strdup(name ? name : "");
    runner->init = init;
    runner->enter = enter;
    runner->tick = tick;
    runner->draw = draw;
    runner->leave = leave;
    runner->destroy = destroy;
}

VorlRunner *vorl_runner_new(const char *name, VorlRunnerCallback init, VorlRunnerCallback enter,
                            VorlRunnerCallback tick, VorlRunnerCallback draw, VorlRunnerCallback leave,
                            VorlRunnerCallback destroy)
{
    VorlRunner *runner = (VorlRunner *)calloc(1, sizeof(VorlRunner));
    vorl_runner_init(runner, name, init, enter, tick, draw, leave, destroy);
    return runner;
}

void vorl_runner_register(VorlRunner *runner)
{
    vorl_log("vorl_runner_register \"%s\"\n", runner->name);
    vorl_list_add_data(&registry, runner);
}

VorlRunner *vorl_runner_get_active(void)
{
    return active_runner;
}

void vorl_runner_switch_active(VorlRunner *runner)
{
    // The old runner's leave runs while it is still the active one. Switching to the runner
    // already active leaves and enters it again, without a second init.
    vorl_runner_leave_active();
    active_runner = runner;
    // Switching to null leaves the old runner and keeps none active.
    if (!runner)
        return;
    if (!runner->initialized) {
        // Marked first, so that an init which switches runners cannot start
        // this init again.
        runner->initialized = 1;
        if (runner->init)
            runner->init(runner);
    }
    // The init may have switched to another runner: enter whichever is active.
    vorl_runner_enter_active();
}

void vorl_runner_enter_active(void)
{
    if (active_runner && active_runner->enter)
        active_runner->enter(active_runner);
}

void vorl_runner_leave_active(void)
{
    if (active_runner && active_runner->leave)
        active_runner->leave(active_runner);
}

void vorl_runner_tick_active(void)
{
    if (active_runner && active_runner->tick)
        active_runner->tick(active_runner);
}

void vorl_runner_draw_active(void)
{
    if (active_runner && active_runner->draw)
        active_runner->draw(active_runner);
}

void vorl_runner_destroy_all(void)
{
    if (!registry)
        return;
    // Runners are visited in list order and only registered ones get their destroy callback;
    // neither the records nor their names are freed here.
    for (VorlListItem *item = registry->first; item; item = item->next) {
        VorlRunner *runner = (VorlRunner *)item->data;
        if (runner->destroy)
            runner->destroy(runner);
    }
}
