// The start-up the benchmarks share: Allegro and the framework's layers with
// a 640 x 480 OpenGL window, as vorl_main makes them, and the game's archive
// made current. The archive is the path given, else the build's "zumb.rina".
#pragma once

#include "datafile.h"
#include "display/display.h"
#include "engine.h"
#include "font/font.h"
#include "grid/grid.h"
#include "image/image.h"

#include <allegro.h>

#include <cstdio>
#include <string>

// None, with a message naming the benchmark, when there is no archive.
static inline VorlDataFile *bench_start(const char *benchmark, int argc, char **argv)
{
    std::string path = argc > 1 ? argv[1] : std::string(VORL_BUILD_DIR) + "/zumb.rina";
    vorl_init();
    vorl_set_display_parameters(640, 480, 32, 100, VORL_WINDOWED | VORL_OPENGL);
    install_timer();
    vorl_display_init();
    vorl_font_init();
    vorl_image_init();
    vorl_grid_init();
    vorl_display_new(640, 480, 32, 100, VORL_WINDOWED | VORL_OPENGL);
    vorl_display_apply();

    VorlDataFile *archive = vorl_datafile_open(path.c_str());
    if (!archive) {
        fprintf(stderr, "%s: no archive at %s (build the project first)\n", benchmark, path.c_str());
        return NULL;
    }
    vorl_set_datafile(archive);
    return archive;
}
