// Samples from the archive's bytes in memory, the memory packfile under them,
// the music module and its flag; and what the sound device really receives,
// captured through ALSA in a child process with a HOME of its own.
#include "audio.h"
#include "datafile.h"
#include "engine.h"
#include "log.h"
#include "sound.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Falls back to "." when getcwd fails, for example on a path longer than the buffer.
std::string cwd()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : ".";
}

// A file that cannot be opened yields an empty string, because nothing is extracted from the
// unopened buffer.
std::string read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parent directories are created first, so paths such as "data/ramp.wav" work in a fresh working
// directory.
void write_bytes(const std::string &path, const std::string &bytes)
{
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string built(const std::string &relative)
{
    return std::string(VORL_BUILD_DIR) + "/" + relative;
}

// A separate archive file: count | directory | data, offsets from byte 0.
void write_archive(const std::string &path, const std::vector<std::pair<std::string, std::string>> &entries)
{
    // Little-endian, low byte first: 0x12345678 becomes 78 56 34 12.
    auto u32 = [](std::string &out, uint32_t v) {
        for (int i = 0; i < 4; i++)
            out += (char)((v >> (8 * i)) & 0xff);
    };
    // Data begins after the 4-byte count and the directory. Each directory entry is the name, a
    // NUL and two u32 values (offset, size), that is name length + 9. One 10-character name puts
    // its data at 4 + 19 = 23.
    size_t offset = 4;
    for (const auto &entry : entries)
        offset += entry.first.size() + 1 + 8;
    std::string out;
    u32(out, (uint32_t)entries.size());
    for (const auto &entry : entries) {
        out += entry.first;
        out += '\0';
        u32(out, (uint32_t)offset);
        u32(out, (uint32_t)entry.second.size());
        // Offsets advance by each entry's size, so the data follows in directory order.
        offset += entry.second.size();
    }
    for (const auto &entry : entries)
        out += entry.second;
    write_bytes(path, out);
}

// The log line that a load of `name` wrote, without its time stamp.
std::string log_line(const std::string &prefix)
{
    // Reads vorl.log from the working directory. It returns the text after the stamp of the first
    // line that starts with prefix, or "" when no line does.
    std::istringstream log(read_bytes("vorl.log"));
    std::string line;
    // Only stamps whose fraction is exactly .000000 match.
    std::regex stamp(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.000000 )");
    while (std::getline(log, line)) {
        std::smatch m;
        // rfind at position 0 is a starts-with test on the text after the stamp.
        if (std::regex_search(line, m, stamp) && m.suffix().str().rfind(prefix, 0) == 0)
            return m.suffix().str();
    }
    return "";
}

// ---------------------------------------------------------------------------
// The memory packfile

TEST(MemoryPackfile, OperationsFollowTheReadersPosition)
{
    // The final 0xff checks that a byte of value 255 comes back as 255 and is not confused with
    // EOF.
    const unsigned char bytes[] = {'A', 'B', 'C', 'D', 0xff};
    // Fields are data, position and size; position runs from 0 to 5.
    VorlMemoryReader reader = {bytes, 0, 5};
    const PACKFILE_VTABLE *ops = vorl_memory_packfile_vtable();
    char buffer[16] = {};

    EXPECT_EQ(ops->pf_getc(&reader), 'A');
    EXPECT_EQ(reader.position, 1);
    // Only the byte just read goes back; anything else is refused.
    EXPECT_EQ(ops->pf_ungetc('Z', &reader), EOF);
    EXPECT_EQ(reader.position, 1);
    EXPECT_EQ(ops->pf_ungetc('A', &reader), 'A');
    EXPECT_EQ(reader.position, 0);
    EXPECT_EQ(ops->pf_ungetc('A', &reader), EOF) << "nothing before the first byte";
    EXPECT_EQ(ops->pf_getc(&reader), 'A');

    EXPECT_EQ(ops->pf_fread(buffer, 2, &reader), 2);
    EXPECT_EQ(std::string(buffer, 2), "BC");
    EXPECT_EQ(ops->pf_fseek(&reader, 1), 0) << "relative, forward";
    EXPECT_EQ(reader.position, 4);
    EXPECT_EQ(ops->pf_feof(&reader), 0);
    EXPECT_EQ(ops->pf_getc(&reader), 0xff) << "a byte, not the end of the file";

    // At position == size, feof reports 1 and reads give EOF or 0 bytes without moving.
    EXPECT_EQ(ops->pf_feof(&reader), 1);
    EXPECT_EQ(ops->pf_getc(&reader), EOF);
    EXPECT_EQ(ops->pf_fread(buffer, 4, &reader), 0);
    EXPECT_EQ(reader.position, 5);

    // A short read takes what is left.
    reader.position = 3;
    // Zeroing first lets buffer[2] == 0 prove that only two bytes were copied.
    memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(ops->pf_fread(buffer, 10, &reader), 2);
    EXPECT_EQ(buffer[0], 'D');
    EXPECT_EQ((unsigned char)buffer[1], 0xff);
    EXPECT_EQ(buffer[2], 0);

    // Seeks never take the position outside the block.
    reader.position = 2;
    // The backward seek is refused and the position stays at 2.
    EXPECT_EQ(ops->pf_fseek(&reader, -2), -1);
    EXPECT_EQ(reader.position, 2);
    // An oversized forward seek stops at the end of the block and still reports success.
    EXPECT_EQ(ops->pf_fseek(&reader, INT_MAX), 0);
    EXPECT_EQ(reader.position, 5);
    EXPECT_EQ(ops->pf_feof(&reader), 1);

    // Writing and closing do nothing.
    EXPECT_EQ(ops->pf_putc('x', &reader), 0);
    EXPECT_EQ(ops->pf_fwrite("xy", 2, &reader), 0);
    EXPECT_EQ(ops->pf_ferror(&reader), 0);
    EXPECT_EQ(ops->pf_fclose(&reader), 0);
    // After the writes and the close, the source block still holds its original bytes.
    EXPECT_EQ(memcmp(bytes, "ABCD\xff", 5), 0);
}

TEST(MemoryPackfile, AllegroReadsThroughIt)
{
    // A little-endian long 0x12345678, then a big-endian word 0x0102, then "wave".
    const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12, 0x01, 0x02, 'w', 'a', 'v', 'e'};
    VorlMemoryReader reader = {bytes, 0, (int)sizeof bytes};
    PACKFILE *file = vorl_memory_packfile_open(&reader);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pack_igetl(file), 0x12345678);
    EXPECT_EQ(pack_mgetw(file), 0x0102);
    // Seeking 1 skips 'w', so the next byte is 'a'.
    EXPECT_EQ(pack_fseek(file, 1), 0);
    EXPECT_EQ(pack_getc(file), 'a');
    // After 'a' is pushed back, the read of 8 yields "ave", only the 3 bytes left.
    EXPECT_EQ(pack_ungetc('a', file), 'a');
    char word[8] = {};
    EXPECT_EQ(pack_fread(word, 8, file), 3) << "a short read at the end";
    EXPECT_STREQ(word, "ave");
    EXPECT_NE(pack_feof(file), 0);
    EXPECT_EQ(pack_igetw(file), EOF);
    EXPECT_EQ(pack_fclose(file), 0);
}

// ---------------------------------------------------------------------------
// Loading samples

class SoundLoad : public testing::Test {
protected:
    // SYSTEM_NONE starts Allegro with no display, which sample loading and config files can run
    // under.
    void SetUp() override { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
    void TearDown() override
    {
        // Clears the global archive so a later test never sees one that was closed here.
        vorl_set_datafile(nullptr);
        allegro_exit();
    }
    // A small wave file: a ramp of `frames` 16-bit mono samples at 22050 Hz.
    static std::string ramp_wave(int frames)
    {
        // Frame i is i * 37 - 9000, so frame 0 is -9000 and frame 299 is 2063. The values stay
        // inside 16 bits up to 1128 frames.
        audio::Sound sound;
        sound.rate = 22050;
        sound.channels = 1;
        for (int i = 0; i < frames; i++)
            sound.samples.push_back((int16_t)(i * 37 - 9000));
        // The wave goes through a temporary file because write_wav writes to a path; the file is
        // removed once its bytes are read.
        std::string path = cwd() + "/ramp.tmp";
        audio::write_wav(path, sound);
        std::string bytes = read_bytes(path);
        unlink(path.c_str());
        return bytes;
    }
};

TEST_F(SoundLoad, FromTheArchiveInMemory)
{
    VorlDataFile *archive = vorl_datafile_open(built("zumb.rina").c_str());
    ASSERT_NE(archive, nullptr) << "the build's archive";
    vorl_set_datafile(archive);
    SAMPLE *sample = vorl_sound_load("data/blu.wav");
    ASSERT_NE(sample, nullptr);

    std::string wave = read_bytes(built("data/blu.wav"));
    // The "[memory N]" part marks a load from the archive, and N equals the size of the disk copy.
    EXPECT_EQ(log_line("vorl_sound_load data/blu.wav"),
              "vorl_sound_load data/blu.wav.. [memory " + std::to_string(wave.size()) + "] success.");
    audio::Sound expected;
    ASSERT_TRUE(audio::read_wav(built("data/blu.wav"), &expected));
    ASSERT_EQ(sample->len, (unsigned long)expected.frames());
    EXPECT_EQ(sample->freq, expected.rate);
    EXPECT_EQ(sample->bits, 16);
    EXPECT_EQ(sample->stereo, 0);
    // Allegro keeps 16-bit samples unsigned.
    const uint16_t *data = (const uint16_t *)sample->data;
    size_t differ = 0;
    for (size_t i = 0; i < expected.frames(); i++)
        differ += data[i] != (uint16_t)(expected.samples[i] ^ 0x8000);
    EXPECT_EQ(differ, 0u);
    destroy_sample(sample);
    vorl_datafile_close(archive);
}

TEST_F(SoundLoad, FallsBackToTheDisk)
{
    // Every case below must end up loading this disk copy.
    std::string wave = ramp_wave(300);
    write_bytes("data/ramp.wav", wave);
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> entries; // none: no archive at all
        bool archive;
    };
    // Each case fails in the archive: no archive, no entry, an entry that differs only in case (so
    // lookup is case-sensitive), bytes that are no wave, or an empty entry. Each must still load
    // the disk copy, with no "[memory" in the log.
    const Case cases[] = {
        {"no archive", {}, false},
        {"archive without the name", {{"data/other.wav", wave}}, true},
        {"the name differs in case only", {{"data/RAMP.wav", wave}}, true},
        {"archive entry that is no wave", {{"data/ramp.wav", "RIFF...."}}, true},
        {"empty archive entry", {{"data/ramp.wav", ""}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh log per case makes log_line find this case's line.
        unlink("vorl.log");
        vorl_log_set_file("vorl.log");
        if (c.archive) {
            write_archive("test.rina", c.entries);
            vorl_set_datafile(vorl_datafile_open("test.rina"));
            ASSERT_NE(vorl_get_datafile(), nullptr);
        } else {
            vorl_set_datafile(nullptr);
        }
        SAMPLE *sample = vorl_sound_load("data/ramp.wav");
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->len, 300u);
        EXPECT_EQ(sample->freq, 22050);
        EXPECT_EQ(log_line("vorl_sound_load"), "vorl_sound_load data/ramp.wav..success.");
        destroy_sample(sample);
        // Only the archive cases opened a datafile; the no-archive case leaves it null.
        if (vorl_get_datafile())
            vorl_datafile_close(vorl_get_datafile());
    }
}

TEST_F(SoundLoad, MissingGivesNoneAndFailure)
{
    write_archive("test.rina", {{"data/other.wav", ramp_wave(10)}});
    vorl_set_datafile(vorl_datafile_open("test.rina"));
    EXPECT_EQ(vorl_sound_load("data/none.wav"), nullptr);
    EXPECT_EQ(log_line("vorl_sound_load"), "vorl_sound_load data/none.wav..failure.");
    // Playing it plays nothing (Allegro's play_sample itself would crash).
    EXPECT_EQ(vorl_sound_play(nullptr, 255, 128, 1000, 0), -1);
    vorl_datafile_close(vorl_get_datafile());
}

TEST_F(SoundLoad, WaveCutShortInTheArchive)
{
    // The header promises more sound than the entry holds: the decoder meets
    // the end of the block in the middle of the data.
    std::string wave = read_bytes(built("data/bom.wav"));
    ASSERT_GT(wave.size(), 1000u);
    // The kept sizes run from half the wave down to 12 bytes, cutting inside the data, near the
    // header and inside the header.
    for (size_t keep : {wave.size() / 2, (size_t)50, (size_t)44, (size_t)12}) {
        SCOPED_TRACE(keep);
        write_archive("test.rina", {{"data/bom.wav", wave.substr(0, keep)}});
        vorl_set_datafile(vorl_datafile_open("test.rina"));
        SAMPLE *sample = vorl_sound_load("data/bom.wav");
        std::string line = log_line("vorl_sound_load");
        // Both success and failure are accepted; the case requires only a finished, well-formed
        // log line instead of a crash.
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(vorl_sound_load data/bom\.wav\.\.( \[memory \d+\] )?(success|failure)\.)")))
            << line;
        if (sample)
            destroy_sample(sample);
        vorl_datafile_close(vorl_get_datafile());
        // Removing the log leaves the next iteration's log_line with only its own line.
        unlink("vorl.log");
    }
}

// ---------------------------------------------------------------------------
// The music module and its flag (no sound device: nothing is heard here)

class Music : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        // The vorl_music flag functions read and write this working-directory file through
        // Allegro's config.
        set_config_file("zumbrina.cfg");
    }
    void TearDown() override
    {
        vorl_set_datafile(nullptr);
        allegro_exit();
    }
};

TEST_F(Music, LoadsFromTheArchiveElseTheDisk)
{
    std::string module = read_bytes(built("data/beesong.xm"));
    ASSERT_GT(module.size(), 1000u);
    write_archive("test.rina", {{"data/beesong.xm", module}});
    vorl_set_datafile(vorl_datafile_open("test.rina"));
    EXPECT_FALSE(vorl_music_is_loaded());
    EXPECT_TRUE(vorl_music_load("data/beesong.xm"));
    EXPECT_TRUE(vorl_music_is_loaded());
    EXPECT_EQ(log_line("vorl_music_load"),
              "vorl_music_load data/beesong.xm.. [memory " + std::to_string(module.size()) + "] success.");

    // Not in the archive (and a broken copy under another name): the disk.
    unlink("vorl.log");
    vorl_datafile_close(vorl_get_datafile());
    // The second archive holds only a 100-byte piece under another name, so the load must take the
    // full disk copy written next.
    write_archive("test.rina", {{"data/other.xm", module.substr(0, 100)}});
    vorl_set_datafile(vorl_datafile_open("test.rina"));
    write_bytes("data/beesong.xm", module);
    EXPECT_TRUE(vorl_music_load("data/beesong.xm"));
    EXPECT_EQ(log_line("vorl_music_load"), "vorl_music_load data/beesong.xm..success.");
    vorl_datafile_close(vorl_get_datafile());
}

TEST_F(Music, FlagComesFromTheAudioSection)
{
    // An empty file gives the default 1, and a music key outside [audio] is ignored.
    const std::pair<const char *, int> cases[] = {
        {"", 1}, {"[audio]\nmusic = 0\n", 0}, {"[audio]\nmusic = 1\n", 1}, {"[video]\nmusic = 0\n", 1},
    };
    for (const auto &[text, flag] : cases) {
        SCOPED_TRACE(text);
        write_bytes("zumbrina.cfg", text);
        // The file is set again after each rewrite so Allegro reads the new text.
        set_config_file("zumbrina.cfg");
        vorl_music_read_flag();
        EXPECT_EQ(vorl_music_get_flag(), flag);
    }
}

TEST_F(Music, MissingModuleStaysSilentButTheToggleWorks)
{
    EXPECT_FALSE(vorl_music_load("data/beesong.xm"));
    EXPECT_EQ(log_line("vorl_music_load"), "vorl_music_load data/beesong.xm..failure.");
    vorl_music_read_flag();
    vorl_music_start(); // no module: no player, nothing to poll
    vorl_music_apply();
    ASSERT_EQ(vorl_music_get_flag(), 1);

    vorl_music_toggle();
    EXPECT_EQ(vorl_music_get_flag(), 0);
    // Each toggle also stores the new flag under [audio] music in the config.
    EXPECT_EQ(get_config_int("audio", "music", -1), 0);
    vorl_music_toggle();
    EXPECT_EQ(vorl_music_get_flag(), 1);
    EXPECT_EQ(get_config_int("audio", "music", -1), 1);
    vorl_music_toggle();
    vorl_music_start(); // a display switch
    EXPECT_EQ(vorl_music_get_flag(), 0);

    // Flushing writes the config to disk so its text can be checked.
    flush_config_file();
    std::string text = read_bytes("zumbrina.cfg");
    EXPECT_NE(text.find("[audio]"), std::string::npos) << text;
    EXPECT_NE(text.find("music = 0"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// Hearing it: each case runs the framework in a child process whose ALSA
// default device writes into a capture file of its own.

// What the child noted for the parent: "key value" lines in child.txt.
void note(const char *format, ...)
{
    // The file is opened and closed on each call, so every line is on disk once the call returns.
    FILE *file = fopen("child.txt", "a");
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
    fclose(file);
}

// Parses whitespace-separated key and number pairs; a repeated key collects its values in order,
// and parsing stops at the first pair that does not fit.
std::map<std::string, std::vector<long>> notes()
{
    std::map<std::string, std::vector<long>> result;
    std::istringstream in(read_bytes("child.txt"));
    std::string key;
    long value;
    while (in >> key >> value)
        result[key].push_back(value);
    return result;
}

// The framework's start-up and the devices vorl_main installs for sound.
int open_sound()
{
    // Exit code 90 tells the parent that the timer or sound could not be installed.
    vorl_init();
    if (install_timer() != 0 || install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL) != 0)
        return 90;
    note("alsa %d\n", strcmp(digi_driver->name, "ALSA") == 0);
    note("driver_voices %d\n", digi_driver->voices);
    return 0;
}

// Frames written to the capture so far (16-bit stereo after a 44-byte header).
long captured_frames()
{
    // Header bytes are subtracted, then the rest is divided by 4 bytes per 16-bit stereo frame:
    // 176444 bytes gives 44100 frames. It returns 0 when the variable is unset or the file is
    // absent.
    struct stat st;
    const char *path = getenv("VORL_AUDIO_CAPTURE");
    if (!path || stat(path, &st) != 0)
        return 0;
    return (st.st_size - 44) / 4;
}

// Voices busy playing something, and the volume of the last one found.
void note_voices()
{
    // Volume and frequency stay -1 when no voice is busy.
    int busy = 0, volume = -1, frequency = -1;
    for (int v = 0; v < DIGI_VOICES; v++) {
        if (voice_check(v)) {
            busy++;
            volume = voice_get_volume(v);
            frequency = voice_get_frequency(v);
        }
    }
    note("voices %d\nvolume %d\nfrequency %d\n", busy, volume, frequency);
}

int close_sound()
{
    remove_sound(); // ALSA writes out the rest of the capture
    return 0;
}

class Hearing : public testing::Test {
protected:
    void SetUp() override
    {
        // child.txt is removed so notes() reads only what this run's child wrote.
        capture = audio::make_capture(cwd() + "/audio");
        unlink("child.txt");
    }
    // Runs the scenario and reads what was captured.
    void run(const std::function<int()> &scenario)
    {
        // A nonzero child status fails here and prints the log. Codes 90 to 93 come from the
        // scenarios' early returns.
        ASSERT_EQ(audio::run_child(capture, scenario), 0) << read_bytes("vorl.log");
        facts = notes();
        ASSERT_EQ(facts["alsa"], std::vector<long>{1}) << "Allegro chose another sound driver";
        ASSERT_TRUE(audio::read_wav(capture.path, &sound));
        ASSERT_EQ(sound.rate, 44100);
        ASSERT_EQ(sound.channels, 2);
        // The capture must hold more than a tenth of a second at 44100 Hz.
        ASSERT_GT(sound.frames(), 4410u);
    }
    audio::Capture capture;
    audio::Sound sound;
    std::map<std::string, std::vector<long>> facts;
};

// Allegro's mixer pans linearly: (255 - pan) / 255 to the left channel,
// pan / 255 to the right one.
double left_gain(int pan) { return (255 - pan) / 255.0; }
// At pan 128 the gains are 127/255 ≈ 0.498 on the left and 128/255 ≈ 0.502 on the right.
double right_gain(int pan) { return pan / 255.0; }

// The song as DUMB renders it for the player: mono, 48000 Hz, volume 2.0.
audio::Sound rendered_song(size_t frames)
{
    return audio::render_module(built("data/beesong.xm"), 48000, 1, 2.0f, frames);
}

int start_music(int restarts, int gap_ms)
{
    // Returns 91 when the module is not found in the build's archive.
    if (int failed = open_sound())
        return failed;
    vorl_set_datafile(vorl_datafile_open(built("zumb.rina").c_str()));
    if (!vorl_music_load("data/beesong.xm"))
        return 91;
    vorl_music_read_flag();
    vorl_music_start();
    // Before each restart it waits gap_ms and notes the capture's frame count as a hint for where
    // the song should begin again.
    for (int i = 0; i < restarts; i++) {
        rest(gap_ms);
        note("restart %ld\n", captured_frames());
        vorl_music_start();
    }
    rest(gap_ms);
    note_voices();
    return close_sound();
}

TEST_F(Hearing, MusicPlaysAtItsLevel)
{
    ASSERT_NO_FATAL_FAILURE(run([] { return start_music(0, 1200); }));
    EXPECT_EQ(facts["voices"], std::vector<long>{1}) << "one stream";
    EXPECT_EQ(facts["volume"], std::vector<long>{180});
    EXPECT_EQ(facts["frequency"], std::vector<long>{48000});

    size_t start = audio::first_sound(sound);
    ASSERT_LT(start + 44100, sound.frames()) << "at least a second of music";
    size_t frames = sound.frames() - start;
    // Captured frames are scaled to the song's 48000 Hz rate: 44100 captured frames ask for 48000
    // rendered ones.
    audio::Sound song = rendered_song(frames * 48000 / 44100);
    size_t song_start = audio::first_sound(song);
    // The RMS is taken from the song's first sound onward, matching the capture measured from its
    // own first sound.
    double song_rms = audio::level(song, 0, song_start).rms;
    ASSERT_GT(song_rms, 300);

    // A centred mono voice at 180 of 255.
    audio::Level left = audio::level(sound, 0, start), right = audio::level(sound, 1, start);
    // Song RMS × 180/255 × 127/255, about 0.351 of the song's RMS on the left, checked within 12%.
    double expected_left = song_rms * 180 / 255 * left_gain(128);
    double expected_right = song_rms * 180 / 255 * right_gain(128);
    printf("music on: %.2f s captured; left rms %.0f peak %d, right rms %.0f peak %d; expected rms %.0f / %.0f\n",
           frames / 44100.0, left.rms, left.peak, right.rms, right.peak, expected_left, expected_right);
    EXPECT_NEAR(left.rms / expected_left, 1.0, 0.12);
    EXPECT_NEAR(right.rms / expected_right, 1.0, 0.12);
    // Peaks below 32767 show that the mix did not clip.
    EXPECT_LT(left.peak, 32767);
    EXPECT_LT(right.peak, 32767);
}

TEST_F(Hearing, RestartNeitherCrashesNorDoublesTheStream)
{
    ASSERT_NO_FATAL_FAILURE(run([] { return start_music(3, 400); }));
    EXPECT_EQ(facts["voices"], std::vector<long>{1}) << "the old streams are gone";
    EXPECT_EQ(facts["volume"], std::vector<long>{180});
    ASSERT_EQ(facts["restart"].size(), 3u);

    // Every restart begins the song again: the capture repeats its opening,
    // sample for sample, which it could not if an old stream still sounded.
    size_t start = audio::first_sound(sound);
    // The 2048 frames after the capture's first sound serve as the template sought after each
    // restart.
    const size_t model = 2048;
    std::vector<size_t> starts = {start};
    for (long hint : facts["restart"]) {
        // The capture file's size lags what the mixer has taken by a buffer or so.
        size_t from = std::max(starts.back() + model, (size_t)std::max(0L, hint - 4410));
        double best;
        size_t at = audio::find_copy(sound, 0, start, model, from, hint + 44100, &best);
        printf("restart noted at frame %ld: the song begins again at %zu (correlation %.4f)\n", hint, at, best);
        // The search runs from the later of one template past the last start and 4410 frames (0.1
        // s) before the hint, up to a second after the hint.
        EXPECT_GT(best, 0.98);
        starts.push_back(at);
    }
    // The same stretch of the song, equally loud after each restart.
    size_t length = 22050;
    for (size_t i = 0; i + 1 < starts.size(); i++)
        length = std::min(length, starts[i + 1] - starts[i]);
    length = std::min(length, sound.frames() - starts.back());
    ASSERT_GE(length, 4096u);
    audio::Level first = audio::level(sound, 0, starts[0], length);
    for (size_t i = 1; i < starts.size(); i++) {
        audio::Level again = audio::level(sound, 0, starts[i], length);
        printf("segment %zu: rms %.0f peak %d (first %.0f / %d)\n", i, again.rms, again.peak, first.rms, first.peak);
        EXPECT_NEAR(again.rms / first.rms, 1.0, 0.05);
    }
}

TEST_F(Hearing, MusicOffStaysSilentUntilToggledOn)
{
    // The parent writes the config before the child starts; the child reads it through
    // set_config_file.
    write_bytes("zumbrina.cfg", "[audio]\nmusic = 0\n");
    ASSERT_NO_FATAL_FAILURE(run([] {
        if (int failed = open_sound())
            return failed;
        set_config_file("zumbrina.cfg");
        vorl_set_datafile(vorl_datafile_open(built("zumb.rina").c_str()));
        vorl_music_load("data/beesong.xm");
        vorl_music_read_flag();
        vorl_music_start();
        rest(300);
        vorl_music_start(); // a display switch with music off
        rest(300);
        note("toggle %ld\n", captured_frames());
        vorl_music_toggle();
        note("flag %d\n", vorl_music_get_flag());
        note("stored %d\n", get_config_int("audio", "music", -1));
        rest(500);
        note_voices();
        return close_sound();
    }));
    EXPECT_EQ(facts["flag"], std::vector<long>{1});
    EXPECT_EQ(facts["stored"], std::vector<long>{1});
    EXPECT_EQ(facts["voices"], std::vector<long>{1});
    ASSERT_EQ(facts["toggle"].size(), 1u);
    size_t toggled = (size_t)facts["toggle"][0];
    size_t start = audio::first_sound(sound);
    // The quiet stretch before both the first sound and the toggle is only printed.
    audio::Level off = audio::level(sound, 0, 0, std::min(start, toggled));
    audio::Level on = audio::level(sound, 0, start);
    printf("music off: %zu frames silent (peak %d) before the toggle at %zu; then rms %.0f peak %d\n",
           start, off.peak, toggled, on.rms, on.peak);
    // The first sound must fall at or after the frame count noted at the toggle.
    EXPECT_GE(start, toggled) << "music sounded while off";
    EXPECT_GT(on.rms, 200) << "music on after the toggle";
}

TEST_F(Hearing, MissingModuleIsSilent)
{
    ASSERT_NO_FATAL_FAILURE(run([] {
        if (int failed = open_sound())
            return failed;
        // No archive is set here; the scenario requires the load to fail and reports 92 otherwise.
        if (vorl_music_load("data/beesong.xm"))
            return 92;
        vorl_music_start();
        vorl_music_toggle();
        vorl_music_toggle();
        rest(300);
        note_voices();
        return close_sound();
    }));
    EXPECT_EQ(facts["voices"], std::vector<long>{0});
    EXPECT_EQ(audio::first_sound(sound), sound.frames()) << "all silence";
}

TEST_F(Hearing, SampleLandsInTheChannelOfItsPan)
{
    audio::Sound wave;
    ASSERT_TRUE(audio::read_wav(built("data/bom.wav"), &wave));
    // The wave's channel-0 energy per second is the reference against which each capture's power
    // is compared.
    double wave_power = audio::energy(wave, 0) / wave.rate;
    for (int pan : {0, 128, 255}) {
        SCOPED_TRACE(pan);
        // The capture and notes are removed before each pan, so each run measures only its own
        // sample.
        std::filesystem::remove(capture.path);
        unlink("child.txt");
        ASSERT_NO_FATAL_FAILURE(run([pan] {
            if (int failed = open_sound())
                return failed;
            vorl_set_datafile(vorl_datafile_open(built("zumb.rina").c_str()));
            SAMPLE *sample = vorl_sound_load("data/bom.wav");
            if (!sample)
                return 93;
            vorl_sound_play(sample, 255, pan, 1000, 0);
            rest(800);
            return close_sound();
        }));
        // Energy per second of output against that of the wave: the gain of
        // each channel, wherever in the capture the sample fell.
        double left = std::sqrt(audio::energy(sound, 0) / sound.rate / wave_power);
        double right = std::sqrt(audio::energy(sound, 1) / sound.rate / wave_power);
        audio::Level l = audio::level(sound, 0), r = audio::level(sound, 1);
        printf("bom.wav at pan %d: left gain %.3f peak %d, right gain %.3f peak %d\n", pan, left, l.peak, right,
               r.peak);
        EXPECT_NEAR(left, left_gain(pan), 0.02);
        EXPECT_NEAR(right, right_gain(pan), 0.02);
        // At a hard pan the opposite channel must be exactly silent, not merely quiet.
        if (pan == 0) {
            EXPECT_EQ(r.peak, 0);
        }
        if (pan == 255) {
            EXPECT_EQ(l.peak, 0);
        }
    }
}

} // namespace
