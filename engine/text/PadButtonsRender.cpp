/*
 * Draws one game-pad button glyph chosen by a number, not by characters. RenderText turns the text
 * into a number with ButtonNumber, the number into a cell of a 4 x 4 grid of quarter-size cells
 * with ButtonCell, and the cell into one glyph placement for DrawGlyphs.
 */
#include "engine/text/PadButtonsRender.h"

namespace {

const std::string kTexture = "pad_buttons.dds";
const std::string kTechnique = "basic_tech";
constexpr int kButtons = 16;

}  // namespace

const std::string& PadButtonsRender::TextureName() const { return kTexture; }
const std::string& PadButtonsRender::TechniqueName() const { return kTechnique; }

bool PadButtonsRender::FindCell(unsigned char, GlyphCell&) const { return false; }

bool PadButtonsRender::ButtonCell(int n, GlyphCell& cell) {
    if (n < 0 || n >= kButtons) {
        return false;
    }
    // Column is n mod 4 and row is n div 4, so button 9 gives column 1, row 2, and button 15 gives
    // column 3, row 3.
    cell = {n % 4, n / 4};
    return true;
}

int PadButtonsRender::ButtonNumber(const std::string& text) {
    if (text.empty() || text.size() > 2) {
        return -1;
    }
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        n = n * 10 + (c - '0');
    }
    // "07" gives 7 and "16" gives -1; the two-digit limit keeps n below 100.
    return n < kButtons ? n : -1;
}

void PadButtonsRender::RenderText(float x, float y, float letterWidth, float letterHeight, const std::string& text) {
    GlyphCell cell;
    // A -1 from ButtonNumber fails ButtonCell's range check, so text that names no button draws
    // nothing.
    if (!ButtonCell(ButtonNumber(text), cell)) {
        return;
    }
    // The texture offset is the cell index times the cell size, so button 9 starts at u 0.25, v
    // 0.5.
    const GlyphPlacement glyph{ScreenToClip(x), ScreenToClip(y), static_cast<float>(cell.column) * CellWidth(),
                               static_cast<float>(cell.row) * CellHeight()};
    DrawGlyphs({glyph}, letterWidth, LetterHeight(letterHeight));
}
