// The credits in the whole game: reached from the menu's third choice, the
// four pages in their windows, the way back on accept or at the end, and
// the menu's view as it was.
#include "engine/camera/Camera.h"
#include "engine/screen/Fade.h"
#include "states/CreditsState.h"
#include "states/MenuState.h"
#include "support/GameDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr float kFrame = 0.02f;

class Credits : public testing::Test {
protected:
    // The timeline tests draw every frame of twenty seconds: a small window
    // keeps that quick; the pictures are taken at the usual size.
    virtual const char* Video() const { return "<video fullscreen=\"0\" vsync=\"0\" width=\"320\" height=\"240\"/>"; }

    void SetUp() override {
        driver.data.Write("xml", "config.xml", ConfigXml(Video()));
        ASSERT_TRUE(driver.Start());
        ASSERT_EQ(driver.Frames(40), 40);  // the menu's fade from black
        menuState.choice = 2;
        eye = currentCamera->eye;
        planetPose = menuState.planet.world;
        harness::SetKey(VK_RETURN, true);
        ASSERT_TRUE(driver.Frame());
        harness::SetKey(VK_RETURN, false);
        ASSERT_EQ(currentState, &creditsState);
    }
    // Frames until the fade-in has ended (the frame that ends it included).
    void PastFadeIn() {
        for (int i = 0; i < 40 && creditsState.fadingIn; ++i) {
            ASSERT_TRUE(driver.Frame());
        }
        ASSERT_FALSE(creditsState.fadingIn);
    }
    // Frames until the timeline's clock has reached `seconds`.
    void RunTo(float seconds) {
        while (creditsState.timeline.timeline + kFrame <= seconds + 1e-3f) {
            ASSERT_TRUE(driver.Frame());
            ASSERT_EQ(currentState, &creditsState);
        }
    }
    void ExpectMenuViewKept() {
        ASSERT_EQ(currentState, &menuState);
        EXPECT_TRUE(menuState.fullEnter) << "the menu's Enter consumed the skip";
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(currentCamera->eye[i], eye[i]);
        }
        EXPECT_EQ(0, std::memcmp(&menuState.planet.world, &planetPose, sizeof planetPose));
    }

    GameDriver driver;
    D3DXVECTOR3 eye;
    D3DXMATRIX planetPose;
};

TEST_F(Credits, ThePagesFollowOneAnotherInTheirWindows) {
    PastFadeIn();
    struct Case {
        float at;
        float alpha[4];
    };
    // Each page fades over a second from its window's first frame (one frame
    // after the boundary).
    const Case cases[] = {
        {3.0f, {1, 0, 0, 0}},      {6.52f, {0.5f, 0.5f, 0, 0}}, {9.0f, {0, 1, 0, 0}},
        {11.52f, {0, 0.5f, 0.5f, 0}}, {14.0f, {0, 0, 1, 0}},   {16.52f, {0, 0, 0.5f, 0.5f}},
        {19.0f, {0, 0, 0, 1}},      {21.52f, {0, 0, 0, 0.5f}},  {22.06f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RunTo(c.at);
        for (int page = 0; page < 4; ++page) {
            EXPECT_NEAR(creditsState.timeline.pageAlpha[page], c.alpha[page], 0.03f)
                << "page " << page << " at " << c.at << " s";
        }
    }
    EXPECT_FALSE(creditsState.leaving);
}

TEST_F(Credits, WithoutInputTheMenuComesBackWhenThePagesAndTheVeilHaveRun) {
    PastFadeIn();
    int frames = 0;
    while (currentState == &creditsState && frames < 2000) {
        ASSERT_TRUE(driver.Frame());
        ++frames;
    }
    // 22.1 s of pages, then 0.5 s of veil, at 20 ms a frame.
    EXPECT_GE(frames, 1130);
    EXPECT_LE(frames, 1133);
    ExpectMenuViewKept();
}

TEST_F(Credits, AcceptIsIgnoredWhileFadingInAndLeavesAtOnceAfterwards) {
    for (int i = 0; creditsState.fadingIn && i < 40; ++i) {
        harness::SetKey(VK_RETURN, i % 2 == 0);
        ASSERT_TRUE(driver.Frame());
        EXPECT_FALSE(creditsState.leaving);
    }
    harness::SetKey(VK_RETURN, false);
    RunTo(6.5f);
    const std::vector<float> before = creditsState.timeline.pageAlpha;
    harness::SetKey(VK_RETURN, true);
    ASSERT_TRUE(driver.Frame());
    harness::SetKey(VK_RETURN, false);
    EXPECT_TRUE(creditsState.leaving);
    EXPECT_EQ(creditsState.timeline.pageAlpha, before) << "the leaving frame fades no page";
    EXPECT_TRUE(globalFade.fadeOutStarted) << "the pages gave way to the falling veil in that frame";
    int frames = 0;
    while (currentState == &creditsState && frames < 100) {
        ASSERT_TRUE(driver.Frame());
        ++frames;
    }
    EXPECT_GE(frames, 25);
    EXPECT_LE(frames, 27);
    ExpectMenuViewKept();
}

TEST_F(Credits, ReenteringStartsAgainFromTheFirstPage) {
    PastFadeIn();
    RunTo(9.0f);
    ASSERT_NEAR(creditsState.timeline.pageAlpha[1], 1.0f, 1e-3f);
    ASSERT_TRUE(driver.Tap(VK_RETURN));
    while (currentState == &creditsState) {
        ASSERT_TRUE(driver.Frame());
    }
    ASSERT_EQ(driver.Frames(2), 2);
    harness::SetKey(VK_RETURN, true);
    ASSERT_TRUE(driver.Frame());
    harness::SetKey(VK_RETURN, false);
    ASSERT_EQ(currentState, &creditsState);
    EXPECT_EQ(creditsState.timeline.pageAlpha, std::vector<float>(4, 0.0f));
    PastFadeIn();
    RunTo(0.5f);
    EXPECT_GT(creditsState.timeline.pageAlpha[0], 0.3f);
    EXPECT_EQ(creditsState.timeline.pageAlpha[1], 0.0f);
}

class CreditsPicture : public Credits {
protected:
    const char* Video() const override { return "<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>"; }
};

TEST_F(CreditsPicture, EachPageShowsOverTheDimmedMenu) {
    PastFadeIn();
    const char* files[] = {"credits_designers.png", "credits_programmers.png", "credits_artists.png",
                           "credits_sound.png"};
    for (int page = 0; page < 4; ++page) {
        // Only the frame looked at is read back.
        const float at = 3.0f + 5.0f * static_cast<float>(page);
        harness::CaptureFrames(false);
        RunTo(at - kFrame);
        harness::CaptureFrames(true);
        RunTo(at);
        ASSERT_NEAR(creditsState.timeline.pageAlpha[page], 1.0f, 1e-3f);
        const harness::Frame shown = harness::LastFrame();
        ASSERT_FALSE(shown.Empty());
        EXPECT_TRUE(harness::WritePng(shown, TestData::FramePath(files[page])));
        // The same frame without the page: the middle of the screen changes.
        creditsState.timeline.pageAlpha[page] = 0;
        harness::SetMillisecondsPerFrame(0);
        RenderFrame();
        harness::SetMillisecondsPerFrame(20);
        const harness::Frame bare = harness::LastFrame();
        creditsState.timeline.pageAlpha[page] = 1;
        int changed = 0;
        for (int y = shown.height / 4; y < shown.height * 3 / 4; ++y) {
            for (int x = shown.width / 4; x < shown.width * 3 / 4; ++x) {
                changed += std::abs(shown.R(x, y) - bare.R(x, y)) + std::abs(shown.G(x, y) - bare.G(x, y)) > 40;
            }
        }
        EXPECT_GT(changed, shown.width * shown.height / 40) << files[page];
    }
}

}  // namespace
