// The particle sprites and the blob shadow: small square pictures with soft
// alpha edges, mostly light so that each particle's colour tints them.
#include "DdsWriter.h"
#include "Generators.h"
#include "Image.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace datagen {

namespace {

constexpr int kSize = 64;
constexpr float kPi = 3.14159265f;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Paints every pixel from its place: x and y from -1 to 1 (y up), r the
// distance from the centre, a the angle; paint gives straight r, g, b, a.
Image Paint(const std::function<void(float x, float y, float r, float a, float out[4])>& paint) {
    Image image(kSize, kSize);
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            const float x = (static_cast<float>(px) + 0.5f) / kSize * 2 - 1;
            const float y = 1 - (static_cast<float>(py) + 0.5f) / kSize * 2;
            float out[4] = {0, 0, 0, 0};
            paint(x, y, std::sqrt(x * x + y * y), std::atan2(y, x), out);
            image.Set(px, py, Rgba{Byte(out[0]), Byte(out[1]), Byte(out[2]), Byte(out[3])});
        }
    }
    return image;
}

// A soft round puff of the colour, its edge broken by noise.
Image Puff(float red, float green, float blue, uint32_t seed) {
    return Paint([=](float x, float y, float r, float, float out[4]) {
        const float n = FractalNoise(seed, (x + 1) * 3, (y + 1) * 3, 3);
        const float edge = std::clamp(1 - r * (0.85f + 0.3f * n), 0.0f, 1.0f);
        out[0] = red * (0.85f + 0.15f * n);
        out[1] = green * (0.85f + 0.15f * n);
        out[2] = blue * (0.85f + 0.15f * n);
        // Gone before the picture's border, whatever the noise.
        out[3] = edge * edge * (3 - 2 * edge) * std::clamp((1 - r) * 8, 0.0f, 1.0f);
    });
}

// A burst of `points` spikes around a bright core.
Image Burst(float red, float green, float blue, int points, float sharpness) {
    return Paint([=](float, float, float r, float a, float out[4]) {
        const float spike = std::pow(std::fabs(std::cos(a * static_cast<float>(points) / 2)), sharpness);
        const float reach = 0.35f + 0.6f * spike;
        const float body = std::clamp(1 - r / reach, 0.0f, 1.0f);
        const float core = std::clamp(1 - r / 0.35f, 0.0f, 1.0f);
        out[0] = std::min(1.0f, red + core);
        out[1] = std::min(1.0f, green + core);
        out[2] = std::min(1.0f, blue + core);
        out[3] = std::max(body, core);
    });
}

// A five-pointed star with a soft rim.
Image Star() {
    return Paint([](float, float, float r, float a, float out[4]) {
        const float sector = 2 * kPi / 5;
        const float t = std::fabs(std::fmod(a + kPi / 2 + 10 * sector, sector) - sector / 2) / (sector / 2);
        const float reach = 0.42f + 0.5f * (1 - t);
        const float inside = std::clamp((reach - r) * 12, 0.0f, 1.0f);
        out[0] = 1.0f;
        out[1] = 0.9f - 0.2f * r;
        out[2] = 0.3f;
        out[3] = inside;
    });
}

// A flame: a rounded bottom narrowing to a tip, hot white at the base.
Image Flame() {
    return Paint([](float x, float y, float, float, float out[4]) {
        const float height = (y + 1) / 2;  // 0 at the bottom
        const float width = 0.75f * std::sqrt(std::max(0.0f, 1 - height)) * std::min(1.0f, height * 4 + 0.3f);
        const float across = width > 0 ? std::fabs(x) / width : 2.0f;
        const float inside = std::clamp((1 - across) * 4, 0.0f, 1.0f) * std::clamp((0.95f - height) * 6, 0.0f, 1.0f) *
                             std::clamp((height - 0.02f) * 12, 0.0f, 1.0f);
        out[0] = 1.0f;
        out[1] = std::clamp(1.1f - height, 0.0f, 1.0f);
        out[2] = std::clamp(0.7f - height * 1.5f, 0.0f, 1.0f);
        out[3] = inside;
    });
}

// A bubble: a glowing rim with a highlight, thin in the middle.
Image Bubble() {
    return Paint([](float x, float y, float r, float, float out[4]) {
        const float rim = std::clamp(1 - std::fabs(r - 0.75f) / 0.18f, 0.0f, 1.0f);
        const float fill = r < 0.75f ? 0.6f : 0.0f;
        const float hx = x + 0.3f;
        const float hy = y - 0.3f;
        const float highlight = std::clamp(1 - std::sqrt(hx * hx + hy * hy) / 0.2f, 0.0f, 1.0f);
        out[0] = 1.0f;
        out[1] = 0.55f + 0.45f * highlight;
        out[2] = 0.15f + 0.85f * highlight;
        out[3] = std::max({rim, fill, highlight});
    });
}

// The blob shadow: dark, densest in the middle, gone at the edge.
Image Shadow() {
    return Paint([](float, float, float r, float, float out[4]) {
        const float f = std::clamp(1 - r, 0.0f, 1.0f);
        out[0] = out[1] = out[2] = 0.05f;
        out[3] = f * f * (3 - 2 * f);
    });
}

}  // namespace

void GenerateParticleTextures(const std::filesystem::path& dataDir) {
    const std::filesystem::path textures = dataDir / "textures";
    WriteDds(textures / "particle_humillo.dds", Puff(0.85f, 0.85f, 0.85f, 11));
    WriteDds(textures / "particle_humillo2.dds", Puff(0.95f, 0.92f, 0.85f, 12));
    WriteDds(textures / "particle_smoke_boiler.dds", Puff(0.75f, 0.75f, 0.78f, 13));
    WriteDds(textures / "particle_oloroso.dds", Puff(0.6f, 0.9f, 0.35f, 14));
    WriteDds(textures / "particle_boca.dds", Puff(1.0f, 0.95f, 0.85f, 15));
    WriteDds(textures / "particle_player_hit.dds", Burst(1.0f, 0.3f, 0.2f, 8, 6));
    WriteDds(textures / "particle_enemy_hit.dds", Burst(1.0f, 0.85f, 0.2f, 6, 4));
    WriteDds(textures / "particle_star.dds", Star());
    WriteDds(textures / "pirolisis.dds", Flame());
    WriteDds(textures / "particle_lava.dds", Bubble());
    WriteDds(textures / "shadow.dds", Shadow());
}

}  // namespace datagen
