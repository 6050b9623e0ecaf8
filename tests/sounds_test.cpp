// The generated samples and music, read back through the libraries the game
// plays them with: Allegro's WAV loader and DUMB 0.9.3.
#include <allegro.h>
#include <dumb.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char *const sound_names[] = {"sho", "hit", "bom", "aye", "gov",
                                   "tat", "sht", "cin", "blu", "boi"};

std::string data_path(const std::string &name)
{
    return std::string(VORL_BUILD_DIR) + "/data/" + name;
}

// The song's length and loop in seconds, from its score.
struct SongTiming {
    double song = 0;
    double loop = 0;
};

SongTiming score_timing()
{
    std::string command = std::string(VORL_PYTHON) + " " VORL_SOURCE_DIR "/tools/sounds/sounds.py --timing " +
                          VORL_SOURCE_DIR "/data/music/beesong.txt";
    SongTiming timing;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return timing;
    if (fscanf(p, "song %lf loop %lf", &timing.song, &timing.loop) != 2)
        timing = SongTiming();
    pclose(p);
    return timing;
}

struct Render {
    std::vector<short> pcm;
    std::vector<long> loops;   // frames rendered when the song looped
    long rendered = 0;
    int passes = 0;
};

int sounds_test_loop(void *data)
{
    Render *render = static_cast<Render *>(data);
    render->loops.push_back(render->rendered);
    return (int)render->loops.size() >= render->passes;
}

// Renders the module as the game streams it (mono, volume 2.0) at the given
// rate, for at most `seconds`, or until the song has looped `passes` times.
Render render_song(int rate, double seconds, int passes)
{
    Render render;
    render.passes = passes;
    dumb_register_stdfiles();
    DUH *duh = dumb_load_xm(data_path("beesong.xm").c_str());
    if (!duh)
        return render;
    DUH_SIGRENDERER *sr = duh_start_sigrenderer(duh, 0, 1, 0);
    dumb_it_set_loop_callback(duh_get_it_sigrenderer(sr), sounds_test_loop, &render);
    const long chunk = 32;
    const long limit = (long)(seconds * rate);
    std::vector<short> buffer(chunk);
    while (render.rendered < limit) {
        long got = duh_render(sr, 16, 0, 2.0f, 65536.0f / rate, chunk, buffer.data());
        render.pcm.insert(render.pcm.end(), buffer.begin(), buffer.begin() + got);
        render.rendered += got;
        if (got < chunk)
            break;
    }
    duh_end_sigrenderer(sr);
    unload_duh(duh);
    return render;
}

} // namespace

// Allegro reads every sample as 16-bit mono at the rate of its file, with all
// of the file's frames, starting and ending at silence.
TEST(Sounds, AllegroLoadsEverySample)
{
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    for (const char *name : sound_names) {
        SCOPED_TRACE(name);
        std::string path = data_path(std::string(name) + ".wav");
        SAMPLE *sample = load_wav(path.c_str());
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->bits, 16);
        EXPECT_EQ(sample->stereo, 0);
        EXPECT_EQ(sample->freq, 44100);
        // A 44-byte header and two bytes a frame.
        auto bytes = (unsigned long)std::filesystem::file_size(path);
        EXPECT_EQ(sample->len, (bytes - 44) / 2);
        // Allegro keeps 16-bit data unsigned, silence at 0x8000.
        const unsigned short *frames = static_cast<const unsigned short *>(sample->data);
        EXPECT_NEAR(frames[0], 0x8000, 40);
        EXPECT_NEAR(frames[sample->len - 1], 0x8000, 40);
        destroy_sample(sample);
    }
}

// Twelve seconds as the game plays them: sound in every second, not a
// single clipped frame, and a level with room to spare.
TEST(Sounds, DumbPlaysTheMusicWithoutClipping)
{
    Render render = render_song(48000, 12.0, 1000);
    ASSERT_EQ(render.pcm.size(), 12u * 48000u);
    int peak = 0;
    for (size_t second = 0; second < 12; second++) {
        double sum = 0;
        for (size_t i = second * 48000; i < (second + 1) * 48000; i++) {
            int v = render.pcm[i];
            sum += (double)v * v;
            peak = std::max(peak, std::abs(v));
        }
        double rms_db = 20 * std::log10(std::sqrt(sum / 48000) / 32768.0);
        EXPECT_GT(rms_db, -40.0) << "second " << second;
    }
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 32768 / 8);   // above -18 dBFS
}

// DUMB loops where the score says: first after the whole song, then again
// after the part from the restart position; and after the loop the music
// goes on just as it did when it first reached the restart position.
TEST(Sounds, DumbLoopsAtTheRestartPosition)
{
    SongTiming timing = score_timing();
    ASSERT_GT(timing.loop, 90.0);
    const int rate = 8000;
    Render render = render_song(rate, timing.song + timing.loop + 10.0, 2);
    ASSERT_EQ(render.loops.size(), 2u);
    // The loop is noticed within one chunk of 32 frames.
    EXPECT_NEAR(render.loops[0] / (double)rate, timing.song, 0.02);
    EXPECT_NEAR((render.loops[1] - render.loops[0]) / (double)rate, timing.loop, 0.02);

    // Two seconds, from one second after the loop (when the notes of the
    // song's end have died away), against the same stretch after the
    // restart position in the first pass. DUMB's rounding of tick lengths
    // may shift them against each other by a few milliseconds.
    const long restart = std::lround((timing.song - timing.loop) * rate);
    const long after = render.loops[0];
    const long skip = rate, span = 2 * rate, reach = rate / 100;
    ASSERT_LT(after + skip + span, (long)render.pcm.size());
    double best = -1;
    for (long lag = -reach; lag <= reach; lag++) {
        double xy = 0, xx = 0, yy = 0;
        for (long i = 0; i < span; i++) {
            double x = render.pcm[after + skip + i];
            double y = render.pcm[restart + skip + lag + i];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        best = std::max(best, xy / std::sqrt(xx * yy));
    }
    EXPECT_GT(best, 0.95);
}
