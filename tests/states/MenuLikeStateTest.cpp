// The dimmed screens' pattern, run in the whole game: the fade-in that
// ignores input, the idle logic, the fade-out before the switch.
#include "engine/screen/Fade.h"
#include "states/MenuLikeState.h"
#include "states/MenuState.h"
#include "support/GameDriver.h"

#include <gtest/gtest.h>

namespace {

class VeiledState : public MenuLikeState {
public:
    void Enter() override { EnterMenuLike(); }
    void Update(float dt) override { UpdateMenuLike(dt); }
    const std::string& GetName() override { return name; }

    void OnFadeInEnded() override { ++fadeInsEnded; }
    void UpdateIdle(float) override {
        ++idleFrames;
        if (AcceptPressed()) {
            leaving = true;
        }
    }
    void SwitchAway() override { ChangeState(&menuState); }
    void RenderContent() override { ++contentDrawn; }

    std::string name = "veiled_state";
    int fadeInsEnded = 0;
    int idleFrames = 0;
    int contentDrawn = 0;
};

class MenuLike : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(driver.Start());
        ASSERT_TRUE(driver.Frames(40) == 40);  // the menu's own fade from black
        // As a state's Update switches: the rest of that frame draws the
        // new state.
        ChangeState(&veiled);
        harness::SetMillisecondsPerFrame(0);
        RenderFrame();
        harness::SetMillisecondsPerFrame(20);
    }

    GameDriver driver{20};
    VeiledState veiled;
};

TEST_F(MenuLike, AcceptDuringTheFadeInAndInTheFrameItEndsIsIgnored) {
    // Drawn in the frame it was entered: the veil's clock restarted.
    EXPECT_TRUE(globalFade.dimmingStarted);
    EXPECT_EQ(globalFade.elapsed, 0.0f);
    // 0.5 s at 20 ms a frame: about 25 frames advance the clock, the next
    // ends the fade-in; accept edges all the way.
    int frames = 0;
    while (veiled.fadingIn && frames < 40) {
        harness::SetKey(VK_RETURN, frames % 2 == 0);
        ASSERT_TRUE(driver.Frame());
        ++frames;
    }
    EXPECT_GE(frames, 26);
    EXPECT_LE(frames, 27);
    EXPECT_EQ(veiled.fadeInsEnded, 1);
    EXPECT_EQ(veiled.idleFrames, 0);
    EXPECT_FALSE(veiled.leaving);
    EXPECT_EQ(veiled.contentDrawn, 1) << "the frame that ends the fade-in shows the content";
    harness::SetKey(VK_RETURN, false);
    ASSERT_TRUE(driver.Frame());
    EXPECT_EQ(veiled.idleFrames, 1);
    EXPECT_EQ(veiled.contentDrawn, 2);
}

TEST_F(MenuLike, TheSwitchComesWhenTheVeilHasFallen) {
    ASSERT_EQ(driver.Frames(30), 30);
    ASSERT_FALSE(veiled.fadingIn);
    ASSERT_TRUE(driver.Tap(VK_RETURN));
    ASSERT_TRUE(veiled.leaving);
    EXPECT_TRUE(globalFade.fadeOutStarted);
    const int idle = veiled.idleFrames;
    // Input while the veil falls is not looked at.
    for (int i = 0; i < 20; ++i) {
        harness::SetKey(VK_RETURN, i % 2 == 0);
        ASSERT_TRUE(driver.Frame());
        ASSERT_EQ(currentState, &veiled) << "switched after " << i + 1 << " frames of the fade-out";
    }
    harness::SetKey(VK_RETURN, false);
    EXPECT_EQ(veiled.idleFrames, idle);
    ASSERT_EQ(driver.Frames(10), 10);
    EXPECT_EQ(currentState, &menuState);
    EXPECT_FLOAT_EQ(globalFade.alpha, 0.0f);
}

}  // namespace
