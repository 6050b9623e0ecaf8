// vorl_datafile_list: lists a data archive through the framework's reader.
//
//   vorl_datafile_list          the archive appended to this very program,
//                               found through its own file name
//   vorl_datafile_list FILE     a separate archive file
//
// Prints one line per entry, "size checksum name", the checksum being the
// 32-bit FNV-1a of the bytes read back; the reader's listing goes to the log.
// Exits with 0 when an archive was found, 1 otherwise. A program with an
// archive appended still runs, which is what this one shows.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "datafile.h"

static uint32_t list_checksum(const unsigned char *bytes, int size)
{
    uint32_t hash = 2166136261u;
    for (int i = 0; i < size; i++) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

int main(int argc, char **argv)
{
    VorlDataFile *archive;
    if (argc > 1) {
        archive = vorl_datafile_open(argv[1]);
    } else {
        if (allegro_init() != 0) {
            fprintf(stderr, "vorl_datafile_list: %s\n", allegro_error);
            return 2;
        }
        char own_name[1024];
        get_executable_name(own_name, sizeof own_name);
        archive = vorl_datafile_open_appended(own_name, "zumbrina");
    }
    if (!archive) {
        printf("no archive\n");
        return 1;
    }
    vorl_set_datafile(archive);
    int count = archive->entries ? archive->entries->count : 0;
    for (int i = 0; i < count; i++) {
        VorlDataEntry *entry = (VorlDataEntry *)vorl_array_get_nth(archive->entries, i);
        int size = 0;
        unsigned char *bytes = (unsigned char *)vorl_datafile_read_entry(archive, entry->name, &size);
        printf("%d %08x %s\n", size, (unsigned)list_checksum(bytes, size), entry->name);
        free(bytes);
    }
    vorl_datafile_close(archive);
    return 0;
}
END_OF_MAIN()
