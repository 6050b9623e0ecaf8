// Jukebox: the game's music and its ten sound samples, read from the game's
// data archive and played through the framework.
//
//   jukebox [archive]
//
// The archive is the given file (the game with its archive appended, or a
// separate archive), else the game beside this program's folder
// (../zumbrina, ../zumb.rina), else "zumb.rina" in the working directory.
// The music flag is kept in "zumbrina.cfg" in the working directory, as the
// game keeps it.
//
// Keys: 1 to 9 and 0 play a sample in the middle; Left and Right play the
// last one hard left or hard right; Space plays all ten in turn, each after
// the one before has ended; M turns the music off and on; R starts the music
// again from the beginning, as a switch between window and full screen does.
// Escape or the window's close button quits.
#include "archive.h"
#include "datafile.h"
#include "display/display.h"
#include "engine.h"
#include "input.h"
#include "log.h"
#include "runner.h"
#include "sound.h"

#include <allegro.h>

#include <cstdio>

static const int SAMPLE_COUNT = 10;
// In the order the game loads them; the keys 1 to 9 and 0 play them.
static const char *const SAMPLE_NAMES[SAMPLE_COUNT] = {
    "data/sho.wav", "data/blu.wav", "data/bom.wav", "data/aye.wav", "data/hit.wav",
    "data/gov.wav", "data/tat.wav", "data/sht.wav", "data/cin.wav", "data/boi.wav",
};
static const int SAMPLE_KEYS[SAMPLE_COUNT] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5,
                                              KEY_6, KEY_7, KEY_8, KEY_9, KEY_0};
static const int RUN_GAP = 20; // ticks of silence between the samples of a run

static const char *archive_argument;
static SAMPLE *samples[SAMPLE_COUNT];
static int voices[SAMPLE_COUNT]; // the voice each sample last started on
static int current;              // the sample Left and Right play
static int last_pan = 128;
static int run_next = -1; // the next sample of a Space run, -1 when none runs
static int run_wait;

static void jukebox_play(int index, int pan)
{
    voices[index] = vorl_sound_play(samples[index], 255, pan, 1000, 0);
    current = index;
    last_pan = pan;
    vorl_log("jukebox: %s pan %d\n", SAMPLE_NAMES[index], pan);
}

static int jukebox_playing(int index)
{
    return samples[index] && voices[index] >= 0 && voice_check(voices[index]) == samples[index];
}

// Init: the archive, the ten samples, and the music as the game's menu starts it.
static void jukebox_init(VorlRunner *)
{
    set_config_file("zumbrina.cfg");
    VorlDataFile *archive = example_open_archive(archive_argument);
    if (!archive)
        fprintf(stderr, "jukebox: no archive found; reading data/ from the working directory\n");
    vorl_set_datafile(archive);
    for (int i = 0; i < SAMPLE_COUNT; i++) {
        samples[i] = vorl_sound_load(SAMPLE_NAMES[i]);
        voices[i] = -1;
    }
    vorl_music_load("data/beesong.xm");
    vorl_music_read_flag();
    vorl_music_start();
    vorl_music_set_flag(vorl_music_get_flag());
    vorl_music_apply();
}

// Update: keys, and the run of all ten samples.
static void jukebox_tick(VorlRunner *)
{
    if (vorl_key_pressed(KEY_ESC) || vorl_closebutton())
        vorl_quit();
    for (int i = 0; i < SAMPLE_COUNT; i++) {
        if (vorl_key_pressed(SAMPLE_KEYS[i]))
            jukebox_play(i, 128);
    }
    if (vorl_key_pressed(KEY_LEFT))
        jukebox_play(current, 0);
    if (vorl_key_pressed(KEY_RIGHT))
        jukebox_play(current, 255);
    if (vorl_key_pressed(KEY_M))
        vorl_music_toggle();
    if (vorl_key_pressed(KEY_R))
        vorl_music_start();
    if (vorl_key_pressed(KEY_SPACE) && run_next < 0) {
        run_next = 0;
        run_wait = 0;
    }

    if (run_next < 0)
        return;
    if (run_next > 0 && jukebox_playing(run_next - 1)) {
        run_wait = RUN_GAP; // the gap counts from the end of the sample before
    } else if (run_wait > 0) {
        run_wait--;
    } else if (run_next < SAMPLE_COUNT) {
        jukebox_play(run_next, 128);
        run_next++;
    } else {
        vorl_log("jukebox: all ten played\n");
        run_next = -1;
    }
}

// Draw: the music bar on top, a bar per sample lit while it plays, and where
// the last sample was panned.
static void jukebox_draw(VorlRunner *)
{
    vorl_clear(0.08f, 0.06f, 0.02f, 1);

    if (!vorl_music_is_loaded())
        vorl_color(0.6f, 0.1f, 0.1f, 1);
    else if (vorl_music_get_flag())
        vorl_color(0.3f, 0.8f, 0.3f, 1);
    else
        vorl_color(0.25f, 0.25f, 0.25f, 1);
    vorl_filled_rectangle(40, 40, 600, 80);

    for (int i = 0; i < SAMPLE_COUNT; i++) {
        float x = 40 + i * 56.0f;
        if (!samples[i])
            vorl_color(0.6f, 0.1f, 0.1f, 1);
        else if (jukebox_playing(i))
            vorl_color(1, 0.8f, 0.1f, 1);
        else
            vorl_color(0.4f, 0.3f, 0.1f, 1);
        vorl_filled_rectangle(x, 160, x + 44, 400);
        if (i == current) {
            vorl_color(1, 1, 1, 1);
            vorl_rectangle(x - 2, 158, x + 46, 402);
        }
    }

    float pan_x = 40 + last_pan * (560 / 255.0f);
    vorl_color(1, 1, 1, 1);
    vorl_line(40, 440, 600, 440);
    vorl_filled_circle(pan_x - 8, 432, pan_x + 8, 448);
}

// Unload: the samples; the music goes with Allegro's own exit.
static void jukebox_destroy(VorlRunner *)
{
    for (int i = 0; i < SAMPLE_COUNT; i++) {
        if (samples[i])
            destroy_sample(samples[i]);
        samples[i] = NULL;
    }
}

int main(int argc, char **argv)
{
    archive_argument = argc > 1 ? argv[1] : NULL;
    vorl_init();
    VorlRunner *runner =
        vorl_runner_new("jukebox", jukebox_init, nullptr, jukebox_tick, jukebox_draw, nullptr, jukebox_destroy);
    vorl_runner_register(runner);
    vorl_set_display_parameters(640, 480, 32, 100, VORL_WINDOWED | VORL_OPENGL);
    vorl_set_initial_runner(runner);
    vorl_set_frequency(100);
    return vorl_main();
}
END_OF_MAIN()
