// Per-tick input, fed as Allegro's threads would feed it.
#include "input.h"

#include <allegro.h>
#include <gtest/gtest.h>

// Each call stands in for Allegro's keyboard handler: a press passes the scan code as it is, and
// release sets bit 128 on it (code | 128), the convention for a key going up.
static void press(int code) { vorl_keyboard_callback(code); }
static void release(int code) { vorl_keyboard_callback(code | 128); }

TEST(Keyboard, HeldKeyCountsOncePressesAreCountedPerTick)
{
    // Three presses with no release in between count as one press, so auto-repeat of a held key is
    // not mistaken for new taps.
    press(KEY_SPACE);
    press(KEY_SPACE); // auto-repeat of the held key
    press(KEY_SPACE);
    EXPECT_EQ(vorl_key_pressed(KEY_SPACE), 1);
    // The tick starts a new count, so a key still held but not pressed again reads 0 afterwards.
    vorl_keyboard_tick();
    EXPECT_EQ(vorl_key_pressed(KEY_SPACE), 0);
    // Releasing SPACE here keeps it from staying held into the later tests.
    release(KEY_SPACE);

    // Two taps between ticks count two.
    press(KEY_A);
    release(KEY_A);
    press(KEY_A);
    release(KEY_A);
    EXPECT_EQ(vorl_key_pressed(KEY_A), 2);
    // A key that was never touched reads 0 even while other keys have counts.
    EXPECT_EQ(vorl_key_pressed(KEY_B), 0);
    vorl_keyboard_tick();
    EXPECT_EQ(vorl_key_pressed(KEY_A), 0);
}

TEST(Keyboard, ResetCoversEveryScanCodeBelow127)
{
    // Every code from 0 up to KEY_MAX is pressed, so a tick that reset only some slots would leave
    // a nonzero count in the loop below.
    for (int code = 0; code < KEY_MAX; code++)
        press(code);
    vorl_keyboard_tick();
    for (int code = 0; code < KEY_MAX; code++)
        EXPECT_EQ(vorl_key_pressed(code), 0) << code;
}

TEST(Keyboard, HeldStateIsAllegrosKeyArray)
{
    // vorl_key reads Allegro's key[] array directly, so writing the array changes the result at
    // once, with no tick in between.
    key[KEY_LEFT] = 1;
    EXPECT_NE(vorl_key(KEY_LEFT), 0);
    key[KEY_LEFT] = 0;
    EXPECT_EQ(vorl_key(KEY_LEFT), 0);
}

TEST(Mouse, SnapshotAndDeltas)
{
    // No mouse tick has run yet, so the snapshot still reads zero.
    EXPECT_EQ(vorl_mouse_x(), 0); // before the first snapshot
    mouse_x = 100;
    mouse_y = 50;
    mouse_z = 2;
    // The first tick takes (100, 50, 2) and the second (110, 45, 3); each delta is the new
    // snapshot minus the old one: 110 - 100 = 10, 45 - 50 = -5, 3 - 2 = 1.
    vorl_mouse_tick();
    mouse_x = 110;
    mouse_y = 45;
    mouse_z = 3;
    vorl_mouse_tick();
    EXPECT_EQ(vorl_mouse_x(), 110);
    EXPECT_EQ(vorl_mouse_y(), 45);
    EXPECT_EQ(vorl_mouse_delta_x(), 10);
    EXPECT_EQ(vorl_mouse_delta_y(), -5);
    EXPECT_EQ(vorl_mouse_delta_z(), 1);
}

TEST(Mouse, ButtonDeltaOnPressAndOnRelease)
{
    mouse_b = 0;
    vorl_mouse_tick();
    mouse_b = 1; // left pressed
    vorl_mouse_tick();
    // The button delta acts as the bits that changed between two snapshots: 0 to 1 gives 1, 1 to 1
    // gives 0, and 1 to 0 gives 1 again.
    EXPECT_EQ(vorl_mouse_delta_b() & 1, 1);
    EXPECT_EQ(vorl_mouse_b() & 1, 1);
    vorl_mouse_tick(); // still held
    EXPECT_EQ(vorl_mouse_delta_b() & 1, 0);
    mouse_b = 0; // released: a click as the menu reads it
    vorl_mouse_tick();
    EXPECT_EQ(vorl_mouse_delta_b() & 1, 1);
    EXPECT_EQ(vorl_mouse_b() & 1, 0);
}

TEST(CloseButton, ClicksAreReadAndReset)
{
    // Clicks add up until they are read, and reading the count sets it back to zero.
    vorl_closebutton_callback();
    vorl_closebutton_callback();
    EXPECT_EQ(vorl_closebutton(), 2);
    EXPECT_EQ(vorl_closebutton(), 0);
}

TEST(Mouse, SetPosMovesTheSnapshotSoTheNextDeltaStartsThere)
{
    // Unlike the tests above, which write Allegro's globals themselves, vorl_mouse_set_pos needs
    // Allegro running with its timer and mouse installed.
    ASSERT_EQ(allegro_init(), 0);
    ASSERT_EQ(install_timer(), 0);
    ASSERT_GT(install_mouse(), 0);
    // vorl_mouse_set_pos updates the snapshot at once, so the next tick measures its delta from
    // (30, 40): 35 - 30 = 5 and 40 - 40 = 0.
    vorl_mouse_set_pos(30, 40);
    EXPECT_EQ(vorl_mouse_x(), 30);
    EXPECT_EQ(vorl_mouse_y(), 40);
    mouse_x = 35; // as if the pointer moved five pixels right afterwards
    mouse_y = 40;
    vorl_mouse_tick();
    EXPECT_EQ(vorl_mouse_delta_x(), 5);
    EXPECT_EQ(vorl_mouse_delta_y(), 0);
}
