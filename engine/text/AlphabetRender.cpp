/*
 * Supplies the alphabet texture, the technique and a seven-row glyph table. FindCell locates a
 * character by its row and column in that table; for example, '7' is at column 0, row 4.
 */
#include "engine/text/AlphabetRender.h"

#include <iterator>

namespace {

const std::string kTexture = "alphabet.dds";
const std::string kTechnique = "basic_tech";
const char* const kRows[] = {"abcdefgh", "ijklmnop", "qrstuvwx", "yz123456", "7890+-!?", " ,.()=:%", "[]{}*"};

}  // namespace

const std::string& AlphabetRender::TextureName() const { return kTexture; }
const std::string& AlphabetRender::TechniqueName() const { return kTechnique; }

bool AlphabetRender::FindCell(unsigned char c, GlyphCell& cell) const {
    return FindCellInRows(kRows, static_cast<int>(std::size(kRows)), c, cell);
}
