// The generators of the data set. Each writes its files below the data
// folder (whose output subfolders already exist) and throws DatagenError
// when it cannot.
#pragma once

#include <filesystem>

namespace datagen {

// textures/loading_splash.dds (4:3) and textures/loading_splash_pan.dds (wide).
void GenerateLoadingSplashes(const std::filesystem::path& dataDir);

struct Generator {
    const char* name;
    void (*run)(const std::filesystem::path& dataDir);
};

// In the order datagen runs them.
inline constexpr Generator kGenerators[] = {
    {"loading splashes", GenerateLoadingSplashes},
};

}  // namespace datagen
