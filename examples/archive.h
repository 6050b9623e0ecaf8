// The game's archive for the demonstrations, which live in build/examples/:
// the path given on the command line, else the build's "zumbrina" (the game
// with its data appended) or "zumb.rina" beside this program's folder, else
// "zumb.rina" in the working directory. None when there is no archive.
#pragma once

#include "datafile.h"

#include <allegro.h>

// An archive appended to a program, or a separate archive file.
static inline VorlDataFile *example_open_archive_at(const char *path)
{
    if (!exists(path))
        return NULL;
    VorlDataFile *archive = vorl_datafile_open_appended(path, "zumbrina");
    return archive ? archive : vorl_datafile_open(path);
}

static inline VorlDataFile *example_open_archive(const char *given)
{
    if (given)
        return example_open_archive_at(given);
    char executable[1024], path[1024];
    get_executable_name(executable, sizeof executable);
    const char *beside[] = {"../zumbrina", "../zumb.rina"};
    for (const char *name : beside) {
        replace_filename(path, executable, name, sizeof path);
        if (VorlDataFile *archive = example_open_archive_at(path))
            return archive;
    }
    return example_open_archive_at("zumb.rina");
}
