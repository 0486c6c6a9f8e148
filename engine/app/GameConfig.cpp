/*
 * Holds the live settings, the offered display modes and the render-path flag, and turns a
 * config.xml element into settings. Values the player may have mistyped are pulled back into range
 * rather than passed on.
 */
#include "engine/app/GameConfig.h"

#include <algorithm>
#include <tuple>

GameConfig gameConfig;
std::set<DisplayMode> displayModes;
bool renderToTexture = true;

bool DisplayMode::operator<(const DisplayMode& other) const {
    // Compared by width, then height, then rate: {800, 600, -1} < {800, 600, 60} < {1024, 768,
    // -1}.
    return std::tie(width, height, refreshRate) < std::tie(other.width, other.height, other.refreshRate);
}

std::set<DisplayMode>::iterator FindDisplayMode(const DisplayMode& mode) { return displayModes.find(mode); }

namespace {

// config.xml is the player's to edit: sizes and rates outside these reach
// neither the window nor the projection.
constexpr int kMinimumSize = 320;
constexpr int kMaximumSize = 8192;
constexpr int kMaximumRate = 500;

}  // namespace

void ApplyConfigElement(const std::string& name, XMLAttributes& attributes, GameConfig& config) {
    if (name == "video") {
        // Missing attributes give fullscreen and vsync on, 800x600, and the adapter's rate.
        config.fullscreen = GetIntAttribute(attributes, "fullscreen", 1) != 0;
        config.vsync = GetIntAttribute(attributes, "vsync", 1) != 0;
        config.width = GetIntAttribute(attributes, "width", 800);
        config.height = GetIntAttribute(attributes, "height", 600);
        config.refreshRate = GetIntAttribute(attributes, "rate", -1);
        // The smallest height accepted is 240; either size out of range resets both, so 1920x100
        // becomes 800x600.
        bool sane = config.width >= kMinimumSize && config.width <= kMaximumSize &&
                    config.height >= kMinimumSize * 3 / 4 && config.height <= kMaximumSize;
        if (!sane) {
            config.width = 800;
            config.height = 600;
        }
        // A rate of 0 or 600 becomes -1; -1 itself is kept.
        if (config.refreshRate != -1 && (config.refreshRate < 1 || config.refreshRate > kMaximumRate)) {
            config.refreshRate = -1;
        }
        // Taken from the final size in double: 1280x1024 gives 1.25.
        config.aspectRatio = static_cast<float>(static_cast<double>(config.width) / config.height);
    } else if (name == "options") {
        auto found = attributes.find("quality");
        std::string quality = found == attributes.end() ? std::string() : found->second;
        // A missing or unknown quality becomes "high".
        if (quality != "minimum" && quality != "low" && quality != "medium" && quality != "high") {
            quality = "high";
        }
        config.quality = quality;
        config.musicVolume = std::clamp(GetIntAttribute(attributes, "music", 100), 0, 100);
        config.sfxVolume = std::clamp(GetIntAttribute(attributes, "sfx", 100), 0, 100);
    }
}
