// Runners: activation order, the init that switches, destroy at exit.
#include "runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Every callback appends "name.callback" here, so each test compares the exact order of calls; it
// persists across tests, so each test clears it first.
static std::vector<std::string> calls;
// The runner that init_switching activates; a test must set it before switching to a runner that
// uses init_switching.
static VorlRunner *second_runner;

static void record(VorlRunner *runner, const char *what)
{
    calls.push_back(std::string(runner->name) + "." + what);
}
static void on_init(VorlRunner *r) { record(r, "init"); }
static void on_enter(VorlRunner *r) { record(r, "enter"); }
static void on_tick(VorlRunner *r) { record(r, "tick"); }
static void on_draw(VorlRunner *r) { record(r, "draw"); }
static void on_leave(VorlRunner *r) { record(r, "leave"); }
static void on_destroy(VorlRunner *r) { record(r, "destroy"); }
// It switches runners from inside the first activation. The outer switch then resumes and enters
// the now-active runner again, which is why "second.enter" appears twice.
static void init_switching(VorlRunner *r)
{
    record(r, "init");
    vorl_runner_switch_active(second_runner);
}

// With all six callbacks set, every step of a switch, tick, draw or destroy shows up in calls.
static VorlRunner *full(const char *name)
{
    return vorl_runner_new(name, on_init, on_enter, on_tick, on_draw, on_leave, on_destroy);
}

// Runners live until the process ends; tests release the ones they made.
static void drop(VorlRunner *runner)
{
    // The runner holds its own copy of the name, apart from the struct (see
    // NewRunnerIsACopyNotYetInitialised), so both blocks are freed.
    free(runner->name);
    free(runner);
}

using Calls = std::vector<std::string>;

TEST(Runner, NewRunnerIsACopyNotYetInitialised)
{
    char name[] = "menu";
    VorlRunner *runner = full(name);
    name[0] = 'X';
    EXPECT_STREQ(runner->name, "menu");
    EXPECT_EQ(runner->initialized, 0);
    drop(runner);

    // vorl_runner_init fills a caller-owned struct. The test presets initialized to 1 and expects
    // it kept, so init must leave that field alone.
    VorlRunner embedded = {};
    embedded.initialized = 1;
    vorl_runner_init(&embedded, "game", nullptr, nullptr, on_tick, nullptr, nullptr, nullptr);
    EXPECT_EQ(embedded.initialized, 1);
    EXPECT_EQ(embedded.tick, on_tick);
    free(embedded.name);
}

TEST(Runner, FirstActivationInitsThenEntersLaterOnlyEnters)
{
    calls.clear();
    VorlRunner *a = full("a"), *b = full("b");
    vorl_runner_switch_active(a);
    vorl_runner_tick_active();
    vorl_runner_draw_active();
    vorl_runner_switch_active(b);
    vorl_runner_switch_active(a);
    vorl_runner_switch_active(a); // already active: leave, then enter
    EXPECT_EQ(calls, (Calls{"a.init", "a.enter", "a.tick", "a.draw", "a.leave", "b.init", "b.enter",
                            "b.leave", "a.enter", "a.leave", "a.enter"}));
    // Switching to nullptr leaves "a" and clears the active runner, so nothing active points at
    // freed memory after the drops.
    vorl_runner_switch_active(nullptr);
    drop(a);
    drop(b);
}

TEST(Runner, AbsentCallbacksAreSkipped)
{
    calls.clear();
    VorlRunner *bare = vorl_runner_new("bare", nullptr, nullptr, on_tick, on_draw, nullptr, nullptr);
    vorl_runner_switch_active(bare);
    vorl_runner_tick_active();
    vorl_runner_draw_active();
    vorl_runner_switch_active(nullptr);
    vorl_runner_tick_active(); // none active: nothing
    EXPECT_EQ(calls, (Calls{"bare.tick", "bare.draw"}));
    EXPECT_EQ(vorl_runner_get_active(), nullptr);
    drop(bare);
}

TEST(Runner, InitThatSwitchesEntersTheNewRunnerTwice)
{
    calls.clear();
    VorlRunner *first = vorl_runner_new("first", init_switching, on_enter, nullptr, nullptr, on_leave, nullptr);
    second_runner = full("second");
    vorl_runner_switch_active(first);
    EXPECT_EQ(calls, (Calls{"first.init", "first.leave", "second.init", "second.enter", "second.enter"}));
    EXPECT_EQ(vorl_runner_get_active(), second_runner);
    // The flag stays set although first's activation was cut short, so a later switch to it would
    // only enter.
    EXPECT_EQ(first->initialized, 1);
    vorl_runner_switch_active(nullptr);
    drop(first);
    drop(second_runner);
}

TEST(Runner, DestroyAllCallsEveryRegisteredRunnerInOrder)
{
    calls.clear();
    VorlRunner *a = full("a"), *b = full("b"), *unregistered = full("c");
    vorl_runner_register(b);
    vorl_runner_register(a);
    vorl_runner_register(b); // twice: destroyed twice
    vorl_runner_switch_active(unregistered);
    // This drops c.init and c.enter, so only c.leave and the destroys remain. c was never
    // registered and gets no destroy; registration order, duplicates included, sets the order.
    calls.clear();
    vorl_runner_switch_active(nullptr);
    vorl_runner_destroy_all();
    EXPECT_EQ(calls, (Calls{"c.leave", "b.destroy", "a.destroy", "b.destroy"}));
    drop(unregistered);
}
