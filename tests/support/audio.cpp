// Audio capture for tests; see audio.h.
#include "audio.h"

#include <dumb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace audio {

// Gives the pair in NAME=value form, which e2e's spawn splits at the first '='; run_child sets the
// same two variables itself with setenv.
std::vector<std::string> Capture::env() const
{
    return {"HOME=" + home, "VORL_AUDIO_CAPTURE=" + path};
}

// dir/home is created with any missing parents, and its .asoundrc sends ALSA's default device
// through a plug into a file PCM whose own output goes to the null device, so the sound lands in
// the WAV file and nowhere else.
Capture make_capture(const std::string &dir)
{
    Capture capture;
    capture.home = dir + "/home";
    capture.path = dir + "/capture.wav";
    std::filesystem::create_directories(capture.home);
    // An old capture is deleted first, so a run that never opens the device leaves no file and
    // read_wav fails rather than reading the last run's sound; remove does nothing when the file
    // is absent.
    std::filesystem::remove(capture.path);
    // The plug converts whatever sample format the player asks for into
    // signed 16-bit; rate and channels stay the player's.
    std::ofstream(capture.home + "/.asoundrc") << "pcm.!default {\n"
                                                  "    type plug\n"
                                                  "    slave {\n"
                                                  "        pcm \"vorl_capture\"\n"
                                                  "        format S16_LE\n"
                                                  "    }\n"
                                                  "}\n"
                                                  "pcm.vorl_capture {\n"
                                                  "    type file\n"
                                                  "    slave.pcm \"null\"\n"
                                                  "    file \""
                                               << capture.path
                                               << "\"\n"
                                                  "    format \"wav\"\n"
                                                  "}\n";
    return capture;
}

int run_child(const Capture &capture, const std::function<int()> &scenario, double seconds)
{
    // Anything still buffered would be copied into the child and written by both processes, so it
    // is flushed before the fork.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        setenv("HOME", capture.home.c_str(), 1);
        setenv("VORL_AUDIO_CAPTURE", capture.path.c_str(), 1);
        int result = scenario();
        fflush(stdout);
        fflush(stderr);
        // _exit skips atexit handlers and static destructors, which belong to the test process,
        // and also skips stdio's flush, hence the flushes just before; only the low 8 bits of
        // result reach the parent.
        _exit(result);
    }
    // Polls every 20 ms against a steady-clock deadline; on overrun the child is killed and then
    // reaped with a blocking waitpid, so no zombie is left.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Sound render_module(const std::string &path, int rate, int channels, float volume, size_t frames)
{
    Sound sound;
    static bool registered;
    if (!registered) {
        dumb_register_stdfiles();
        registered = true;
    }
    DUH *module = dumb_load_xm(path.c_str());
    // A file DUMB cannot load gives a Sound with rate 0, channels 0 and no samples.
    if (!module)
        return sound;
    DUH_SIGRENDERER *renderer = duh_start_sigrenderer(module, 0, channels, 0);
    sound.rate = rate;
    sound.channels = channels;
    sound.samples.resize(frames * channels);
    size_t done = 0;
    while (done < frames) {
        // At most 4096 frames per call: for 10000 frames the calls ask for 4096, 4096 and 1808.
        long chunk = (long)std::min<size_t>(4096, frames - done);
        // Bits 16 with unsign 0 make DUMB write signed interleaved samples straight into the
        // buffer; the delta 65536 / rate is about 1.486 at 44100 Hz. A return of 0 or less, as at
        // the module's end, stops early, and the resize below drops the unfilled tail.
        long got = duh_render(renderer, 16, 0, volume, 65536.0f / rate, chunk, &sound.samples[done * channels]);
        if (got <= 0)
            break;
        done += got;
    }
    sound.samples.resize(done * channels);
    duh_end_sigrenderer(renderer);
    unload_duh(module);
    return sound;
}

static uint32_t get32(const unsigned char *p)
{
    // Little-endian; the top byte is widened before the shift by 24, so a byte of 0x80 or more
    // never shifts into an int's sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

static uint16_t get16(const unsigned char *p)
{
    return p[0] | (p[1] << 8);
}

bool read_wav(const std::string &path, Sound *sound)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    *sound = Sound();
    if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) != 0 || memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    // Chunks follow the 12-byte RIFF/WAVE header, each led by a 4-byte id and a 4-byte size; bits
    // stays 0 until a fmt chunk is seen, so a data chunk before it is refused.
    size_t at = 12;
    int bits = 0;
    while (at + 8 <= bytes.size()) {
        const unsigned char *chunk = bytes.data() + at;
        size_t size = get32(chunk + 4);
        size_t left = bytes.size() - at - 8;
        // Inside fmt the tag is at +8, channels at +10, rate at +12 and bits per sample at +22;
        // the chunk must both declare and hold at least 16 bytes.
        if (memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && left >= 16) {
            if (get16(chunk + 8) != 1)
                return false; // not PCM
            sound->channels = get16(chunk + 10);
            sound->rate = (int)get32(chunk + 12);
            bits = get16(chunk + 22);
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (bits != 16 || sound->channels <= 0)
                return false;
            if (size == 0 || size > left)
                size = left; // never finished: up to the end of the file
            // A trailing partial frame is dropped: 10 bytes of stereo give 2 frames of 4 samples,
            // and the last 2 bytes are ignored.
            size_t frames = size / (2 * sound->channels);
            sound->samples.resize(frames * sound->channels);
            for (size_t i = 0; i < sound->samples.size(); i++)
                sound->samples[i] = (int16_t)get16(chunk + 8 + 2 * i);
            return true;
        }
        // Chunks are padded to an even length, so a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return false;
}

bool write_wav(const std::string &path, const Sound &sound)
{
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            out.put((char)((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](uint16_t v) {
        out.put((char)(v & 0xff));
        out.put((char)(v >> 8));
    };
    uint32_t data = (uint32_t)(sound.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data
    // header, plus the data.
    put32(36 + data);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16((uint16_t)sound.channels);
    put32((uint32_t)sound.rate);
    put32((uint32_t)(sound.rate * sound.channels * 2));
    put16((uint16_t)(sound.channels * 2));
    put16(16);
    out.write("data", 4);
    put32(data);
    for (int16_t s : sound.samples)
        put16((uint16_t)s);
    return (bool)out;
}

Level level(const Sound &sound, int channel, size_t first, size_t count)
{
    Level result;
    // The inner min keeps frames() - first from wrapping: with 100 frames and first 90, end is 100
    // for any count from 10 up; with first 120, end is 120 and nothing is measured.
    size_t end = first + std::min(count, sound.frames() - std::min(first, sound.frames()));
    double sum = 0;
    for (size_t f = first; f < end; f++) {
        int s = sound.at(f, channel);
        sum += (double)s * s;
        result.peak = std::max(result.peak, std::abs(s));
    }
    if (end > first)
        result.rms = std::sqrt(sum / (double)(end - first));
    return result;
}

double energy(const Sound &sound, int channel)
{
    double sum = 0;
    for (size_t f = 0; f < sound.frames(); f++)
        sum += (double)sound.at(f, channel) * sound.at(f, channel);
    return sum;
}

size_t first_sound(const Sound &sound, size_t from)
{
    for (size_t f = from; f < sound.frames(); f++) {
        for (int c = 0; c < sound.channels; c++) {
            if (sound.at(f, c) != 0)
                return f;
        }
    }
    return sound.frames();
}

double correlation(const Sound &sound, int channel, size_t a, size_t b, size_t count)
{
    if (a + count > sound.frames() || b + count > sound.frames() || count == 0)
        return 0;
    // Pearson correlation: each stretch's mean is removed, so a stretch equal to twice the other
    // plus 5 still gives 1.
    double mean_a = 0, mean_b = 0;
    for (size_t i = 0; i < count; i++) {
        mean_a += sound.at(a + i, channel);
        mean_b += sound.at(b + i, channel);
    }
    mean_a /= (double)count;
    mean_b /= (double)count;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < count; i++) {
        double x = sound.at(a + i, channel) - mean_a;
        double y = sound.at(b + i, channel) - mean_b;
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    if (aa <= 0 || bb <= 0)
        return 0;
    return ab / std::sqrt(aa * bb);
}

// With nothing to compare it returns from and leaves *best at -1.
size_t find_copy(const Sound &sound, int channel, size_t model, size_t count, size_t from, size_t to,
                 double *best)
{
    size_t where = from;
    *best = -1;
    if (count == 0 || model + count > sound.frames())
        return where;
    // The last start whose stretch still fits: with 1000 frames and count 100, to becomes at most
    // 901.
    to = std::min(to, sound.frames() - count + 1);
    // The model with its mean removed; against it a stretch's own mean drops
    // out of the dot product, so only the stretch's spread needs its sums.
    std::vector<double> m(count);
    double mean = 0;
    for (size_t i = 0; i < count; i++)
        mean += sound.at(model + i, channel);
    mean /= (double)count;
    double mm = 0;
    for (size_t i = 0; i < count; i++) {
        m[i] = sound.at(model + i, channel) - mean;
        mm += m[i] * m[i];
    }
    if (mm <= 0 || from >= to)
        return where;
    // A running sum and sum of squares give each stretch's spread in O(1) per start; the dot
    // product still costs count steps each.
    double sum = 0, squares = 0;
    for (size_t i = 0; i < count; i++) {
        double x = sound.at(from + i, channel);
        sum += x;
        squares += x * x;
    }
    for (size_t start = from; start < to; start++) {
        if (start > from) {
            // Sliding by one: with count 3, moving from start 10 to 11 drops frame 10 and adds
            // frame 13.
            double out = sound.at(start - 1, channel), in = sound.at(start + count - 1, channel);
            sum += in - out;
            squares += in * in - out * out;
        }
        // The sum of squared deviations from the stretch's mean; near zero the stretch is taken as
        // constant and skipped, which also absorbs rounding left by the running sums.
        double spread = squares - sum * sum / (double)count;
        if (spread <= 1e-9)
            continue;
        double dot = 0;
        for (size_t i = 0; i < count; i++)
            dot += m[i] * sound.at(start + i, channel);
        double c = dot / std::sqrt(mm * spread);
        // Strict > keeps the earliest start among equal scores.
        if (c > *best) {
            *best = c;
            where = start;
        }
    }
    return where;
}

} // namespace audio
