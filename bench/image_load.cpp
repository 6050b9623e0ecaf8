// Image loading, the program's start-up: every picture of the game's archive
// loaded through vorl_image_load (archive read, decode, texture upload,
// colour statistics, log lines) on a real OpenGL display, beside the bare
// decoders (loadpng and JPGalleg from memory) on the same bytes. Several
// rounds, alternating; the best round of each is compared, then the
// framework's own steps are timed one by one.
//
// Usage: image_load [archive] [rounds]; the archive defaults to the build's
// zumb.rina.
#include "startup.h"
#include "datafile.h"
#include "display/display.h"
#include "engine.h"
#include "font/font.h"
#include "image/image.h"
#include "image/texture.h"
#include "log.h"

#include <allegro.h>
#include <alleggl.h>
#include <jpgalleg.h>
#include <loadpng.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    std::string bytes;
};

double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds one pass of the function takes, the OpenGL work finished.
double time_ms(const std::function<void()> &pass)
{
    glFinish();
    double start = now_ms();
    pass();
    glFinish();
    return now_ms() - start;
}

bool is_picture(const std::string &name)
{
    std::string extension = get_extension(name.c_str());
    return extension == "png" || extension == "jpg";
}

int collect(const char *name, int, void *names)
{
    ((std::vector<std::string> *)names)->push_back(name);
    return 0;
}

BITMAP *decode(const Entry &entry)
{
    void *data = (void *)entry.bytes.data();
    int size = (int)entry.bytes.size();
    if (strcmp(get_extension(entry.name.c_str()), "jpg") == 0)
        return load_memory_jpg(data, size, nullptr);
    return load_memory_png(data, size, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    VorlDataFile *archive = bench_start("image_load", argc, argv);
    if (!archive)
        return 1;
    std::vector<std::string> names;
    vorl_datafile_for_each_entry(archive, "*", collect, &names);
    std::vector<Entry> entries;
    size_t bytes = 0;
    int jpegs = 0;
    for (const std::string &name : names) {
        if (!is_picture(name))
            continue;
        int size = 0;
        char *data = (char *)vorl_datafile_read_entry(archive, name.c_str(), &size);
        entries.push_back({name, std::string(data, size)});
        free(data);
        bytes += size;
        jpegs += strcmp(get_extension(name.c_str()), "jpg") == 0;
    }
    set_color_conversion(COLORCONV_NONE);
    double pixels = 0;
    for (const Entry &entry : entries) {
        BITMAP *bitmap = decode(entry);
        pixels += (double)bitmap->w * bitmap->h;
        destroy_bitmap(bitmap);
    }
    printf("%zu images (%zu PNG, %d JPEG), %.1f MB in the archive, %.1f Mpixels\n", entries.size(),
           entries.size() - jpegs, jpegs, bytes / 1048576.0, pixels / 1e6);

    // Whole loads beside bare decodes, alternating round by round.
    std::vector<double> decode_ms, load_ms;
    for (int round = 0; round < rounds; round++) {
        // The decoded bitmaps are kept to the end of the round, as loaded
        // images are: both sides pay for fresh memory alike.
        std::vector<BITMAP *> decoded;
        decode_ms.push_back(time_ms([&] {
            set_color_conversion(COLORCONV_NONE);
            for (const Entry &entry : entries)
                decoded.push_back(decode(entry));
        }));
        for (BITMAP *bitmap : decoded)
            destroy_bitmap(bitmap);
        std::vector<VorlImage *> images;
        load_ms.push_back(time_ms([&] {
            for (const Entry &entry : entries)
                images.push_back(vorl_image_load(entry.name.c_str()));
        }));
        for (VorlImage *image : images)
            if (image)
                vorl_image_del(image);
        printf("round %d: bare decode %8.1f ms   vorl_image_load %8.1f ms   ratio %.2f\n", round + 1,
               decode_ms.back(), load_ms.back(), load_ms.back() / decode_ms.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    printf("median of %d: bare decode %.1f ms, vorl_image_load %.1f ms, ratio %.2f\n", rounds, median(decode_ms),
           median(load_ms), median(load_ms) / median(decode_ms));
    double best_decode = *std::min_element(decode_ms.begin(), decode_ms.end());
    double best_load = *std::min_element(load_ms.begin(), load_ms.end());
    printf("best of %d: bare decode %.1f ms, vorl_image_load %.1f ms, ratio %.2f "
           "(framework's own work %.1f ms, %.1f us per image)\n",
           rounds, best_decode, best_load, best_load / best_decode, best_load - best_decode,
           (best_load - best_decode) * 1000 / entries.size());

    // The framework's steps one by one, on bitmaps decoded beforehand.
    std::vector<BITMAP *> bitmaps;
    for (const Entry &entry : entries)
        bitmaps.push_back(decode(entry));
    double read = time_ms([&] {
        for (const Entry &entry : entries)
            free(vorl_datafile_read_entry(archive, entry.name.c_str(), nullptr));
    });
    double pad = time_ms([&] {
        for (BITMAP *bitmap : bitmaps)
            destroy_bitmap(vorl_texture_pad(bitmap));
    });
    std::vector<BITMAP *> padded;
    for (BITMAP *bitmap : bitmaps)
        padded.push_back(vorl_texture_pad(bitmap));
    // Textures kept, as loaded images keep theirs, and deleted afterwards.
    std::vector<GLuint> textures;
    double upload = time_ms([&] {
        for (BITMAP *work : padded)
            textures.push_back(allegro_gl_make_texture_ex(AGL_TEXTURE_FLIP, work, GL_RGBA8));
    });
    glDeleteTextures((GLsizei)textures.size(), textures.data());
    textures.clear();
    // The same pictures handed to OpenGL directly, for AllegroGL's share.
    double bare_upload = time_ms([&] {
        for (BITMAP *work : padded) {
            GLuint texture;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, work->w, work->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, work->line[0]);
            textures.push_back(texture);
        }
    });
    glDeleteTextures((GLsizei)textures.size(), textures.data());
    double stats = time_ms([&] {
        float r, g, b, a;
        for (BITMAP *bitmap : bitmaps) {
            VorlImage image = {};
            image.bitmap = image.memory_bitmap = bitmap;
            vorl_image_color_stats(&image, &r, &g, &b, &a);
        }
    });
    double logging = time_ms([&] {
        for (const Entry &entry : entries) {
            vorl_log("vorl_image_load %s..", entry.name.c_str());
            vorl_log_append(" [memory %d] ", (int)entry.bytes.size());
            vorl_log_append("success (%d x %d)\n", 1, 1);
            vorl_log(" texture %d: %.1fMB %d = %d + %d x %d = %d + %d\n", 1, 0.0, 1, 1, 0, 1, 1, 0);
            vorl_log(" (%.2f|%.2f|%.2f|%.2f).\n", 0.0, 0.0, 0.0, 0.0);
        }
    });
    printf("steps for all images: archive read %.1f ms, padding %.1f ms, AllegroGL upload %.1f ms "
           "(bare glTexImage2D %.1f ms), colour statistics %.1f ms, log lines %.1f ms\n",
           read, pad, upload, bare_upload, stats, logging);
    printf("pixel format: r %d g %d b %d a %d\n", _rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32, _rgb_a_shift_32);
    for (BITMAP *bitmap : padded)
        destroy_bitmap(bitmap);
    for (BITMAP *bitmap : bitmaps)
        destroy_bitmap(bitmap);
    return 0;
}
END_OF_MAIN()
