/*
 * Maps button letters to cells of a three-by-three table, given row by row in kRows, through the
 * shared FindCellInRows lookup.
 */
#include "engine/text/XBOXButtonsRender.h"

#include <iterator>

namespace {

const std::string kTexture = "xbox_buttons.dds";
const std::string kTechnique = "basic_tech";
const char* const kRows[] = {"slr", "abn", "xym"};

}  // namespace

const std::string& XBOXButtonsRender::TextureName() const { return kTexture; }
const std::string& XBOXButtonsRender::TechniqueName() const { return kTechnique; }

bool XBOXButtonsRender::FindCell(unsigned char c, GlyphCell& cell) const {
    return FindCellInRows(kRows, static_cast<int>(std::size(kRows)), c, cell);
}
