// The glow behind the player on the flight between the planets: a hot white
// core in a pale blue halo with four soft rays, fading to nothing before
// the border, drawn added onto the picture as it spins.
#include "DdsWriter.h"
#include "Generators.h"
#include "Image.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr int kSize = 128;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Image Trail() {
    Image image(kSize, kSize);
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            const float x = (static_cast<float>(px) + 0.5f) / kSize * 2 - 1;
            const float y = 1 - (static_cast<float>(py) + 0.5f) / kSize * 2;
            const float r = std::sqrt(x * x + y * y);
            const float halo = std::pow(std::clamp(1 - r, 0.0f, 1.0f), 2.2f);
            const float core = std::exp(-r * r * 60);
            // Thin along one axis, long along the other, for both axes.
            const float rays = std::max(std::exp(-x * x * 300), std::exp(-y * y * 300)) *
                               std::pow(std::clamp(1 - r, 0.0f, 1.0f), 1.5f);
            const float glow = std::clamp(halo * 0.8f + rays * 0.7f + core, 0.0f, 1.0f);
            const float white = std::clamp(core + rays * 0.5f, 0.0f, 1.0f);
            // Gone before the picture's border.
            const float edge = std::clamp((1 - r) * 6, 0.0f, 1.0f);
            image.Set(px, py,
                      Rgba{Byte(0.55f + 0.45f * white), Byte(0.75f + 0.25f * white), Byte(1.0f),
                           Byte(glow * edge)});
        }
    }
    return image;
}

}  // namespace

void GenerateTrailTexture(const std::filesystem::path& dataDir) { WriteDds(dataDir / "textures" / "estela.dds", Trail()); }

}  // namespace datagen
