/*
 * Renders countdown text from a three-row glyph table and can draw it with a pop-in scale.
 * RenderPopIn formats the text and asks AdvancePopScale for the scale. AdvancePopScale keeps
 * lastText, popScale and lastChangeTime between calls, so it must be called once per frame with
 * the same clock. The scale is applied to the glyph size only; the layout uses the full letter
 * size.
 */
#include "engine/text/TimeOutNumberRender.h"

#include "engine/app/Game.h"

#include <algorithm>
#include <iterator>

namespace {

const std::string kTexture = "timeout_numbers.dds";
const std::string kTechnique = "timeout_tech";
const char* const kRows[] = {"01234567", "89 gotas", "run!he"};

}  // namespace

const std::string& TimeOutNumberRender::TextureName() const { return kTexture; }
const std::string& TimeOutNumberRender::TechniqueName() const { return kTechnique; }

bool TimeOutNumberRender::FindCell(unsigned char c, GlyphCell& cell) const {
    return FindCellInRows(kRows, static_cast<int>(std::size(kRows)), c, cell);
}

void TimeOutNumberRender::RenderPopIn(float x, float y, float letterWidth, float letterHeight, const char* format,
                                      ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args, true);
    va_end(args);
    // The clock passed is totalTime, so the growth rate of 3 is per unit of that clock.
    const float scale = AdvancePopScale(text, totalTime);
    DrawGlyphs(Layout(x, y, letterWidth, letterHeight, text), scale * letterWidth, scale * LetterHeight(letterHeight));
}

float TimeOutNumberRender::AdvancePopScale(const std::string& text, float now) {
    if (text != lastText) {
        popScale = 0;
    } else {
        // Same text 0.1 later adds 0.3, so full size arrives on the fourth such call.
        popScale += 3 * (now - lastChangeTime);
    }
    lastText = text;
    lastChangeTime = now;
    // The clamp also keeps a clock that runs backwards from taking the scale below 0.
    popScale = std::clamp(popScale, 0.0f, 1.0f);
    return popScale;
}
