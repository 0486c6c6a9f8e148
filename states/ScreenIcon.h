// Flat pictures on the screen (the HUDs' icons, the cursors and flowers of
// the dimmed screens): quads under the orthogonal camera, whose square
// (-1, -1) to (1, 1) covers the screen.
#pragma once

#include "world/objects/Object.h"

#include <string>

// A quad of (half width, half height x aspect ratio) at (x, y), textured
// through "dummy_tech". A second call replaces the material of the first.
void PlaceScreenIcon(Object& icon, const std::string& texture, float x, float y, float halfWidth, float halfHeight);
// Turned half round about its centre.
void TurnScreenIconHalfRound(Object& icon);
