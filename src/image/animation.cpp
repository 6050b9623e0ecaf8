// Animations: every image whose name matches a pattern, from the archive or
// else from the disk, loaded in name order.
#include "image/animation.h"

#include "datafile.h"
#include "image/image.h"

#include <allegro.h>

#include <cstdlib>
#include <cstring>

// The shape of Allegro's for_each_file_ex callback, so that the archive's
// walk and the disk's share it: keeps a copy of the name and goes on.
static int animation_collect(const char *name, int, void *names)
{
    vorl_array_add((VorlArray **)names, strdup(name));
    return 0;
}

static int animation_compare(const void *a, const void *b)
{
    return ustrcmp(*(char *const *)a, *(char *const *)b);
}

VorlArray *vorl_image_load_pattern(const char *pattern, int center, int crop)
{
    VorlArray *names = nullptr;
    VorlDataFile *archive = vorl_get_datafile();
    int found = 0;
    if (archive)
        found = vorl_datafile_for_each_entry(archive, pattern, animation_collect, &names);
    if (!archive || found == 0)
        for_each_file_ex(pattern, 0, 0, animation_collect, &names);
    if (!names)
        return nullptr;

    // Byte order: numbered names sort by number when their digits are as
    // many, as the game's two-digit names are.
    qsort(names->data, names->count, sizeof(void *), animation_compare);

    VorlArray *frames = nullptr;
    for (int i = 0; i < names->count; i++) {
        char *name = (char *)vorl_array_get_nth(names, i);
        // A frame that fails to load stays in its place as none, so frame
        // numbers keep following the file numbers.
        VorlImage *image = vorl_image_load(name);
        free(name);
        if (image) {
            if (center)
                vorl_image_center(image);
            if (crop)
                vorl_image_crop(image);
        }
        vorl_array_add(&frames, image);
    }
    vorl_array_destroy(names);
    return frames;
}

VorlAnimation *vorl_animation_new(VorlArray *frames)
{
    VorlAnimation *animation = (VorlAnimation *)calloc(1, sizeof(VorlAnimation));
    animation->frames = frames;
    return animation;
}

VorlImage *vorl_animation_get_frame(VorlAnimation *animation, int i)
{
    return (VorlImage *)vorl_array_get_nth(animation->frames, i);
}
