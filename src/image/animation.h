// Animations: frame sequences loaded from numbered files that share a name
// pattern ("data/bee_*.png"), in name order. Which frame to show when is
// the caller's business.
#pragma once

#include "list.h"

struct VorlImage;

struct VorlAnimation {
    VorlArray *frames; // of VorlImage, in name order; none when there are none
};

// Loading
VorlArray *vorl_image_load_pattern(const char *pattern, int center, int crop); // none when nothing matches

// The animation record
VorlAnimation *vorl_animation_new(VorlArray *frames);            // keeps the array itself
VorlImage *vorl_animation_get_frame(VorlAnimation *animation, int i); // 0 <= i < frame count, no wrap-around
