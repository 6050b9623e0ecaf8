// Fuzz target for the archive reader. The input is a whole file, opened both
// as an archive appended to a host and as a separate archive file. Every entry
// the directory keeps is read back and must equal the file's own bytes at the
// entry's place: an entry can neither reach outside the file nor bring back
// other bytes than the file holds.
#include "datafile.h"
#include "log.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static int count_match(const char *, int, void *user)
{
    (*(int *)user)++;
    return 0;
}

static void check_archive(VorlDataFile *archive, const uint8_t *data, size_t size)
{
    if (!archive)
        return;
    int entries = archive->entries ? archive->entries->count : 0;
    for (int i = 0; i < entries; i++) {
        VorlDataEntry *entry = (VorlDataEntry *)vorl_array_get_nth(archive->entries, i);
        if (entry->offset < 0 || entry->size < 0 || (size_t)entry->offset + (size_t)entry->size > size)
            __builtin_trap();
        // With duplicate names the first entry of that name answers.
        VorlDataEntry *first = entry;
        for (int j = 0; j < i; j++) {
            VorlDataEntry *other = (VorlDataEntry *)vorl_array_get_nth(archive->entries, j);
            if (strcmp(other->name, entry->name) == 0) {
                first = other;
                break;
            }
        }
        int read_size = -1;
        uint8_t *bytes = (uint8_t *)vorl_datafile_read_entry(archive, entry->name, &read_size);
        if (!bytes || read_size != first->size ||
            memcmp(bytes, data + first->offset, (size_t)first->size) != 0)
            __builtin_trap();
        free(bytes);
    }
    int seen = 0;
    if (vorl_datafile_for_each_entry(archive, "*", count_match, &seen) != entries || seen != entries)
        __builtin_trap();
    vorl_datafile_for_each_entry(archive, "data/title_*", count_match, &seen);
    vorl_datafile_for_each_entry(archive, "data/*_?.png", count_match, &seen);
    // No stored name is this long, so it is never found.
    static char absent[1100];
    if (!absent[0])
        memset(absent, 'x', sizeof absent - 1);
    int untouched = -7;
    void *missing = vorl_datafile_read_entry(archive, absent, &untouched);
    if (missing || untouched != -7)
        __builtin_trap();
}

static int input_fd = -1;
static char input_path[64];

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The log is written for every directory line: a file that cannot be
    // opened drops each message at once, which keeps the fuzzer fast.
    vorl_log_set_name("/nonexistent-folder/datafile-fuzz.log");
    // The input lives in memory but has a path, as the openers want one.
    input_fd = memfd_create("archive", 0);
    if (input_fd < 0) {
        perror("memfd_create");
        abort();
    }
    snprintf(input_path, sizeof input_path, "/proc/self/fd/%d", input_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (ftruncate(input_fd, 0) != 0 || pwrite(input_fd, data, size, 0) != (ssize_t)size)
        abort();

    VorlDataFile *appended = vorl_datafile_open_appended(input_path, "zumbrina");
    check_archive(appended, data, size);
    vorl_datafile_close(appended);

    VorlDataFile *separate = vorl_datafile_open(input_path);
    check_archive(separate, data, size);
    vorl_datafile_close(separate);
    return 0;
}
