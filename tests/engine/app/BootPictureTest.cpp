// What a person sees: the loading splash that suits the screen, and the
// render-to-texture composite the right way up. Frames are read back.
#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/Material.h"
#include "engine/state/IGameState.h"
#include "platform/d3dx9/DdsReader.h"
#include "platform/harness/Harness.h"
#include "states/ScreenQuad.h"
#include "support/RecordingState.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

struct Rgb {
    int r, g, b;
};

// Truncates fractions of the frame to a pixel: at 640x480, (0.5, 0.5) gives (0.5*639, 0.5*479),
// which is pixel (319, 239).
Rgb ScreenAt(const harness::Frame& frame, float fx, float fy) {
    int x = static_cast<int>(fx * (frame.width - 1));
    int y = static_cast<int>(fy * (frame.height - 1));
    return {frame.R(x, y), frame.G(x, y), frame.B(x, y)};
}

// Returns the middle pixel of the first level of a DDS from the built data. A failed read is
// recorded as a test failure, and black is returned when no level came back.
Rgb PictureCentre(const std::string& name) {
    std::ifstream in(TestData::BuiltData() / "textures" / name, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<DdsLevel> levels;
    std::string error;
    EXPECT_TRUE(ReadDds(file, levels, error)) << error;
    if (levels.empty()) {
        return {0, 0, 0};
    }
    const DdsLevel& top = levels.front();
    // Four bytes a pixel, stored blue, green, red, alpha. For a 4x4 level the middle is row 2,
    // column 2: (2*4+2)*4 = 40.
    size_t i = (static_cast<size_t>(top.height / 2) * top.width + top.width / 2) * 4;
    return {top.bgra[i + 2], top.bgra[i + 1], top.bgra[i + 0]};
}

// Each of red, green and blue must lie within the tolerance; alpha is not compared.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

struct SplashCase {
    int width;
    int height;
    const char* picture;
};

class Splash : public testing::TestWithParam<SplashCase> {};

// Starts the game at the case's window size. The last frame captured during Init must show, at its
// centre, the splash picture meant for that shape.
TEST_P(Splash, ShowsThePictureOfTheAspectRatio) {
    const SplashCase& c = GetParam();
    TestData data;
    data.Write("xml", "config.xml",
               ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"" + std::to_string(c.width) + "\" height=\"" +
                         std::to_string(c.height) + "\"/>"));
    data.WriteLocation();
    RecordingState menu("menu_state");
    // Puts the test's own recording state in the menu's entry for Init to find; the entry is
    // nulled at the end.
    stateTable[0] = &menu;
    harness::CaptureFrames(true);
    Game game;
    ASSERT_TRUE(game.Init());
    const harness::Frame& frame = harness::LastFrame();
    ASSERT_EQ(frame.width, c.width);
    ASSERT_EQ(frame.height, c.height);
    harness::WritePng(frame, TestData::FramePath(std::string("splash-") + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png"));
    Rgb expected = PictureCentre(c.picture);
    // The other splash is the control: a match proves nothing unless the two pictures differ at
    // the centre.
    Rgb other = PictureCentre(std::string(c.picture) == "loading_splash.dds" ? "loading_splash_pan.dds"
                                                                              : "loading_splash.dds");
    ASSERT_FALSE(Near(expected, other)) << "the two splash pictures must differ at the centre";
    Rgb seen = ScreenAt(frame, 0.5f, 0.5f);
    EXPECT_TRUE(Near(seen, expected)) << "saw " << Describe(seen) << ", expected " << Describe(expected);
    game.Shutdown();
    stateTable[0] = nullptr;
}

// 640x480 is 4:3 and 640x512 is 5:4; both take the plain splash. 640x400 is 16:10 and takes the
// _pan one. The generator names each case by its size, such as 640x480.
INSTANTIATE_TEST_SUITE_P(Aspects, Splash,
                         testing::Values(SplashCase{640, 480, "loading_splash.dds"},
                                         SplashCase{640, 512, "loading_splash.dds"},
                                         SplashCase{640, 400, "loading_splash_pan.dds"}),
                         [](const testing::TestParamInfo<SplashCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A state that draws a picture red on top, blue below over the whole
// screen into the target; the composite shows the target.
TEST(Composite, TheRenderTargetIsShownTheRightWayUp) {
    TestData data;
    data.Write("xml", "config.xml", ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"320\" height=\"240\"/>"));
    harness::Frame picture;
    picture.width = 4;
    picture.height = 4;
    // A 4x4 opaque picture: rows 0 and 1 red (220, 10, 10), rows 2 and 3 blue (10, 10, 220).
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool top = y < 2;
            picture.rgba.insert(picture.rgba.end(), {uint8_t(top ? 220 : 10), 10, uint8_t(top ? 10 : 220), 255});
        }
    }
    ASSERT_TRUE(harness::WritePng(picture, data.OwnFolder("texture") + "halves.png"));
    data.WriteLocation();
    // The shared effect file still comes from the built data.
    RecordingState menu("menu_state");
    stateTable[0] = &menu;
    Game game;
    ASSERT_TRUE(game.Init());
    Material halves("dummy_tech", "halves.png", "shader.fx");
    ASSERT_TRUE(halves.CanDraw());
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Keeps RecordingState's call log and adds two draws. The picture goes over the square -1..1
    // into the render target, then the screen quad shows that target.
    struct Drawer : RecordingState {
        using RecordingState::RecordingState;
        Material* material = nullptr;
        D3DXMATRIX at;
        void Render2D() override {
            RecordingState::Render2D();
            DrawThroughMaterial(*material, *GridMeshCache::Instance()->Get(1, 1, 2), 0, at);
        }
        void RenderComposite() override {
            RecordingState::RenderComposite();
            // The composite draws through the orthogonal camera, whatever camera Render2D left
            // current.
            currentCamera = &orthogonalCamera;
            screenQuad.Render();
        }
    } drawer("menu_state");
    drawer.material = &halves;
    drawer.at = identity;
    stateTable[0] = &drawer;
    // Set as current directly, so RenderFrame drives this state without a state change.
    currentState = &drawer;
    harness::CaptureFrames(true);
    // Capture is turned on just before, so this one frame is the last captured.
    RenderFrame();
    const harness::Frame& frame = harness::LastFrame();
    harness::WritePng(frame, TestData::FramePath("composite.png"));
    // Sampled at 20% and 80% of the height, well inside each half. A target shown upside down
    // would put blue on top.
    Rgb top = ScreenAt(frame, 0.5f, 0.2f);
    Rgb bottom = ScreenAt(frame, 0.5f, 0.8f);
    EXPECT_TRUE(Near(top, {220, 10, 10}, 20)) << "top " << Describe(top);
    EXPECT_TRUE(Near(bottom, {10, 10, 220}, 20)) << "bottom " << Describe(bottom);
    // Exactly one EndRenderToTexture shows that the frame went through the render-to-texture path
    // once.
    EXPECT_EQ(std::count(drawer.calls.begin(), drawer.calls.end(), "EndRenderToTexture"), 1);
    game.Shutdown();
    stateTable[0] = nullptr;
}

}  // namespace
