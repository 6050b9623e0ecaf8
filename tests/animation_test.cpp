// Animations: frames found by pattern in the archive or on the disk, sorted
// by name, centred or cropped, with failed frames kept in their places.
#include "image/animation.h"

#include "image_fixture.h"

#include <cstdio>
#include <cstdlib>

using fixture::slurp;
using fixture::solid;
using fixture::write_archive;
using fixture::write_picture;

namespace {

// Frame n of a sequence is 10 + n pixels wide, so its width names it.
std::string frame_file(const std::string &name, int n)
{
    write_picture(name, 10 + n, 6, [](int, int) { return solid(200, 150, 0); });
    std::string bytes = slurp(name);
    return bytes;
}

// The frames' widths, -1 for none; the array is released (the frames stay
// listed as OpenGL images).
std::vector<int> widths(VorlArray *frames)
{
    std::vector<int> out;
    for (int i = 0; frames && i < frames->count; i++) {
        VorlImage *frame = (VorlImage *)vorl_array_get_nth(frames, i);
        out.push_back(frame ? vorl_image_width(frame) : -1);
    }
    if (frames)
        vorl_array_destroy(frames);
    return out;
}

} // namespace

TEST_F(GLTest, ArchiveFramesComeInNameOrder)
{
    // Stored out of order, beside names the pattern must not take.
    std::vector<std::pair<std::string, std::string>> entries;
    for (int n : {3, 1, 4, 2}) {
        char name[32];
        snprintf(name, sizeof name, "data/honey_%02d.png", n);
        entries.emplace_back(name, frame_file("scratch.png", n));
    }
    entries.emplace_back("data/honeypot_01.png", frame_file("scratch.png", 9));
    entries.emplace_back("data/thanks.txt", "thanks");
    write_archive("test.rina", entries);
    std::remove("scratch.png");
    fixture::use_archive("test.rina");

    VorlArray *frames = vorl_image_load_pattern("data/honey_*.png", 0, 0);
    VorlAnimation *animation = vorl_animation_new(frames);
    EXPECT_EQ(animation->frames, frames);
    EXPECT_STREQ(vorl_animation_get_frame(animation, 0)->name, "data/honey_01.png");
    EXPECT_STREQ(vorl_animation_get_frame(animation, 3)->name, "data/honey_04.png");
    free(animation);
    EXPECT_EQ(widths(frames), (std::vector<int>{11, 12, 13, 14}));

    // An archive without matches hands the pattern to the disk.
    write_picture("data/disk_01.png", 5, 5, [](int, int) { return solid(1, 2, 3); });
    EXPECT_EQ(widths(vorl_image_load_pattern("data/disk_*.png", 0, 0)), (std::vector<int>{5}));
}

TEST_F(GLTest, DiskFramesComeInTheSameOrder)
{
    for (int n : {2, 4, 1, 3}) {
        char name[32];
        snprintf(name, sizeof name, "data/honey_%02d.png", n);
        frame_file(name, n);
    }
    write_picture("data/honey_03.jpg", 7, 7, [](int, int) { return solid(0, 0, 0); });
    ASSERT_EQ(vorl_get_datafile(), nullptr);
    EXPECT_EQ(widths(vorl_image_load_pattern("data/honey_*.png", 0, 0)), (std::vector<int>{11, 12, 13, 14}));
    // No extension in the pattern: every extension, in name order.
    EXPECT_EQ(widths(vorl_image_load_pattern("data/honey_*", 0, 0)), (std::vector<int>{11, 12, 7, 13, 14}));

    EXPECT_EQ(vorl_image_load_pattern("data/wasp_*.png", 1, 0), nullptr);
    VorlAnimation *empty = vorl_animation_new(nullptr);
    EXPECT_EQ(empty->frames, nullptr);
    free(empty);
}

TEST_F(GLTest, CentredAndCroppedFrames)
{
    write_picture("data/bee_01.png", 64, 48, [](int, int) { return solid(255, 255, 255); });
    VorlArray *plain = vorl_image_load_pattern("data/bee_*.png", 0, 0);
    VorlArray *centred = vorl_image_load_pattern("data/bee_*.png", 1, 0);
    VorlImage *p = (VorlImage *)vorl_array_get_nth(plain, 0);
    VorlImage *c = (VorlImage *)vorl_array_get_nth(centred, 0);
    EXPECT_EQ(p->x_offset, 0);
    EXPECT_EQ(p->y_offset, 0);
    EXPECT_EQ(c->x_offset, 32);
    EXPECT_EQ(c->y_offset, 24);
    vorl_array_destroy(plain);
    vorl_array_destroy(centred);

    // Cropping after centring moves the hot spot by the removed margins.
    write_picture("data/star_01.png", 20, 20, [](int x, int y) {
        return x >= 6 && x < 10 && y >= 8 && y < 11 ? solid(255, 0, 0) : solid(255, 0, 255, 0); // the 32-bit mask colour
    });
    VorlArray *cropped = vorl_image_load_pattern("data/star_*.png", 1, 1);
    VorlImage *star = (VorlImage *)vorl_array_get_nth(cropped, 0);
    EXPECT_EQ(vorl_image_width(star), 4);
    EXPECT_EQ(vorl_image_height(star), 3);
    EXPECT_EQ(star->x_offset, 10 - 6);
    EXPECT_EQ(star->y_offset, 10 - 8);
    vorl_array_destroy(cropped);
}

TEST_F(GLTest, AFrameThatFailsKeepsItsPlaceAsNone)
{
    write_archive("test.rina", {{"data/leaf_01.png", frame_file("scratch.png", 1)},
                                {"data/leaf_02.png", "not a picture"},
                                {"data/leaf_03.png", frame_file("scratch.png", 3)}});
    fixture::use_archive("test.rina");
    VorlArray *frames = vorl_image_load_pattern("data/leaf_*.png", 1, 1);
    EXPECT_EQ(widths(frames), (std::vector<int>{11, -1, 13}));
}
