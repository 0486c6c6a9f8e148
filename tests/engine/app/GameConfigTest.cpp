// config.xml: the two layers of defaults, clamping and the sane sizes.
#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/render/RenderGlobals.h"
#include "engine/render/RenderTarget.h"
#include "platform/win32/Win32.h"
#include "support/GlobalReset.h"
#include "support/TestData.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// One row of expectations: the body placed between the config tags, and the gameConfig values and
// global renderToTexture flag it must yield.
struct ConfigCase {
    const char* name;
    const char* body;
    bool fullscreen;
    bool vsync;
    int width;
    int height;
    int rate;
    float aspect;
    const char* quality;
    int music;
    int sfx;
    bool renderToTexture;
};

// Lets GoogleTest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const ConfigCase& c) { return out << c.name; }

class ConfigReader : public testing::TestWithParam<ConfigCase> {};

// Writes the file straight into the test data root and reads it through LoadFile alone, without
// Init.
TEST_P(ConfigReader, ReadsTheFileAsThePlayerWroteIt) {
    const ConfigCase& c = GetParam();
    TestData data;
    std::string path = (data.Root() / "config.xml").string();
    std::ofstream(path) << "<?xml version=\"1.0\"?><config>" << c.body << "</config>";
    Game game;  // Game reads config.xml itself
    ASSERT_TRUE(game.LoadFile(path));
    EXPECT_EQ(gameConfig.fullscreen, c.fullscreen);
    EXPECT_EQ(gameConfig.vsync, c.vsync);
    EXPECT_EQ(gameConfig.width, c.width);
    EXPECT_EQ(gameConfig.height, c.height);
    EXPECT_EQ(gameConfig.refreshRate, c.rate);
    EXPECT_FLOAT_EQ(gameConfig.aspectRatio, c.aspect);
    EXPECT_EQ(gameConfig.quality, c.quality);
    EXPECT_EQ(gameConfig.musicVolume, c.music);
    EXPECT_EQ(gameConfig.sfxVolume, c.sfx);
    // renderToTexture is a global, not a member of gameConfig, yet the config file decides it.
    EXPECT_EQ(renderToTexture, c.renderToTexture);
}

// 4:3 as the float division gives it; this is also the aspect expected whenever the size falls
// back to 800x600.
constexpr float k43 = 4.0f / 3.0f;

// In Full, 1280x1024 gives an aspect of 1280/1024 = 1.25, music 150 is clamped to 100 and sfx -5
// to 0. There, quality low turns renderToTexture off, as minimum does in LaterElementWins, while
// high keeps it on. An empty video element turns fullscreen and vsync on and sets the rate to -1,
// unlike an absent one. The word true and the capitalised Medium are not recognised, giving
// windowed and high. 1680x1050 is 1.6. Zero, negative or absurd sizes all fall back to 800x600,
// and the absurd rate to -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigReader,
    testing::Values(
        // No element: the record's own values.
        ConfigCase{"NoElements", "", false, false, 800, 600, 60, k43, "high", 100, 100, true},
        // Present elements without attributes: the attribute defaults.
        ConfigCase{"EmptyVideo", "<video/>", true, true, 800, 600, -1, k43, "high", 100, 100, true},
        ConfigCase{"EmptyOptions", "<options/>", false, false, 800, 600, 60, k43, "high", 100, 100, true},
        ConfigCase{"Full", "<video fullscreen=\"0\" vsync=\"1\" width=\"1280\" height=\"1024\" rate=\"75\"/>"
                           "<options quality=\"low\" music=\"150\" sfx=\"-5\"/>",
                   false, true, 1280, 1024, 75, 1.25f, "low", 100, 0, false},
        ConfigCase{"WordTrueIsWindowed", "<video fullscreen=\"true\"/>", false, true, 800, 600, -1, k43, "high", 100,
                   100, true},
        ConfigCase{"CapitalQualityIsHigh", "<options quality=\"Medium\"/>", false, false, 800, 600, 60, k43, "high",
                   100, 100, true},
        ConfigCase{"Wide", "<video width=\"1680\" height=\"1050\"/>", true, true, 1680, 1050, -1, 1.6f, "high", 100,
                   100, true},
        ConfigCase{"LaterElementWins", "<options quality=\"low\"/><options quality=\"minimum\" music=\"7\"/>", false,
                   false, 800, 600, 60, k43, "minimum", 7, 100, false},
        // Sizes a window cannot have fall back to 800 x 600.
        ConfigCase{"ZeroHeight", "<video width=\"1024\" height=\"0\"/>", true, true, 800, 600, -1, k43, "high", 100,
                   100, true},
        ConfigCase{"NegativeWidth", "<video width=\"-640\" height=\"480\"/>", true, true, 800, 600, -1, k43, "high",
                   100, 100, true},
        ConfigCase{"Absurd", "<video width=\"100000\" height=\"70000\" rate=\"9999\"/>", true, true, 800, 600, -1, k43,
                   "high", 100, 100, true}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

// Expected: ordering by width, height, then rate, with the repeated 1024x768 at 60 kept once. -1
// sorts before 60, so the mode without a rate comes first.
TEST(DisplayModes, OrderedBySizeThenRateWithOneCopyEach) {
    displayModes.clear();
    displayModes.insert({1024, 768, 60});
    displayModes.insert({1024, 768, -1});
    displayModes.insert({800, 600, -1});
    displayModes.insert({1024, 768, 60});
    std::vector<DisplayMode> order(displayModes.begin(), displayModes.end());
    EXPECT_EQ(order, (std::vector<DisplayMode>{{800, 600, -1}, {1024, 768, -1}, {1024, 768, 60}}));
    EXPECT_NE(FindDisplayMode({1024, 768, 60}), displayModes.end());
    // Only a match of all three fields is found; a rate the set lacks gives end().
    EXPECT_EQ(FindDisplayMode({1024, 768, 75}), displayModes.end());
}

// Init still succeeds. Width, height, rate and aspect fall back to 800x600, -1 and 4:3.
TEST(FullScreenMode, AModeTheAdapterLacksBecomes800x600) {
    TestData data;
    data.Write("xml", "config.xml",
               ConfigXml("<video fullscreen=\"1\" vsync=\"0\" width=\"1280\" height=\"1024\" rate=\"-1\"/>"));
    data.WriteLocation();
    Game game;
    EXPECT_TRUE(game.Init());
    EXPECT_EQ(gameConfig.width, 800);
    EXPECT_EQ(gameConfig.height, 600);
    EXPECT_EQ(gameConfig.refreshRate, -1);
    EXPECT_FLOAT_EQ(gameConfig.aspectRatio, k43);
    game.Shutdown();
}

// Full screen takes the display mode closest to the configured size and
// rate that the display offers, and a back buffer of the configured size,
// the size of the render target it shows.
TEST(FullScreenMode, TheConfiguredSizeAndRateChooseTheDisplayMode) {
    // Two sizes in turn, each with its own data and game. ResetGlobalState at the end of each pass
    // clears what the first Init left behind.
    for (const char* video : {"<video fullscreen=\"1\" vsync=\"0\" width=\"800\" height=\"600\" rate=\"-1\"/>",
                              "<video fullscreen=\"1\" vsync=\"0\" width=\"1024\" height=\"768\" rate=\"-1\"/>"}) {
        SCOPED_TRACE(video);
        TestData data;
        data.Write("xml", "config.xml", ConfigXml(video));
        data.WriteLocation();
        Game game;
        ASSERT_TRUE(game.Init());
        // The window behind the Win32 handle; the test reads its flags and display mode through
        // SDL.
        SDL_Window* sdl = Win32_SdlWindow(game.window);
        ASSERT_NE(sdl, nullptr);
        EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
        SDL_DisplayMode wanted{};
        wanted.w = gameConfig.width;
        wanted.h = gameConfig.height;
        SDL_DisplayMode closest{};
        // The mode in use must equal SDL's closest match to the configured width and height, with
        // rate and format left at zero in the request.
        ASSERT_NE(SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(sdl), &wanted, &closest), nullptr);
        SDL_DisplayMode used{};
        ASSERT_EQ(SDL_GetWindowDisplayMode(sdl, &used), 0);
        EXPECT_EQ(used.w, closest.w);
        EXPECT_EQ(used.h, closest.h);
        EXPECT_EQ(used.refresh_rate, closest.refresh_rate);
        // The back buffer keeps the configured size, and the top level of the render texture must
        // match it in both dimensions.
        EXPECT_EQ(direct3DDevice->BackBufferWidth(), static_cast<UINT>(gameConfig.width));
        EXPECT_EQ(direct3DDevice->BackBufferHeight(), static_cast<UINT>(gameConfig.height));
        ASSERT_NE(renderTarget.renderTexture, nullptr);
        D3DSURFACE_DESC target{};
        renderTarget.renderTexture->GetLevelDesc(0, &target);
        EXPECT_EQ(target.Width, direct3DDevice->BackBufferWidth());
        EXPECT_EQ(target.Height, direct3DDevice->BackBufferHeight());
        game.Shutdown();
        ResetGlobalState();
    }
}

}  // namespace
