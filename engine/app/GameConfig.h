// The live video and option settings (config.xml), the display modes on
// offer, and the choice between the two render paths.
#pragma once

#include "engine/data/CXMLParser.h"

#include <set>
#include <string>

struct GameConfig {
    bool fullscreen = false;
    bool vsync = false;
    int width = 800;
    int height = 600;
    int refreshRate = 60;  // -1: whatever the adapter uses
    float aspectRatio = 4.0f / 3.0f;
    std::string quality = "high";  // "minimum", "low", "medium" or "high"
    int musicVolume = 100;
    int sfxVolume = 100;
};

struct DisplayMode {
    int width;
    int height;
    int refreshRate;  // -1: unspecified
    bool operator<(const DisplayMode& other) const;
    bool operator==(const DisplayMode& other) const = default;
};

extern GameConfig gameConfig;
extern std::set<DisplayMode> displayModes;
// True: the frame is drawn into the render target and composited.
extern bool renderToTexture;

std::set<DisplayMode>::iterator FindDisplayMode(const DisplayMode& mode);

// Applies one element of config.xml ("video" or "options"; others are
// ignored) to the settings. The render path is the caller's to follow.
void ApplyConfigElement(const std::string& name, XMLAttributes& attributes, GameConfig& config);
