// Both HUDs drawn through the game's own start-up and frame driver, read
// back and kept as pictures for a person: the time and the count must be
// legible where the HUD puts them, and the boiler shows one face per burn
// left.
#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderGlobals.h"
#include "engine/sound/SoundManager.h"
#include "engine/state/IGameState.h"
#include "platform/bass/BassHarness.h"
#include "platform/harness/Harness.h"
#include "states/BoilerHud.h"
#include "states/IuranusHud.h"
#include "states/ScreenQuad.h"
#include "support/RecordingState.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

namespace {

// A dark sky, then the HUD with alpha blending on as the HUD pass has it.
struct HudScreen : RecordingState {
    using RecordingState::RecordingState;
    std::function<void()> draw;
    void RenderHud() override {
        RecordingState::RenderHud();
        direct3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 20, 30, 60), 1.0f, 0);
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        direct3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        direct3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        if (draw) draw();
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
};

// Bright pixels (text and icons are light over the dark sky) in a box of
// the screen given in fractions from the top left.
int Bright(const harness::Frame& f, float left, float top, float right, float bottom) {
    int n = 0;
    for (int y = static_cast<int>(top * f.height); y < static_cast<int>(bottom * f.height); ++y) {
        for (int x = static_cast<int>(left * f.width); x < static_cast<int>(right * f.width); ++x) {
            n += f.R(x, y) + f.G(x, y) + f.B(x, y) > 450;
        }
    }
    return n;
}

class HudPicture : public testing::Test {
protected:
    void Boot(const char* stateName, const char* sfx = "0") {
        screen.emplace(stateName);
        data.Write("xml", "config.xml",
                   ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>",
                             std::string("<options quality=\"low\" music=\"0\" sfx=\"") + sfx + "\"/>"));
        data.CopyBuilt("xml", "xml", "sounds.xml");
        data.WriteLocation();
        BassTest_UseManualClock(true);  // samples end only when the test says
        // The game starts in its menu; the HUD's own state takes over after.
        saved[0] = stateTable[0];
        saved[1] = stateTable[1];
        stateTable[0] = &menu;
        stateTable[1] = &*screen;
        ASSERT_TRUE(game.Init());
        currentState = &*screen;
        harness::CaptureFrames(true);
    }
    void TearDown() override {
        game.Shutdown();
        // The start-up gave the screen quad a material on this game's effect.
        DeleteMaterials(screenQuad.materials);
        BassTest_UseManualClock(false);
        stateTable[0] = saved[0];
        stateTable[1] = saved[1];
        currentState = nullptr;
    }
    const harness::Frame& Draw(std::function<void()> draw) {
        screen->draw = std::move(draw);
        RenderFrame();
        return harness::LastFrame();
    }

    TestData data;
    IGameState* saved[2] = {nullptr, nullptr};
    RecordingState menu{"menu_state"};
    std::optional<HudScreen> screen;
    Game game;
};

TEST_F(HudPicture, TheIuranusHudShowsTheTimeTheCountAndTheRunBanner) {
    Boot("iuranus_state");
    IuranusHud hud;
    hud.Load();
    ASSERT_NE(hud.timeRenderer.effect, nullptr);
    ASSERT_NE(hud.timeRenderer.texture, nullptr);
    ASSERT_NE(hud.victoryRenderer.texture, nullptr);
    hud.secondsLeft = 75;
    hud.numEnemiesEatenForVictory = 12;
    hud.enemiesEaten = 5;
    const harness::Frame& plain = Draw([&] { hud.Render(); });
    harness::WritePng(plain, TestData::FramePath("iuranus-hud.png"));
    // "1:15" from x 0.67 to 0.93 of clip space, centred 0.72 up: in screen
    // fractions from the top left about (0.83..0.97, 0.11..0.17).
    EXPECT_GT(Bright(plain, 0.83f, 0.10f, 0.97f, 0.18f), 150) << "the time";
    // "7" at clip (-0.85, 0.72).
    EXPECT_GT(Bright(plain, 0.05f, 0.10f, 0.10f, 0.18f), 40) << "the count";
    EXPECT_EQ(Bright(plain, 0.3f, 0.3f, 0.7f, 0.7f), 0) << "no banner, no victory text";

    hud.victoryConditionAchieved = true;
    hud.victorySeconds = 9;
    hud.StartWelcome();
    hud.Update(2);
    // The pop-in grows with the clock: full size a third of a second on.
    const float start = totalTime;
    Draw([&] { hud.Render(); });
    totalTime += 0.4f;
    const harness::Frame& won = Draw([&] { hud.Render(); });
    totalTime = start;
    harness::WritePng(won, TestData::FramePath("iuranus-hud-victory.png"));
    EXPECT_GT(Bright(won, 0.2f, 0.1f, 0.6f, 0.2f), 100) << "Run to the Ass!";
    // The welcome banner along the foot of the screen, the middle (where
    // the hero stands) left clear.
    EXPECT_GT(Bright(won, 0.3f, 0.8f, 0.7f, 0.97f), 100) << "the welcome banner";
    EXPECT_EQ(Bright(won, 0.2f, 0.4f, 0.8f, 0.75f), 0) << "nothing over the middle";
    // The "9" at clip (0, 0.46), 0.13 wide and twice as high.
    EXPECT_GT(Bright(won, 0.47f, 0.2f, 0.53f, 0.35f), 100) << "the victory countdown";
}

TEST_F(HudPicture, LoadingAHudAgainKeepsOneMaterialPerIcon) {
    // A second start of the game loads the HUDs again; a material left from
    // the first start would draw with that start's freed effect.
    Boot("iuranus_state");
    IuranusHud iuranus;
    BoilerHud boiler;
    for (int load = 0; load < 2; ++load) {
        iuranus.Load();
        boiler.Load();
    }
    for (const Object* icon : {static_cast<const Object*>(&iuranus), static_cast<const Object*>(&iuranus.enemyIcon),
                               static_cast<const Object*>(&boiler), static_cast<const Object*>(&boiler.faceIcon),
                               static_cast<const Object*>(&boiler.lostFaceIcon)}) {
        EXPECT_EQ(icon->materials.size(), 1u);
    }
}

TEST_F(HudPicture, TheBoilerHudShowsOneFacePerBurnLeft) {
    Boot("boiler_state");
    BoilerHud hud;
    hud.firedRetries = 3;
    hud.Load();
    hud.secondsLeft = 5;
    hud.firedCount = 1;
    const harness::Frame& frame = Draw([&] { hud.Render(); });
    harness::WritePng(frame, TestData::FramePath("boiler-hud.png"));
    // Faces of half width 0.065 at clip x -0.9 and -0.7675: screen
    // fractions 0.02..0.08 and 0.08..0.15, 0.04..0.13 from the top.
    auto face = [&](int i) {
        const float centre = (1 + (-0.9f + 0.1325f * static_cast<float>(i))) / 2;
        return Bright(frame, centre - 0.02f, 0.05f, centre + 0.02f, 0.12f);
    };
    EXPECT_GT(face(0), 30);
    EXPECT_GT(face(1), 30);
    EXPECT_EQ(face(2), 0) << "no lost face before a blink";
    EXPECT_GT(Bright(frame, 0.83f, 0.10f, 0.97f, 0.18f), 150) << "0:05";

    // The burn noticed, then the blink's first visible phase: the burnt face
    // just after the last happy one.
    hud.Update(0.05f);
    hud.Update(0.05f);
    ASSERT_TRUE(hud.blinkVisible);
    const harness::Frame& blink = Draw([&] { hud.Render(); });
    harness::WritePng(blink, TestData::FramePath("boiler-hud-blink.png"));
    const float lost = (1 + (-0.9f + 0.1325f * 2)) / 2;
    int dark = 0;  // the burnt face is dark grey with orange eyes
    for (int y = 30; y < 70; ++y) {
        for (int x = static_cast<int>((lost - 0.02f) * 800); x < static_cast<int>((lost + 0.02f) * 800); ++x) {
            dark += blink.R(x, y) > 40 && blink.R(x, y) < 110 && std::abs(blink.R(x, y) - blink.B(x, y)) < 30;
        }
    }
    EXPECT_GT(dark, 100) << "the lost face";
}

// The last 20 seconds beep as the pulse rises through 0.8, in the play
// state only: the pause state shows the same pulse silently.
TEST_F(HudPicture, TheTimeoutBeepSoundsInThePlayStateOnly) {
    Boot("iuranus_state", "100");
    const auto beep = SoundManager::Instance()->samples.find("timeout_beep");
    ASSERT_NE(beep, SoundManager::Instance()->samples.end());
    IuranusHud hud;
    hud.Load();
    hud.secondsLeft = 12;
    const float start = totalTime;
    auto crossUpwards = [&] {
        // sin(10 t) from 0 to 1 and back down.
        for (float t : {0.0f, 0.05f, 0.12f, 0.2f, 0.3f}) {
            totalTime = 100 * 2 * std::numbers::pi_v<float> / 10 + t;
            Draw([&] { hud.Render(); });
        }
    };
    crossUpwards();
    EXPECT_EQ(BassHarness_ActiveVoices(beep->second), 1) << "one beep in play";
    BassTest_Advance(3000);
    ASSERT_EQ(BassHarness_ActiveVoices(beep->second), 0);

    HudScreen pause("pause_iuranus_state");
    currentState = &pause;
    pause.draw = [&] { hud.Render(); };
    for (float t : {0.0f, 0.05f, 0.12f, 0.2f, 0.3f}) {
        totalTime = 101 * 2 * std::numbers::pi_v<float> / 10 + t;
        RenderFrame();
    }
    EXPECT_EQ(BassHarness_ActiveVoices(beep->second), 0) << "silent in pause";
    currentState = &*screen;
    totalTime = start;
}

}  // namespace
