// Text centred on a point over a dark outline, so that it reads over any
// picture behind it: the glyph and HUD pictures.
#pragma once

#include "Font.h"
#include "Image.h"

#include <string_view>

namespace datagen {

inline void DrawOutlinedText(const Font& font, Image& image, std::string_view text, float x, float y,
                             float pixelHeight, Rgba colour, Rgba outlineColour, int outline) {
    TextStyle style;
    style.pixelHeight = pixelHeight;
    style.align = HAlign::Centre;
    style.valign = VAlign::Middle;
    style.colour = outlineColour;
    for (int dy = -outline; dy <= outline; ++dy) {
        for (int dx = -outline; dx <= outline; ++dx) {
            if ((dx || dy) && dx * dx + dy * dy <= outline * outline + 1) {
                font.Draw(image, text, x + static_cast<float>(dx), y + static_cast<float>(dy), style);
            }
        }
    }
    style.colour = colour;
    font.Draw(image, text, x, y, style);
}

}  // namespace datagen
