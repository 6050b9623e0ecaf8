// The main loop, driven one pass at a time with the timer interrupt instead
// of the wall clock, and the start-up's fatal paths.
#include "e2e.h"
#include "display/display.h"
#include "engine.h"
#include "input.h"
#include "log.h"
#include "runner.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Callbacks append their names here in call order, and tests compare the whole sequence.
std::vector<std::string> events;
// The tick hooks compare against ticks_seen, which counts from 1, so -1 never matches.
int quit_at_tick = -1;
int skip_at_tick = -1;
int stall_at_tick = -1;
int stall_length = 0;
// Neither this nor the hooks are reset by SetUp. Tests that use them reset them before and after.
int ticks_seen = 0;

// Stands in for the wall clock: each call is one timer tick.
void advance_timer(int n)
{
    for (int i = 0; i < n; i++)
        vorl_timer_interrupt();
}

// A tick can stall, skip frames and quit, in that order, each at its configured count.
void loop_tick(VorlRunner *)
{
    ticks_seen++;
    events.push_back("tick");
    if (ticks_seen == stall_at_tick)
        advance_timer(stall_length); // a long blocking operation inside the tick
    if (ticks_seen == skip_at_tick)
        vorl_skip_frames();
    if (ticks_seen == quit_at_tick)
        vorl_quit();
}
void loop_draw(VorlRunner *) { events.push_back("draw"); }
void loop_leave(VorlRunner *) { events.push_back("leave"); }
void loop_destroy(VorlRunner *) { events.push_back("destroy"); }

// A display that only counts flips, so the loop runs without a window.
void fake_flip(VorlDisplay *) { events.push_back("flip"); }
VorlDisplayInterface fake_ops_with_flip()
{
    // Zeroed so that flip is the only operation set.
    VorlDisplayInterface ops = {};
    ops.flip = fake_flip;
    return ops;
}
const VorlDisplayInterface fake_ops = fake_ops_with_flip();
// Initialised positionally, so these values follow VorlDisplay's field order.
VorlDisplay fake_display = {&fake_ops, 640, 480, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 640, 480, nullptr};

class Loop : public testing::Test {
protected:
    // Events are cleared, the fake display is made current and the runner active, and only then is
    // the loop started. Busy waiting keeps vorl_loop_pass from sleeping.
    void SetUp() override
    {
        events.clear();
        vorl_display_set(&fake_display);
        runner = vorl_runner_new("loop", nullptr, nullptr, loop_tick, loop_draw, loop_leave, loop_destroy);
        vorl_runner_switch_active(runner);
        vorl_set_busy_wait(1); // idle passes end at once instead of sleeping
        vorl_loop_start();
    }
    int count(const char *what)
    {
        int n = 0;
        for (const std::string &e : events)
            n += e == what;
        return n;
    }
    VorlRunner *runner;
};

} // namespace

using Events = std::vector<std::string>;

TEST_F(Loop, FirstPassRunsOneTickAtOnceThenDrawsAndFlips)
{
    // The first pass runs one tick without any timer tick, and returns 1 while the loop goes on.
    EXPECT_EQ(vorl_loop_pass(), 1);
    EXPECT_EQ(events, (Events{"tick", "draw", "flip"}));
    events.clear();
    // With no tick due, the pass neither draws nor flips.
    EXPECT_EQ(vorl_loop_pass(), 1); // no tick due: nothing new to draw
    EXPECT_EQ(events, Events{});
}

TEST_F(Loop, EveryDueTickRunsBeforeOneDraw)
{
    vorl_loop_pass();
    events.clear();
    // Three due ticks all run before a single draw and flip.
    advance_timer(3);
    vorl_loop_pass();
    EXPECT_EQ(events, (Events{"tick", "tick", "tick", "draw", "flip"}));
}

TEST_F(Loop, StallIsCaughtUpUnlessFramesAreSkipped)
{
    // The first tick advances the timer 50 ticks from inside, and the loop catches all of them up:
    // 1 + 50 = 51 ticks and one draw.
    stall_at_tick = 1;
    stall_length = 50;
    ticks_seen = 0;
    vorl_loop_pass(); // the first tick blocks for 50 timer ticks
    EXPECT_EQ(count("tick"), 51);
    EXPECT_EQ(count("draw"), 1);

    events.clear();
    ticks_seen = 0;
    stall_at_tick = 1;
    // vorl_skip_frames inside the stalling tick drops the 50 ticks it made due, so only 1 tick
    // runs.
    skip_at_tick = 1;
    advance_timer(1);
    vorl_loop_pass();
    EXPECT_EQ(count("tick"), 1);
    EXPECT_EQ(count("draw"), 1);
    stall_at_tick = skip_at_tick = -1;
}

TEST_F(Loop, QuitInsideATickFinishesThePassThenEnds)
{
    ticks_seen = 0;
    // One tick runs at once plus 4 due gives 5. The quit at tick 2 lets the pass finish, so the
    // remaining ticks and the draw still happen.
    quit_at_tick = 2;
    advance_timer(4);
    EXPECT_EQ(vorl_loop_pass(), 1);
    EXPECT_EQ(count("tick"), 5); // the remaining due ticks still run
    EXPECT_EQ(count("draw"), 1);
    events.clear();
    EXPECT_EQ(vorl_loop_pass(), 0);
    EXPECT_EQ(events, Events{});
    quit_at_tick = -1;
}

TEST_F(Loop, SynchronisedAlternatesTicksAndDrawsWhateverTheTimer)
{
    // Synchronised, each pass runs exactly one tick and one draw, so 10 due timer ticks still give
    // one tick.
    vorl_set_synchronized(1);
    for (int i = 0; i < 3; i++)
        vorl_loop_pass();
    advance_timer(10);
    vorl_loop_pass();
    EXPECT_EQ(events, (Events{"tick", "draw", "flip", "tick", "draw", "flip", "tick", "draw", "flip",
                              "tick", "draw", "flip"}));
    vorl_set_synchronized(0);
}

TEST_F(Loop, TickStepResetsKeyPressesAfterTheRunnerTick)
{
    vorl_keyboard_callback(KEY_ENTER);
    vorl_loop_pass();
    EXPECT_EQ(vorl_key_pressed(KEY_ENTER), 0);
    // The first pass runs a tick before any timer tick, so executed ticks lead the timer by one.
    EXPECT_EQ(vorl_get_executed_ticks(), vorl_get_ticks() + 1);
}

TEST(Engine, InitSetsDefaultsAndTheTimerRunsAtTheEffectiveFrequency)
{
    vorl_init();
    VorlParameters *p = vorl_get_parameters();
    EXPECT_EQ(p->width, 640);
    EXPECT_EQ(p->height, 480);
    EXPECT_EQ(p->bpp, 0);
    EXPECT_EQ(p->hz, 0);
    EXPECT_EQ(p->frequency, 60);
    EXPECT_EQ(p->flags, 0);
    EXPECT_EQ(vorl_get_error_handler(), vorl_default_error_handler);

    ASSERT_EQ(install_timer(), 0);
    vorl_install_tick_timer();
    EXPECT_EQ(vorl_get_frequency(), 60.0);
    vorl_set_frequency(100);
    vorl_install_tick_timer();
    EXPECT_EQ(vorl_get_frequency(), 100.0);

    // The timer really ticks: wait for a few of them.
    int start = vorl_get_ticks();
    // Waits up to 200 rests of 5 ms for three real timer ticks.
    for (int i = 0; i < 200 && vorl_get_ticks() - start < 3; i++)
        rest(5);
    EXPECT_GE(vorl_get_ticks() - start, 3);
}

TEST(Engine, TimeIsTimerTicksOverTheEffectiveFrequency)
{
    vorl_init();
    vorl_set_frequency(100);
    ASSERT_EQ(install_timer(), 0);
    vorl_install_tick_timer();
    // With the interrupt removed, the loop brings the count to exactly 250. At 100 Hz that is 250
    // / 100 = 2.5 seconds.
    remove_int(vorl_timer_interrupt); // from here on only the test moves time
    int start = vorl_get_ticks();
    for (int i = 0; i < 250 - start; i++)
        vorl_timer_interrupt();
    EXPECT_EQ(vorl_get_ticks(), 250);
    EXPECT_DOUBLE_EQ(vorl_get_time(), 2.5);
}

// install_mouse is wrapped at link time: these tests can make it fail.
static int mouse_fails;
extern "C" int __real_install_mouse(void);
// With the linker's symbol wrapping, __real_install_mouse is the library's own function. Setting
// mouse_fails returns 0 without calling it.
extern "C" int __wrap_install_mouse(void)
{
    return mouse_fails ? 0 : __real_install_mouse();
}

TEST(EngineDeathTest, MouseThatCannotBeInstalledIsFatal)
{
    // mouse_fails is set only in the death-test child, so later tests still get the real mouse.
    EXPECT_EXIT(
        {
            vorl_init();
            mouse_fails = 1;
            vorl_main();
        },
        testing::KilledBySignal(SIGABRT), "^Error in install_mouse: ");
}

static void quit_now(VorlRunner *) { vorl_quit(); }

TEST(Engine, MainRunsTheRunnerAndLogsItsWay)
{
    vorl_init();
    // quit_now quits at once and records nothing, so the events show one draw, then leave and
    // destroy, with no tick.
    VorlRunner *runner = vorl_runner_new("quitter", nullptr, nullptr, quit_now, loop_draw, loop_leave,
                                         loop_destroy);
    vorl_runner_register(runner);
    vorl_set_display_parameters(320, 240, 32, 0, VORL_WINDOWED | VORL_OPENGL);
    vorl_set_initial_runner(runner);
    vorl_set_frequency(100);
    events.clear();
    EXPECT_EQ(vorl_main(), 0);
    EXPECT_EQ(events, (Events{"draw", "leave", "destroy"}));
    std::string log = e2e::read_file("vorl.log");
    for (const char *line : {"vorl_init\n", "vorl_runner_register \"quitter\"\n", "vorl_set_frequency 100\n",
                             "vorl_main\n", "vorl_display_init\n", " windowed 320x240x32 0Hz\n", "vorl_exit\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The log ends with vorl_exit, stamped with six zero sub-second digits.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.000000 vorl_exit\n$)")));
}
