// The software kind of image: Allegro bitmaps drawn with masked blits into
// the active software display's target.
#pragma once

#include "image/image.h"

void vorl_image_allegro_init(void); // the software image table
