// The welcome banner as a player sees it on arriving on a planet: its
// pixels are those where the frame differs from the same frame drawn
// without it, and what counts is how near the nearest of them comes to the
// middle of the hero on the screen (in screen heights), so that he and what
// is round him stay in view. The frame with the banner is saved to be
// looked at.
#pragma once

#include "readability/FrameMasks.h"
#include "support/ScreenView.h"
#include "support/TestData.h"

#include "engine/camera/Camera.h"
#include "engine/screen/Fade.h"
#include "engine/state/IGameState.h"
#include "platform/harness/Harness.h"
#include "world/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace welcomebanner {

// How far from the hero's middle the banner keeps, in screen heights.
constexpr float kClearOfTheHero = 0.25f;

struct Seen {
    int pixels = 0;       // the banner's
    float nearest = 0;    // screen heights from the hero's middle to the nearest of them
};

// The current picture, drawn again without running a frame.
inline harness::Frame Drawn() {
    harness::CaptureFrames(true);
    RenderFrame();
    harness::CaptureFrames(false);
    return harness::LastFrame();
}

// Looks at the banner over the current picture and saves that picture as
// `picture` (a test-frames name).
inline Seen Look(TextureFade& banner, const Player& hero, const std::string& picture) {
    const harness::Frame with = Drawn();
    EXPECT_TRUE(harness::WritePng(with, TestData::FramePath(picture))) << picture;
    ID3DXEffect* effect = banner.effect;
    banner.effect = nullptr;
    const harness::Frame without = Drawn();
    banner.effect = effect;
    const framemasks::Mask mask = framemasks::Difference(with, without);
    // The hero's middle on the screen, in pixels.
    const screenview::ScreenPoint middle = screenview::Project(perspectiveCamera, hero.position + hero.up * 1.38f);
    const float aspect = screenview::Aspect(perspectiveCamera);
    const float px = (middle.x / aspect + 1) / 2 * static_cast<float>(with.width);
    const float py = (1 - middle.y) / 2 * static_cast<float>(with.height);
    Seen seen;
    seen.nearest = 1e9f;
    mask.ForEach([&](int x, int y) {
        ++seen.pixels;
        const float d = std::hypot(static_cast<float>(x) + 0.5f - px, static_cast<float>(y) + 0.5f - py);
        seen.nearest = std::min(seen.nearest, d / static_cast<float>(with.height));
    });
    return seen;
}

// The banner is shown, and clear of the hero and of what is round him.
inline void ExpectClearOfTheHero(TextureFade& banner, const Player& hero, const std::string& picture) {
    const Seen seen = Look(banner, hero, picture);
    std::printf("  the welcome banner: %d pixels, the nearest %.2f screen heights from the hero's middle\n",
                seen.pixels, seen.nearest);
    EXPECT_GT(seen.pixels, 0) << "the banner is shown";
    EXPECT_GE(seen.nearest, kClearOfTheHero) << "the banner comes near the hero";
}

}  // namespace welcomebanner
