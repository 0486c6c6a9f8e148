// The large countdown digits and the "Run to the Ass!" banner, lower-cased; RenderPopIn grows the glyphs from nothing whenever the text changes.
#pragma once

#include "engine/text/IStringRender.h"

class TimeOutNumberRender : public IStringRender {
public:
    const std::string& TextureName() const override;
    const std::string& TechniqueName() const override;
    float CellWidth() const override { return 0.125f; }
    float CellHeight() const override { return 0.25f; }
    bool FindCell(unsigned char c, GlyphCell& cell) const override;

    // As Render, with the glyphs drawn popScale times their size about the
    // same places (the advance and line step stay full).
    void RenderPopIn(float x, float y, float letterWidth, float letterHeight, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    // The pop-in clock: a text other than the last one restarts at 0, the
    // same text grows by 3 x the time since the previous call; held to 0..1.
    float AdvancePopScale(const std::string& text, float now);

    std::string lastText;
    float popScale = 0;
    float lastChangeTime = 0;

protected:
    bool UsesTime() const override { return true; }
};
