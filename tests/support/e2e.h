// End-to-end helpers: run a real executable in an X server of its own (a
// private Xvfb of 1024 x 768 x 24, so that tests running side by side never
// see each other's windows), send it keys and clicks with xdotool, take
// screenshots with ImageMagick's import and read back what it wrote.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// Paths of the build being tested.
std::string build_path(const std::string &relative);  // e.g. "examples/primitives"
std::string source_path(const std::string &relative); // e.g. "data/..."

// A screenshot, 8-bit RGB.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool empty() const { return rgb.empty(); }
    uint32_t at(int x, int y) const; // 0xRRGGBB
    bool save(const std::string &path) const; // any format ImageMagick writes, by extension
};

// A running program and its X server. Going out of scope stops both.
struct Program {
    pid_t pid = -1;
    std::string window; // X window id once found, as xdotool prints it
    int status = -1;    // exit status once ended: 0..255, or 128 + signal
    std::string display; // ":N", the program's own X server
    std::string xauthority;
    pid_t xvfb_pid = -1;

    Program() = default;
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    Program(Program &&other) noexcept;
    ~Program();
};

// Starts an X server, then `exe` with `args` in `workdir` on it; standard
// output and error go to workdir/stdout.txt and workdir/stderr.txt. Extra
// environment variables are given as "NAME=value"; "DISPLAY=" (empty) starts
// the program with no display at all.
Program start(const std::string &exe, const std::string &workdir,
              const std::vector<std::string> &args = {},
              const std::vector<std::string> &env = {});
// Waits until the program shows a window; fills program.window.
bool wait_for_window(Program &program, double seconds = 20);
// Waits for the program to end; kills it when the time is up and returns false.
bool wait_exit(Program &program, double seconds = 20);
// Kills the program if it still runs, and its X server.
void stop(Program &program);
// Runs a shell command against the program's X server.
int run_on(const Program &program, const std::string &command, std::string *output = nullptr);

// Input, sent to the program's window (focused first).
void key(const Program &program, const std::string &keysym); // "Escape", "Return", "a"
void key_down(const Program &program, const std::string &keysym);
void key_up(const Program &program, const std::string &keysym);
void click(const Program &program, int x, int y, int button = 1); // window coordinates
void close_window(const Program &program);                        // the window manager's close

// The program's window contents.
Image screenshot(const Program &program);

// Files.
std::string read_file(const std::string &path);
// Polls a file until it contains `text`.
bool wait_for_text(const std::string &path, const std::string &text, double seconds = 20);
// Runs a shell command, returns its exit status and (optionally) its output:
// standard output, and standard error too when with_errors is set.
int run(const std::string &command, std::string *output = nullptr, bool with_errors = false);

} // namespace e2e
