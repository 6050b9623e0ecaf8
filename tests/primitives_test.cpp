// The primitives example, run for real: its picture, its keys, its window's
// close button, and a start with no display at all.
#include "e2e.h"

#include <gtest/gtest.h>

#include <regex>
#include <unistd.h>

namespace {

std::string exe() { return e2e::build_path("examples/primitives"); }

std::string cwd()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : ".";
}

// Waits until the program has drawn a few frames.
void wait_for_frames(e2e::Program &program)
{
    ASSERT_TRUE(e2e::wait_for_window(program));
    ASSERT_TRUE(e2e::wait_for_text(cwd() + "/vorl.log", " windowed 640x480x32 100Hz\n"));
    for (int i = 0; i < 100; i++) {
        if (e2e::screenshot(program).at(70, 60) == 0xff0000u)
            return;
        usleep(50000);
    }
}

} // namespace

TEST(Primitives, DrawsWhereItSaysAndQuitsOnEscape)
{
    e2e::Program program = e2e::start(exe(), cwd());
    wait_for_frames(program);
    e2e::Image shot = e2e::screenshot(program);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    shot.save("primitives.png");

    const uint32_t background = 0x1a1a33; // clear colour 0.1, 0.1, 0.2
    struct Probe {
        int x, y;
        uint32_t rgb;
        const char *what;
    } probes[] = {
        {70, 60, 0xff0000, "filled red rectangle"},
        {190, 60, background, "inside the green outline"},
        {530, 60, 0xff8000, "filled orange ellipse"},
        {100, 320, 0xff00ff, "filled magenta triangle"},
        // The green band spans x 300 .. 640, cut by the clip region 340 .. 600.
        {330, 350, background, "band left of the clip"},
        {340, 350, 0x00cc00, "band at the clip's left edge"},
        {599, 350, 0x00cc00, "band at the clip's right edge"},
        {605, 350, background, "band right of the clip"},
        // The white ellipse reaches above the clip's top edge at y 260.
        {590, 262, 0xffffff, "ellipse inside the clip"},
        {590, 255, background, "ellipse above the clip"},
    };
    for (const Probe &p : probes) {
        uint32_t got = shot.at(p.x, p.y);
        // Xvfb's 24-bit visual keeps 8 bits a channel; allow rounding.
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((got >> shift) & 0xff), int((p.rgb >> shift) & 0xff), 2)
                << p.what << " at " << p.x << "," << p.y << std::hex << ": 0x" << got;
    }

    // Lines on whole-number coordinates fall on one side of a pixel edge
    // or the other: look for the outline's left edge around x 140.
    int outline = 0;
    for (int x = 136; x <= 144; x++)
        outline += shot.at(x, 60) == 0x00ff00u;
    EXPECT_EQ(outline, 1) << "one column of the green outline near x 140";

    e2e::key(program, "Escape");
    ASSERT_TRUE(e2e::wait_exit(program));
    EXPECT_EQ(program.status, 0);

    std::string log = e2e::read_file(cwd() + "/vorl.log");
    std::string stamp = R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.000000 )";
    for (const char *line : {"vorl_init", "vorl_main", "vorl_exit"})
        EXPECT_TRUE(std::regex_search(log, std::regex("(^|\n)" + stamp + line + "\n"))) << line << "\n" << log;
}

TEST(Primitives, QuitsOnTheWindowsCloseButton)
{
    e2e::Program program = e2e::start(exe(), cwd());
    wait_for_frames(program);
    e2e::close_window(program);
    ASSERT_TRUE(e2e::wait_exit(program));
    EXPECT_EQ(program.status, 0);
    EXPECT_NE(e2e::read_file(cwd() + "/vorl.log").find("vorl_exit\n"), std::string::npos);
}

TEST(Primitives, NoDisplayEndsWithAMessageNotACrash)
{
    e2e::Program program = e2e::start(exe(), cwd(), {}, {"DISPLAY="});
    ASSERT_TRUE(e2e::wait_exit(program));
    EXPECT_EQ(program.status, 128 + SIGABRT);
    std::string err = e2e::read_file(cwd() + "/stderr.txt");
    EXPECT_NE(err.find("Error in allegro_init: cannot open the X display"), std::string::npos) << err;
}
