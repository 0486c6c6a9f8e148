// The five glyph textures of the text renderers: grids of equal cells, the
// cell of each character at (column x cell width, row x cell height) from
// the top left, each glyph painted inside its own cell (with a dark outline
// so it reads over any picture) so that filtering never mixes two cells.
#include "Font.h"
#include "Generators.h"
#include "DdsWriter.h"
#include "Image.h"
#include "OutlinedText.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace datagen {

namespace {

struct Sheet {
    int width;
    int height;
    int cellWidth;
    int cellHeight;
};

// A picture of the sheet with paint(cell image, index) called for every
// cell of the rows, blitted into its place.
template <class Paint>
Image PaintCells(const Sheet& sheet, int columns, int count, Paint paint) {
    Image image(sheet.width, sheet.height);
    for (int i = 0; i < count; ++i) {
        const int x = (i % columns) * sheet.cellWidth;
        const int y = (i / columns) * sheet.cellHeight;
        // Cells that run past the texture's edge are painted on what is left.
        const int w = std::min(sheet.cellWidth, sheet.width - x);
        const int h = std::min(sheet.cellHeight, sheet.height - y);
        Image cell(w, h);
        paint(cell, i);
        image.Blit(cell, x, y);
    }
    return image;
}

Image CharacterSheet(const Font& font, const Sheet& sheet, const std::vector<std::string>& rows, float pixelHeight,
                     Rgba colour, Rgba outlineColour, int outline) {
    std::string cells;
    int columns = 0;
    for (const std::string& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
    for (const std::string& row : rows) cells += row + std::string(columns - row.size(), ' ');
    // Padding cells at a row's end stay empty, as do spaces.
    std::vector<bool> used;
    for (const std::string& row : rows) {
        for (int c = 0; c < columns; ++c) used.push_back(c < static_cast<int>(row.size()));
    }
    return PaintCells(sheet, columns, static_cast<int>(cells.size()), [&](Image& cell, int i) {
        if (!used[i] || cells[i] == ' ') return;
        DrawOutlinedText(font, cell, std::string_view(&cells[i], 1), sheet.cellWidth * 0.5f, sheet.cellHeight * 0.5f,
                     pixelHeight, colour, outlineColour, outline);
    });
}

// A round button: a darker rim, a lighter cap and its label.
void PaintButton(const Font& font, Image& cell, float cx, float cy, float radius, Rgba body, std::string_view label,
                 float labelHeight, Rgba labelColour) {
    cell.Disc(cx, cy + 2, radius, Rgba{0, 0, 0, 150});
    cell.Disc(cx, cy, radius, Scale(body, 0.55f));
    cell.Disc(cx, cy - 1, radius - 3, body);
    cell.Glow(cx - radius * 0.3f, cy - radius * 0.35f, radius * 0.6f, Rgba{255, 255, 255, 90});
    DrawOutlinedText(font, cell, label, cx, cy, labelHeight, labelColour, Rgba{0, 0, 0, 200}, 1);
}

// A rounded bar: shoulder buttons, triggers and START.
void PaintBar(const Font& font, Image& cell, float cx, float cy, float halfWidth, float halfHeight, Rgba body,
              std::string_view label, float labelHeight) {
    const float r = halfHeight;
    for (int pass = 0; pass < 2; ++pass) {
        const Rgba c = pass == 0 ? Scale(body, 0.5f) : body;
        const float shrink = pass == 0 ? 0.0f : 3.0f;
        cell.Disc(cx - halfWidth + r, cy, r - shrink, c);
        cell.Disc(cx + halfWidth - r, cy, r - shrink, c);
        cell.FillRect(static_cast<int>(cx - halfWidth + r), static_cast<int>(cy - r + shrink),
                      static_cast<int>(2 * (halfWidth - r)), static_cast<int>(2 * (r - shrink)), c);
    }
    DrawOutlinedText(font, cell, label, cx, cy, labelHeight, Rgba{255, 255, 255, 255}, Rgba{0, 0, 0, 220}, 1);
}

}  // namespace

// Each sheet carries its whole mip chain, as the other pictures do: the
// game asks for full chains, and one the GL driver had to make would cost
// it the compile of its own drawing code at start-up.
void GenerateGlyphTextures(const std::filesystem::path& dataDir) {
    const Font font = Font::Load(kBoldFontPath);
    const auto textures = dataDir / "textures";
    const Rgba white{255, 255, 255, 255};

    WriteDds(textures / "alphabet.dds",
             CharacterSheet(font, {256, 256, 32, 32},
                            {"abcdefgh", "ijklmnop", "qrstuvwx", "yz123456", "7890+-!?", " ,.()=:%", "[]{}*"}, 27,
                            white, Rgba{10, 16, 40, 255}, 2),
             MipChain::Full);
    // Cells of 0.125 x 0.25 of a square texture: tall glyphs, drawn twice as
    // high as wide.
    WriteDds(textures / "timeout_numbers.dds",
             CharacterSheet(font, {512, 512, 64, 128}, {"01234567", "89 gotas", "run!he"}, 92,
                            Rgba{255, 214, 70, 255}, Rgba{120, 20, 0, 255}, 3),
             MipChain::Full);
    WriteDds(textures / "ui_numbers.dds",
             CharacterSheet(font, {256, 256, 64, 85}, {"0123", "4567", "89: "}, 78, white, Rgba{16, 24, 70, 255}, 3),
             MipChain::Full);

    // Button n of a generic pad is labelled n + 1, as pads print them.
    WriteDds(textures / "pad_buttons.dds",
             PaintCells({256, 256, 64, 64}, 4, 16,
                        [&](Image& cell, int n) {
                            PaintButton(font, cell, 32, 31, 28, Rgba{150, 156, 170, 255}, std::to_string(n + 1), 30,
                                        white);
                        }),
             MipChain::Full);

    // s l r / a b n / x y m in 86-pixel cells; the last column and row are
    // cut to 84 pixels and their glyphs kept inside.
    WriteDds(textures / "xbox_buttons.dds",
             PaintCells({256, 256, 86, 86}, 3, 9,
                        [&](Image& cell, int i) {
                            const float c = 42;
                            switch (i) {
                                case 0: PaintBar(font, cell, c, c, 38, 16, Rgba{200, 200, 205, 255}, "START", 17); break;
                                case 1: PaintBar(font, cell, c, c, 30, 24, Rgba{70, 72, 80, 255}, "LT", 30); break;
                                case 2: PaintBar(font, cell, c, c, 30, 24, Rgba{70, 72, 80, 255}, "RT", 30); break;
                                case 3: PaintButton(font, cell, c, c, 36, Rgba{60, 180, 60, 255}, "A", 44, white); break;
                                case 4: PaintButton(font, cell, c, c, 36, Rgba{210, 45, 40, 255}, "B", 44, white); break;
                                case 5: PaintBar(font, cell, c, c, 38, 18, Rgba{90, 92, 100, 255}, "LB", 26); break;
                                case 6: PaintButton(font, cell, c, c, 36, Rgba{40, 90, 210, 255}, "X", 44, white); break;
                                case 7: PaintButton(font, cell, c, c, 36, Rgba{230, 190, 20, 255}, "Y", 44, white); break;
                                default: PaintBar(font, cell, c, c, 38, 18, Rgba{90, 92, 100, 255}, "RB", 26); break;
                            }
                        }),
             MipChain::Full);
}

}  // namespace datagen
