/*
 * Maps the HUD counter characters to cells of a three-row table of four cells each, through the
 * shared FindCellInRows lookup.
 */
#include "engine/text/UINumberRender.h"

#include <iterator>

namespace {

const std::string kTexture = "ui_numbers.dds";
const std::string kTechnique = "basic_tech";
const char* const kRows[] = {"0123", "4567", "89: "};

}  // namespace

const std::string& UINumberRender::TextureName() const { return kTexture; }
const std::string& UINumberRender::TechniqueName() const { return kTechnique; }

bool UINumberRender::FindCell(unsigned char c, GlyphCell& cell) const {
    return FindCellInRows(kRows, static_cast<int>(std::size(kRows)), c, cell);
}
