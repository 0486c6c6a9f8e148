// The planet HUDs' pictures: the stopwatch behind the time, the enemy head
// above the count, the burn faces and the two welcome banners. The HUD
// draws its numbers over the lower part of the stopwatch and the head, so
// their pictures keep to the upper part.
#include "DdsWriter.h"
#include "Font.h"
#include "Generators.h"
#include "Image.h"
#include "OutlinedText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace datagen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A thick line of discs.
void Stroke(Image& image, float x0, float y0, float x1, float y1, float width, Rgba c) {
    const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0)) + 1;
    for (int k = 0; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        image.Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c);
    }
}

Image PaintStopwatch() {
    Image image(128, 128);
    const float cx = 64, cy = 40, r = 34;
    image.FillRect(58, 0, 12, 8, Rgba{200, 205, 215, 255});
    image.Disc(cx, cy + 2, r + 2, Rgba{0, 0, 0, 120});
    image.Disc(cx, cy, r, Rgba{200, 205, 215, 255});
    image.Disc(cx, cy, r - 5, Rgba{245, 246, 250, 255});
    for (int k = 0; k < 12; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / 12;
        Stroke(image, cx + std::sin(a) * (r - 10), cy - std::cos(a) * (r - 10), cx + std::sin(a) * (r - 7),
               cy - std::cos(a) * (r - 7), 2.5f, Rgba{40, 44, 60, 255});
    }
    Stroke(image, cx, cy, cx, cy - 21, 3.5f, Rgba{40, 44, 60, 255});
    Stroke(image, cx, cy, cx + 14, cy + 6, 3.5f, Rgba{200, 40, 30, 255});
    image.Disc(cx, cy, 4, Rgba{40, 44, 60, 255});
    return image;
}

Image PaintEnemyHead() {
    Image image(128, 192);
    const float cx = 64, cy = 62;
    // Legs, then the round body with its eyes.
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < 3; ++k) {
            const float s = static_cast<float>(side);
            const float y = cy - 10 + 14 * static_cast<float>(k);
            Stroke(image, cx + s * 30, y, cx + s * 52, y - 14, 7, Rgba{70, 30, 90, 255});
            Stroke(image, cx + s * 52, y - 14, cx + s * 60, y + 14, 6, Rgba{70, 30, 90, 255});
        }
    }
    image.Disc(cx, cy + 3, 40, Rgba{0, 0, 0, 110});
    image.Disc(cx, cy, 38, Rgba{120, 60, 150, 255});
    image.Glow(cx - 12, cy - 14, 22, Rgba{230, 190, 255, 120});
    for (int side = -1; side <= 1; side += 2) {
        const float ex = cx + 14 * static_cast<float>(side);
        image.Disc(ex, cy - 4, 11, Rgba{255, 255, 255, 255});
        image.Disc(ex + 2 * static_cast<float>(side), cy - 2, 5, Rgba{20, 10, 30, 255});
    }
    Stroke(image, cx - 14, cy + 18, cx + 14, cy + 18, 4, Rgba{40, 10, 50, 255});
    return image;
}

Image PaintFace(bool burnt) {
    Image image(64, 64);
    const float c = 32;
    image.Disc(c, c + 1.5f, 29, Rgba{0, 0, 0, 120});
    if (!burnt) {
        image.Disc(c, c, 28, Rgba{250, 200, 40, 255});
        image.Glow(c - 9, c - 10, 16, Rgba{255, 250, 200, 140});
        image.Disc(c - 10, c - 7, 4, Rgba{50, 30, 10, 255});
        image.Disc(c + 10, c - 7, 4, Rgba{50, 30, 10, 255});
        for (int k = 0; k <= 16; ++k) {
            const float a = kPi * (0.15f + 0.7f * static_cast<float>(k) / 16);
            image.Disc(c + 15 * std::cos(a), c + 2 + 13 * std::sin(a), 2.2f, Rgba{90, 40, 10, 255});
        }
        return image;
    }
    image.Disc(c, c, 28, Rgba{60, 52, 48, 255});
    image.AddNoise(3, 8, 2, 25);
    for (int side = -1; side <= 1; side += 2) {
        const float ex = c + 10 * static_cast<float>(side);
        Stroke(image, ex - 5, c - 12, ex + 5, c - 2, 3, Rgba{255, 120, 40, 255});
        Stroke(image, ex + 5, c - 12, ex - 5, c - 2, 3, Rgba{255, 120, 40, 255});
    }
    Stroke(image, c - 10, c + 13, c + 10, c + 13, 3, Rgba{20, 16, 14, 255});
    // Outside the disc, what AddNoise touched stays transparent.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (std::hypot(x + 0.5f - c, y + 0.5f - c) > 30.5f) image.Set(x, y, Rgba{0, 0, 0, 0});
        }
    }
    return image;
}

// A boss zone still to hit: a flame on a grate; hit: the grate dark under
// a black cross.
Image PaintBossZone(bool hit) {
    Image image(64, 64);
    const float c = 32;
    image.Disc(c, c + 1.5f, 29, Rgba{0, 0, 0, 120});
    image.Disc(c, c, 28, hit ? Rgba{58, 50, 46, 255} : Rgba{200, 60, 14, 255});
    for (int k = -2; k <= 2; ++k) {
        Stroke(image, c + 8 * static_cast<float>(k), c + 8, c + 8 * static_cast<float>(k), c + 22, 3, Rgba{30, 24, 22, 255});
    }
    if (!hit) {
        // The flame: a stack of shrinking discs, yellow at the heart.
        for (int k = 0; k < 5; ++k) {
            const float t = static_cast<float>(k) / 4;
            image.Disc(c, c + 6 - 20 * t, 13 - 9 * t, Rgba{255, static_cast<uint8_t>(150 + 80 * t), 30, 255});
        }
        image.Glow(c, c - 2, 12, Rgba{255, 250, 210, 160});
        return image;
    }
    Stroke(image, c - 16, c - 16, c + 16, c + 16, 6, Rgba{10, 8, 8, 255});
    Stroke(image, c + 16, c - 16, c - 16, c + 16, 6, Rgba{10, 8, 8, 255});
    return image;
}

// The welcome banner: a band four times as wide as high, drawn along the
// foot of the screen (PlanetHud), clear of the hero in the middle.
Image PaintWelcome(const Font& font, std::string_view place, Rgba band, Rgba glow) {
    constexpr int kWidth = 512, kHeight = 128;
    Image image(kWidth, kHeight);
    for (int y = 8; y < kHeight - 8; ++y) {
        const float t = std::fabs(static_cast<float>(y) - 64) / 56;
        for (int x = 0; x < kWidth; ++x) {
            const float edge = std::min(1.0f, std::min(static_cast<float>(x), static_cast<float>(kWidth - 1 - x)) / 60);
            image.Blend(x, y, band, (1 - t * t) * edge);
        }
    }
    DrawOutlinedText(font, image, "Welcome to", 256, 30, 30, Rgba{255, 255, 255, 255}, Rgba{0, 0, 0, 255}, 2);
    DrawOutlinedText(font, image, place, 256, 80, 62, glow, Rgba{20, 6, 0, 255}, 3);
    return image;
}

}  // namespace

void GenerateHudPictures(const std::filesystem::path& dataDir) {
    const Font font = Font::Load(kBoldFontPath);
    const auto textures = dataDir / "textures";
    WriteDds(textures / "seconds_counter.dds", PaintStopwatch());
    // Its chain in the file too, for the reason GenerateGlyphTextures gives.
    WriteDds(textures / "enemy_counter.dds", PaintEnemyHead(), MipChain::Full);
    WriteDds(textures / "happy_face.dds", PaintFace(false));
    WriteDds(textures / "fired_face_low.dds", PaintFace(true));
    WriteDds(textures / "boss_zone.dds", PaintBossZone(false));
    WriteDds(textures / "boss_zone_hit.dds", PaintBossZone(true));
    WriteDds(textures / "welcome_iuranus.dds",
             PaintWelcome(font, "IURANUS", Rgba{40, 20, 80, 200}, Rgba{200, 170, 255, 255}), MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "welcome_boiler.dds",
             PaintWelcome(font, "BOILER", Rgba{90, 20, 0, 200}, Rgba{255, 190, 60, 255}), MipChain::Automatic, DdsPixels::Blocks);
}

}  // namespace datagen
