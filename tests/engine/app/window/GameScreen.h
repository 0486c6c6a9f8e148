// What the game's window shows, told from its picture as a player tells it:
// the menu by its title, play by the HUD's clock and the time under it, the
// pause screen by its word and flowers, with the line its arrow marks.
// Regions are shares of the window's width and height (the 4:3 layout).
#pragma once

#include "platform/harness/Harness.h"

enum class GameScreen { Other, Menu, Play, PauseOnResume, PauseOnExit };

struct Region {
    float left;
    float right;
    float top;
    float bottom;
};

// The menu's title, and the plaque of its choice facing the camera.
extern const Region kMenuTitle;
extern const Region kMenuPlaque;

GameScreen ScreenOf(const harness::Frame& frame);
const char* ScreenName(GameScreen screen);
// Pixels of the region that differ between two pictures of one size by
// more than `tolerance` (the channels' differences added up); -1 when the
// pictures cannot be compared.
int ChangedPixels(const harness::Frame& a, const harness::Frame& b, const Region& region, int tolerance);
