// The full-screen quad that shows the render texture on the
// render-to-texture path.
#pragma once

#include "world/objects/Object.h"

extern Object screenQuad;
