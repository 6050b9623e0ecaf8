// Audio capture for tests: a private ALSA set-up for one program under test,
// so that its sound never mixes with that of tests running beside it, and the
// reading and measuring of what it played.
//
// The capture is a WAV file of signed 16-bit samples at the rate and channel
// count the player opened the device with. Allegro's ALSA driver opens the
// default device as unsigned 16-bit (U16_LE), stereo, 44100 Hz; a plug in
// front of the file converts to signed samples, so the file describes itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace audio {

// A HOME of its own whose .asoundrc routes ALSA's default device into a file.
struct Capture {
    std::string home; // give this as HOME to the program under test
    std::string path; // the WAV file ALSA writes
    // "HOME=..." and "VORL_AUDIO_CAPTURE=...", for e2e::start.
    std::vector<std::string> env() const;
};
// Makes dir/home/.asoundrc; the capture will be dir/capture.wav.
Capture make_capture(const std::string &dir);

// Runs `scenario` in a child process whose HOME is the capture's and returns
// its result (the exit status), or -1 when it crashed or overran `seconds`.
// The scenario must close the sound device itself (Allegro's remove_sound),
// so that ALSA writes out the end of the capture; the child ends with _exit.
int run_child(const Capture &capture, const std::function<int()> &scenario, double seconds = 60);

// 16-bit PCM sound, samples interleaved by channel.
struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    size_t frames() const { return channels ? samples.size() / channels : 0; }
    int at(size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

// The first `frames` frames of a tracker module (XM) as DUMB renders them;
// empty when DUMB cannot read the file.
Sound render_module(const std::string &path, int rate, int channels, float volume, size_t frames);

// Reads a 16-bit PCM WAV file. A data chunk whose size was never filled in
// (a capture of a program that was killed) runs to the end of the file.
bool read_wav(const std::string &path, Sound *sound);
bool write_wav(const std::string &path, const Sound &sound);

struct Level {
    double rms = 0; // root mean square, in sample units (full scale 32768)
    int peak = 0;   // largest magnitude
};
// The level of one channel over frames [first, first + count), clipped to the sound.
Level level(const Sound &sound, int channel, size_t first = 0, size_t count = SIZE_MAX);
// Sum of squares of one channel over the whole sound.
double energy(const Sound &sound, int channel);
// The first frame from `from` on where any channel is not zero; frames() if none.
size_t first_sound(const Sound &sound, size_t from = 0);
// Normalised cross-correlation (-1..1) of channel `channel` over `count`
// frames starting at `a` and at `b`; 0 when either stretch is silent.
double correlation(const Sound &sound, int channel, size_t a, size_t b, size_t count);
// The start in [from, to) where the stretch at `model` (count frames) recurs
// best; its correlation goes to *best.
size_t find_copy(const Sound &sound, int channel, size_t model, size_t count, size_t from, size_t to,
                 double *best);

} // namespace audio
