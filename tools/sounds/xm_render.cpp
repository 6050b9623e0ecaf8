// xm_render: plays an XM module through DUMB, as the game does, into a WAV
// file, and prints where the song looped and how loud it was.
//
//   xm_render MODULE.xm OUT.wav [rate] [channels] [volume] [passes]
//
// Defaults are the game's: 48000 Hz, one channel, volume 2.0. Rendering
// stops after the song has looped `passes` times (default 1: one whole pass,
// up to the point where it returns to its restart position).
#include <dumb.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct LoopLog {
    long rendered;          // frames rendered before the current chunk
    std::vector<long> at;   // frame of every loop
    int passes;
};

static int xm_render_loop(void *data)
{
    LoopLog *log = static_cast<LoopLog *>(data);
    log->at.push_back(log->rendered);
    return (int)log->at.size() >= log->passes;   // nonzero stops the song
}

static void xm_render_put32(FILE *f, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        fputc((v >> (8 * i)) & 0xff, f);
}

static void xm_render_put16(FILE *f, uint16_t v)
{
    fputc(v & 0xff, f);
    fputc(v >> 8, f);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s MODULE.xm OUT.wav [rate] [channels] [volume] [passes]\n", argv[0]);
        return 2;
    }
    int rate = argc > 3 ? atoi(argv[3]) : 48000;
    int channels = argc > 4 ? atoi(argv[4]) : 1;
    float volume = argc > 5 ? (float)atof(argv[5]) : 2.0f;
    int passes = argc > 6 ? atoi(argv[6]) : 1;

    dumb_register_stdfiles();
    DUH *duh = dumb_load_xm(argv[1]);
    if (!duh) {
        fprintf(stderr, "xm_render: DUMB cannot read %s\n", argv[1]);
        return 1;
    }
    DUH_SIGRENDERER *renderer = duh_start_sigrenderer(duh, 0, channels, 0);
    LoopLog log = {0, {}, passes};
    dumb_it_set_loop_callback(duh_get_it_sigrenderer(renderer), xm_render_loop, &log);

    // Small chunks, so that a loop is placed to within 64 frames.
    const long chunk = 64;
    const long limit = (long)rate * 60 * 20;
    std::vector<int16_t> pcm;
    std::vector<int16_t> buffer(chunk * channels);
    while (log.rendered < limit) {
        long got = duh_render(renderer, 16, 0, volume, 65536.0f / rate, chunk, buffer.data());
        pcm.insert(pcm.end(), buffer.begin(), buffer.begin() + got * channels);
        log.rendered += got;
        if (got < chunk)
            break;
    }
    duh_end_sigrenderer(renderer);
    unload_duh(duh);

    FILE *f = fopen(argv[2], "wb");
    if (!f) {
        perror(argv[2]);
        return 1;
    }
    uint32_t bytes = (uint32_t)(pcm.size() * 2);
    fwrite("RIFF", 1, 4, f);
    xm_render_put32(f, 36 + bytes);
    fwrite("WAVEfmt ", 1, 8, f);
    xm_render_put32(f, 16);
    xm_render_put16(f, 1);
    xm_render_put16(f, (uint16_t)channels);
    xm_render_put32(f, (uint32_t)rate);
    xm_render_put32(f, (uint32_t)(rate * channels * 2));
    xm_render_put16(f, (uint16_t)(channels * 2));
    xm_render_put16(f, 16);
    fwrite("data", 1, 4, f);
    xm_render_put32(f, bytes);
    fwrite(pcm.data(), 2, pcm.size(), f);
    fclose(f);

    int peak = 0;
    long clipped = 0;
    double sum = 0;
    for (int16_t s : pcm) {
        int a = std::abs((int)s);
        peak = a > peak ? a : peak;
        clipped += a >= 32767;
        sum += (double)s * s;
    }
    double rms = pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
    printf("length %.3f s\n", (double)log.rendered / rate);
    for (size_t i = 0; i < log.at.size(); i++)
        printf("loop %zu at %.3f s\n", i + 1, (double)log.at[i] / rate);
    printf("peak %.2f dBFS, rms %.2f dBFS, %ld clipped samples\n",
           20 * std::log10(std::max(peak, 1) / 32768.0), 20 * std::log10(std::max(rms, 1.0) / 32768.0),
           clipped);
    return 0;
}
