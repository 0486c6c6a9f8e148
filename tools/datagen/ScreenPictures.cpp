// The pictures of the dimmed screens: four credit pages (one per role, each
// a panel with its heading and lines) and the first closing page, the row
// cursor, the value marker, the flower garlands and sprays.
#include "DdsWriter.h"
#include "Font.h"
#include "Generators.h"
#include "Image.h"
#include "OutlinedText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace datagen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct CreditPage {
    const char* file;
    std::string_view heading;
    std::vector<std::string_view> lines;
    Rgba accent;
};

// A square one screen high: a soft dark panel, the heading in the accent
// colour and the lines below it.
Image PaintCreditPage(const Font& font, const CreditPage& page) {
    // The panel is a rounded rectangle from (40, 104) to (472, 448) with corners of radius 28. The
    // painter never reads the page's file name; only the caller uses it.
    constexpr int kSize = 512;
    Image image(kSize, kSize);
    const float left = 40, top = 104, right = kSize - 40, bottom = kSize - 64, round = 28;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // dx and dy measure how far the pixel centre lies outside the rectangle shrunk by
            // `round`. They are zero anywhere inside it, so only the corners give a real distance.
            const float dx = std::max({left + round - (x + 0.5f), (x + 0.5f) - (right - round), 0.0f});
            const float dy = std::max({top + round - (y + 0.5f), (y + 0.5f) - (bottom - round), 0.0f});
            // A one-pixel soft edge. At y inside the band and x = 40, the centre 40.5 lies 27.5
            // left of 68, so cover is 28 - 27.5 + 0.5 = 1. At x = 39, dx is 28.5, so cover is 0.
            const float cover = std::clamp(round - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
            if (cover > 0) image.Blend(x, y, Rgba{12, 18, 34, 215}, cover);
        }
    }
    // A 3-pixel rule in the accent colour, 96 pixels in from each side, between the heading at 156
    // and the first line at 236.
    image.FillRect(96, 190, kSize - 192, 3, page.accent);
    DrawOutlinedText(font, image, page.heading, 256, 156, 44, page.accent, Rgba{0, 0, 0, 255}, 2);
    // Lines start at y 236 and step down 40 each. An empty string leaves a blank row. Five lines
    // put the last at 396, inside the panel's bottom at 448.
    float y = 236;
    for (std::string_view line : page.lines) {
        DrawOutlinedText(font, image, line, 256, y, 27, Rgba{240, 242, 250, 255}, Rgba{0, 0, 0, 255}, 1);
        y += 40;
    }
    return image;
}

// A green arrow pointing right, on a glow.
Image PaintSelectionIcon() {
    Image image(64, 64);
    // The glow's centre sits at x 30 rather than the square's middle 32.
    image.Glow(30, 32, 30, Rgba{160, 255, 120, 110});
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Triangle with its tip at (54, 32) and its back at x = 12.
            const float half = (54 - px) * 20 / 42;
            // Coverage is the smaller of the distance past the back edge and the vertical distance
            // inside the slanted edges, plus a half-pixel soft edge. At (30.5, 32.5), half is
            // about 11.2, so the minimum is 10.7 and cover clamps to 1.
            const float cover = std::clamp(std::min({px - 12, half - std::fabs(py - 32)}) + 0.5f, 0.0f, 1.0f);
            if (cover > 0) image.Blend(x, y, Rgba{90, 220, 60, 255}, cover);
        }
    }
    return image;
}

// A four-pointed yellow star that reads when it spins.
Image PaintValueIcon() {
    Image image(64, 64);
    image.Glow(32, 32, 30, Rgba{255, 240, 140, 120});
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = std::fabs(x + 0.5f - 32), dy = std::fabs(y + 0.5f - 32);
            // sqrt(dx) + sqrt(dy) stays small far out along the axes and grows fast on the
            // diagonals, which gives the four points. Cover is positive while the sum is below 28
            // / 4.6, about 6.09. That reaches about 29 pixels out along an axis but only about 9
            // along the diagonal.
            const float cover = std::clamp(28 - (std::sqrt(dx) + std::sqrt(dy)) * 4.6f, 0.0f, 1.0f);
            if (cover > 0) image.Blend(x, y, Rgba{255, 214, 40, 255}, cover);
        }
    }
    return image;
}

// A garland four times as wide as high: a stem with leaves and blossoms.
Image PaintGarland(Rgba petal, Rgba heart) {
    Image image(512, 128);
    for (int x = 8; x < 504; ++x) {
        // The stem follows a sine of amplitude 14 about y 64, one period about 239 pixels, laid as
        // a disc at every pixel column from 8 to 503.
        const float y = 64 + 14 * std::sin(static_cast<float>(x) / 38);
        image.Disc(static_cast<float>(x), y, 3, Rgba{40, 120, 40, 255});
    }
    for (int k = 0; k < 9; ++k) {
        // Nine blossoms, 56 apart from x 30 to 478. Each y uses the stem's own formula, so every
        // blossom sits on the stem.
        const float x = 30 + 56 * static_cast<float>(k);
        const float y = 64 + 14 * std::sin(x / 38);
        // The leaf is drawn before the petals, 18 to the right, alternately 14 above and below the
        // stem.
        image.Ellipse(x + 18, y + ((k % 2) ? 14.0f : -14.0f), 14, 6, Rgba{70, 160, 60, 255});
        for (int p = 0; p < 5; ++p) {
            const float a = 2 * kPi * static_cast<float>(p) / 5;
            image.Disc(x + 13 * std::cos(a), y + 13 * std::sin(a), 10, petal);
        }
        // The heart is drawn last, so it covers the inner ends of the five petals (radius 10,
        // centred 13 out).
        image.Disc(x, y, 7, heart);
    }
    return image;
}

// A square spray for the pause and game-over screens: a curved stem with
// leaves, three blossoms along it.
Image PaintFlowerSpray(Rgba petal, Rgba heart) {
    Image image(256, 256);
    for (int k = 0; k < 200; ++k) {
        const float t = static_cast<float>(k) / 199;
        // 200 discs from (40, 220) to (210, 50). The sine term pushes the middle of the stem 40
        // pixels lower than the straight line.
        image.Disc(40 + 170 * t, 220 - 170 * t + 40 * std::sin(t * kPi), 3, Rgba{40, 120, 40, 255});
    }
    // Each row is {x, y, size}. The size scales that blossom's leaf, petal ring and heart, and
    // grows along the stem.
    const float blossoms[3][3] = {{70, 170, 26}, {128, 118, 32}, {196, 60, 38}};
    for (const auto& b : blossoms) {
        image.Ellipse(b[0] + b[2], b[1] + b[2] * 0.6f, b[2] * 0.7f, b[2] * 0.3f, Rgba{70, 160, 60, 255});
        for (int p = 0; p < 6; ++p) {
            const float a = 2 * kPi * static_cast<float>(p) / 6;
            image.Disc(b[0] + b[2] * 0.6f * std::cos(a), b[1] + b[2] * 0.6f * std::sin(a), b[2] * 0.45f, petal);
        }
        image.Disc(b[0], b[1], b[2] * 0.3f, heart);
    }
    return image;
}

}  // namespace

void GenerateScreenPictures(const std::filesystem::path& dataDir) {
    // The font is loaded once and shared by all five credit pictures.
    const Font font = Font::Load(kBoldFontPath);
    const auto textures = dataDir / "textures";
    const CreditPage pages[] = {
        {"credits_designers.dds", "DESIGN", {"The game design team", "of this project", "", "Two planets, one hero,", "many kicks"}, Rgba{255, 200, 60, 255}},
        {"credits_programmers.dds", "PROGRAMMING", {"The programmers", "of this project", "", "Written in C++20", "from scratch"}, Rgba{120, 210, 255, 255}},
        {"credits_artists.dds", "ART", {"The artists", "of this project", "", "Every model and picture", "made by its generator"}, Rgba{140, 240, 120, 255}},
        {"credits_sound.dds", "SOUND", {"The sound team", "of this project", "", "Music and effects", "synthesised at build time"}, Rgba{255, 140, 200, 255}},
    };
    for (const CreditPage& page : pages) {
        WriteDds(textures / page.file, PaintCreditPage(font, page), MipChain::Automatic, DdsPixels::Blocks);
    }
    // The closing page reuses the credit-page painter. Its output name comes from the literal
    // here, not from the struct's file field.
    WriteDds(textures / "to_be_continued.dds",
             PaintCreditPage(font, {"to_be_continued.dds", "TO BE CONTINUED", {"Both planets are behind you", "", "More planets are waiting", "in the dark"}, Rgba{255, 170, 90, 255}}), MipChain::Automatic, DdsPixels::Blocks);
    // The two icons are written without the mip-chain and block arguments that the other pictures
    // pass.
    WriteDds(textures / "selection_icon.dds", PaintSelectionIcon());
    WriteDds(textures / "current_selection_icon.dds", PaintValueIcon());
    WriteDds(textures / "flower_options.dds", PaintGarland(Rgba{250, 120, 180, 255}, Rgba{255, 230, 80, 255}),
             MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "flower_changes.dds", PaintGarland(Rgba{150, 170, 255, 255}, Rgba{255, 255, 255, 255}),
             MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "flower_pause.dds", PaintFlowerSpray(Rgba{250, 230, 110, 255}, Rgba{240, 120, 40, 255}),
             MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "flower_gameover.dds", PaintFlowerSpray(Rgba{170, 120, 230, 255}, Rgba{60, 30, 90, 255}),
             MipChain::Automatic, DdsPixels::Blocks);
}

}  // namespace datagen
