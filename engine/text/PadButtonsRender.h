// One numbered game-pad button, 0 to 15, at column n mod 4, row n div 4.
#pragma once

#include "engine/text/IStringRender.h"

class PadButtonsRender : public IStringRender {
public:
    const std::string& TextureName() const override;
    const std::string& TechniqueName() const override;
    float CellWidth() const override { return 0.25f; }
    float CellHeight() const override { return 0.25f; }
    // No character has a cell: buttons are drawn by number.
    bool FindCell(unsigned char c, GlyphCell& cell) const override;
    // The cell of button n; false outside 0..15.
    static bool ButtonCell(int n, GlyphCell& cell);
    // The button a formatted text names: one or two digits making 0..15;
    // -1 for any other text.
    static int ButtonNumber(const std::string& text);

protected:
    void RenderText(float x, float y, float letterWidth, float letterHeight, const std::string& text) override;
    bool LowerCases() const override { return false; }
};
