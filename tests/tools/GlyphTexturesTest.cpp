// The built glyph textures against the renderers' cell tables: every cell
// a character has holds ink, every other cell is empty, and no glyph
// reaches its cell's border (filtering would carry it into a neighbour).
#include "DdsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One texture atlas: its pixel size, the cell size in texture units as the renderers use it, the
// grid's columns and rows, and a row-by-row table of which cells hold a glyph.
struct Sheet {
    const char* name;
    int width;
    int height;
    float cellU;  // texture units, as the renderers have them
    float cellV;
    int columns;
    int rows;
    std::vector<std::string> cells;  // the table; ' ' or missing: no ink
};

// Tables can be shorter than the grid: the alphabet sheet's seventh row lists five glyphs and
// there is no eighth row, so every cell past those must hold no ink.
std::vector<Sheet> Sheets() {
    return {
        {"alphabet.dds", 256, 256, 0.125f, 0.125f, 8, 8,
         {"abcdefgh", "ijklmnop", "qrstuvwx", "yz123456", "7890+-!?", " ,.()=:%", "[]{}*"}},
        {"timeout_numbers.dds", 512, 512, 0.125f, 0.25f, 8, 4, {"01234567", "89 gotas", "run!he"}},
        {"ui_numbers.dds", 256, 256, 0.25f, 0.33203125f, 4, 3, {"0123", "4567", "89: "}},
        {"xbox_buttons.dds", 256, 256, 0.3359375f, 0.3359375f, 3, 3, {"slr", "abn", "xym"}},
        {"pad_buttons.dds", 256, 256, 0.25f, 0.25f, 4, 4, {"xxxx", "xxxx", "xxxx", "xxxx"}},
    };
}

TEST(GlyphTextures, EachCellOfTheTableHoldsItsGlyphAndNothingElse) {
    for (const Sheet& sheet : Sheets()) {
        SCOPED_TRACE(sheet.name);
        const auto levels = datagen_test::ReadDds(std::filesystem::path("data") / "textures" / sheet.name).Levels();
        ASSERT_FALSE(levels.empty());
        const datagen_test::DdsLevel& image = levels[0];
        ASSERT_EQ(image.width, sheet.width);
        ASSERT_EQ(image.height, sheet.height);
        // The cell size in pixels rounds u times the width: 0.25 * 256 = 64, 0.33203125 * 256 =
        // 85, 0.3359375 * 256 = 86, 0.125 * 512 = 64.
        const int cellW = static_cast<int>(sheet.cellU * static_cast<float>(sheet.width) + 0.5f);
        const int cellH = static_cast<int>(sheet.cellV * static_cast<float>(sheet.height) + 0.5f);
        for (int r = 0; r < sheet.rows; ++r) {
            for (int c = 0; c < sheet.columns; ++c) {
                // Cells beyond the table's rows or row length read as ' ', meaning empty.
                const char glyph = r < static_cast<int>(sheet.cells.size()) &&
                                           c < static_cast<int>(sheet.cells[static_cast<size_t>(r)].size())
                                       ? sheet.cells[static_cast<size_t>(r)][static_cast<size_t>(c)]
                                       : ' ';
                int ink = 0;
                int onBorder = 0;
                const int x0 = c * cellW, y0 = r * cellH;
                for (int y = y0; y < std::min(y0 + cellH, image.height); ++y) {
                    for (int x = x0; x < std::min(x0 + cellW, image.width); ++x) {
                        // Alpha below 16 is treated as transparent, so very faint texels are not
                        // counted as ink.
                        if (image.Pixel(x, y)[3] < 16) continue;
                        ++ink;
                        // Counts ink on the cell's outermost pixels, clipped to the image: three
                        // 86-px cells end at 258, so the last column's right border is pixel 255.
                        onBorder += x == x0 || y == y0 || x == std::min(x0 + cellW, image.width) - 1 ||
                                    y == std::min(y0 + cellH, image.height) - 1;
                    }
                }
                if (glyph == ' ') {
                    EXPECT_EQ(ink, 0) << "cell (" << c << ", " << r << ") should be empty";
                } else {
                    // A glyph must cover more than 1/40 of its cell; a 64 x 64 cell needs over 102
                    // inked pixels.
                    EXPECT_GT(ink, cellW * cellH / 40) << "'" << glyph << "' at (" << c << ", " << r << ")";
                }
                EXPECT_EQ(onBorder, 0) << "cell (" << c << ", " << r << ")";
            }
        }
    }
}

}  // namespace
