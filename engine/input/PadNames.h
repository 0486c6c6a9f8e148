// Names of the Xbox 360 pad's buttons: a keystroke's virtual key to the
// button name the bindings use, and a button name to the letter of its glyph
// in the pad-button font.
#pragma once

#include <string>

// "A", "B", "X", "Y", "RIGHT_SHOULDER", "LEFT_SHOULDER", "LEFT_TRIGGER",
// "RIGHT_TRIGGER" or "START" by the low 16 bits of the code; "" otherwise.
std::string PadKeyName(int code);

// "n" / "m" for the left / right shoulder, "l" / "r" for the triggers, "s"
// for START, the name itself for "A", "B", "X" and "Y"; "" otherwise.
std::string ButtonGlyphLetter(const std::string& buttonName);
