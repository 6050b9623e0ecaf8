// End-to-end helpers; see e2e.h.
#include "e2e.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

std::string build_path(const std::string &relative)
{
    return std::string(VORL_BUILD_DIR) + "/" + relative;
}

std::string source_path(const std::string &relative)
{
    return std::string(VORL_SOURCE_DIR) + "/" + relative;
}

uint32_t Image::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0xffffffffu;
    const uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

static std::string quote(const std::string &text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

int run(const std::string &command, std::string *output)
{
    FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    int status = pclose(pipe);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Image::save(const std::string &path) const
{
    std::string ppm = path + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char *>(rgb.data()), rgb.size());
    }
    int status = run("convert " + quote(ppm) + " " + quote(path));
    unlink(ppm.c_str());
    return status == 0;
}

Program start(const std::string &exe, const std::string &workdir, const std::vector<std::string> &args)
{
    Program program;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workdir.c_str()) != 0)
            _exit(126);
        int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0)
            dup2(out, 1);
        if (err >= 0)
            dup2(err, 2);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(exe.c_str()));
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    program.pid = pid;
    return program;
}

static bool still_running(Program &program)
{
    if (program.pid <= 0)
        return false;
    int status;
    pid_t done = waitpid(program.pid, &status, WNOHANG);
    if (done == program.pid) {
        program.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        program.pid = -1;
        return false;
    }
    return done == 0;
}

static double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool wait_for_window(Program &program, double seconds)
{
    double end = now() + seconds;
    std::string pid = std::to_string(program.pid);
    while (now() < end && still_running(program)) {
        std::string out;
        // Allegro's window is a top-level window carrying the program's
        // process id; without a window manager it is mapped at once.
        if (run("xdotool search --onlyvisible --pid " + pid, &out) == 0 && !out.empty()) {
            program.window = out.substr(0, out.find('\n'));
            return true;
        }
        // Fall back to the newest visible top-level window.
        if (run("xdotool search --onlyvisible --maxdepth 1 --name ''", &out) == 0 && !out.empty()) {
            std::istringstream lines(out);
            std::string line, last;
            while (std::getline(lines, line))
                if (!line.empty())
                    last = line;
            if (!last.empty()) {
                program.window = last;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool wait_exit(Program &program, double seconds)
{
    double end = now() + seconds;
    while (now() < end) {
        if (!still_running(program))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop(program);
    return false;
}

void stop(Program &program)
{
    if (!still_running(program))
        return;
    kill(program.pid, SIGKILL);
    int status;
    waitpid(program.pid, &status, 0);
    program.status = 128 + SIGKILL;
    program.pid = -1;
}

static void xdotool(const Program &program, const std::string &command)
{
    std::string target = program.window.empty() ? "" : " --window " + program.window;
    if (!program.window.empty())
        run("xdotool windowfocus --sync " + program.window);
    run("xdotool " + command + target);
}

void key(const Program &program, const std::string &keysym)
{
    if (!program.window.empty())
        run("xdotool windowfocus --sync " + program.window);
    // Sent to the focused window as real key events (not XSendEvent), so that
    // the program's keyboard sees them as it sees a person's typing.
    run("xdotool key --delay 60 " + quote(keysym));
}

void key_down(const Program &program, const std::string &keysym)
{
    if (!program.window.empty())
        run("xdotool windowfocus --sync " + program.window);
    run("xdotool keydown " + quote(keysym));
}

void key_up(const Program &program, const std::string &keysym)
{
    if (!program.window.empty())
        run("xdotool windowfocus --sync " + program.window);
    run("xdotool keyup " + quote(keysym));
}

void click(const Program &program, int x, int y, int button)
{
    xdotool(program, "mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    run("xdotool click --delay 60 " + std::to_string(button));
}

void close_window(const Program &program)
{
    // Without a window manager nobody turns a click on the frame into the
    // close request, so send the WM_DELETE_WINDOW message ourselves.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    Window window = strtoul(program.window.c_str(), nullptr, 10);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

Image screenshot(const Program &program)
{
    Image image;
    std::string target = program.window.empty() ? "root" : program.window;
    char path[] = "/tmp/vorl-shot.XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return image;
    close(fd);
    if (run("import -window " + target + " ppm:" + quote(path)) != 0) {
        unlink(path);
        return image;
    }
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> image.width >> image.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255 || image.width <= 0 || image.height <= 0) {
        unlink(path);
        return Image();
    }
    image.rgb.resize(size_t(image.width) * image.height * 3);
    in.read(reinterpret_cast<char *>(image.rgb.data()), image.rgb.size());
    unlink(path);
    return image;
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool wait_for_text(const std::string &path, const std::string &text, double seconds)
{
    double end = now() + seconds;
    while (now() < end) {
        if (read_file(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace e2e
