/*
 * Two string lookups for the pad's buttons: PadKeyName turns a key code into a binding name, and
 * ButtonGlyphLetter turns such a name into a glyph letter, so feeding the first's result to the
 * second goes from a key to its glyph.
 */
#include "engine/input/PadNames.h"

#include "platform/xinput/XInput.h"

std::string PadKeyName(int code) {
    // Only the low 16 bits are compared, so any bits set above them do not change the name.
    switch (static_cast<WORD>(code & 0xFFFF)) {
        case VK_PAD_A: return "A";
        case VK_PAD_B: return "B";
        case VK_PAD_X: return "X";
        case VK_PAD_Y: return "Y";
        case VK_PAD_RSHOULDER: return "RIGHT_SHOULDER";
        case VK_PAD_LSHOULDER: return "LEFT_SHOULDER";
        case VK_PAD_LTRIGGER: return "LEFT_TRIGGER";
        case VK_PAD_RTRIGGER: return "RIGHT_TRIGGER";
        case VK_PAD_START: return "START";
        // Every other code gives "", which ButtonGlyphLetter also maps to "".
        default: return "";
    }
}

std::string ButtonGlyphLetter(const std::string& buttonName) {
    if (buttonName == "A" || buttonName == "B" || buttonName == "X" || buttonName == "Y") {
        return buttonName;
    }
    if (buttonName == "LEFT_SHOULDER") return "n";
    if (buttonName == "RIGHT_SHOULDER") return "m";
    if (buttonName == "LEFT_TRIGGER") return "l";
    if (buttonName == "RIGHT_TRIGGER") return "r";
    if (buttonName == "START") return "s";
    return "";
}
