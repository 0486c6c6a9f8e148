// Text drawn through the game's start-up and frame driver and read back: the
// glyphs land where the layout puts them, each in its own cell, on the
// game's own glyph textures; a picture is kept for a person.
#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderGlobals.h"
#include "engine/state/IGameState.h"
#include "engine/text/AlphabetRender.h"
#include "engine/text/PadButtonsRender.h"
#include "engine/text/XBOXButtonsRender.h"
#include "platform/harness/Harness.h"
#include "states/ScreenQuad.h"
#include "support/RecordingState.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TextScreen : RecordingState {
    using RecordingState::RecordingState;
    std::function<void()> draw;
    void Render2D() override {
        RecordingState::Render2D();
        direct3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        direct3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        direct3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        if (draw) draw();
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    // At "high" the frame goes through the render target.
    void RenderComposite() override {
        RecordingState::RenderComposite();
        currentCamera = &orthogonalCamera;
        screenQuad.Render();
    }
};

// Lit pixels in a box of the screen, fractions from the bottom left as the
// renderers take them.
int Lit(const harness::Frame& f, float left, float bottom, float right, float top) {
    int n = 0;
    for (int y = static_cast<int>((1 - top) * f.height); y < static_cast<int>((1 - bottom) * f.height); ++y) {
        for (int x = static_cast<int>(left * f.width); x < static_cast<int>(right * f.width); ++x) {
            n += f.R(x, y) + f.G(x, y) + f.B(x, y) > 200;
        }
    }
    return n;
}

class StringRenderPicture : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        data.Write("xml", "config.xml",
                   ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>",
                             std::string("<options quality=\"") + GetParam() + "\" music=\"0\" sfx=\"0\"/>"));
        data.WriteLocation();
        // The screen quad keeps its materials from an earlier start-up in
        // this process; it draws the render target of this one.
        DeleteMaterials(screenQuad.materials);
        saved = stateTable[0];
        stateTable[0] = &screen;
        ASSERT_TRUE(game.Init());
        currentState = &screen;
        harness::CaptureFrames(true);
    }
    void TearDown() override {
        game.Shutdown();
        DeleteMaterials(screenQuad.materials);
        stateTable[0] = saved;
        currentState = nullptr;
    }

    TestData data;
    TextScreen screen{"menu_state"};
    Game game;
    IGameState* saved = nullptr;
};

TEST_P(StringRenderPicture, GlyphsLandWhereTheLayoutPutsThem) {
    AlphabetRender alphabet;
    PadButtonsRender pad;
    XBOXButtonsRender xbox;
    for (IStringRender* render : {static_cast<IStringRender*>(&alphabet), static_cast<IStringRender*>(&pad),
                                  static_cast<IStringRender*>(&xbox)}) {
        render->Init();
        ASSERT_NE(render->texture, nullptr) << render->TextureName();
        ASSERT_NE(render->effect, nullptr);
    }
    // The quality's variant of string_render.fx holds the whole contract.
    for (const char* technique : {"basic_tech", "timeout_tech"}) {
        EXPECT_NE(alphabet.effect->GetTechniqueByName(technique), nullptr) << technique;
    }
    for (const char* parameter : {"world_view_proj", "letter_screen_width", "letter_screen_height", "letter_texture",
                                  "texture_coords", "time", "diffuse_texture"}) {
        EXPECT_NE(alphabet.effect->GetParameterByName(nullptr, parameter), nullptr) << parameter;
    }
    screen.draw = [&] {
        // Letters 0.05 wide (20 px) and as high at 4:3: "Hi" then, a line
        // down, "#x" where only the x is drawn, at column 0.
        alphabet.Render(0.1f, 0.8f, 0.05f, 0.0375f, "Hi\n#x");
        pad.Render(0.5f, 0.5f, 0.1f, 0.075f, "%d", 5);
        pad.Render(0.7f, 0.5f, 0.1f, 0.075f, "%d", 16);
        xbox.Render(0.3f, 0.3f, 0.1f, 0.075f, "ab");
    };
    RenderFrame();
    const harness::Frame& frame = harness::LastFrame();
    harness::WritePng(frame, TestData::FramePath(std::string("text-") + GetParam() + ".png"));
    // "h" centred at clip (-0.8, 0.6): screen fractions (0.1, 0.8), 10 px either side.
    EXPECT_GT(Lit(frame, 0.088f, 0.785f, 0.112f, 0.815f), 20) << "h";
    EXPECT_GT(Lit(frame, 0.113f, 0.785f, 0.137f, 0.815f), 8) << "i";
    EXPECT_GT(Lit(frame, 0.088f, 0.747f, 0.112f, 0.777f), 20) << "x at column 0 one line down";
    EXPECT_EQ(Lit(frame, 0.113f, 0.747f, 0.137f, 0.777f), 0) << "nothing after the x";
    EXPECT_GT(Lit(frame, 0.47f, 0.47f, 0.53f, 0.53f), 100) << "pad button 5";
    EXPECT_EQ(Lit(frame, 0.65f, 0.45f, 0.75f, 0.55f), 0) << "no button 16";
    EXPECT_GT(Lit(frame, 0.27f, 0.27f, 0.33f, 0.33f), 100) << "A";
    EXPECT_GT(Lit(frame, 0.32f, 0.27f, 0.38f, 0.33f), 100) << "B";
}

INSTANTIATE_TEST_SUITE_P(Qualities, StringRenderPicture, testing::Values("high", "low", "minimum"));

}  // namespace
