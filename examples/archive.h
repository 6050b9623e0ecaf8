// The game's archive for the demonstrations, which live in build/examples/:
// the path given on the command line, else the build's "zumbrina" (the game
// with its data appended) or "zumb.rina" beside this program's folder, else
// "zumb.rina" in the working directory. None when there is no archive.
#pragma once

#include "datafile.h"
#include "engine.h"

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

// Makes the archive current; without one, says so and quits the program.
static inline int example_use_archive(const char *given, const char *program)
{
    VorlDataFile *archive = example_open_archive(given);
    if (!archive) {
        allegro_message("%s: the game's archive was not found.\n", program);
        vorl_quit();
        return 0;
    }
    vorl_set_datafile(archive);
    return 1;
}
