// The data archive: the game's files packed behind the executable (or into a
// file of their own), read by name or walked by wildcard pattern.
//
// Appended layout, all integers unsigned 32-bit little-endian:
//   magic ("zumbrina", no terminator) | count | directory | data | S
// where each directory entry is a NUL-terminated name (at most 1024 bytes with
// the NUL), an offset and a size; offsets count from the first byte of count,
// and the trailer S is the number of bytes from there to the end of the file.
// The separate-file form is count | directory | data, offsets from byte 0.
//
// A damaged archive is never trusted: the directory is checked against the
// length of the file, entries that reach outside it are left out, and every
// such decision is written to the log.
#pragma once

#include <cstdio>

#include "list.h"

struct VorlDataEntry {
    char *name;
    int offset; // absolute position in the open file
    int size;   // bytes
};

struct VorlDataFile {
    VorlArray *entries; // of VorlDataEntry, in file order
    FILE *file;         // kept open; every read moves its position
};

// The shape of Allegro's for_each_file_ex callback: name, attribute, parameter.
typedef int (*VorlDataEntryCallback)(const char *name, int attribute, void *user);

// Opening
VorlDataFile *vorl_datafile_open_appended(const char *path, const char *magic); // archive behind a host file, or none
VorlDataFile *vorl_datafile_open(const char *path);                             // separate archive file, or none
VorlDataFile *vorl_datafile_read_directory(FILE *file);                         // stream positioned at count; none if damaged beyond use

// Reading
void *vorl_datafile_read_entry(VorlDataFile *archive, const char *name, int *size); // caller frees; none if no such name
int vorl_datafile_for_each_entry(VorlDataFile *archive, const char *pattern, VorlDataEntryCallback callback,
                                 void *user); // matches for which the callback returned 0
int vorl_wildcard_match(const char *pattern, const char *name); // "?" one character, "*" any run

// The current archive of the process
void vorl_set_datafile(VorlDataFile *archive);
VorlDataFile *vorl_get_datafile(void);

// Closing: the game keeps its archive to the end; tools and tests release theirs.
void vorl_datafile_close(VorlDataFile *archive);
