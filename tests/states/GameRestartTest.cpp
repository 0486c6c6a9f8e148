// The game started twice in one process: the second start-up draws through
// its own resources, never through the first one's freed ones.
#include "engine/render/EffectCache.h"
#include "engine/render/Material.h"
#include "states/ScreenQuad.h"
#include "support/GameDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Share of the frame's pixels that are not black.
float LitShare(const harness::Frame& frame) {
    int lit = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            lit += frame.R(x, y) + frame.G(x, y) + frame.B(x, y) > 30;
        }
    }
    return static_cast<float>(lit) / static_cast<float>(frame.width * frame.height);
}

TEST(GameRestart, TheSecondStartDrawsTheMenuThroughItsOwnScreenQuad) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "second start");
        auto driver = std::make_unique<GameDriver>();
        ASSERT_TRUE(driver->Start());
        ASSERT_EQ(screenQuad.materials.size(), 1u);
        EXPECT_EQ(screenQuad.materials[0]->effect, EffectCache::Instance()->Load("shader.fx"));
        harness::CaptureFrames(true);
        ASSERT_EQ(driver->Frames(40), 40);
        harness::CaptureFrames(false);
        EXPECT_GT(LitShare(harness::LastFrame()), 0.1f);
        driver.reset();
        EXPECT_TRUE(screenQuad.materials.empty()) << "released with the other resources";
    }
}

}  // namespace
