// Where the generated files go and how they are written. Every failure
// throws DatagenError with a one-line message naming the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string_view>

namespace datagen {

class DatagenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The subfolders of the data folder that the generators fill.
inline constexpr std::string_view kOutputFolders[] = {
    "textures", "meshes", "heightmaps", "cal", "sounds/ambient", "sounds/samples", "roa",
};

// Creates the data folder and every output subfolder (existing ones are kept).
void CreateOutputFolders(const std::filesystem::path& dataDir);

// Writes bytes to path, replacing the file; on failure nothing is left
// behind under that name.
void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace datagen
