// The OpenGL kind of image: a textured quad per draw, copies from the frame
// buffer, and sub-images sharing their parent's texture.
#pragma once

#include "image/image.h"

void vorl_image_allegrogl_init(void); // the OpenGL image table
VorlList *vorl_image_allegrogl_list(void); // every OpenGL image alive, oldest first; none before the first
