// The swarm example, run for real on the build's own archive: it moves and
// scrolls, and when paused the insects it lists are on the screen where it
// says, tinted red when they touch another and in their own colours when
// not. Each listed insect is checked at a few of its opaque pixels that no
// other listed picture can cover, against its frame's pixels read from the
// generated PNG files. The screenshot is kept as <build>/swarm.png.
#include "e2e.h"

#include <gtest/gtest.h>

#include <allegro.h>
#include <loadpng.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string cwd()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : ".";
}

struct Listed {
    std::string kind;
    int frame;
    float x, y; // the hot spot on the screen
    int tinted;
};

struct Listing {
    float scroll_x = -1, scroll_y = -1;
    std::vector<Listed> sprites;
};

Listing parse(const std::string &text)
{
    Listing listing;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (word == "view") {
            in >> listing.scroll_x >> listing.scroll_y;
        } else if (word == "end") {
            break;
        } else {
            Listed s;
            s.kind = word;
            in >> s.frame >> s.x >> s.y >> s.tinted;
            listing.sprites.push_back(s);
        }
    }
    return listing;
}

// The frames as the generator wrote them; the hot spot is the middle.
class Frames {
public:
    BITMAP *get(const std::string &kind, int frame)
    {
        char name[256];
        snprintf(name, sizeof name, "%s/data/%s_%02d.png", VORL_BUILD_DIR, kind.c_str(), frame + 1);
        BITMAP *&bitmap = loaded[name];
        if (!bitmap)
            bitmap = load_png(name, nullptr);
        return bitmap;
    }
    ~Frames()
    {
        for (auto &entry : loaded)
            if (entry.second)
                destroy_bitmap(entry.second);
    }

private:
    std::map<std::string, BITMAP *> loaded;
};

// The texel of a listed sprite's frame whose area holds the centre of
// screen pixel (x, y).
void texel_at(const Listed &s, BITMAP *frame, int x, int y, int *u, int *v)
{
    *u = (int)floorf(x + 0.5f - (s.x - frame->w / 2));
    *v = (int)floorf(y + 0.5f - (s.y - frame->h / 2));
}

// Whether a listed picture other than number `self` has anything (even a
// faint pixel) at or next to screen pixel (x, y).
bool covered_by_another(const Listing &listing, Frames &frames, size_t self, int x, int y)
{
    for (size_t i = 0; i < listing.sprites.size(); i++) {
        if (i == self)
            continue;
        const Listed &o = listing.sprites[i];
        BITMAP *frame = frames.get(o.kind, o.frame);
        if (!frame)
            return true;
        int u, v;
        texel_at(o, frame, x, y, &u, &v);
        for (int dv = -1; dv <= 1; dv++)
            for (int du = -1; du <= 1; du++)
                if (u + du >= 0 && v + dv >= 0 && u + du < frame->w && v + dv < frame->h &&
                    geta32(getpixel(frame, u + du, v + dv)) > 0)
                    return true;
    }
    return false;
}

struct Checked {
    int tinted = 0, plain = 0;
    int wrong = 0;
    std::string report;
};

bool near(int got, int r, int g, int b)
{
    return abs(((got >> 16) & 0xff) - r) <= 3 && abs(((got >> 8) & 0xff) - g) <= 3 &&
           abs((got & 0xff) - b) <= 3;
}

// Looks at up to four opaque pixels of every insect that nothing else
// covers, away from the status line. The pixel must show its texel (or,
// where the picture's position rounds either way, a neighbouring one)
// times the tint the program lists.
Checked check(const e2e::Image &shot, const Listing &listing, Frames &frames)
{
    Checked result;
    for (size_t i = 0; i < listing.sprites.size(); i++) {
        const Listed &s = listing.sprites[i];
        if (s.kind == "grass")
            continue;
        BITMAP *frame = frames.get(s.kind, s.frame);
        if (!frame)
            continue;
        int probes = 0, matches = 0;
        float tint = s.tinted ? 0.3f : 1;
        for (int y = 16; y < 480 && probes < 4; y += 5)
            for (int x = 0; x < 640 && probes < 4; x += 5) {
                int u, v;
                texel_at(s, frame, x, y, &u, &v);
                if (u < 1 || v < 1 || u >= frame->w - 1 || v >= frame->h - 1)
                    continue;
                // Opaque all around, with enough green or blue for the tint
                // to show.
                int c = getpixel(frame, u, v);
                bool opaque = true;
                for (int dv = -1; dv <= 1; dv++)
                    for (int du = -1; du <= 1; du++)
                        opaque = opaque && geta32(getpixel(frame, u + du, v + dv)) == 255;
                if (!opaque || std::max(getg32(c), getb32(c)) < 80)
                    continue;
                if (covered_by_another(listing, frames, i, x, y))
                    continue;
                uint32_t got = shot.at(x, y);
                bool ok = false;
                for (int dv = -1; dv <= 1 && !ok; dv++)
                    for (int du = -1; du <= 1 && !ok; du++) {
                        int n = getpixel(frame, u + du, v + dv);
                        ok = near(got, getr32(n), (int)lroundf(getg32(n) * tint),
                                  (int)lroundf(getb32(n) * tint));
                    }
                probes++;
                matches += ok;
                if (!ok) {
                    char line[256];
                    snprintf(line, sizeof line,
                             "%s frame %d at %.2f,%.2f tinted %d: pixel %d,%d is %06x, texel %02x%02x%02x\n",
                             s.kind.c_str(), s.frame, s.x, s.y, s.tinted, x, y, got, getr32(c), getg32(c),
                             getb32(c));
                    result.report += line;
                }
            }
        if (probes == 0)
            continue;
        if (matches == probes)
            (s.tinted ? result.tinted : result.plain)++;
        else
            result.wrong++;
    }
    return result;
}

} // namespace

TEST(Swarm, TintsTheInsectsThatTouchWhereItSaysTheyAre)
{
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    loadpng_init();
    set_color_conversion(COLORCONV_NONE);
    std::string build = VORL_BUILD_DIR;
    ASSERT_EQ(access((build + "/zumbrina").c_str(), R_OK), 0) << "the build's archive";

    e2e::Program program = e2e::start(e2e::build_path("examples/swarm"), cwd());
    ASSERT_TRUE(e2e::wait_for_window(program));
    ASSERT_TRUE(e2e::wait_for_text(cwd() + "/vorl.log", " windowed 640x480x32 100Hz\n"));
    // Running: the picture changes from moment to moment.
    usleep(1500000);
    e2e::Image before = e2e::screenshot(program);
    usleep(500000);
    e2e::Image after = e2e::screenshot(program);
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(before.height, 480);
    int changed = 0;
    for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 640; x += 4)
            changed += before.at(x, y) != after.at(x, y);
    EXPECT_GT(changed, 500) << "the swarm moves and the view scrolls";

    // Pause, read the listing, compare; a moment without both kinds of
    // insect in the open is skipped by resuming for a while.
    Frames frames;
    Checked checked;
    Listing listing;
    e2e::Image shot;
    for (int attempt = 0; attempt < 8; attempt++) {
        std::remove((cwd() + "/swarm.txt").c_str());
        // A key press that lands while a tick runs may be missed: press
        // again until the listing appears.
        bool listed = false;
        for (int press = 0; press < 5 && !listed; press++) {
            e2e::key(program, "space");
            listed = e2e::wait_for_text(cwd() + "/swarm.txt", "end\n", 3);
        }
        ASSERT_TRUE(listed) << "attempt " << attempt;
        usleep(300000); // a few frames of the paused picture
        shot = e2e::screenshot(program);
        listing = parse(e2e::read_file(cwd() + "/swarm.txt"));
        checked = check(shot, listing, frames);
        fprintf(stderr, "attempt %d: %zu listed, %d tinted, %d plain, %d wrong\n", attempt,
                listing.sprites.size(), checked.tinted, checked.plain, checked.wrong);
        EXPECT_EQ(checked.wrong, 0) << checked.report;
        if (checked.tinted >= 2 && checked.plain >= 2)
            break;
        e2e::key(program, "space");
        usleep(1500000);
    }
    shot.save(build + "/swarm.png");
    EXPECT_GT(listing.scroll_x, 0) << "the view has scrolled";
    EXPECT_GE(listing.sprites.size(), 5u);
    EXPECT_GE(checked.tinted, 2) << "tinted insects found where listed";
    EXPECT_GE(checked.plain, 2) << "untinted insects found where listed";

    e2e::key(program, "Escape");
    ASSERT_TRUE(e2e::wait_exit(program));
    EXPECT_EQ(program.status, 0);
}
