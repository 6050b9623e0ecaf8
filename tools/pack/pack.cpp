// vorl_pack: packs files into the game's data archive.
//
//   vorl_pack --output FILE [--host EXE [--magic TEXT]] [--root DIR]
//             [--list LISTFILE] [PATH...]
//
// Every PATH (a file, or a folder walked for its files) and every line of
// LISTFILE becomes one entry, named by its path relative to DIR (default: the
// current folder), with "/" between the parts, e.g. "data/beesong.xm".
//
// Without --host the output is the separate archive: count, directory, data,
// offsets counted from the file's first byte. With --host the output is a
// copy of the host executable followed by the magic (default "zumbrina"),
// count, directory, data and the trailer S, the number of bytes from count to
// the end of the file; offsets then count from count.
//
// The entries are sorted by name and their contents follow the directory in
// that order without gaps, so the same files always give the same bytes. The
// output is written beside its final name and renamed into place, so a failed
// run never leaves half an archive behind.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The reader keeps names in a buffer of 1024 bytes, the terminator included.
static const size_t pack_max_name = 1023;

struct PackEntry {
    std::string name;
    fs::path path;
    std::vector<char> bytes;
};

struct PackOptions {
    fs::path output;
    fs::path host;
    std::string magic = "zumbrina";
    fs::path root = ".";
    std::vector<fs::path> lists;
    std::vector<fs::path> paths;
};

[[noreturn]] static void pack_fail(const std::string &message)
{
    fprintf(stderr, "vorl_pack: %s\n", message.c_str());
    exit(1);
}

static void pack_usage(void)
{
    fprintf(stderr, "usage: vorl_pack --output FILE [--host EXE [--magic TEXT]] [--root DIR] "
                    "[--list LISTFILE] [PATH...]\n");
    exit(2);
}

static PackOptions pack_parse(int argc, char **argv)
{
    PackOptions options;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                pack_usage();
            return argv[++i];
        };
        if (arg == "--output" || arg == "-o")
            options.output = value();
        else if (arg == "--host")
            options.host = value();
        else if (arg == "--magic")
            options.magic = value();
        else if (arg == "--root")
            options.root = value();
        else if (arg == "--list")
            options.lists.push_back(value());
        else if (arg == "--help" || arg == "-h")
            pack_usage();
        else if (arg.size() > 1 && arg[0] == '-')
            pack_fail("unknown option " + arg);
        else
            options.paths.push_back(arg);
    }
    if (options.output.empty())
        pack_usage();
    if (options.magic.empty())
        pack_fail("the magic must not be empty");
    return options;
}

static std::vector<char> pack_read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        pack_fail("cannot read " + path.string() + ": " + strerror(errno));
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        pack_fail("cannot read " + path.string());
    return bytes;
}

static std::string pack_entry_name(const fs::path &file, const fs::path &root)
{
    fs::path absolute_file = fs::absolute(file).lexically_normal();
    fs::path absolute_root = fs::absolute(root).lexically_normal();
    fs::path relative = absolute_file.lexically_relative(absolute_root);
    std::string name = relative.generic_string();
    if (relative.empty() || name == "." || name.rfind("..", 0) == 0)
        pack_fail(file.string() + " is not inside the root folder " + root.string());
    if (name.size() > pack_max_name)
        pack_fail("entry name of " + std::to_string(name.size()) + " bytes is too long (names are at most " +
                  std::to_string(pack_max_name) + " bytes): " + name.substr(0, 80) + "...");
    return name;
}

static void pack_add_path(std::vector<PackEntry> &entries, const fs::path &path, const fs::path &root)
{
    std::error_code error;
    if (fs::is_directory(path, error)) {
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(path, error); !error && it != fs::end(it);
             it.increment(error)) {
            if (it->is_regular_file())
                files.push_back(it->path());
        }
        if (error)
            pack_fail("cannot walk " + path.string() + ": " + error.message());
        for (const fs::path &file : files)
            entries.push_back({pack_entry_name(file, root), file, {}});
    } else if (fs::is_regular_file(path, error)) {
        entries.push_back({pack_entry_name(path, root), path, {}});
    } else {
        pack_fail("no such file or folder: " + path.string());
    }
}

static void pack_put_u32(std::vector<char> &out, uint64_t value)
{
    for (int i = 0; i < 4; i++)
        out.push_back((char)((value >> (8 * i)) & 0xff));
}

int main(int argc, char **argv)
{
    PackOptions options = pack_parse(argc, argv);

    for (const fs::path &list : options.lists) {
        std::ifstream in(list);
        if (!in)
            pack_fail("cannot read the list " + list.string());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                options.paths.push_back(line);
        }
    }

    std::vector<PackEntry> entries;
    for (const fs::path &path : options.paths)
        pack_add_path(entries, path, options.root);
    std::sort(entries.begin(), entries.end(),
              [](const PackEntry &a, const PackEntry &b) { return a.name < b.name; });
    // The same file named twice (a folder and a file in it) is packed once;
    // two different files cannot share a name, as both are paths under root.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const PackEntry &a, const PackEntry &b) { return a.name == b.name; }),
                  entries.end());

    // Count and directory first: the first entry's data starts right after.
    uint64_t directory_size = 4;
    for (const PackEntry &entry : entries)
        directory_size += entry.name.size() + 1 + 8;
    uint64_t data_size = 0;
    for (PackEntry &entry : entries) {
        entry.bytes = pack_read_file(entry.path);
        data_size += entry.bytes.size();
    }

    std::vector<char> host;
    if (!options.host.empty())
        host = pack_read_file(options.host);
    uint64_t trailer = options.host.empty() ? 0 : 4;
    uint64_t archive_size = directory_size + data_size + trailer;
    uint64_t total = host.size() + (options.host.empty() ? 0 : options.magic.size()) + archive_size;
    // The reader keeps positions in the file as signed 32-bit numbers.
    if (total > (uint64_t)INT_MAX)
        pack_fail("the output would be " + std::to_string(total) + " bytes, more than an archive can address");

    std::vector<char> out;
    out.reserve((size_t)total);
    out.insert(out.end(), host.begin(), host.end());
    if (!options.host.empty())
        out.insert(out.end(), options.magic.begin(), options.magic.end());
    pack_put_u32(out, entries.size());
    uint64_t offset = directory_size;
    for (const PackEntry &entry : entries) {
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.push_back('\0');
        pack_put_u32(out, offset);
        pack_put_u32(out, entry.bytes.size());
        offset += entry.bytes.size();
    }
    for (const PackEntry &entry : entries)
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    if (!options.host.empty())
        pack_put_u32(out, archive_size);

    fs::path temporary = options.output;
    temporary += ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            pack_fail("cannot write " + temporary.string() + ": " + strerror(errno));
        file.write(out.data(), (std::streamsize)out.size());
        file.close();
        if (!file) {
            fs::remove(temporary);
            pack_fail("cannot write " + temporary.string());
        }
    }
    if (!options.host.empty()) {
        struct stat host_stat;
        if (stat(options.host.c_str(), &host_stat) == 0)
            chmod(temporary.c_str(), host_stat.st_mode & 07777);
    }
    std::error_code error;
    fs::rename(temporary, options.output, error);
    if (error) {
        fs::remove(temporary);
        pack_fail("cannot rename " + temporary.string() + " to " + options.output.string() + ": " + error.message());
    }
    printf("vorl_pack: %zu entries, %llu bytes of data -> %s\n", entries.size(), (unsigned long long)data_size,
           options.output.c_str());
    return 0;
}
