// Letters, digits and punctuation for menus and options, lower-cased.
#pragma once

#include "engine/text/IStringRender.h"

class AlphabetRender : public IStringRender {
public:
    const std::string& TextureName() const override;
    const std::string& TechniqueName() const override;
    float CellWidth() const override { return 0.125f; }
    float CellHeight() const override { return 0.125f; }
    bool FindCell(unsigned char c, GlyphCell& cell) const override;
};
