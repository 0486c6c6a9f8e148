// The text renderers' cell tables, layout, formatting and pop-in clock,
// without a device.
#include "engine/app/GameConfig.h"
#include "engine/text/AlphabetRender.h"
#include "engine/text/PadButtonsRender.h"
#include "engine/text/TimeOutNumberRender.h"
#include "engine/text/UINumberRender.h"
#include "engine/text/XBOXButtonsRender.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One renderer's expected glyph grid: a character's row is the index of the string that holds it,
// and its column is its position in that string.
struct Table {
    const char* name;
    std::function<std::unique_ptr<IStringRender>()> make;
    std::vector<std::string> rows;  // the cells, row by row from column 0
    const char* texture;
    const char* technique;
    float cellWidth;
    float cellHeight;
};

std::vector<Table> Tables() {
    return {
        {"alphabet", [] { return std::make_unique<AlphabetRender>(); },
         {"abcdefgh", "ijklmnop", "qrstuvwx", "yz123456", "7890+-!?", " ,.()=:%", "[]{}*"}, "alphabet.dds",
         "basic_tech", 0.125f, 0.125f},
        {"timeout", [] { return std::make_unique<TimeOutNumberRender>(); }, {"01234567", "89 gotas", "run!he"},
         "timeout_numbers.dds", "timeout_tech", 0.125f, 0.25f},
        {"ui numbers", [] { return std::make_unique<UINumberRender>(); }, {"0123", "4567", "89: "}, "ui_numbers.dds",
         "basic_tech", 0.25f, 0.33203125f},
        {"xbox", [] { return std::make_unique<XBOXButtonsRender>(); }, {"slr", "abn", "xym"}, "xbox_buttons.dds",
         "basic_tech", 0.3359375f, 0.3359375f},
    };
}

class StringRenderTest : public ::testing::Test {
protected:
    // Restores the configuration that the newline test changes through its aspect ratio.
    void TearDown() override { gameConfig = GameConfig(); }
};

TEST_F(StringRenderTest, EveryCharacterOfEachTableHasItsCellAndNoOtherByteHasOne) {
    for (const Table& table : Tables()) {
        SCOPED_TRACE(table.name);
        auto render = table.make();
        EXPECT_EQ(render->TextureName(), table.texture);
        EXPECT_EQ(render->TechniqueName(), table.technique);
        EXPECT_FLOAT_EQ(render->CellWidth(), table.cellWidth);
        EXPECT_FLOAT_EQ(render->CellHeight(), table.cellHeight);
        // Every byte from 0 to 255 is checked, so each character outside the rows must have no
        // cell. Byte 0 is never expected to have one.
        for (int c = 0; c < 256; ++c) {
            int expectedRow = -1;
            int expectedColumn = -1;
            for (size_t r = 0; r < table.rows.size(); ++r) {
                const size_t at = table.rows[r].find(static_cast<char>(c));
                if (c != 0 && at != std::string::npos) {
                    expectedRow = static_cast<int>(r);
                    expectedColumn = static_cast<int>(at);
                }
            }
            GlyphCell cell;
            const bool found = render->FindCell(static_cast<unsigned char>(c), cell);
            // ASSERT stops the test at the first byte whose presence is wrong.
            ASSERT_EQ(found, expectedRow >= 0) << "byte " << c;
            if (found) {
                EXPECT_EQ(cell.column, expectedColumn) << "'" << static_cast<char>(c) << "'";
                EXPECT_EQ(cell.row, expectedRow) << "'" << static_cast<char>(c) << "'";
            }
        }
    }
}

TEST_F(StringRenderTest, AGlyphsTextureOriginIsItsCellTimesTheCellSize) {
    UINumberRender numbers;
    // '9' sits at row 2, column 1 of the table, giving u = 0.25 and v = 2 × cell height. ':' gives
    // u = 0.5 and the space u = 0.75. The space's x is ScreenToClip(0.5) = 0 plus two advances of
    // 0.1, that is 0.2.
    const std::vector<GlyphPlacement> glyphs = numbers.Layout(0.5f, 0.5f, 0.1f, 0.1f, "9: ");
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(glyphs[0].u, 0.25f);
    EXPECT_FLOAT_EQ(glyphs[0].v, 2 * 0.33203125f);
    EXPECT_FLOAT_EQ(glyphs[1].u, 0.5f);
    EXPECT_FLOAT_EQ(glyphs[2].u, 0.75f) << "a space has a cell and advances";
    EXPECT_FLOAT_EQ(glyphs[2].x, 0.2f);

    XBOXButtonsRender xbox;
    // 'm' is at row 2, column 2. The space has no cell, so 's' lands one advance after 'm', at 0 +
    // 0.1.
    const std::vector<GlyphPlacement> buttons = xbox.Layout(0.5f, 0.5f, 0.1f, 0.1f, "m s");
    ASSERT_EQ(buttons.size(), 2u) << "no space in the Xbox table";
    EXPECT_FLOAT_EQ(buttons[0].u, 2 * 0.3359375f);
    EXPECT_FLOAT_EQ(buttons[0].v, 2 * 0.3359375f);
    EXPECT_FLOAT_EQ(buttons[1].x, 0.1f) << "the skipped space did not advance";
}

TEST_F(StringRenderTest, CharactersWithoutACellAreSkippedWithoutAdvancing) {
    AlphabetRender alphabet;
    // The literal is split because a hex escape absorbs every following hex digit, and 'c' is one.
    // Screen x 0 maps to clip -1; '#' and the high byte are dropped without moving the pen.
    const std::vector<GlyphPlacement> glyphs = alphabet.Layout(0, 0, 0.05f, 0.05f, "a#b\xe9" "c");
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(glyphs[0].x, -1);
    EXPECT_FLOAT_EQ(glyphs[1].x, -1 + 0.05f);
    EXPECT_FLOAT_EQ(glyphs[1].u, 0.125f) << "b";
    EXPECT_FLOAT_EQ(glyphs[2].x, -1 + 0.10f);
    EXPECT_FLOAT_EQ(glyphs[2].u, 0.25f) << "c";
}

TEST_F(StringRenderTest, ANewlineStepsOneLetterHeightDownToColumnZero) {
    gameConfig.aspectRatio = 4.0f / 3.0f;
    UINumberRender numbers;
    // The line step is height × cell height / cell width × aspect ratio, here 0.1 × 1.328125 × 4/3
    // ≈ 0.1771.
    const float step = 0.33203125f / 0.25f * 4.0f / 3.0f * 0.1f;
    EXPECT_FLOAT_EQ(numbers.LetterHeight(0.1f), step);
    // x 0.75 maps to clip 0.5 and y 0.5 to 0. '2' advances by the width 0.08, each newline returns
    // to x 0.5, and the empty line makes '4' drop three steps.
    const std::vector<GlyphPlacement> glyphs = numbers.Layout(0.75f, 0.5f, 0.08f, 0.1f, "12\n3\n\n4");
    ASSERT_EQ(glyphs.size(), 4u);
    const float expected[4][2] = {{0.5f, 0}, {0.58f, 0}, {0.5f, -step}, {0.5f, -3 * step}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(glyphs[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(glyphs[i].y, expected[i][1]) << i;
    }
    gameConfig.aspectRatio = 16.0f / 9.0f;
    EXPECT_FLOAT_EQ(numbers.LetterHeight(0.1f), 0.33203125f / 0.25f * 16.0f / 9.0f * 0.1f);
}

TEST_F(StringRenderTest, ScreenFractionsBecomeClipUnitsWithTinyValuesSnappedToZero) {
    // The mapping is 2s − 1. 0.50004 gives 0.00008, which the test requires to be exactly zero,
    // while 0.0002 from 0.5001 is kept.
    const float cases[][2] = {{0.5f, 0}, {0, -1}, {1, 1}, {0.75f, 0.5f}, {0.50004f, 0}, {0.5001f, 0.0002f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(ScreenToClip(c[0]), c[1], 1e-6f) << c[0];
    }
    EXPECT_EQ(ScreenToClip(0.50004f), 0.0f);
}

// Catches the text that a Render call hands on after formatting.
struct CapturingAlphabet : AlphabetRender {
    std::vector<std::string> texts;
    // Records the formatted text instead of drawing it.
    void RenderText(float, float, float, float, const std::string& text) override { texts.push_back(text); }
};

TEST_F(StringRenderTest, RenderFormatsLowerCasesAsciiOnlyAndCutsAt511Bytes) {
    CapturingAlphabet alphabet;
    // The text formats to "ab 1:05 " plus the high byte: the upper-case ASCII letter is lowered
    // and the byte is kept. The 600 Q's come back as 511 q's.
    alphabet.Render(0, 0, 0.1f, 0.1f, "Ab %d:%02d \xc9", 1, 5);
    alphabet.Render(0, 0, 0.1f, 0.1f, "%s", std::string(600, 'Q').c_str());
    ASSERT_EQ(alphabet.texts.size(), 2u);
    EXPECT_EQ(alphabet.texts[0], "ab 1:05 \xc9") << "bytes past ASCII are kept (and have no cell)";
    EXPECT_EQ(alphabet.texts[1], std::string(511, 'q'));
    const std::vector<GlyphPlacement> glyphs = alphabet.Layout(0, 0, 0.1f, 0.1f, alphabet.texts[0]);
    // Nine bytes give eight glyphs: the spaces have a cell in the alphabet table and only the last
    // byte lacks one.
    ASSERT_EQ(glyphs.size(), 8u);
    EXPECT_FLOAT_EQ(glyphs[0].u, 0) << "A uses a's cell";
    EXPECT_FLOAT_EQ(glyphs[1].u, 0.125f) << "b";
}

TEST_F(StringRenderTest, PadButtonsDrawOneNumberedButtonFrom0To15) {
    struct Case {
        std::string text;
        int number;
    };
    // Only strings of one or two digits that make 0 to 15 are accepted; a leading zero is allowed,
    // but signs, letters and spaces are not.
    const Case cases[] = {{"5", 5}, {"0", 0}, {"15", 15}, {"07", 7}, {"16", -1}, {"123", -1},
                          {"", -1}, {"-1", -1}, {"a", -1}, {"1a", -1}, {" 3", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(PadButtonsRender::ButtonNumber(c.text), c.number) << '"' << c.text << '"';
    }
    GlyphCell cell;
    // 5 → (1, 1) and 14 → (2, 3) fit a four-column grid where number = row × 4 + column.
    ASSERT_TRUE(PadButtonsRender::ButtonCell(5, cell));
    EXPECT_EQ(cell.column, 1);
    EXPECT_EQ(cell.row, 1);
    ASSERT_TRUE(PadButtonsRender::ButtonCell(14, cell));
    EXPECT_EQ(cell.column, 2);
    EXPECT_EQ(cell.row, 3);
    EXPECT_FALSE(PadButtonsRender::ButtonCell(16, cell));
    EXPECT_FALSE(PadButtonsRender::ButtonCell(-1, cell));
}

TEST_F(StringRenderTest, PopInGrowsOverAThirdOfASecondAndRestartsOnANewText) {
    TimeOutNumberRender countdown;
    // The calls are 0.1 s apart, starting with a new text at t = 10. The scale grows by 0.3 per
    // call until it is held at 1.
    const float expected[] = {0, 0.3f, 0.6f, 0.9f, 1, 1};
    for (int frame = 0; frame < 6; ++frame) {
        EXPECT_NEAR(countdown.AdvancePopScale("12", 10 + 0.1f * static_cast<float>(frame)), expected[frame], 1e-5f)
            << "frame " << frame;
    }
    EXPECT_EQ(countdown.AdvancePopScale("11", 10.6f), 0) << "a different text restarts";
    EXPECT_NEAR(countdown.AdvancePopScale("11", 10.7f), 0.3f, 1e-5f);
    // After the restart, lastChangeTime holds 10.7, the time of the latest call, not 10.6.
    EXPECT_EQ(countdown.lastText, "11");
    EXPECT_FLOAT_EQ(countdown.lastChangeTime, 10.7f);
}

TEST_F(StringRenderTest, ARendererStartsWithTheIdentityAndNothingLoaded) {
    for (const Table& table : Tables()) {
        auto render = table.make();
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                // The transform starts as the 4 × 4 identity; the quad, texture and effect stay
                // null until Init.
                EXPECT_EQ(render->transform.m[r][c], r == c ? 1.0f : 0.0f) << table.name;
            }
        }
        EXPECT_EQ(render->quad, nullptr);
        EXPECT_EQ(render->texture, nullptr);
        EXPECT_EQ(render->effect, nullptr);
    }
}

TEST_F(StringRenderTest, WithoutAnEffectRenderDrawsNothingAndDoesNotCrash) {
    AlphabetRender alphabet;
    // No Init ran, so there is no effect; these calls must simply return.
    alphabet.Render(0.5f, 0.5f, 0.1f, 0.1f, "hello");
    TimeOutNumberRender countdown;
    countdown.RenderPopIn(0.5f, 0.5f, 0.1f, 0.1f, "%d", 3);
    EXPECT_EQ(countdown.lastText, "3") << "the pop-in clock runs even when nothing can be drawn";
    PadButtonsRender pad;
    pad.Render(0.5f, 0.5f, 0.1f, 0.1f, "%d", 5);
}

}  // namespace
