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
#include <sys/stat.h>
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

// Outside the image it returns 0xffffffff, which no 0xRRGGBB colour equals; pixel (2, 1) of a
// 640-wide image starts at byte (1 * 640 + 2) * 3 = 1926.
uint32_t Image::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0xffffffffu;
    const uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

// An embedded quote closes the quoting, is escaped and reopens it, so it's becomes 'it'\''s'.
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

static double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

static void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The braces make 2>&1 cover the whole command when with_errors is set. The pipe is read to its
// end before pclose, so a long output cannot block the command; -1 when popen fails or the shell
// dies by a signal.
int run(const std::string &command, std::string *output, bool with_errors)
{
    std::string line = with_errors ? "{ " + command + " ; } 2>&1" : command + " 2>/dev/null";
    FILE *pipe = popen(line.c_str(), "r");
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

// The assignments prefix the command, so DISPLAY and XAUTHORITY apply to it alone and this
// process's environment is untouched.
int run_on(const Program &program, const std::string &command, std::string *output)
{
    return run("DISPLAY=" + quote(program.display) + " XAUTHORITY=" + quote(program.xauthority) +
                   " " + command,
               output);
}

bool Image::save(const std::string &path) const
{
    // The inner scope closes the stream, putting the PPM on disk before convert reads it; the PPM
    // is removed whether or not convert succeeded.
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

// The parent gets the child's pid, or -1 when fork fails; in the child, status 126 means chdir
// failed and 127 that execvp did.
static pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                   const std::string &workdir, const std::string &out_path, const std::string &err_path)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (!workdir.empty() && chdir(workdir.c_str()) != 0)
        _exit(126);
    // Opened after the chdir, so relative names such as stdout.txt land in workdir; when an open
    // fails the inherited stream stays.
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0)
        dup2(out, 1);
    if (err >= 0)
        dup2(err, 2);
    for (const std::string &setting : env) {
        size_t eq = setting.find('=');
        std::string name = setting.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : setting.substr(eq + 1);
        if (name == "DISPLAY" && value.empty())
            unsetenv("DISPLAY");
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// pid <= 0 counts as already ended. Without block it returns false while the child runs. A signal
// death becomes 128 + signal, so SIGKILL gives 137; pid is then set to -1, so no later kill
// reaches a reused pid.
static bool reap(pid_t &pid, int *status_out, bool block)
{
    if (pid <= 0)
        return true;
    int status;
    pid_t done = waitpid(pid, &status, block ? 0 : WNOHANG);
    if (done != pid)
        return false;
    if (status_out)
        *status_out = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid = -1;
    return true;
}

// A private Xvfb on a display number nobody uses, guarded by a fresh cookie.
static bool start_x_server(Program &program, const std::string &workdir)
{
    // The cookie file is made empty with mode 0600 before xauth adds the first line of mcookie's
    // output to it.
    program.xauthority = workdir + "/.Xauthority";
    close(open(program.xauthority.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    std::string cookie;
    run("mcookie", &cookie);
    cookie = cookie.substr(0, cookie.find('\n'));
    // Numbers start at 200 + pid % 600 so parallel tests usually begin apart: pid 12345 tries 545
    // to 744, skipping any with a lock file or socket.
    int first = 200 + getpid() % 600;
    for (int n = first; n < first + 200; n++) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0)
            continue;
        program.display = ":" + std::to_string(n);
        run("xauth -q -f " + quote(program.xauthority) + " add " + program.display + " . " + cookie);
        // -auth admits only clients holding the cookie, and -noreset keeps the server from
        // resetting each time a probing xdpyinfo disconnects.
        program.xvfb_pid = spawn({"Xvfb", program.display, "-screen", "0", "1024x768x24", "-auth",
                                  program.xauthority, "-nolisten", "tcp", "-noreset"},
                                 {}, "", "/dev/null", workdir + "/xvfb.log");
        // Up to 10 s per number: the server exiting by itself means another took the number;
        // xdpyinfo succeeding means it is ready; on timeout it is killed and reaped.
        for (double end = now() + 10; now() < end;) {
            if (reap(program.xvfb_pid, nullptr, false))
                break; // lost the race for this number: try the next
            if (run_on(program, "xdpyinfo >/dev/null") == 0)
                return true;
            pause_ms(20);
        }
        if (program.xvfb_pid > 0) {
            kill(program.xvfb_pid, SIGKILL);
            reap(program.xvfb_pid, nullptr, true);
        }
    }
    return false;
}

// The source's pids become -1, so its destructor's stop touches neither process.
Program::Program(Program &&other) noexcept
    : pid(other.pid), window(std::move(other.window)), status(other.status),
      display(std::move(other.display)), xauthority(std::move(other.xauthority)),
      xvfb_pid(other.xvfb_pid)
{
    other.pid = -1;
    other.xvfb_pid = -1;
}

Program::~Program()
{
    stop(*this);
}

// If no X server starts, pid stays -1: wait_for_window then returns false and wait_exit true at
// once. The caller's env comes after DISPLAY and XAUTHORITY, so its entries override them.
Program start(const std::string &exe, const std::string &workdir, const std::vector<std::string> &args,
              const std::vector<std::string> &env)
{
    Program program;
    if (!start_x_server(program, workdir))
        return program;
    std::vector<std::string> argv = {exe};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment = {"DISPLAY=" + program.display,
                                            "XAUTHORITY=" + program.xauthority};
    environment.insert(environment.end(), env.begin(), env.end());
    program.pid = spawn(argv, environment, workdir, "stdout.txt", "stderr.txt");
    return program;
}

bool wait_for_window(Program &program, double seconds)
{
    double end = now() + seconds;
    // Stops early once the program has exited, with program.status filled; the first line of
    // xdotool's output is the window id.
    while (now() < end && !reap(program.pid, &program.status, false)) {
        std::string out;
        // The server is the program's own: its first visible Allegro window
        // is the one.
        if (run_on(program, "xdotool search --onlyvisible --class Allegro", &out) == 0 && !out.empty()) {
            program.window = out.substr(0, out.find('\n'));
            return true;
        }
        pause_ms(50);
    }
    return false;
}

// On timeout it returns false and leaves the program running; stop or the destructor kills it.
bool wait_exit(Program &program, double seconds)
{
    double end = now() + seconds;
    while (now() < end) {
        if (reap(program.pid, &program.status, false))
            return true;
        pause_ms(20);
    }
    return false;
}

// A program that already ended keeps its own status; one still running is killed, giving 137. The
// X server goes last, with SIGTERM, and is waited for.
void stop(Program &program)
{
    if (program.pid > 0 && !reap(program.pid, &program.status, false)) {
        kill(program.pid, SIGKILL);
        reap(program.pid, &program.status, true);
    }
    if (program.xvfb_pid > 0) {
        kill(program.xvfb_pid, SIGTERM);
        reap(program.xvfb_pid, nullptr, true);
    }
}

static void focus(const Program &program)
{
    // --sync waits until the focus has moved; with no window known nothing is focused.
    if (!program.window.empty())
        run_on(program, "xdotool windowfocus --sync " + program.window);
}

void key(const Program &program, const std::string &keysym)
{
    focus(program);
    // Real key events through the XTEST extension, as a person's typing.
    run_on(program, "xdotool key --delay 60 " + quote(keysym));
}

void key_down(const Program &program, const std::string &keysym)
{
    focus(program);
    run_on(program, "xdotool keydown " + quote(keysym));
}

void key_up(const Program &program, const std::string &keysym)
{
    focus(program);
    run_on(program, "xdotool keyup " + quote(keysym));
}

void click(const Program &program, int x, int y, int button)
{
    focus(program);
    // With --window the coordinates are relative to the window, otherwise to the screen; --sync
    // waits for the pointer to arrive before the click.
    std::string target = program.window.empty() ? "" : " --window " + program.window;
    run_on(program, "xdotool mousemove --sync" + target + " " + std::to_string(x) + " " + std::to_string(y));
    run_on(program, "xdotool click --delay 60 " + std::to_string(button));
}

// Xlib finds the cookie through XAUTHORITY, so it is set in this process first and stays set
// afterwards.
void close_window(const Program &program)
{
    // Without a window manager nobody turns a click on the frame into the
    // close request, so send the WM_DELETE_WINDOW message ourselves.
    setenv("XAUTHORITY", program.xauthority.c_str(), 1);
    Display *display = XOpenDisplay(program.display.c_str());
    if (!display)
        return;
    Window window = strtoul(program.window.c_str(), nullptr, 10);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // data.l[0] carries the WM_DELETE_WINDOW atom and data.l[1] a timestamp; with no event mask
    // the message goes to the client that created the window.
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
    // mkstemp makes a unique file so parallel tests never share a path; it is closed at once for
    // import to overwrite.
    char path[] = "/tmp/vorl-shot.XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return image;
    close(fd);
    if (run_on(program, "import -window " + target + " -depth 8 ppm:" + quote(path)) != 0) {
        unlink(path);
        return image;
    }
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> image.width >> image.height >> maxval;
    // Consumes the single whitespace byte after maxval, where the raw RGB begins; -depth 8 is what
    // makes maxval 255.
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

// Rereads the whole file every 50 ms; a missing file just doesn't match yet, and a timeout of zero
// or less checks nothing.
bool wait_for_text(const std::string &path, const std::string &text, double seconds)
{
    double end = now() + seconds;
    while (now() < end) {
        if (read_file(path).find(text) != std::string::npos)
            return true;
        pause_ms(50);
    }
    return false;
}

} // namespace e2e
