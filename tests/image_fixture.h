// Shared by the image, texture, animation and font tests: the framework's
// layers with one real 640 x 480 OpenGL window, pixels read back from its
// frame buffer, small picture files written on the spot, and separate
// archive files packed in the test.
#pragma once

#include "datafile.h"
#include "e2e.h"
#include "display/display.h"
#include "engine.h"
#include "font/font.h"
#include "image/image.h"
#include "image/opengl.h"
#include "log.h"

#include <gtest/gtest.h>

#include <allegro.h>
#include <alleggl.h>
#include <jpgalleg.h>
#include <loadpng.h>
// Xlib's macros, brought in by AllegroGL, clash with GoogleTest's names.
#undef None
#undef Bool

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

inline std::string slurp(const std::string &path)
{
    return e2e::read_file(path);
}

inline std::string log_text()
{
    return slurp("vorl.log");
}

// How many times text occurs in the log.
inline int log_count(const std::string &text)
{
    std::string log = log_text();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        count++;
    return count;
}

struct Rgba {
    int r, g, b, a;
};

// A 32-bit bitmap painted by a function of (x, y), in Allegro's current
// pixel format.
inline BITMAP *paint(int w, int h, const std::function<Rgba(int, int)> &colour)
{
    BITMAP *bitmap = create_bitmap_ex(32, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Rgba c = colour(x, y);
            putpixel(bitmap, x, y, makeacol32(c.r, c.g, c.b, c.a));
        }
    return bitmap;
}

inline Rgba solid(int r, int g, int b, int a = 255)
{
    return Rgba{r, g, b, a};
}

// Writes an RGBA PNG (or, with a .jpg name, a JPEG without alpha).
inline void write_picture(const std::string &name, int w, int h, const std::function<Rgba(int, int)> &colour)
{
    BITMAP *bitmap = paint(w, h, colour);
    size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        std::system(("mkdir -p '" + name.substr(0, slash) + "'").c_str());
    int result;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") {
        BITMAP *rgb = create_bitmap_ex(24, w, h);
        blit(bitmap, rgb, 0, 0, 0, 0, w, h);
        result = save_jpg_ex(name.c_str(), rgb, nullptr, 100, JPG_SAMPLING_444, nullptr);
        destroy_bitmap(rgb);
    } else {
        result = save_png(name.c_str(), bitmap, nullptr);
    }
    destroy_bitmap(bitmap);
    ASSERT_EQ(result, 0) << name;
}

// A separate archive file (count, directory, data; offsets from byte 0)
// holding the given entries in the given order.
inline void write_archive(const std::string &path, const std::vector<std::pair<std::string, std::string>> &entries)
{
    auto u32 = [](std::string &out, uint32_t v) {
        for (int i = 0; i < 4; i++)
            out.push_back(char((v >> (8 * i)) & 0xff));
    };
    uint32_t directory = 4;
    for (const auto &e : entries)
        directory += e.first.size() + 1 + 8;
    std::string out;
    u32(out, entries.size());
    uint32_t offset = directory;
    for (const auto &e : entries) {
        out += e.first;
        out.push_back('\0');
        u32(out, offset);
        u32(out, e.second.size());
        offset += e.second.size();
    }
    for (const auto &e : entries)
        out += e.second;
    std::ofstream(path, std::ios::binary) << out;
}

// Opens an archive file as the current archive.
inline void use_archive(const std::string &path)
{
    VorlDataFile *archive = vorl_datafile_open(path.c_str());
    ASSERT_NE(archive, nullptr) << path;
    vorl_set_datafile(archive);
}

// The game's own archive of the build under test.
inline std::string game_archive()
{
    return std::string(VORL_BUILD_DIR) + "/zumb.rina";
}

inline int list_count(VorlList *list)
{
    return list ? list->count : 0;
}

// A software screen display that is never opened, and a black, opaque 32-bit
// canvas image of the given size to draw into through the image display.
class SoftwareCanvas : public testing::Test {
protected:
    SoftwareCanvas(int width, int height) : width(width), height(height) {}
    void SetUp() override
    {
        vorl_init();
        vorl_set_display_parameters(640, 480, 32, 0, VORL_WINDOWED);
        set_color_depth(32);
        vorl_display_init();
        vorl_font_init();
        vorl_image_init();
        vorl_display_new(640, 480, 32, 0, VORL_WINDOWED);
        canvas = vorl_image_new(width, height);
        clear_to_color(canvas->memory_bitmap, makeacol32(0, 0, 0, 255));
    }
    void TearDown() override
    {
        vorl_image_del(canvas);
    }
    int width, height;
    VorlImage *canvas = nullptr;
};

} // namespace fixture

// The framework started as vorl_main starts it, with one 640 x 480 OpenGL
// window open.
class GLTest : public testing::Test {
protected:
    void SetUp() override
    {
        vorl_init();
        vorl_set_display_parameters(640, 480, 32, 100, VORL_WINDOWED | VORL_OPENGL);
        ASSERT_EQ(install_timer(), 0);
        vorl_display_init();
        vorl_font_init();
        vorl_image_init();
        display = vorl_display_new(640, 480, 32, 100, VORL_WINDOWED | VORL_OPENGL);
        vorl_display_apply();
        vorl_clear(0, 0, 0, 1);
    }

    // The colour 0xRRGGBB of display pixel (x, y), y counted from the top.
    static uint32_t pixel(int x, int y)
    {
        unsigned char rgba[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, 480 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
    }

    // The bound texture's level 0 as RGBA bytes, row 0 first (OpenGL's
    // bottom row), with its size.
    static std::vector<uint8_t> texture_pixels(unsigned int texture, int *w, int *h)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, h);
        std::vector<uint8_t> bytes(size_t(*w) * *h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }

    VorlDisplay *display = nullptr;
};
