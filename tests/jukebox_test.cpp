// The jukebox example, run for real on the game's archive (build/zumbrina,
// the game with its data appended), with its sound captured through ALSA:
// the music at its level, restarted without doubling and silent when off;
// the ten samples one after another, and one panned left and right.
#include "audio.h"
#include "e2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string exe() { return e2e::build_path("examples/jukebox"); }

std::string cwd()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : ".";
}

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Frames in the capture file so far (16-bit stereo after its 44-byte header).
long captured_frames(const audio::Capture &capture)
{
    struct stat st;
    return stat(capture.path.c_str(), &st) == 0 ? (st.st_size - 44) / 4 : 0;
}

const char *const SAMPLES[] = {"sho", "blu", "bom", "aye", "hit", "gov", "tat", "sht", "cin", "boi"};

// Stretches of sound separated by at least `gap` silent frames: [first, end).
std::vector<std::pair<size_t, size_t>> sounding_stretches(const audio::Sound &sound, size_t gap)
{
    std::vector<std::pair<size_t, size_t>> stretches;
    size_t silent = 0;
    bool inside = false;
    for (size_t f = 0; f < sound.frames(); f++) {
        bool quiet = sound.at(f, 0) == 0 && sound.at(f, 1) == 0;
        if (!quiet) {
            if (!inside)
                stretches.push_back({f, f + 1});
            inside = true;
            silent = 0;
            stretches.back().second = f + 1;
        } else if (inside && ++silent >= gap) {
            inside = false;
        }
    }
    return stretches;
}

// Power (mean square per second of sound) of one channel over [first, end).
double power(const audio::Sound &sound, int channel, size_t first, size_t end)
{
    double sum = 0;
    for (size_t f = first; f < end; f++)
        sum += (double)sound.at(f, channel) * sound.at(f, channel);
    return sum / sound.rate;
}

} // namespace

TEST(Jukebox, PlaysTheMusicRestartsItWithoutDoublingAndTurnsItOff)
{
    audio::Capture capture = audio::make_capture(cwd() + "/audio");
    e2e::Program program = e2e::start(exe(), cwd(), {e2e::build_path("zumbrina")}, capture.env());
    ASSERT_TRUE(e2e::wait_for_window(program));
    ASSERT_TRUE(e2e::wait_for_text(cwd() + "/vorl.log", "vorl_music_load data/beesong.xm.. [memory "));
    pause_ms(1200);
    std::vector<long> restarts;
    for (int i = 0; i < 2; i++) {
        restarts.push_back(captured_frames(capture));
        e2e::key(program, "r");
        pause_ms(1000);
    }
    e2e::key(program, "m");
    pause_ms(1000);
    e2e::key(program, "Escape");
    ASSERT_TRUE(e2e::wait_exit(program));
    EXPECT_EQ(program.status, 0);

    // Everything came from the game's archive.
    std::string log = e2e::read_file(cwd() + "/vorl.log");
    for (const char *name : SAMPLES) {
        EXPECT_NE(log.find(std::string("vorl_sound_load data/") + name + ".wav.. [memory "), std::string::npos)
            << name;
    }

    audio::Sound sound;
    ASSERT_TRUE(audio::read_wav(capture.path, &sound));
    ASSERT_EQ(sound.rate, 44100);
    ASSERT_EQ(sound.channels, 2);
    size_t start = audio::first_sound(sound);
    ASSERT_LT(start, sound.frames()) << "the music was never heard";

    // Music off: from the key M on, silence to the end.
    auto stretches = sounding_stretches(sound, 1);
    size_t end = stretches.back().second;
    printf("music from frame %zu to %zu, then %zu silent frames to the end\n", start, end, sound.frames() - end);
    EXPECT_GE(sound.frames() - end, 22050u) << "half a second of silence after M at least";

    // Each R begins the song again: find where, by its opening.
    std::vector<size_t> starts = {start};
    for (long hint : restarts) {
        double best;
        size_t from = std::max(starts.back() + 4096, (size_t)std::max(0L, hint - 4410));
        size_t at = audio::find_copy(sound, 0, start, 2048, from, hint + 88200, &best);
        // A longer stretch tells a restart from a bar of the song that repeats its opening.
        double longer = audio::correlation(sound, 0, start, at, 8192);
        printf("R pressed near frame %ld: the song begins again at %zu (correlation %.4f, longer %.4f)\n", hint, at,
               best, longer);
        ASSERT_GT(longer, 0.98) << "the restart is not heard as a clean new start";
        starts.push_back(at);
    }
    starts.push_back(end);

    // Each piece is the song's opening at the level of a centred mono voice
    // at 180 of 255: what DUMB renders, times 180/255, times 127/255 and
    // 128/255 for the two channels.
    for (size_t i = 0; i + 1 < starts.size(); i++) {
        size_t length = starts[i + 1] - starts[i];
        audio::Sound song = audio::render_module(e2e::build_path("data/beesong.xm"), 48000, 1, 2.0f,
                                                 length * 48000 / 44100);
        double song_rms = audio::level(song, 0, audio::first_sound(song)).rms;
        audio::Level left = audio::level(sound, 0, starts[i], length);
        audio::Level right = audio::level(sound, 1, starts[i], length);
        double expected_left = song_rms * 180 / 255 * 127 / 255, expected_right = song_rms * 180 / 255 * 128 / 255;
        printf("piece %zu (%.2f s): left rms %.0f peak %d, right rms %.0f peak %d; expected %.0f / %.0f\n", i,
               length / 44100.0, left.rms, left.peak, right.rms, right.peak, expected_left, expected_right);
        EXPECT_NEAR(left.rms / expected_left, 1.0, 0.12) << "piece " << i;
        EXPECT_NEAR(right.rms / expected_right, 1.0, 0.12) << "piece " << i;
    }
}

TEST(Jukebox, PlaysTheTenSamplesThenOneLeftAndRight)
{
    std::ofstream(cwd() + "/zumbrina.cfg") << "[audio]\nmusic = 0\n";
    audio::Capture capture = audio::make_capture(cwd() + "/audio");
    e2e::Program program = e2e::start(exe(), cwd(), {e2e::build_path("zumbrina")}, capture.env());
    ASSERT_TRUE(e2e::wait_for_window(program));
    std::string log_path = cwd() + "/vorl.log";
    ASSERT_TRUE(e2e::wait_for_text(log_path, "vorl_music_load data/beesong.xm.. [memory "));
    pause_ms(300);
    e2e::key(program, "space");
    ASSERT_TRUE(e2e::wait_for_text(log_path, "jukebox: all ten played\n", 60));
    e2e::key(program, "Left");
    ASSERT_TRUE(e2e::wait_for_text(log_path, "jukebox: data/boi.wav pan 0\n"));
    pause_ms(1000);
    e2e::key(program, "Right");
    ASSERT_TRUE(e2e::wait_for_text(log_path, "jukebox: data/boi.wav pan 255\n"));
    pause_ms(1000);
    e2e::key(program, "Escape");
    ASSERT_TRUE(e2e::wait_exit(program));
    EXPECT_EQ(program.status, 0);
    EXPECT_NE(e2e::read_file(cwd() + "/zumbrina.cfg").find("music = 0"), std::string::npos);

    audio::Sound sound;
    ASSERT_TRUE(audio::read_wav(capture.path, &sound));
    ASSERT_EQ(sound.rate, 44100);
    ASSERT_EQ(sound.channels, 2);
    // The run leaves 20 ticks of silence between samples; no music plays.
    auto stretches = sounding_stretches(sound, 8820);
    ASSERT_EQ(stretches.size(), 12u) << "ten samples, then one left and one right";

    struct Expect {
        const char *name;
        int pan;
    };
    std::vector<Expect> expected;
    for (const char *name : SAMPLES)
        expected.push_back({name, 128});
    expected.push_back({"boi", 0});
    expected.push_back({"boi", 255});
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(expected[i].name);
        audio::Sound wave;
        ASSERT_TRUE(audio::read_wav(e2e::build_path(std::string("data/") + expected[i].name + ".wav"), &wave));
        double wave_power = power(wave, 0, 0, wave.frames());
        auto [first, end] = stretches[i];
        // The gain of each channel: Allegro pans linearly.
        double left = std::sqrt(power(sound, 0, first, end) / wave_power);
        double right = std::sqrt(power(sound, 1, first, end) / wave_power);
        audio::Level l = audio::level(sound, 0, first, end - first), r = audio::level(sound, 1, first, end - first);
        printf("%s at pan %d: %.3f s, left gain %.3f peak %d, right gain %.3f peak %d\n", expected[i].name,
               expected[i].pan, (end - first) / 44100.0, left, l.peak, right, r.peak);
        EXPECT_NEAR(left, (255 - expected[i].pan) / 255.0, 0.03);
        EXPECT_NEAR(right, expected[i].pan / 255.0, 0.03);
        // As long as the wave, less the end of its fade that the mixer rounds to zero.
        double seconds = (double)(end - first) / sound.rate, wave_seconds = (double)wave.frames() / wave.rate;
        EXPECT_GE(seconds, 0.9 * wave_seconds);
        EXPECT_LE(seconds, wave_seconds + 0.01);
        if (expected[i].pan == 0) {
            EXPECT_EQ(r.peak, 0);
        }
        if (expected[i].pan == 255) {
            EXPECT_EQ(l.peak, 0);
        }
    }
}
