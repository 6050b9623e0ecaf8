// The data archive: its layout, lookups, pattern walks, damaged archives, the
// packer that builds archives, and executables that carry their own.
#include "datafile.h"
#include "e2e.h"
#include "log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Raw archive bytes; std::string is used because it holds NUL bytes and compares byte by byte.
typedef std::string Bytes;

static const std::string PACK = std::string(VORL_BUILD_DIR) + "/tools/pack/vorl_pack";
static const std::string LISTER = std::string(VORL_BUILD_DIR) + "/tools/pack/vorl_datafile_list";

// Little endian, lowest byte first, as the archive stores its numbers: u32(37) gives 0x25 followed
// by three zero bytes.
static Bytes u32(uint32_t value)
{
    Bytes out;
    for (int i = 0; i < 4; i++)
        out += (char)((value >> (8 * i)) & 0xff);
    return out;
}

// One directory entry is the name, a NUL, then offset and size, so it takes name length + 9 bytes:
// 10 for "a", 11 for "bc".
static Bytes directory_entry(const std::string &name, uint32_t offset, uint32_t size)
{
    return name + '\0' + u32(offset) + u32(size);
}

static void write_file(const std::string &path, const Bytes &bytes)
{
    // A bare file name has an empty parent path, so "." is created instead of an empty path.
    fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
    // Truncating matters because the damage cases rewrite the same file with shorter contents, and
    // a leftover tail would change what the reader sees.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

static Bytes read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

static std::vector<std::string> log_lines(const char *path = "vorl.log")
{
    std::vector<std::string> lines;
    std::istringstream in(read_file(path));
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A log line without its time stamp ("2007/01/05 09:04:05.000000 ").
static std::string unstamped(const std::string &line)
{
    // A stamp is recognised only when index 19 holds the '.' and index 26 holds the space of its
    // 27 characters; only then are those 27 characters cut off. Lines such as "******* new log
    // *******" come back unchanged.
    return line.size() > 27 && line[26] == ' ' && line[19] == '.' ? line.substr(27) : line;
}

static std::string log_text_unstamped(void)
{
    std::string text;
    for (const std::string &line : log_lines())
        text += unstamped(line) + "\n";
    return text;
}

// Each single quote becomes '\'' (close the quote, an escaped quote, reopen it), so paths with
// spaces or quotes reach the shell as one word.
static std::string shell_quote(const std::string &text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Directory order, as the reader keeps it; a null archive or null entry array gives an empty list.
static std::vector<std::string> entry_names(VorlDataFile *archive)
{
    std::vector<std::string> names;
    for (int i = 0; archive && archive->entries && i < archive->entries->count; i++)
        names.push_back(((VorlDataEntry *)vorl_array_get_nth(archive->entries, i))->name);
    return names;
}

static Bytes entry_bytes(VorlDataFile *archive, const std::string &name, int *size = nullptr)
{
    int stored = -1;
    char *buffer = (char *)vorl_datafile_read_entry(archive, name.c_str(), &stored);
    if (!buffer)
        return "<none>";
    Bytes bytes(buffer, (size_t)stored);
    free(buffer);
    if (size)
        *size = stored;
    return bytes;
}

// The two-entry archive: "a" with 3 bytes and "bc" with 5, laid out as the
// game's archive is, count and directory first (4 + 10 + 11 = 25 bytes).
static Bytes two_entry_body(void)
{
    // Worked layout: the count takes 4 bytes and the entries 10 + 11, so "xyz" sits at 25..27 and
    // "hello" at 28..32, 33 bytes in all.
    return u32(2) + directory_entry("a", 25, 3) + directory_entry("bc", 28, 5) + "xyz" + "hello";
}

static Bytes two_entry_appended(const Bytes &host)
{
    // The appended form is host, 8-byte magic, body, then a trailer holding body size plus the
    // trailer's own 4 bytes: 33 + 4 = 37. The magic is not counted.
    return host + "zumbrina" + two_entry_body() + u32(37);
}

// ---------------------------------------------------------------------------
// Layout and the two forms

TEST(DataFile, TwoEntryArchiveAppendedToAHost)
{
    const Bytes host(1000, '\x7f');
    Bytes file = two_entry_appended(host);
    // 8 bytes of magic + 33 of body + 4 of trailer = 45.
    ASSERT_EQ(file.size() - file.find("zumbrina"), 45u); // the magic begins 45 bytes before the end
    write_file("host", file);

    VorlDataFile *archive = vorl_datafile_open_appended("host", "zumbrina");
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(entry_names(archive), (std::vector<std::string>{"a", "bc"}));
    // Offsets become positions in the file: they counted from count, 8 bytes after the host.
    EXPECT_EQ(((VorlDataEntry *)vorl_array_get_nth(archive->entries, 0))->offset, 1000 + 8 + 25);
    // Stored offsets 25 and 28 count from the entry count, which follows the 1000-byte host and
    // the 8-byte magic.
    EXPECT_EQ(((VorlDataEntry *)vorl_array_get_nth(archive->entries, 1))->offset, 1000 + 8 + 28);
    int size = 0;
    EXPECT_EQ(entry_bytes(archive, "a", &size), "xyz");
    EXPECT_EQ(size, 3);
    EXPECT_EQ(entry_bytes(archive, "bc", &size), "hello");
    EXPECT_EQ(size, 5);

    // The listing shows the offsets as stored, each line with its own stamp.
    std::vector<std::string> lines = log_lines();
    // The header, the size line, the listing line and one line per entry: 5 in all.
    ASSERT_EQ(lines.size(), 5u) << read_file("vorl.log");
    EXPECT_EQ(lines[0], "******* new log *******");
    EXPECT_EQ(unstamped(lines[1]), "Embedded data size: 37");
    EXPECT_EQ(unstamped(lines[2]), "Data listing:");
    EXPECT_EQ(unstamped(lines[3]), "       25        3 a");
    EXPECT_EQ(unstamped(lines[4]), "       28        5 bc");
    // The entry line really carried a stamp, so stripping changed it.
    EXPECT_NE(lines[4], unstamped(lines[4]));
    vorl_datafile_close(archive);
}

TEST(DataFile, SeparateFileStartsWithCountAndOffsetsFromItsFirstByte)
{
    write_file("zumb.rina", two_entry_body());
    VorlDataFile *archive = vorl_datafile_open("zumb.rina");
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(((VorlDataEntry *)vorl_array_get_nth(archive->entries, 0))->offset, 25);
    EXPECT_EQ(((VorlDataEntry *)vorl_array_get_nth(archive->entries, 1))->offset, 28);
    EXPECT_EQ(entry_bytes(archive, "bc"), "hello");
    EXPECT_EQ(entry_bytes(archive, "a"), "xyz");
    // The stream stays open and every read seeks: reading again gives the same bytes.
    EXPECT_EQ(entry_bytes(archive, "bc"), "hello");
    // A separate file has no trailer, so no size line appears, only the listing.
    EXPECT_EQ(log_text_unstamped(),
              "******* new log *******\nData listing:\n       25        3 a\n       28        5 bc\n");
    vorl_datafile_close(archive);

    // A missing file gives none in both forms, with no crash.
    EXPECT_EQ(vorl_datafile_open("no such file"), nullptr);
    EXPECT_EQ(vorl_datafile_open_appended("no such file", "zumbrina"), nullptr);
}

TEST(DataFile, FileWithoutTheMagicGivesNone)
{
    // The separate form has no magic; the trailer position holds data.
    write_file("zumb.rina", two_entry_body());
    // The separate file's last bytes are taken as a trailer, and the bytes before that position
    // are not the magic.
    EXPECT_EQ(vorl_datafile_open_appended("zumb.rina", "zumbrina"), nullptr);
    // A host whose bytes before S differ in the last letter of the magic.
    Bytes file = two_entry_appended(Bytes(64, 'h'));
    // Index 7 is the eighth and last letter of the 8-letter magic.
    file[file.find("zumbrina") + 7] = 'A';
    write_file("host", file);
    EXPECT_EQ(vorl_datafile_open_appended("host", "zumbrina"), nullptr);
    // Another magic than the archive's.
    write_file("other", two_entry_appended(Bytes(64, 'h')));
    // The archive is intact, but the caller asks for a magic differing in its last letter.
    EXPECT_EQ(vorl_datafile_open_appended("other", "zumbrinb"), nullptr);
    // The size line is written whether or not an archive is there; nothing is listed.
    std::string log = log_text_unstamped();
    // The size line comes from the appended files with the right trailer; no listing follows,
    // because each was refused at the magic.
    EXPECT_NE(log.find("Embedded data size: 37\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Data listing:"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------
// Lookups and patterns

TEST(DataFile, WildcardMatching)
{
    // One wildcard case: pattern, name, and the expected result of vorl_wildcard_match.
    struct Case {
        const char *pattern, *name;
        int match;
    } cases[] = {
        {"a?c", "abc", 1},
        {"a?c", "ac", 0},
        {"a?c", "abcd", 0},
        {"a*", "a", 1},
        {"a*", "abc", 1},
        {"a**", "a", 0},
        {"a**", "ab", 1},
        {"*", "", 1},
        {"", "", 1},
        {"", "a", 0},
        {"abc", "ab", 0},
        {"?", "", 0},
        {"*c", "c", 1},
        {"*c", "abc", 1},
        {"*c", "abd", 0},
        {"data/title_*", "data/title_01.jpg", 1},
        {"data/title_*", "data/thanks.txt", 0},
        {"data/title_*", "data/title_", 1},
        {"data/backwater_*.png", "data/backwater_01.png", 1},
        {"data/backwater_*.png", "data/backwater_01.jpg", 0},
        {"data/bee_*.png", "data/bee_01.png.bak", 0},
        {"data/*_??.png", "data/bee_01.png", 1},
        {"Data/*", "data/bee_01.png", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vorl_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// Builds a separate archive from entries in the order given, duplicates included, as the damage
// and lookup tests need.
static Bytes separate_archive(const std::vector<std::pair<std::string, Bytes>> &entries)
{
    // The first pass finds where the contents begin: 4 for the count plus name + 9 per entry. For
    // "a" and "bc" that is 4 + 10 + 11 = 25, as in two_entry_body.
    uint32_t offset = 4;
    for (const auto &entry : entries)
        offset += (uint32_t)entry.first.size() + 9;
    // Directory and contents are built apart, because every offset is known only after all names;
    // they are joined at the end.
    Bytes directory = u32((uint32_t)entries.size()), data;
    for (const auto &entry : entries) {
        directory += directory_entry(entry.first, offset, (uint32_t)entry.second.size());
        offset += (uint32_t)entry.second.size();
        data += entry.second;
    }
    return directory + data;
}

TEST(DataFile, ReadEntryFindsTheExactNameOnly)
{
    write_file("zumb.rina", separate_archive({{"data/Bee.png", "upper"},
                                              {"data/bee.png", "lower"},
                                              {"data/bee.png", "second of the same name"},
                                              {"data/empty.txt", ""}}));
    VorlDataFile *archive = vorl_datafile_open("zumb.rina");
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(entry_bytes(archive, "data/Bee.png"), "upper");
    // Two entries share this name: the lookup returns the earlier one.
    EXPECT_EQ(entry_bytes(archive, "data/bee.png"), "lower"); // the first of that name
    int size = -1;
    // An empty entry still returns a buffer, with size 0, so callers can tell it from a missing
    // one.
    EXPECT_EQ(entry_bytes(archive, "data/empty.txt", &size), ""); // a buffer, not none
    EXPECT_EQ(size, 0);

    // Case, prefixes and patterns are not names: none, and the size stays untouched.
    for (const char *missing : {"data/BEE.png", "data/bee", "data/bee.png ", "data/*", "bee.png"}) {
        // The sentinel 77 shows that a failed lookup leaves the size as it was.
        int untouched = 77;
        EXPECT_EQ(vorl_datafile_read_entry(archive, missing, &untouched), nullptr) << missing;
        EXPECT_EQ(untouched, 77) << missing;
    }
    // A null size pointer is accepted; only the buffer comes back.
    void *buffer = vorl_datafile_read_entry(archive, "data/Bee.png", nullptr);
    EXPECT_NE(buffer, nullptr);
    free(buffer);
    vorl_datafile_close(archive);
}

struct Walk {
    std::vector<std::string> names;
    // The call count is 1-based: after the push, the size is at least 1, so 0 never matches.
    int stop_at = 0; // the callback returns nonzero on this call (1-based), 0 for never
};

static int walk_collect(const char *name, int attribute, void *user)
{
    Walk *walk = (Walk *)user;
    EXPECT_EQ(attribute, 0);
    walk->names.push_back(name);
    // Returning nonzero asks the walk to stop after this name.
    return (int)walk->names.size() == walk->stop_at ? 1 : 0;
}

TEST(DataFile, PatternWalkInDirectoryOrderEndedByItsCallback)
{
    write_file("zumb.rina", separate_archive({{"data/title_02.jpg", "2"},
                                              {"data/thanks.txt", "t"},
                                              {"data/title_01.jpg", "1"},
                                              {"data/title_03.jpg", "3"},
                                              {"data/title_04.jpg", "4"}}));
    VorlDataFile *archive = vorl_datafile_open("zumb.rina");
    ASSERT_NE(archive, nullptr);

    Walk all;
    // Four names match, returned in directory order, not sorted; "data/thanks.txt" is passed over.
    EXPECT_EQ(vorl_datafile_for_each_entry(archive, "data/title_*", walk_collect, &all), 4);
    EXPECT_EQ(all.names, (std::vector<std::string>{"data/title_02.jpg", "data/title_01.jpg",
                                                   "data/title_03.jpg", "data/title_04.jpg"}));

    Walk stopped;
    stopped.stop_at = 3;
    // The walk stopped on the third call and returned 2: the call that asked to stop is not
    // counted, though its name was collected.
    EXPECT_EQ(vorl_datafile_for_each_entry(archive, "data/title_*", walk_collect, &stopped), 2);
    EXPECT_EQ(stopped.names.size(), 3u);

    Walk none;
    EXPECT_EQ(vorl_datafile_for_each_entry(archive, "data/backwater_*.png", walk_collect, &none), 0);
    EXPECT_TRUE(none.names.empty());
    vorl_datafile_close(archive);
}

TEST(DataFile, CurrentArchive)
{
    // No archive is current at the start of this test.
    EXPECT_EQ(vorl_get_datafile(), nullptr);
    write_file("zumb.rina", two_entry_body());
    VorlDataFile *archive = vorl_datafile_open("zumb.rina");
    vorl_set_datafile(archive);
    EXPECT_EQ(vorl_get_datafile(), archive);
    vorl_datafile_close(archive);
    // Closing the current archive also clears it, so no stale pointer stays behind.
    EXPECT_EQ(vorl_get_datafile(), nullptr);
}

// ---------------------------------------------------------------------------
// Damaged archives: never a read outside the file, never an allocation
// larger than it; damaged entries are left out, with a log line.

struct Damage {
    // The label printed by SCOPED_TRACE.
    const char *what;
    bool appended;
    Bytes file;
    // Whether the open returns an archive at all.
    bool opens;
    std::vector<std::string> kept;
    // Text expected somewhere in the case's log, without stamps.
    const char *logged;
};

static std::vector<Damage> damage_cases(void)
{
    // long_name has no NUL within the first 1024 bytes; name_1023 is the longest name the reader
    // still takes whole.
    const Bytes host(300, 'h');
    const Bytes long_name(1100, 'n');
    const Bytes name_1023(1023, 'm');
    // Worked sizes: the separate body is 33 bytes, so "bc" at 28 with 500 reaches past 33. The
    // appended host cases are 300 + 8 + 33 + 4 = 345 bytes. "zumbrin" is one letter short, so 7 +
    // 33 + 4 = 44 cannot hold trailer 37 plus the 8-byte magic. 300 + 8 + 4 = 312, and 4 cannot
    // hold count and trailer (8). In the last case the archive is 4 + 10 + 11 + 8 + 4 = 37, and 28
    // + 10 = 38 passes it.
    std::vector<Damage> cases = {
        {"empty file", false, "", false, {}, "Data damaged: the file ends before the entry count\n"},
        {"count cut short", false, "\x02\x00", false, {}, "Data damaged: the file ends before the entry count\n"},
        {"count larger than the file can hold", false,
         u32(1000) + directory_entry("a", 25, 3) + directory_entry("bc", 28, 5) + "xyzhello", true, {"a", "bc"},
         "Data damaged: the file ends inside the directory, after 2 of 1000 entries\n"},
        {"directory cut inside an entry's numbers", false, u32(2) + directory_entry("a", 0, 1) + "bc" + '\0' + "\x1c",
         true, {"a"}, "Data damaged: the file ends inside the directory, after 1 of 2 entries\n"},
        {"count of 2^31 or more", false, u32(0x80000000u) + directory_entry("a", 13, 0), true, {},
         "Data damaged: entry count 2147483648 is out of range, no entries read\n"},
        {"size reaching past the end", false,
         u32(2) + directory_entry("a", 25, 3) + directory_entry("bc", 28, 500) + "xyzhello", true, {"a"},
         "Data damaged: entry 2 \"bc\" at 28 with 500 bytes lies outside the 33 bytes of the archive, left out\n"},
        {"offset past the end", false,
         u32(2) + directory_entry("a", 4000, 3) + directory_entry("bc", 28, 5) + "xyzhello", true, {"bc"},
         "Data damaged: entry 1 \"a\" at 4000 with 3 bytes lies outside the 33 bytes of the archive, left out\n"},
        {"negative size", false,
         u32(2) + directory_entry("a", 25, 0xffffffffu) + directory_entry("bc", 28, 5) + "xyzhello", true, {"bc"},
         "Data damaged: entry 1 \"a\" at 25 with 4294967295 bytes lies outside"},
        {"negative offset", false,
         u32(2) + directory_entry("a", 0x80000000u, 3) + directory_entry("bc", 28, 5) + "xyzhello", true, {"bc"},
         "Data damaged: entry 1 \"a\" at 2147483648 with 3 bytes lies outside"},
        {"offset and size that wrap around together", false,
         u32(2) + directory_entry("a", 0x7fffffffu, 0x7fffffffu) + directory_entry("bc", 28, 5) + "xyzhello", true,
         {"bc"}, "Data damaged: entry 1 \"a\" at 2147483647 with 2147483647 bytes lies outside"},
        {"name without an end within 1024 bytes", false,
         u32(3) + directory_entry("a", 0, 1) + long_name + '\0' + u32(0) + u32(1) + directory_entry("z", 0, 1), true,
         {"a"}, "Data damaged: entry 2 of 3 has no name end within 1024 bytes, the directory ends here\n"},
        {"name of 1023 bytes is whole", false, u32(1) + directory_entry(name_1023, 0, 4), true, {name_1023},
         "Data listing:\n"},
        {"unprintable name is shown safely", false, u32(1) + directory_entry("a\nb\x01", 9000, 1), true, {},
         "Data damaged: entry 1 \"a?b?\" at 9000 with 1 bytes lies outside"},
        {"file shorter than a trailer", true, "ab", false, {}, "Embedded data: no trailer, the file has 2 bytes\n"},
        {"trailer larger than the file", true, host + "zumbrina" + two_entry_body() + u32(5000), false, {},
         "Embedded data size: 5000\nEmbedded data size 5000 does not fit in the file of 345 bytes\n"},
        {"trailer just too large for the magic", true, "zumbrin" + two_entry_body() + u32(37), false, {},
         "Embedded data size 37 does not fit in the file of 44 bytes\n"},
        {"negative trailer", true, host + "zumbrina" + two_entry_body() + u32(0xfffffff0u), false, {},
         "Embedded data size: -16\nEmbedded data size 4294967280 does not fit in the file of 345 bytes\n"},
        {"trailer too small for count and trailer", true, host + "zumbrina" + u32(4), false, {},
         "Embedded data size 4 does not fit in the file of 312 bytes\n"},
        {"smallest archive: no entries", true, host + "zumbrina" + u32(0) + u32(8), true, {}, "Data listing:\n"},
        {"appended entry reaching into nothing", true,
         host + "zumbrina" + u32(2) + directory_entry("a", 25, 3) + directory_entry("bc", 28, 10) + "xyzhello" + u32(37),
         true, {"a"}, "Data damaged: entry 2 \"bc\" at 28 with 10 bytes lies outside the 37 bytes of the archive"},
    };
    return cases;
}

TEST(DataFile, DamagedArchivesAreReadOnlyAsFarAsTheyHold)
{
    // Every case runs against the same "damaged" file and its own log, one after another.
    for (const Damage &damage : damage_cases()) {
        SCOPED_TRACE(damage.what);
        // A fresh, emptied log per case, so the search below sees only this case's lines.
        vorl_log_set_file("case.log");
        write_file("damaged", damage.file);
        VorlDataFile *archive =
            damage.appended ? vorl_datafile_open_appended("damaged", "zumbrina") : vorl_datafile_open("damaged");
        std::string log;
        for (const std::string &line : log_lines("case.log"))
            log += unstamped(line) + "\n";
        EXPECT_NE(log.find(damage.logged), std::string::npos) << log;
        // ASSERT ends the whole loop at the first case that opens when it should not, or fails to
        // open when it should.
        ASSERT_EQ(archive != nullptr, damage.opens) << log;
        if (!archive)
            continue;
        EXPECT_EQ(entry_names(archive), damage.kept) << log;
        // Every entry kept lies inside the file and reads back its own bytes.
        for (int i = 0; archive->entries && i < archive->entries->count; i++) {
            VorlDataEntry *entry = (VorlDataEntry *)vorl_array_get_nth(archive->entries, i);
            ASSERT_GE(entry->offset, 0);
            // The sum is taken in size_t, so an offset and size near 2^31 cannot wrap around as
            // int would.
            ASSERT_LE((size_t)entry->offset + (size_t)entry->size, damage.file.size());
            // A kept entry reads back exactly the file's bytes at its offset.
            EXPECT_EQ(entry_bytes(archive, entry->name), damage.file.substr(entry->offset, entry->size));
        }
        vorl_datafile_close(archive);
    }
}

// ---------------------------------------------------------------------------
// The packer

static int pack(const std::string &arguments, std::string *output = nullptr)
{
    // The packer's path is quoted because the build folder may contain spaces; its output is
    // captured for the failure messages.
    return e2e::run(shell_quote(PACK) + " " + arguments, output, true);
}

TEST(Packer, MakesTheTwoEntryLayoutInBothForms)
{
    write_file("game/a", "xyz");
    write_file("game/bc", "hello");
    const Bytes host(1000, '\x7f');
    write_file("host", host);
    std::string output;
    ASSERT_EQ(pack("--root game --output zumb.rina game", &output), 0) << output;
    // Names are taken relative to --root, so packing the folder "game" yields "a" and "bc": byte
    // for byte the hand-built layout.
    EXPECT_EQ(read_file("zumb.rina"), two_entry_body());
    // The files are named in reverse order on the command line, yet the archive lists "a" before
    // "bc".
    ASSERT_EQ(pack("--root game --host host --output zumbrina game/bc game/a", &output), 0) << output;
    EXPECT_EQ(read_file("zumbrina"), two_entry_appended(host));
}

// A folder of the game's kind: nested, binary, empty, odd names.
static std::map<std::string, Bytes> sample_tree(void)
{
    // All 256 byte values, NUL included, so contents are checked as binary, not text.
    Bytes every_byte;
    for (int i = 0; i < 256; i++)
        every_byte += (char)i;
    Bytes big;
    // 100000 bytes of varying contents, larger than any name or directory.
    for (int i = 0; i < 100000; i++)
        big += (char)(i * 7 + i / 256);
    return {
        {"data/beesong.xm", big},
        {"data/bee_01.png", every_byte},
        {"data/bee_02.png", every_byte + every_byte},
        {"data/empty.txt", ""},
        {"data/story.txt", "Once upon a time\n"},
        {"data/sub folder/with space.wav", "RIFF...."},
        {"data/Zeta.png", "capital letters sort first"},
    };
}

static void write_tree(const std::string &root, const std::map<std::string, Bytes> &tree)
{
    for (const auto &[name, bytes] : tree)
        write_file(root + "/" + name, bytes);
}

TEST(Packer, RoundTripThroughTheReader)
{
    std::map<std::string, Bytes> tree = sample_tree();
    write_tree("game", tree);
    // This file lies outside the packed folder; the name comparison below shows it was left out.
    write_file("game/not packed.txt", "outside data/");
    write_file("host", Bytes(5000, 'E'));
    std::string output;
    ASSERT_EQ(pack("--root game --output zumb.rina game/data", &output), 0) << output;
    ASSERT_EQ(pack("--root game --host host --output zumbrina game/data", &output), 0) << output;

    std::vector<std::string> sorted;
    // Byte order puts "data/Zeta.png" before the lowercase names.
    for (const auto &entry : tree)
        sorted.push_back(entry.first); // std::map orders by byte, as the packer does
    for (bool appended : {false, true}) {
        SCOPED_TRACE(appended ? "appended" : "separate");
        VorlDataFile *archive =
            appended ? vorl_datafile_open_appended("zumbrina", "zumbrina") : vorl_datafile_open("zumb.rina");
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(entry_names(archive), sorted);
        for (const auto &[name, bytes] : tree)
            EXPECT_EQ(entry_bytes(archive, name), bytes) << name;
        // Contents follow the directory in its order, without gaps.
        int base = appended ? 5000 + 8 : 0;
        // The first contents begin after the count (4) and all entries (name + 9 each); in the
        // appended form they come after the 5000-byte host and 8-byte magic.
        int expected = base + 4;
        for (const std::string &name : sorted)
            expected += (int)name.size() + 9;
        for (int i = 0; i < archive->entries->count; i++) {
            VorlDataEntry *entry = (VorlDataEntry *)vorl_array_get_nth(archive->entries, i);
            EXPECT_EQ(entry->offset, expected) << entry->name;
            expected += entry->size;
        }
        // The last entry's end plus the 4-byte trailer, if any, equals the file size: nothing
        // follows the contents.
        EXPECT_EQ((size_t)expected + (appended ? 4 : 0), read_file(appended ? "zumbrina" : "zumb.rina").size());
        vorl_datafile_close(archive);
    }
    // The host comes first, unchanged.
    EXPECT_EQ(read_file("zumbrina").substr(0, 5000), Bytes(5000, 'E'));
}

TEST(Packer, SameFilesGiveTheSameBytes)
{
    write_tree("game", sample_tree());
    std::string output;
    ASSERT_EQ(pack("--root game --output one.rina game/data", &output), 0) << output;
    // Other order, a file named twice, and a list file: the same archive.
    write_file("list.txt", "game/data/story.txt\ngame/data/bee_01.png\n");
    // A folder with an escaped space given before its parent, files named both in the list and on
    // the command line: duplicates collapse and the order is the packer's own.
    ASSERT_EQ(pack("--root game --output two.rina --list list.txt game/data/sub\\ folder game/data "
                   "game/data/story.txt",
                   &output),
              0)
        << output;
    EXPECT_EQ(read_file("one.rina"), read_file("two.rina"));
    ASSERT_EQ(pack("--root game --output three.rina game/data", &output), 0) << output;
    EXPECT_EQ(read_file("one.rina"), read_file("three.rina"));
}

TEST(Packer, RefusesNamesOf1024BytesOrMore)
{
    // Four folders of 200 letters and a file name: 1023 bytes in all is the longest name.
    std::string folders = std::string(200, 'a') + "/" + std::string(200, 'b') + "/" + std::string(200, 'c') + "/" +
                          std::string(200, 'd') + "/";
    // Four folders of 200 letters plus slashes take 4 × 201 = 804 bytes; 804 + 219 = 1023 and 804
    // + 220 = 1024.
    std::string longest = folders + std::string(219, 'e');
    std::string too_long = folders + std::string(220, 'f');
    ASSERT_EQ(longest.size(), 1023u);
    ASSERT_EQ(too_long.size(), 1024u);
    write_file("game/" + longest, "fits");
    std::string output;
    ASSERT_EQ(pack("--root game --output longest.rina game", &output), 0) << output;
    VorlDataFile *archive = vorl_datafile_open("longest.rina");
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(entry_bytes(archive, longest), "fits");
    vorl_datafile_close(archive);

    write_file("game/" + too_long, "too long");
    EXPECT_NE(pack("--root game --output refused.rina game", &output), 0);
    EXPECT_NE(output.find("entry name of 1024 bytes is too long (names are at most 1023 bytes)"), std::string::npos)
        << output;
    // A refused pack leaves neither the archive nor its ".part" file behind.
    EXPECT_FALSE(fs::exists("refused.rina"));
    EXPECT_FALSE(fs::exists("refused.rina.part"));
}

TEST(Packer, RefusesFilesOutsideTheRootAndMissingFiles)
{
    write_file("game/data/a.txt", "a");
    write_file("elsewhere/b.txt", "b");
    std::string output;
    EXPECT_NE(pack("--root game --output out.rina elsewhere/b.txt", &output), 0);
    EXPECT_NE(output.find("is not inside the root folder"), std::string::npos) << output;
    EXPECT_NE(pack("--root game --output out.rina game/data/missing.txt", &output), 0);
    EXPECT_NE(output.find("no such file or folder: game/data/missing.txt"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists("out.rina"));
}

// ---------------------------------------------------------------------------
// Executables that carry their archive

TEST(Packer, AppendedExecutablesStillRun)
{
    write_tree("game", sample_tree());
    std::string output;
    ASSERT_EQ(pack("--root game --host /bin/echo --output echo-with-data game/data", &output), 0) << output;
    // The output keeps the host's permissions, so it is still executable.
    EXPECT_TRUE(fs::status("echo-with-data").permissions() == fs::status("/bin/echo").permissions());
    // The archive appended after the host's bytes does not stop the host from running normally.
    EXPECT_EQ(e2e::run("./echo-with-data still runs", &output, true), 0);
    EXPECT_EQ(output, "still runs\n");
    VorlDataFile *archive = vorl_datafile_open_appended("echo-with-data", "zumbrina");
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(entry_bytes(archive, "data/story.txt"), "Once upon a time\n");
    vorl_datafile_close(archive);
}

// 32-bit FNV-1a with its standard offset basis and prime; the lister is expected to print the same
// hash per entry.
static uint32_t fnv1a(const Bytes &bytes)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Runs in the test X server: the lister starts Allegro to learn its own file name.
TEST(Packer, ExecutableFindsItsArchiveThroughItsOwnName)
{
    std::map<std::string, Bytes> tree = sample_tree();
    write_tree("game", tree);
    std::string output;
    ASSERT_EQ(pack("--root game --host " + shell_quote(LISTER) + " --output lister game/data", &output), 0) << output;
    // Another file name, started from another folder by its full path.
    fs::create_directories("elsewhere/bin");
    // The copy gets a name with spaces and runs from another folder by its full path, so finding
    // the archive cannot rest on the working folder or on the built name.
    fs::create_directories("elsewhere/work");
    fs::copy_file("lister", "elsewhere/bin/Zumbrina the Bee");
    fs::permissions("elsewhere/bin/Zumbrina the Bee", fs::status("lister").permissions());
    std::string program = fs::absolute("elsewhere/bin/Zumbrina the Bee").string();

    ASSERT_EQ(e2e::run("cd elsewhere/work && " + shell_quote(program), &output, true), 0) << output;
    std::string expected;
    for (const auto &[name, bytes] : tree) {
        char line[1200];
        // One expected line per entry, in map order: size, hash as 8 hex digits, name.
        snprintf(line, sizeof line, "%zu %08x %s\n", bytes.size(), (unsigned)fnv1a(bytes), name.c_str());
        expected += line;
    }
    EXPECT_EQ(output, expected);

    std::string log = read_file("elsewhere/work/vorl.log");
    uint32_t trailer = 0;
    Bytes packed = read_file("lister");
    // The trailer is the file's last four bytes; the log must show the same size.
    memcpy(&trailer, packed.data() + packed.size() - 4, 4);
    EXPECT_NE(log.find("Embedded data size: " + std::to_string(trailer) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Data listing:\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" data/beesong.xm\n"), std::string::npos) << log;

    // The same program without an archive finds none.
    EXPECT_EQ(e2e::run("cd elsewhere/work && " + shell_quote(LISTER), &output, true), 1) << output;
    // Exit status 1 and this line are the lister's answer when its own file carries no archive.
    EXPECT_EQ(output, "no archive\n");
}

// The build's own single-file game: build/zumbrina carries the archive of
// every asset the build made, and build/zumb.rina holds the same entries.
TEST(Packer, BuildExecutableCarriesTheAssets)
{
    std::string build = VORL_BUILD_DIR;
    std::vector<std::string> assets;
    {
        std::istringstream list(read_file(build + "/zumbrina-assets.txt"));
        std::string line;
        // Blank lines are skipped; each path is made relative to the build folder with '/'
        // separators, matching entry names.
        while (std::getline(list, line))
            if (!line.empty())
                assets.push_back(fs::path(line).lexically_relative(build).generic_string());
    }
    // Sorted, because the packer lists entries in sorted order.
    std::sort(assets.begin(), assets.end());

    VorlDataFile *game = vorl_datafile_open_appended((build + "/zumbrina").c_str(), "zumbrina");
    ASSERT_NE(game, nullptr) << "build/zumbrina carries no archive";
    VorlDataFile *separate = vorl_datafile_open((build + "/zumb.rina").c_str());
    ASSERT_NE(separate, nullptr);
    EXPECT_EQ(entry_names(game), assets);
    EXPECT_EQ(entry_names(separate), assets);
    for (const std::string &name : assets) {
        Bytes bytes = entry_bytes(game, name);
        EXPECT_EQ(bytes, read_file(build + "/" + name)) << name;
        EXPECT_EQ(bytes, entry_bytes(separate, name)) << name;
    }
    // The listing names every entry, twice: once per archive.
    std::string log = read_file("vorl.log");
    // Two listings: one from each open above, both logged to vorl.log.
    size_t listings = 0;
    // Searching again from at + 1 moves past the match just counted.
    for (size_t at = log.find("Data listing:\n"); at != std::string::npos; at = log.find("Data listing:\n", at + 1))
        listings++;
    EXPECT_EQ(listings, 2u) << log;
    for (const std::string &name : assets)
        EXPECT_NE(log.find(" " + name + "\n"), std::string::npos) << name;
    vorl_datafile_close(game);
    vorl_datafile_close(separate);
}

// An archive read in the other form than it was written in: the fuzzer's
// first finding against a reader that trusted the directory (the host's
// bytes taken for a count, a name running off the end of the file).
TEST(DataFile, ArchivesReadInTheWrongFormStayInsideTheFile)
{
    write_tree("game", sample_tree());
    std::string output;
    // A host with arbitrary leading bytes, so that reading the appended file as a separate archive
    // takes those bytes as a count and directory.
    write_file("host", Bytes("\x95\x17\xe3\x61\xde\xea\xe6\x9e\xf7\xa5\xf8\x78\x53\x63\x97\x92", 16) + Bytes(200, 'q'));
    ASSERT_EQ(pack("--root game --host host --output appended game/data", &output), 0) << output;
    ASSERT_EQ(pack("--root game --output separate.rina game/data", &output), 0) << output;
    Bytes appended = read_file("appended");
    VorlDataFile *archive = vorl_datafile_open("appended");
    ASSERT_NE(archive, nullptr);
    for (int i = 0; archive->entries && i < archive->entries->count; i++) {
        VorlDataEntry *entry = (VorlDataEntry *)vorl_array_get_nth(archive->entries, i);
        // Whatever the reader kept from the misread directory lies inside the file.
        ASSERT_LE((size_t)entry->offset + (size_t)entry->size, appended.size());
    }
    vorl_datafile_close(archive);
    // The separate archive has no trailer or magic, so reading it as appended gives none.
    EXPECT_EQ(vorl_datafile_open_appended("separate.rina", "zumbrina"), nullptr);
    // The misread directory was reported as damage in the log.
    EXPECT_NE(log_text_unstamped().find("Data damaged: "), std::string::npos);
}
