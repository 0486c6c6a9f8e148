// The dimmed screens as a player sees them, through the game's own start-up
// and frame driver: on the options, pause and game-over screens no text is
// drawn over another text or over a picture (garlands, flowers, the welcome
// banner). A text's box comes from what its renderer laid out (each glyph's
// place and size) narrowed to the ink of the glyph in the font's texture; a
// picture's box (a cursor or marker too) is where the frame changes when
// the picture is left out.
// A picture of every screen is kept for a person.
#include "engine/app/GameConfig.h"
#include "engine/screen/Fade.h"
#include "engine/state/IGameState.h"
#include "engine/text/IStringRender.h"
#include "platform/d3dx9/DdsReader.h"
#include "states/BoilerState.h"
#include "states/IuranusState.h"
#include "states/LostBoilerState.h"
#include "states/LostIuranusState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/PauseBoilerState.h"
#include "states/PauseIuranusState.h"
#include "support/GameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A rectangle of the frame in pixels from the top left: [left, right) x
// [top, bottom).
struct Box {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    std::string what;
    bool Empty() const { return right <= left || bottom <= top; }
};

bool Overlap(const Box& a, const Box& b) {
    return std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

std::string Describe(const Box& box) {
    std::ostringstream out;
    out << '"' << box.what << "\" (" << static_cast<int>(box.left) << ", " << static_cast<int>(box.top) << ")-("
        << static_cast<int>(box.right) << ", " << static_cast<int>(box.bottom) << ")";
    return out.str();
}

// The inked part of each cell of a glyph texture, as fractions of the cell
// (u from the left, v from the top).
struct Ink {
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    bool Empty() const { return u1 <= u0 || v1 <= v0; }
};

class GlyphInk {
public:
    const Ink& Of(const IStringRender& renderer, float u, float v) {
        Sheet& sheet = Load(renderer.TextureName());
        const auto key = std::make_pair(static_cast<int>(u * 4096), static_cast<int>(v * 4096));
        auto found = sheet.cells.find(key);
        if (found != sheet.cells.end()) return found->second;
        Ink ink;
        const int x0 = static_cast<int>(u * static_cast<float>(sheet.width) + 0.5f);
        const int y0 = static_cast<int>(v * static_cast<float>(sheet.height) + 0.5f);
        const int w = static_cast<int>(renderer.CellWidth() * static_cast<float>(sheet.width) + 0.5f);
        const int h = static_cast<int>(renderer.CellHeight() * static_cast<float>(sheet.height) + 0.5f);
        for (int y = y0; y < std::min(y0 + h, sheet.height); ++y) {
            for (int x = x0; x < std::min(x0 + w, sheet.width); ++x) {
                if (sheet.alpha[static_cast<size_t>(y) * sheet.width + x] < 32) continue;
                ink.u0 = std::min(ink.u0, static_cast<float>(x - x0) / static_cast<float>(w));
                ink.u1 = std::max(ink.u1, static_cast<float>(x - x0 + 1) / static_cast<float>(w));
                ink.v0 = std::min(ink.v0, static_cast<float>(y - y0) / static_cast<float>(h));
                ink.v1 = std::max(ink.v1, static_cast<float>(y - y0 + 1) / static_cast<float>(h));
            }
        }
        return sheet.cells[key] = ink;
    }

private:
    struct Sheet {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> alpha;
        std::map<std::pair<int, int>, Ink> cells;
    };
    Sheet& Load(const std::string& name) {
        auto found = sheets.find(name);
        if (found != sheets.end()) return found->second;
        Sheet& sheet = sheets[name];
        std::ifstream in(TestData::BuiltData() / "textures" / name, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<DdsLevel> levels;
        std::string error;
        EXPECT_TRUE(ReadDds(file, levels, error)) << name << ": " << error;
        if (levels.empty()) return sheet;
        sheet.width = static_cast<int>(levels[0].width);
        sheet.height = static_cast<int>(levels[0].height);
        const uint8_t* bgra = levels[0].Pixels();
        sheet.alpha.resize(static_cast<size_t>(sheet.width) * sheet.height);
        for (size_t i = 0; i < sheet.alpha.size(); ++i) sheet.alpha[i] = bgra[i * 4 + 3];
        return sheet;
    }
    std::map<std::string, Sheet> sheets;
};

// The texts drawn in one frame, as their renderers laid them out.
struct DrawnText {
    const IStringRender* renderer;
    std::vector<GlyphPlacement> glyphs;
    float width;
    float height;
};
std::vector<DrawnText> drawnTexts;

void NoteText(const IStringRender& renderer, const std::vector<GlyphPlacement>& glyphs, float width, float height) {
    drawnTexts.push_back({&renderer, glyphs, width, height});
}

// The character a glyph shows, for messages; a button's glyph by its
// texture's name.
std::string CharacterOf(const IStringRender& renderer, const GlyphPlacement& glyph) {
    for (int c = 32; c < 127; ++c) {
        GlyphCell cell;
        if (renderer.FindCell(static_cast<unsigned char>(c), cell) &&
            static_cast<float>(cell.column) * renderer.CellWidth() == glyph.u &&
            static_cast<float>(cell.row) * renderer.CellHeight() == glyph.v) {
            return std::string(1, static_cast<char>(c));
        }
    }
    return "[" + renderer.TextureName() + "]";
}

// Pixels that differ between two frames.
bool Differs(const harness::Frame& a, const harness::Frame& b, int x, int y) {
    return std::abs(a.R(x, y) - b.R(x, y)) + std::abs(a.G(x, y) - b.G(x, y)) + std::abs(a.B(x, y) - b.B(x, y)) > 24;
}

// A picture of the screen and how to leave it out of a frame.
struct Picture {
    std::string name;
    std::function<void(bool shown)> show;
};

Picture ObjectPicture(const std::string& name, Object& object) {
    return {name, [&object, mesh = object.mesh](bool shown) { object.mesh = shown ? mesh : nullptr; }};
}

Picture BannerPicture(const std::string& name, TextureFade& banner) {
    return {name, [&banner, effect = banner.effect](bool shown) { banner.effect = shown ? effect : nullptr; }};
}

// The window's size: 4:3, 16:10 and 16:9.
struct WindowSize {
    int width;
    int height;
};

void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

class ScreenLayout : public testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        const WindowSize size = GetParam();
        driver.data.Write("xml", "config.xml",
                          ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"" + std::to_string(size.width) +
                                    "\" height=\"" + std::to_string(size.height) + "\"/>"));
        ASSERT_TRUE(driver.Start());
        ASSERT_EQ(driver.Frames(40), 40);
        ASSERT_EQ(currentState, &menuState);
    }
    void TearDown() override {
        SetTextDrawnHook(nullptr);
        harness::CaptureFrames(false);
        harness::ReleaseAllKeys();
    }

    // The state entered and its veil risen. The frame of a switch is drawn
    // by the state switched to, which starts its veil.
    void Show(MenuLikeState& state) {
        ChangeState(&state);
        RenderFrame();
        for (int i = 0; i < 60 && state.fadingIn; ++i) ASSERT_TRUE(driver.Frame());
        ASSERT_FALSE(state.fadingIn);
        ASSERT_EQ(currentState, &state);
    }
    void Tap(int key) { ASSERT_TRUE(driver.Tap(key)); }

    // The frame drawn again with the texts noted, then once without each
    // picture; every box against every other; the frame kept as `png`.
    void ExpectNothingOverlaps(const std::string& png, const std::vector<Picture>& pictures) {
        harness::CaptureFrames(true);
        harness::SetMillisecondsPerFrame(0);
        drawnTexts.clear();
        SetTextDrawnHook(NoteText);
        RenderFrame();
        SetTextDrawnHook(nullptr);
        const harness::Frame full = harness::LastFrame();
        ASSERT_FALSE(full.Empty());
        EXPECT_TRUE(harness::WritePng(full, TestData::FramePath("screen-" + png + "-" + std::to_string(full.width) +
                                                                "x" + std::to_string(full.height) + ".png")));
        std::vector<Box> texts = TextBoxes(full.width, full.height);
        EXPECT_FALSE(texts.empty());
        std::vector<Box> boxes;
        for (const Picture& picture : pictures) {
            picture.show(false);
            RenderFrame();
            picture.show(true);
            const harness::Frame& without = harness::LastFrame();
            Box box{static_cast<float>(full.width), static_cast<float>(full.height), 0, 0, picture.name};
            for (int y = 0; y < full.height; ++y) {
                for (int x = 0; x < full.width; ++x) {
                    if (!Differs(full, without, x, y)) continue;
                    box.left = std::min(box.left, static_cast<float>(x));
                    box.top = std::min(box.top, static_cast<float>(y));
                    box.right = std::max(box.right, static_cast<float>(x + 1));
                    box.bottom = std::max(box.bottom, static_cast<float>(y + 1));
                }
            }
            if (!box.Empty()) boxes.push_back(box);
        }
        harness::SetMillisecondsPerFrame(driver.frameMs);
        harness::CaptureFrames(false);
        for (size_t i = 0; i < texts.size(); ++i) {
            const Box& text = texts[i];
            EXPECT_TRUE(text.left >= 0 && text.top >= 0 && text.right <= static_cast<float>(full.width) &&
                        text.bottom <= static_cast<float>(full.height))
                << png << ": " << Describe(text) << " runs off the screen";
            for (size_t j = i + 1; j < texts.size(); ++j) {
                EXPECT_FALSE(Overlap(text, texts[j])) << png << ": " << Describe(text) << " over " << Describe(texts[j]);
            }
            for (const Box& picture : boxes) {
                EXPECT_FALSE(Overlap(text, picture)) << png << ": " << Describe(text) << " over " << Describe(picture);
            }
        }
    }

    // One box per line of each noted text: its glyphs' quads narrowed to
    // their ink.
    std::vector<Box> TextBoxes(int width, int height) {
        std::vector<Box> boxes;
        for (const DrawnText& text : drawnTexts) {
            std::map<float, Box, std::greater<float>> lines;
            for (const GlyphPlacement& glyph : text.glyphs) {
                const Ink& ink = glyphInk.Of(*text.renderer, glyph.u, glyph.v);
                Box& line = lines.try_emplace(glyph.y, Box{1e9f, 1e9f, -1e9f, -1e9f, ""}).first->second;
                line.what += CharacterOf(*text.renderer, glyph);
                if (ink.Empty()) continue;
                const float left = glyph.x - text.width / 2 + ink.u0 * text.width;
                const float right = glyph.x - text.width / 2 + ink.u1 * text.width;
                const float top = glyph.y + text.height / 2 - ink.v0 * text.height;
                const float bottom = glyph.y + text.height / 2 - ink.v1 * text.height;
                line.left = std::min(line.left, (left + 1) / 2 * static_cast<float>(width));
                line.right = std::max(line.right, (right + 1) / 2 * static_cast<float>(width));
                line.top = std::min(line.top, (1 - top) / 2 * static_cast<float>(height));
                line.bottom = std::max(line.bottom, (1 - bottom) / 2 * static_cast<float>(height));
            }
            for (auto& [y, line] : lines) {
                if (!line.Empty()) boxes.push_back(line);
            }
        }
        return boxes;
    }

    // The first planet's HUD with everything it can show: the time, the
    // count, the run to the ass with its seconds and the welcome banner.
    static void FillIuranusHud() {
        IuranusHud& hud = iuranusState.hud;
        hud.secondsLeft = 75;
        hud.numEnemiesEatenForVictory = 12;
        hud.enemiesEaten = 2;
        hud.victoryConditionAchieved = true;
        hud.victorySeconds = 10;
        hud.StartWelcome();
        hud.welcomeElapsed = 2;
        hud.welcomeAlpha = 1;
    }
    static void FillBoilerHud() {
        BoilerHud& hud = boilerState.hud;
        hud.secondsLeft = 75;
        hud.StartWelcome();
        hud.welcomeElapsed = 2;
        hud.welcomeAlpha = 1;
    }

    GameDriver driver{20};
    GlyphInk glyphInk;
};

TEST_P(ScreenLayout, TheOptionsRowsAndTheBindingsTable) {
    // Entered as a player enters it: the menu turned to its Options label,
    // which then faces the camera behind the screen.
    Tap(VK_RIGHT);
    for (int i = 0; i < 200 && menuState.planet.animationController; ++i) ASSERT_TRUE(driver.Frame());
    ASSERT_EQ(menuState.choice, 1);
    Tap(VK_RETURN);
    for (int i = 0; i < 60 && (currentState != &optionsState || optionsState.fadingIn); ++i) {
        ASSERT_TRUE(driver.Frame());
    }
    ASSERT_EQ(currentState, &optionsState);
    ASSERT_FALSE(optionsState.fadingIn);
    const std::vector<Picture> pictures = {ObjectPicture("upper garland", optionsState.flowers[0]),
                                           ObjectPicture("lower garland", optionsState.flowers[1]),
                                           ObjectPicture("title", menuState.title),
                                           ObjectPicture("row cursor", optionsState.cursorIcon),
                                           ObjectPicture("value marker", optionsState.valueIcon),
                                           ObjectPicture("menu's Start label", menuState.startLabel),
                                           ObjectPicture("menu's Options label", menuState.optionsLabel),
                                           ObjectPicture("menu's Credits label", menuState.creditsLabel),
                                           ObjectPicture("menu's Exit label", menuState.exitLabel)};
    ExpectNothingOverlaps("options", pictures);
    // The music edited: its marker beside the value.
    for (int i = 0; i < 3; ++i) Tap(VK_DOWN);
    Tap(VK_RETURN);
    ASSERT_TRUE(optionsState.editing);
    ExpectNothingOverlaps("options-editing", pictures);
    Tap(VK_ESCAPE);
    ASSERT_FALSE(optionsState.editing);
    // A key capture over the table.
    for (int i = 0; i < 2; ++i) Tap(VK_DOWN);
    Tap(VK_RETURN);
    Tap(VK_DOWN);
    Tap(VK_RETURN);
    ASSERT_TRUE(optionsState.capturing);
    ASSERT_TRUE(driver.Frame());
    ExpectNothingOverlaps("options-capture", pictures);
}

TEST_P(ScreenLayout, TheOptionsRestartNotice) {
    Show(optionsState);
    optionsState.restartNotice = true;
    ExpectNothingOverlaps("options-notice", {ObjectPicture("upper garland", optionsState.flowers[2]),
                                             ObjectPicture("lower garland", optionsState.flowers[3]),
                                             ObjectPicture("title", menuState.title)});
}

TEST_P(ScreenLayout, ThePauseScreens) {
    FillIuranusHud();
    Show(pauseIuranusState);
    ExpectNothingOverlaps("pause-iuranus", {ObjectPicture("upper flower", pauseIuranusState.topFlower),
                                            ObjectPicture("lower flower", pauseIuranusState.bottomFlower),
                                            BannerPicture("welcome banner", iuranusState.hud.welcomeBanner)});
    FillBoilerHud();
    Show(pauseBoilerState);
    ExpectNothingOverlaps("pause-boiler", {ObjectPicture("upper flower", pauseBoilerState.topFlower),
                                           ObjectPicture("lower flower", pauseBoilerState.bottomFlower),
                                           BannerPicture("welcome banner", boilerState.hud.welcomeBanner)});
}

TEST_P(ScreenLayout, TheGameOverScreens) {
    FillIuranusHud();
    for (const int continues : {5, 0}) {
        continuesLeft = continues;
        Show(lostIuranusState);
        ExpectNothingOverlaps("lost-iuranus-" + std::to_string(continues),
                              {ObjectPicture("flower", lostIuranusState.flower),
                               BannerPicture("welcome banner", iuranusState.hud.welcomeBanner)});
    }
    FillBoilerHud();
    continuesLeft = 5;
    Show(lostBoilerState);
    ExpectNothingOverlaps("lost-boiler", {ObjectPicture("flower", lostBoilerState.flower),
                                          BannerPicture("welcome banner", boilerState.hud.welcomeBanner)});
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout,
                         testing::Values(WindowSize{640, 480}, WindowSize{640, 400}, WindowSize{640, 360}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
