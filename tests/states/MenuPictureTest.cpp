// The menu as a player first sees it, on the game's own data: the title and
// the planet are on the screen, and a picture of it is kept for a person.
#include "engine/screen/Fade.h"
#include "states/MenuState.h"
#include "support/GameDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Pixels that differ between two frames, within a box of the screen given
// in fractions (left, top, right, bottom).
int Changed(const harness::Frame& a, const harness::Frame& b, float left, float top, float right, float bottom) {
    int changed = 0;
    for (int y = static_cast<int>(top * a.height); y < static_cast<int>(bottom * a.height); ++y) {
        for (int x = static_cast<int>(left * a.width); x < static_cast<int>(right * a.width); ++x) {
            const int d = std::abs(a.R(x, y) - b.R(x, y)) + std::abs(a.G(x, y) - b.G(x, y)) +
                          std::abs(a.B(x, y) - b.B(x, y));
            changed += d > 24;
        }
    }
    return changed;
}

class MenuPicture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(driver.Start());
        harness::CaptureFrames(true);
        // Past the fade from black, with the title's highlight where it is.
        ASSERT_EQ(driver.Frames(40), 40);
        ASSERT_GE(globalFade.elapsed, globalFade.duration);
        full = harness::LastFrame();
        ASSERT_FALSE(full.Empty());
    }
    // The same frame drawn again without one object's mesh.
    harness::Frame Without(Object& object) {
        IMesh* mesh = object.mesh;
        object.mesh = nullptr;
        harness::SetMillisecondsPerFrame(0);
        RenderFrame();
        object.mesh = mesh;
        return harness::LastFrame();
    }

    GameDriver driver;
    harness::Frame full;
};

TEST_F(MenuPicture, ShowsTheTitleAboveAndThePlanetBelow) {
    EXPECT_TRUE(harness::WritePng(full, TestData::FramePath("menu.png")));
    const harness::Frame noTitle = Without(menuState.title);
    const harness::Frame noPlanet = Without(menuState.planet);
    const int pixels = full.width * full.height;
    // The title: in the upper part of the screen, not over the planet.
    EXPECT_GT(Changed(full, noTitle, 0, 0, 1, 0.4f), pixels / 100);
    EXPECT_LT(Changed(full, noTitle, 0, 0.6f, 1, 1), pixels / 1000);
    // The planet: in the middle and lower part.
    EXPECT_GT(Changed(full, noPlanet, 0.25f, 0.4f, 0.75f, 1), pixels / 20);
}

TEST_F(MenuPicture, EveryChoiceReadsOnItsLabel) {
    Object* labels[] = {&menuState.startLabel, &menuState.optionsLabel, &menuState.creditsLabel,
                        &menuState.exitLabel};
    for (Object* label : labels) {
        EXPECT_NE(label->mesh, nullptr);
        ASSERT_FALSE(label->materials.empty());
        EXPECT_TRUE(label->materials[0]->CanDraw());
    }
    // The facing label shows below the middle of the screen.
    const harness::Frame noStart = Without(menuState.startLabel);
    EXPECT_GT(Changed(full, noStart, 0.2f, 0.45f, 0.8f, 1), full.width * full.height / 200);
}

}  // namespace
