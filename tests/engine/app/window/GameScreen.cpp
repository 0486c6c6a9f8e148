#include "GameScreen.h"

#include <cstdlib>

const Region kMenuTitle{0.25f, 0.75f, 0.0f, 0.2f};
const Region kMenuPlaque{0.3f, 0.7f, 0.72f, 0.96f};

namespace {

const Region kHudClock{0.9f, 1.0f, 0.0f, 0.1f};
const Region kHudTime{0.8f, 1.0f, 0.1f, 0.2f};
const Region kPauseWord{0.2f, 0.8f, 0.2f, 0.36f};
const Region kPauseFlower{0.0f, 0.45f, 0.45f, 1.0f};
const Region kArrowOnResume{0.35f, 0.55f, 0.4f, 0.55f};
const Region kArrowOnExit{0.35f, 0.55f, 0.55f, 0.7f};

struct Bounds {
    int x0, x1, y0, y1;
};

Bounds PixelsOf(const harness::Frame& frame, const Region& region) {
    return {static_cast<int>(region.left * frame.width), static_cast<int>(region.right * frame.width),
            static_cast<int>(region.top * frame.height), static_cast<int>(region.bottom * frame.height)};
}

// The share of the region's pixels (x, y) that pass the test.
template <class Test>
float ShareOfPixels(const harness::Frame& frame, const Region& region, Test test) {
    const Bounds b = PixelsOf(frame, region);
    int passing = 0;
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
            passing += test(x, y) ? 1 : 0;
        }
    }
    const int area = (b.x1 - b.x0) * (b.y1 - b.y0);
    return area > 0 ? static_cast<float>(passing) / static_cast<float>(area) : 0.0f;
}

// The share of the region's pixels whose colour passes the test.
template <class Test>
float Share(const harness::Frame& frame, const Region& region, Test test) {
    return ShareOfPixels(frame, region,
                         [&](int x, int y) { return test(frame.R(x, y), frame.G(x, y), frame.B(x, y)); });
}

// The title's letters at full light (not under the fade from black).
bool TitleOrange(int r, int g, int b) { return r > 200 && g > 90 && g < 210 && b < 140; }
bool White(int r, int g, int b) { return r > 215 && g > 215 && b > 215; }
bool FlowerYellow(int r, int g, int b) { return r > 220 && g > 180 && b < 110; }
bool ArrowGreen(int r, int g, int b) { return g > 190 && r < 120 && b < 90; }
bool Dark(int r, int g, int b) { return r < 80 && g < 80 && b < 80; }

// The share of the region's pixels that are dark with a white one at most
// two pixels across or down: the rims of the HUD's white figures. A glow
// fades to the dark over more pixels than that.
float OutlinedShare(const harness::Frame& frame, const Region& region) {
    constexpr int kReach = 2;
    auto white = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < frame.width && y < frame.height &&
               White(frame.R(x, y), frame.G(x, y), frame.B(x, y));
    };
    return ShareOfPixels(frame, region, [&](int x, int y) {
        if (!Dark(frame.R(x, y), frame.G(x, y), frame.B(x, y))) {
            return false;
        }
        for (int d = -kReach; d <= kReach; ++d) {
            if (white(x + d, y) || white(x, y + d)) {
                return true;
            }
        }
        return false;
    });
}

}  // namespace

GameScreen ScreenOf(const harness::Frame& frame) {
    if (frame.Empty()) {
        return GameScreen::Other;
    }
    if (Share(frame, kMenuTitle, TitleOrange) > 0.06f) {
        return GameScreen::Menu;
    }
    if (Share(frame, kPauseWord, White) > 0.03f && Share(frame, kPauseFlower, FlowerYellow) > 0.04f) {
        if (Share(frame, kArrowOnResume, ArrowGreen) > 0.03f) {
            return GameScreen::PauseOnResume;
        }
        if (Share(frame, kArrowOnExit, ArrowGreen) > 0.03f) {
            return GameScreen::PauseOnExit;
        }
        return GameScreen::Other;
    }
    // The HUD's clock face and the time under it, white figures with dark
    // rims; under the pause and game-over screens the HUD is dimmed. At the
    // end of the flight to the planet its atmosphere's glow fills the corner,
    // as white as the face but with no rims.
    if (Share(frame, kHudClock, White) > 0.1f && OutlinedShare(frame, kHudTime) > 0.01f) {
        return GameScreen::Play;
    }
    return GameScreen::Other;
}

const char* ScreenName(GameScreen screen) {
    switch (screen) {
    case GameScreen::Menu: return "the menu";
    case GameScreen::Play: return "play";
    case GameScreen::PauseOnResume: return "the pause screen on Resume";
    case GameScreen::PauseOnExit: return "the pause screen on Exit";
    default: return "something else";
    }
}

int ChangedPixels(const harness::Frame& a, const harness::Frame& b, const Region& region, int tolerance) {
    if (a.Empty() || b.Empty() || a.width != b.width || a.height != b.height) {
        return -1;
    }
    const Bounds box = PixelsOf(a, region);
    int changed = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            changed += std::abs(a.R(x, y) - b.R(x, y)) + std::abs(a.G(x, y) - b.G(x, y)) +
                               std::abs(a.B(x, y) - b.B(x, y)) > tolerance
                           ? 1
                           : 0;
        }
    }
    return changed;
}
