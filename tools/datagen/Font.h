// Text painted into pictures with a TrueType font (anti-aliased, kerned,
// UTF-8), optionally over a soft drop shadow.
#pragma once

#include "Image.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace datagen {

// The bold sans face every generated picture uses (Debian: fonts-dejavu-core).
inline constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Horizontal placement uses the painted (ink) extent of the text.
enum class HAlign { Left, Centre, Right };
// Vertical placement uses the font's line: its baseline, its top (ascent),
// or the middle of ascent to descent, so lines with different letters line up.
enum class VAlign { Baseline, Top, Middle };

struct Shadow {
    bool enabled = false;
    int dx = 4;      // offset to the right, pixels
    int dy = 4;      // offset downwards, pixels
    int blur = 4;    // softness radius, pixels (0 = hard edge)
    Rgba colour{0, 0, 0, 170};
};

struct TextStyle {
    float pixelHeight = 32.0f;  // ascent to descent
    Rgba colour{255, 255, 255, 255};
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Baseline;
    Shadow shadow;
};

// Pixel rectangle [left, right) x [top, bottom); empty when nothing is inked.
struct TextBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

class Font {
public:
    // Reads a .ttf file; throws DatagenError naming the file when it is
    // missing, unreadable or not a usable TrueType font.
    static Font Load(const std::filesystem::path& path);
    // The same from bytes already in memory; `origin` names them in errors.
    static Font FromBytes(std::vector<uint8_t> bytes, std::string_view origin);

    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;
    ~Font();

    // The box that Draw would ink for this text (the shadow not included).
    TextBox Measure(std::string_view utf8, float x, float y, const TextStyle& style) const;
    // Paints the shadow (when enabled), then the text; returns the text's box.
    TextBox Draw(Image& image, std::string_view utf8, float x, float y, const TextStyle& style) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace datagen
