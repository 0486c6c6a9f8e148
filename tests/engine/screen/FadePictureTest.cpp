// Fades drawn through the real path and read back from the screen: the
// veil darkens the picture by its opacity, in its colour; the texture fade
// shows a centred square picture; the menu's fade from black follows the
// frame clock; a missing or reloaded effect file.
#include "FadeColours.h"

#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/render/EffectCache.h"
#include "engine/render/RenderGlobals.h"
#include "engine/screen/Fade.h"
#include "engine/state/IGameState.h"
#include "platform/harness/Harness.h"
#include "states/ScreenQuad.h"
#include "support/RecordingState.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

namespace {

// Channel values from 0 to 255, read from a captured frame.
struct Rgb {
    int r, g, b;
};

// Each frame is cleared to this colour before drawing, so every expected colour is a blend over
// (200, 160, 120).
constexpr Rgb kBackground{200, 160, 120};

// Fractions of the frame become pixels by truncation: at 320 × 240, 0.5 gives x = int(0.5 × 319) =
// 159 and y = int(0.5 × 239) = 119.
Rgb At(const harness::Frame& frame, float fx, float fy) {
    const int x = static_cast<int>(fx * (frame.width - 1));
    const int y = static_cast<int>(fy * (frame.height - 1));
    return {frame.R(x, y), frame.G(x, y), frame.B(x, y)};
}

// source over destination at opacity a
Rgb Blend(Rgb over, Rgb under, float a) {
    // Rounds to the nearest value: black over the background at 0.75 gives 200 × 0.25 + 0.5 =
    // 50.5, so 50, and likewise 40 and 30.
    auto mix = [a](int o, int u) { return static_cast<int>(o * a + u * (1 - a) + 0.5f); };
    return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b)};
}

// Each channel may differ by up to tolerance, and the failure message shows both colours.
void ExpectNear(Rgb seen, Rgb expected, const std::string& what, int tolerance = 3) {
    EXPECT_TRUE(std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
                std::abs(seen.b - expected.b) <= tolerance)
        << what << ": saw (" << seen.r << ", " << seen.g << ", " << seen.b << "), expected (" << expected.r << ", "
        << expected.g << ", " << expected.b << ")";
}

// A screen that fills itself with the background colour and then draws
// what the test gives it, with alpha blending on as the states do.
struct FadeScreen : RecordingState {
    using RecordingState::RecordingState;
    // Draw sets this before each frame; left empty, the screen shows only the background.
    std::function<void()> draw;
    void Render2D() override {
        RecordingState::Render2D();
        // Clearing here makes every frame start from kBackground, whatever the previous frame
        // drew.
        direct3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET,
                              D3DCOLOR_ARGB(255, kBackground.r, kBackground.g, kBackground.b), 1.0f, 0);
        // Source alpha over inverse source alpha is the same mix that Blend computes, so the
        // readings can be predicted.
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        direct3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        direct3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        if (draw) {
            draw();
        }
        // Blending is switched off again so that it does not stay on past this screen's 2D pass.
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    void RenderComposite() override {
        RecordingState::RenderComposite();
        // The orthogonal camera is made current before the screen quad is drawn.
        currentCamera = &orthogonalCamera;
        screenQuad.Render();
    }
};

class FadePicture : public ::testing::Test {
protected:
    void Boot(const std::string& quality) {
        // Writes a 320 × 240 window in the requested quality, with music and effects off, before
        // Init reads the configuration.
        data.Write("xml", "config.xml",
                   ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"320\" height=\"240\"/>",
                             "<options quality=\"" + quality + "\" music=\"0\" sfx=\"0\"/>"));
        data.WriteLocation();
        // The screen goes into slot 0 before Init and is made current after it, so frames draw
        // through FadeScreen.
        stateTable[0] = &screen;
        ASSERT_TRUE(game.Init());
        currentState = &screen;
        // With capture on, each rendered frame can be read back through LastFrame.
        harness::CaptureFrames(true);
    }
    void TearDown() override {
        // The state globals point at this fixture's screen member, so they are cleared once the
        // game has shut down.
        game.Shutdown();
        stateTable[0] = nullptr;
        currentState = nullptr;
    }
    const harness::Frame& Draw(std::function<void()> draw) {
        screen.draw = std::move(draw);
        RenderFrame();
        return harness::LastFrame();
    }

    TestData data;
    FadeScreen screen{"menu_state"};
    Game game;
};

class FadeQuality : public FadePicture, public ::testing::WithParamInterface<const char*> {};

TEST_P(FadeQuality, TheVeilDarkensThePictureByItsOpacity) {
    Boot(GetParam());
    ASSERT_NE(globalFade.effect, nullptr) << "the fade effect of quality " << GetParam();
    EXPECT_NE(globalFade.effect->GetTechniqueByName("fade_tech"), nullptr);
    EXPECT_NE(globalFade.effect->GetTechniqueByName("texture_fade_tech"), nullptr);

    // Never shown, the fade-out starts from black ...
    const harness::Frame& black = Draw([] { DrawGlobalFadeOut(0.5f, kBlack); });
    ExpectNear(At(black, 0.5f, 0.5f), {0, 0, 0}, "the first frame of a fade-out");
    // ... and a quarter of the way through it is 0.75 black.
    globalFade.Advance(0.125f);
    const harness::Frame& out = Draw([] { DrawGlobalFadeOut(0.5f, kBlack); });
    harness::WritePng(out, TestData::FramePath(std::string("fade-out-") + GetParam() + ".png"));
    ASSERT_FLOAT_EQ(globalFade.alpha, 0.75f);
    ExpectNear(At(out, 0.5f, 0.5f), Blend({0, 0, 0}, kBackground, 0.75f), "centre");
    ExpectNear(At(out, 0.02f, 0.02f), Blend({0, 0, 0}, kBackground, 0.75f), "corner: the veil covers the screen");

    // A dimming draws nothing at its start, and once complete veils the
    // screen half in the green of the menu-like screens.
    const harness::Frame& undimmed = Draw([] { globalFade.DrawDimming(0.5f, kVeil); });
    ExpectNear(At(undimmed, 0.5f, 0.5f), kBackground, "not yet dimmed");
    // Half a second completes the 0.5 s dimming, which rises to opacity 0.5.
    globalFade.Advance(0.5f);
    const harness::Frame& dim = Draw([] { globalFade.DrawDimming(0.5f, kVeil); });
    harness::WritePng(dim, TestData::FramePath(std::string("fade-dimmed-") + GetParam() + ".png"));
    // kVeil's green 0.2 is 51 of 255, and half of it over the background gives (100, 106, 60).
    ExpectNear(At(dim, 0.5f, 0.5f), Blend({0, 51, 0}, kBackground, 0.5f), "dimmed");
}

// The same checks run at each of four quality settings.
INSTANTIATE_TEST_SUITE_P(Qualities, FadeQuality, ::testing::Values("high", "medium", "low", "minimum"));

TEST_F(FadePicture, ATextureFadeShowsACentredSquarePictureAtItsOpacity) {
    harness::Frame red;
    red.width = 8;
    red.height = 8;
    // An 8 × 8 opaque red picture, written as a PNG into the test's texture folder before Boot.
    for (int i = 0; i < 64; ++i) {
        red.rgba.insert(red.rgba.end(), {240, 20, 20, 255});
    }
    ASSERT_TRUE(harness::WritePng(red, data.OwnFolder("texture") + "page.png"));
    Boot("high");
    TextureFade page;
    page.Init("page.png");
    ASSERT_NE(page.texture, nullptr);
    const harness::Frame& frame = Draw([&] { page.Draw(0.5f); });
    harness::WritePng(frame, TestData::FramePath("texture-fade.png"));
    // Red at half over the background: (240+200)/2 = 220, (20+160)/2 + 0.5 = 90.5, so 90, and
    // (20+120)/2 = 70.
    const Rgb half = Blend({240, 20, 20}, kBackground, 0.5f);
    ExpectNear(At(frame, 0.5f, 0.5f), half, "centre");
    ExpectNear(At(frame, 0.5f, 0.02f), half, "top: one screen high");
    // At 4:3 a square one screen high spans the middle three quarters.
    ExpectNear(At(frame, 0.15f, 0.5f), half, "inside the left edge");
    ExpectNear(At(frame, 0.10f, 0.5f), kBackground, "left of the picture");
    ExpectNear(At(frame, 0.90f, 0.5f), kBackground, "right of the picture");

    const harness::Frame& faded = Draw([&] { page.Draw(0); });
    ExpectNear(At(faded, 0.5f, 0.5f), kBackground, "at opacity 0");
}

TEST_F(FadePicture, TheMenuFadeFromBlackFollowsTheFrameClock) {
    // The manual clock steps 100 ms a frame, so each Advance adds 0.1 s to the 0.5 s fade: 0.2 of
    // opacity per frame.
    harness::UseManualClock(1000);
    harness::SetMillisecondsPerFrame(100);
    Boot("high");
    std::vector<int> brightness;  // red at the centre, frame by frame
    screen.draw = [] { DrawGlobalFadeOut(0.5f, kBlack); };
    screen.onUpdate = [&](float dt) {
        // From the second update on, the centre of the last captured frame is sampled; quitting at
        // the ninth update leaves eight samples.
        if (screen.updates.size() > 1) {
            brightness.push_back(At(harness::LastFrame(), 0.5f, 0.5f).r);
        }
        globalFade.Advance(dt);  // as the menu's Update does, after its first restart
        quitRequested = screen.updates.size() == 9;
    };
    game.Run();
    // quitRequested is global, so it is reset to keep later tests from being told to quit.
    quitRequested = false;
    // Frames 0..7: opacity 1, 0.8, ..., 0, 0, 0.
    ASSERT_EQ(brightness.size(), 8u);
    for (size_t i = 0; i < brightness.size(); ++i) {
        // Frame i expects 1 − 0.2i, clamped to 0 from frame 5 on.
        const float alpha = std::max(0.0f, 1.0f - 0.2f * static_cast<float>(i));
        EXPECT_NEAR(brightness[i], Blend({0, 0, 0}, kBackground, alpha).r, 3) << "frame " << i;
    }
}

TEST_F(FadePicture, WithoutItsEffectFileAFadeDrawsNothing) {
    // Only shader.fx is copied into the test's own shader folder, so the fade's effect file
    // fade.fx cannot be found.
    data.OwnFolder("shader");
    data.CopyBuilt("shader", "shaders", "shader.fx");
    Boot("high");
    EXPECT_EQ(globalFade.effect, nullptr);
    TextureFade page;
    page.Init("no_such_page.dds");
    EXPECT_EQ(page.effect, nullptr);
    EXPECT_EQ(page.texture, nullptr);
    const harness::Frame& frame = Draw([&] {
        DrawGlobalFadeOut(0.5f, kBlack);
        page.Draw(1);
    });
    // The first fade-out call still sets opacity 1 even though nothing is drawn.
    EXPECT_EQ(globalFade.alpha, 1) << "the opacity still runs";
    ExpectNear(At(frame, 0.5f, 0.5f), kBackground, "nothing drawn");
}

TEST_F(FadePicture, AQualityChangeGivesTheGlobalFadeTheNewEffect) {
    // A "low" variant that tells itself apart: its veil is blue.
    data.OwnFolder("shader");
    data.CopyBuilt("shader", "shaders", "shader.fx");
    // fade.fx is copied as it is, and fade_low.fx is written beside it from the same text.
    data.CopyBuilt("shader", "shaders", "fade.fx");
    std::ifstream in(TestData::BuiltData() / "shaders" / "fade.fx");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string plain = "out_color = color_alpha;";
    ASSERT_NE(text.find(plain), std::string::npos);
    // Keeps the fade colour's alpha but forces blue, so the low variant's veil can be told apart
    // in the reading.
    text.replace(text.find(plain), plain.size(), "out_color = vec4(0.0, 0.0, 1.0, color_alpha.a);");
    data.Write("shader", "fade_low.fx", text);
    Boot("medium");  // the direct path, which needs no screen quad
    ID3DXEffect* before = globalFade.effect;
    ASSERT_NE(before, nullptr);

    gameConfig.quality = "low";
    // After switching to low, ReloadEffects must give the global fade whatever the cache now holds
    // for fade.fx.
    game.ReloadEffects();
    EXPECT_EQ(globalFade.effect, EffectCache::Instance()->Load("fade.fx"));
    // The first call starts the dimming at 0, and advancing 0.5 s brings it to 0.5, so blue over
    // the background reads (100, 80, 188).
    Draw([] { globalFade.DrawDimming(0.5f, kBlack); });
    globalFade.Advance(0.5f);
    const harness::Frame& frame = Draw([] { globalFade.DrawDimming(0.5f, kBlack); });
    ExpectNear(At(frame, 0.5f, 0.5f), Blend({0, 0, 255}, kBackground, 0.5f), "the low variant's veil");
}

}  // namespace
