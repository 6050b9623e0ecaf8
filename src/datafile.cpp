// The data archive: opening (appended or separate), the directory, reading
// entries by name, walking names by wildcard pattern, and the current archive.
//
// The directory is read once and checked against the length of the file, so
// that a truncated or damaged archive can never make a read leave the file or
// an allocation exceed it: entries reaching outside the file are left out,
// a directory that runs out of file or loses its name terminator ends there,
// and a trailer that cannot be right gives no archive. Each case is logged.
#include "datafile.h"

#include <sys/types.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "log.h"

// Names are read into a buffer of this size, terminator included.
static const int datafile_name_size = 1024;

static VorlDataFile *datafile_current;

// An unsigned 32-bit little-endian number, kept in an int as the directory's
// fields are; values of 2^31 and more come out negative. 0 if the file ends.
static int datafile_read_u32(FILE *file, int *value)
{
    unsigned char bytes[4];
    if (fread(bytes, 1, 4, file) != 4)
        return 0;
    uint32_t number = (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                      (uint32_t)bytes[3] << 24;
    *value = (int)number;
    return 1;
}

// Length of the file behind the stream, which keeps its position; -1 if unknown.
static long long datafile_length(FILE *file)
{
    off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0)
        return -1;
    off_t end = ftello(file);
    if (fseeko(file, here, SEEK_SET) != 0)
        return -1;
    return end;
}

// A name from a damaged directory, made safe to log on one line.
static void datafile_printable(const char *name, char *out, size_t out_size)
{
    size_t n = 0;
    for (; name[n] && n + 4 < out_size; n++)
        out[n] = (name[n] >= 32 && name[n] < 127) ? name[n] : '?';
    if (name[n]) {
        memcpy(out + n, "...", 3);
        n += 3;
    }
    out[n] = 0;
}

static void datafile_free_entry(VorlDataEntry *entry)
{
    free(entry->name);
    free(entry);
}

VorlDataFile *vorl_datafile_read_directory(FILE *file)
{
    long long start = ftello(file);
    long long length = datafile_length(file);
    int count;
    if (start < 0 || length < 0) {
        vorl_log("Data damaged: the archive's length cannot be read\n");
        return nullptr;
    }
    if (!datafile_read_u32(file, &count)) {
        vorl_log("Data damaged: the file ends before the entry count\n");
        return nullptr;
    }
    // Offsets count from the first byte of count; entries must end by the end of the file.
    long long room = length - start;

    VorlDataFile *archive = (VorlDataFile *)calloc(1, sizeof(VorlDataFile));
    archive->file = file;
    vorl_log("Data listing:\n");
    if (count < 0)
        vorl_log("Data damaged: entry count %u is out of range, no entries read\n", (unsigned)count);

    char name[datafile_name_size];
    for (int i = 0; i < count; i++) {
        int length_of_name = -1;
        int ended = 0;
        for (int n = 0; n < datafile_name_size; n++) {
            int c = getc(file);
            if (c == EOF) {
                ended = 1;
                break;
            }
            name[n] = (char)c;
            if (c == 0) {
                length_of_name = n;
                break;
            }
        }
        int offset = 0, size = 0;
        if (!ended && length_of_name < 0) {
            vorl_log("Data damaged: entry %d of %d has no name end within %d bytes, the directory ends here\n",
                     i + 1, count, datafile_name_size);
            break;
        }
        if (ended || !datafile_read_u32(file, &offset) || !datafile_read_u32(file, &size)) {
            vorl_log("Data damaged: the file ends inside the directory, after %d of %d entries\n", i, count);
            break;
        }
        if (offset < 0 || size < 0 || (long long)offset + size > room || start + offset > INT_MAX) {
            char shown[64];
            datafile_printable(name, shown, sizeof shown);
            vorl_log("Data damaged: entry %d \"%s\" at %u with %u bytes lies outside the %lld bytes of the "
                     "archive, left out\n",
                     i + 1, shown, (unsigned)offset, (unsigned)size, room);
            continue;
        }
        VorlDataEntry *entry = (VorlDataEntry *)calloc(1, sizeof(VorlDataEntry));
        entry->name = strdup(name);
        entry->offset = offset;
        entry->size = size;
        vorl_array_add(&archive->entries, entry);
        vorl_log(" %8d %8d %s\n", offset, size, entry->name);
    }
    return archive;
}

VorlDataFile *vorl_datafile_open_appended(const char *path, const char *magic)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return nullptr;
    long long length = datafile_length(file);
    int trailer;
    if (length < 4 || fseeko(file, (off_t)(length - 4), SEEK_SET) != 0 || !datafile_read_u32(file, &trailer)) {
        vorl_log("Embedded data: no trailer, the file has %lld bytes\n", length);
        fclose(file);
        return nullptr;
    }
    vorl_log("Embedded data size: %d\n", trailer);

    // The trailer counts from count to the end of the file: count and trailer
    // at least, and the magic must still fit in front of it.
    long long magic_length = (long long)strlen(magic);
    if (trailer < 8 || trailer + magic_length > length) {
        vorl_log("Embedded data size %u does not fit in the file of %lld bytes\n", (unsigned)trailer, length);
        fclose(file);
        return nullptr;
    }
    if (fseeko(file, (off_t)(length - trailer - magic_length), SEEK_SET) != 0) {
        fclose(file);
        return nullptr;
    }
    for (long long i = 0; i < magic_length; i++) {
        if (getc(file) != (unsigned char)magic[i]) {
            fclose(file);
            return nullptr;
        }
    }

    long long start = ftello(file);
    VorlDataFile *archive = vorl_datafile_read_directory(file);
    if (!archive) {
        fclose(file);
        return nullptr;
    }
    for (int i = 0; archive->entries && i < archive->entries->count; i++) {
        VorlDataEntry *entry = (VorlDataEntry *)vorl_array_get_nth(archive->entries, i);
        entry->offset += (int)start;
    }
    return archive;
}

VorlDataFile *vorl_datafile_open(const char *path)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return nullptr;
    VorlDataFile *archive = vorl_datafile_read_directory(file);
    if (!archive)
        fclose(file);
    return archive;
}

void *vorl_datafile_read_entry(VorlDataFile *archive, const char *name, int *size)
{
    if (!archive || !archive->entries)
        return nullptr;
    for (int i = 0; i < archive->entries->count; i++) {
        VorlDataEntry *entry = (VorlDataEntry *)vorl_array_get_nth(archive->entries, i);
        if (strcmp(entry->name, name) != 0)
            continue;
        // An empty entry still comes back as a buffer, so that it is told apart from a missing one.
        void *buffer = calloc(entry->size > 0 ? (size_t)entry->size : 1, 1);
        if (fseeko(archive->file, entry->offset, SEEK_SET) == 0)
            (void)!fread(buffer, 1, (size_t)entry->size, archive->file);
        if (size)
            *size = entry->size;
        return buffer;
    }
    return nullptr;
}

int vorl_wildcard_match(const char *pattern, const char *name)
{
    for (;;) {
        if (*pattern == '*') {
            if (pattern[1] == 0)
                return 1;
            // The rest of the pattern needs at least one character of the name left.
            for (const char *rest = name; *rest; rest++) {
                if (vorl_wildcard_match(pattern + 1, rest))
                    return 1;
            }
            return 0;
        }
        if (*pattern == 0)
            return *name == 0;
        if (*name == 0 || (*pattern != '?' && *pattern != *name))
            return 0;
        pattern++;
        name++;
    }
}

int vorl_datafile_for_each_entry(VorlDataFile *archive, const char *pattern, VorlDataEntryCallback callback,
                                 void *user)
{
    if (!archive || !archive->entries)
        return 0;
    int matched = 0;
    for (int i = 0; i < archive->entries->count; i++) {
        VorlDataEntry *entry = (VorlDataEntry *)vorl_array_get_nth(archive->entries, i);
        if (!vorl_wildcard_match(pattern, entry->name))
            continue;
        if (callback(entry->name, 0, user) != 0)
            break;
        matched++;
    }
    return matched;
}

void vorl_set_datafile(VorlDataFile *archive)
{
    datafile_current = archive;
}

VorlDataFile *vorl_get_datafile(void)
{
    return datafile_current;
}

void vorl_datafile_close(VorlDataFile *archive)
{
    if (!archive)
        return;
    if (datafile_current == archive)
        datafile_current = nullptr;
    for (int i = 0; archive->entries && i < archive->entries->count; i++)
        datafile_free_entry((VorlDataEntry *)vorl_array_get_nth(archive->entries, i));
    vorl_array_destroy(archive->entries);
    fclose(archive->file);
    free(archive);
}
