// From the menu's Start to the first planet's play, through the game's own
// loop at a steady and at a slow frame pace: every frame of the glide shows
// something of the scene, none is entirely black.
#include "engine/screen/Fade.h"
#include "engine/state/IGameState.h"
#include "support/GameDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Mean of red, green and blue over the picture, 0 to 255.
double Mean(const harness::Frame& frame) {
    double sum = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) sum += frame.R(x, y) + frame.G(x, y) + frame.B(x, y);
    }
    return sum / (3.0 * frame.width * frame.height);
}

std::string Current() { return currentState ? currentState->GetName() : ""; }

// A frame whose mean is at or below this shows nothing (the far planet
// alone, a few pixels across, lies near 0.7).
constexpr double kBlack = 0.25;

class StartGlide : public testing::TestWithParam<int> {};

TEST_P(StartGlide, NoFrameFromStartToPlayIsBlack) {
    const int frameMs = GetParam();
    GameDriver driver(frameMs);
    driver.data.Write("xml", "config.xml", ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"320\" height=\"240\"/>"));
    ASSERT_TRUE(driver.Start());
    // The menu's fade from black is over (the menu counts a long frame as
    // a sixtieth of a second).
    ASSERT_EQ(driver.Frames(40), 40);
    ASSERT_EQ(Current(), "menu_state");
    ASSERT_GE(globalFade.elapsed, globalFade.duration);
    harness::CaptureFrames(true);
    harness::SetKey(VK_RETURN, true);
    int frames = 0;
    double darkest = 255;
    for (; frames < 15000 / frameMs && Current() != "iuranus_state"; ++frames) {
        ASSERT_TRUE(driver.Frame());
        harness::SetKey(VK_RETURN, false);
        const double mean = Mean(harness::LastFrame());
        EXPECT_GT(mean, kBlack) << "frame " << frames << " after Start, in " << Current();
        if (mean < darkest) {
            darkest = mean;
            harness::WritePng(harness::LastFrame(),
                              TestData::FramePath("start-glide-" + std::to_string(frameMs) + "ms-darkest.png"));
        }
        if (frames == 3) {
            harness::WritePng(harness::LastFrame(),
                              TestData::FramePath("start-glide-" + std::to_string(frameMs) + "ms-3.png"));
        }
    }
    harness::CaptureFrames(false);
    EXPECT_EQ(Current(), "iuranus_state") << "after " << frames << " frames";
}

// 20 ms a frame, and 250 ms as on a loaded machine.
INSTANTIATE_TEST_SUITE_P(Paces, StartGlide, testing::Values(20, 250));

}  // namespace
