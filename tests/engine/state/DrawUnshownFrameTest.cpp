// The unshown frame: the state's passes run as in a frame, nothing is
// culled while they run, nothing is presented and the back buffer is left
// black, on both paths; the next shown frame is the same as without it.
#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/RenderGlobals.h"
#include "engine/render/RenderTarget.h"
#include "engine/state/IGameState.h"
#include "platform/d3d9/D3D9.h"
#include "platform/harness/Harness.h"
#include "support/RecordingState.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

constexpr D3DCOLOR kRed = D3DCOLOR_ARGB(255, 255, 0, 0);

// Paints the whole target red in its opaque pass (and the back buffer in
// its composite) while the unshown frame is drawn: what would leak.
struct PaintingState : RecordingState {
    using RecordingState::RecordingState;
    void RenderOpaque() override {
        RecordingState::RenderOpaque();
        duringOpaque = DrawingUnshownFrame();
        behindTheEyeInView = IsSphereInFrustum(currentCamera->eye + D3DXVECTOR3(0, 0, 1000), 1);
        if (paint && duringOpaque) direct3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0);
    }
    void RenderComposite() override {
        RecordingState::RenderComposite();
        if (paint && DrawingUnshownFrame()) direct3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0);
    }
    bool paint = true;
    bool duringOpaque = false;
    bool behindTheEyeInView = false;
};

int RedPixels(const harness::Frame& frame) {
    int red = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) red += frame.R(x, y) > 0;
    }
    return red;
}

class DrawUnshownFrameTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // What the unshown frame leaves on the back buffer is read directly.
        harness::SetDrawing(true);
        data.Write("xml", "config.xml",
                   ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"320\" height=\"240\"/>",
                             std::string("<options quality=\"") + GetParam() + "\"/>"));
        data.WriteLocation();
        stateTable[0] = &state;
        ASSERT_TRUE(game.Init());
        // A camera looking down -z, with its frustum extracted.
        perspectiveCamera.up = D3DXVECTOR3(0, 1, 0);
        perspectiveCamera.SetLookAt(D3DXVECTOR3(0, 0, 31), D3DXVECTOR3(0, 0, 0));
        currentCamera = &perspectiveCamera;
        ExtractFrustumPlanes();
        currentState = &state;
        state.calls.clear();
    }
    void TearDown() override {
        harness::CaptureFrames(false);
        currentState = nullptr;
        game.Shutdown();
        stateTable[0] = nullptr;
    }
    // The next shown frame, read back.
    harness::Frame ShownFrame() {
        harness::CaptureFrames(true);
        RenderFrame();
        harness::CaptureFrames(false);
        return harness::LastFrame();
    }
    TestData data;
    PaintingState state{"menu_state"};
    Game game;
};

TEST_P(DrawUnshownFrameTest, RunsThePassesCullsNothingAndPresentsNothing) {
    const bool throughTarget = renderToTexture && renderTarget.ready;
    const int presented = harness::PresentedFrames();
    DrawUnshownFrame(&state);
    EXPECT_EQ(harness::PresentedFrames(), presented);
    Calls passes = {"RenderPrePass", "RenderOpaque", "RenderTransparent", "Render2D", "RenderHud", "RenderDebug"};
    if (throughTarget) {
        passes.insert(passes.begin(), "BeginRenderToTexture");
        passes.insert(passes.end(), {"EndRenderToTexture", "RenderComposite", "BeginRenderToTexture",
                                     "EndRenderToTexture"});
    }
    EXPECT_EQ(state.calls, passes);
    EXPECT_TRUE(state.duringOpaque);
    EXPECT_TRUE(state.behindTheEyeInView);
    // Afterwards: the flag down, the frustum back, the perspective camera.
    EXPECT_FALSE(DrawingUnshownFrame());
    EXPECT_FALSE(IsSphereInFrustum(perspectiveCamera.eye + D3DXVECTOR3(0, 0, 1000), 1));
    EXPECT_EQ(currentCamera, &perspectiveCamera);
}

// What the unshown passes painted stays off the back buffer, which a bare
// Present right after shows black.
TEST_P(DrawUnshownFrameTest, LeavesTheBackBufferBlack) {
    DrawUnshownFrame(&state);
    harness::CaptureFrames(true);
    direct3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
    harness::CaptureFrames(false);
    const harness::Frame& left = harness::LastFrame();
    ASSERT_FALSE(left.Empty());
    EXPECT_EQ(RedPixels(left), 0);
}

// The shown frame after it equals the one without it, pixel for pixel.
TEST_P(DrawUnshownFrameTest, TheNextShownFrameIsTheSameAsWithoutIt) {
    const harness::Frame without = ShownFrame();
    DrawUnshownFrame(&state);
    const harness::Frame with = ShownFrame();
    ASSERT_FALSE(with.Empty());
    EXPECT_EQ(with.rgba, without.rgba);
    EXPECT_EQ(RedPixels(with), 0);
}

TEST_P(DrawUnshownFrameTest, NothingWithoutAStateOrADevice) {
    const int presented = harness::PresentedFrames();
    DrawUnshownFrame(nullptr);
    IDirect3DDevice9* device = direct3DDevice;
    direct3DDevice = nullptr;
    DrawUnshownFrame(&state);
    direct3DDevice = device;
    EXPECT_TRUE(state.calls.empty());
    EXPECT_EQ(harness::PresentedFrames(), presented);
}

INSTANTIATE_TEST_SUITE_P(Qualities, DrawUnshownFrameTest, testing::Values("high", "low"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
