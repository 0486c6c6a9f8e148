// The HUD counters: digits, a colon and a space.
#pragma once

#include "engine/text/IStringRender.h"

class UINumberRender : public IStringRender {
public:
    const std::string& TextureName() const override;
    const std::string& TechniqueName() const override;
    float CellWidth() const override { return 0.25f; }
    float CellHeight() const override { return 0.33203125f; }
    bool FindCell(unsigned char c, GlyphCell& cell) const override;
};
