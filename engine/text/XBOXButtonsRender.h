// Xbox 360 button glyphs by the letters of ButtonGlyphLetter: s START, l / r the triggers, n / m the shoulders, a b x y. The 3 x 3 grid of 86-pixel cells runs past a 256-pixel texture: its sampler clamps.
#pragma once

#include "engine/text/IStringRender.h"

class XBOXButtonsRender : public IStringRender {
public:
    const std::string& TextureName() const override;
    const std::string& TechniqueName() const override;
    float CellWidth() const override { return 0.3359375f; }
    float CellHeight() const override { return 0.3359375f; }
    bool FindCell(unsigned char c, GlyphCell& cell) const override;
};
