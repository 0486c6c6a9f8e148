// The frame driver: the order of a state's passes and the camera of each,
// on both paths; and the switch between states.
#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/state/IGameState.h"
#include "support/RecordingState.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Calls = std::vector<std::string>;

// Each test calls Boot first, since there is no SetUp; TearDown shuts the game down and empties
// slot 0 again, so a later test never finds this fixture's destroyed state there.
class RenderFrameTest : public testing::Test {
protected:
    void Boot(const char* quality) {
        // The quality chooses the path: "high" gives the render-to-texture path (asserted below)
        // and "low" the direct one.
        data.Write("xml", "config.xml", ConfigXml(
            "<video fullscreen=\"0\" vsync=\"0\" width=\"640\" height=\"480\"/>",
            std::string("<options quality=\"") + quality + "\"/>"));
        data.WriteLocation();
        stateTable[0] = &menu;
        ASSERT_TRUE(game.Init());
        // Start-up may already have recorded calls on the state; clearing them leaves only the
        // frame's own calls to compare.
        menu.calls.clear();
        menu.cameras.clear();
    }
    void TearDown() override {
        game.Shutdown();
        stateTable[0] = nullptr;
    }
    TestData data;
    RecordingState menu{"menu_state"};
    Game game;
};

TEST_F(RenderFrameTest, RenderToTexturePathOrderAndCameras) {
    Boot("high");
    ASSERT_TRUE(renderToTexture);
    ASSERT_TRUE(renderTarget.ready);
    // RenderOpaque then leaves the orthographic camera current, so the checks below show that the
    // driver itself restores the perspective camera.
    menu.switchCameraInOpaque = true;
    RenderFrame();
    EXPECT_EQ(menu.calls, (Calls{"BeginRenderToTexture", "RenderPrePass", "RenderOpaque", "RenderTransparent",
                                 "Render2D", "RenderHud", "RenderDebug", "EndRenderToTexture", "BeginFrame",
                                 "RenderComposite", "EndFrame"}));
    // Indices 4 to 6 of the list above are Render2D, RenderHud and RenderDebug. Each camera is
    // recorded on entry to its pass, so these three run on the orthographic camera, while index 1,
    // RenderPrePass, runs on the perspective camera.
    for (size_t i = 4; i <= 6; ++i) {
        EXPECT_EQ(menu.cameras[i], &orthogonalCamera) << menu.calls[i];
    }
    EXPECT_EQ(menu.cameras[1], &perspectiveCamera);
    EXPECT_EQ(currentCamera, &perspectiveCamera);
}

TEST_F(RenderFrameTest, DirectPathNeverTouchesTheTarget) {
    Boot("low");
    ASSERT_FALSE(renderToTexture);
    RenderFrame();
    EXPECT_EQ(menu.calls, (Calls{"BeginFrame", "RenderPrePass", "RenderOpaque", "RenderTransparent", "Render2D",
                                 "RenderHud", "RenderDebug", "EndFrame"}));
    // On this path index 4 is again Render2D, since BeginFrame takes the slot of
    // BeginRenderToTexture.
    EXPECT_EQ(menu.cameras[4], &orthogonalCamera);
    EXPECT_EQ(menu.cameras[1], &perspectiveCamera);
    EXPECT_EQ(currentCamera, &perspectiveCamera);
}

TEST_F(RenderFrameTest, WithoutATargetTheFrameIsDrawnDirectly) {
    Boot("high");
    // The quality still asks for the texture path, but with the target released the driver falls
    // back to BeginFrame first and never composites.
    ReleaseRenderTarget();
    RenderFrame();
    EXPECT_EQ(menu.calls.front(), "BeginFrame");
    EXPECT_EQ(std::count(menu.calls.begin(), menu.calls.end(), "RenderComposite"), 0);
}

TEST(ChangeStateTest, LeaveThenEnterWithTheNewStateCurrent) {
    RecordingState a("a");
    RecordingState b("b");
    IGameState* currentDuringEnter = nullptr;
    // Records which state was current when Enter ran, which shows that ChangeState sets
    // currentState before it calls Enter.
    struct Watch : RecordingState {
        using RecordingState::RecordingState;
        IGameState** seen = nullptr;
        void Enter() override {
            *seen = currentState;
            RecordingState::Enter();
        }
    } c("c");
    c.seen = &currentDuringEnter;

    ChangeState(&a);  // nothing current: only Enter
    EXPECT_EQ(a.calls, (Calls{"Enter"}));
    ChangeState(&a);  // to itself: Leave, then Enter
    EXPECT_EQ(a.calls, (Calls{"Enter", "Leave", "Enter"}));
    ChangeState(&c);
    EXPECT_EQ(a.calls.back(), "Leave");
    EXPECT_EQ(currentDuringEnter, &c);
    EXPECT_EQ(currentState, &c);
    // An unknown name gives a null state, and changing to null leaves c current without calling
    // Leave or Enter on it.
    ChangeState(FindState("no_such_state"));
    EXPECT_EQ(currentState, &c);
    EXPECT_EQ(c.calls, (Calls{"Enter"}));
    // a, b and c are locals, so the global must not keep pointing at one once the test ends.
    currentState = nullptr;
}

// A state not built yet leaves a gap; the states after it are still found.
TEST(FindStateTest, ExactNamesOnlyAndStepsOverGaps) {
    RecordingState menu("menu_state");
    RecordingState end("end_iuranus_state");
    RecordingState beyondGap("boiler_state");
    stateTable[0] = &menu;
    stateTable[1] = &end;
    stateTable[2] = nullptr;  // the gap
    stateTable[3] = &beyondGap;
    EXPECT_EQ(FindState("menu_state"), &menu);
    EXPECT_EQ(FindState("end_iuranus_state"), &end);
    // A prefix of a name is not a match: lookup compares whole names.
    EXPECT_EQ(FindState("end_iuranus_stat"), nullptr);
    EXPECT_EQ(FindState("boiler_state"), &beyondGap);
    EXPECT_EQ(FindState("boiler_stat"), nullptr);
    // Slot 2 is already null; the other slots are cleared because their states die with this test.
    stateTable[0] = stateTable[1] = stateTable[3] = nullptr;
}

}  // namespace
