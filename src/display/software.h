// The software display: Allegro's own drawing into a back buffer or into
// video pages, and the image display, which draws into an image's memory
// bitmap with the same operations.
#pragma once

#include "display/display.h"

struct BITMAP;

struct VorlDisplayAllegro {
    VorlDisplay display;
    BITMAP *target; // where every operation draws: page 1 after set and after each flip
    BITMAP *screen; // Allegro's screen once the mode is set
    BITMAP *page1, *page2, *page3; // page 1 is drawn; 2 and 3 are further video pages or none
};

// The image display's record: the common fields and the target.
struct VorlDisplayImage {
    VorlDisplay display;
    BITMAP *target;
};

void vorl_display_allegro_init(void); // the software table
VorlDisplay *vorl_display_allegro_new(int width, int height, int bpp, int hz, int flags);
void vorl_display_allegro_set(VorlDisplay *display);

void vorl_display_image_init(void); // the image-display table
VorlDisplayImage *vorl_display_image_new(VorlImage *image);
void vorl_display_image_set(VorlDisplay *display);
