// Writes pictures as uncompressed 32-bit DDS textures: the 128-byte header
// (magic "DDS ", RGB + alpha pixel format with masks A8R8G8B8, so B, G, R, A
// bytes in memory), then every mip level in turn, rows top to bottom.
#pragma once

#include "Image.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace datagen {

enum class MipChain {
    Automatic,  // full chain when both sides are powers of two, else one level
    Single,     // the picture alone
    Full,       // down to 1x1, whatever the size
};

// The levels that would be written: the picture itself first, then each
// level half the size of the one before (at least 1), box-filtered from it.
std::vector<Image> BuildMipChain(const Image& base, MipChain chain = MipChain::Automatic);

// The whole file in memory.
std::vector<uint8_t> EncodeDds(const Image& image, MipChain chain = MipChain::Automatic);

// Encodes and writes; throws DatagenError when the file cannot be written.
void WriteDds(const std::filesystem::path& path, const Image& image, MipChain chain = MipChain::Automatic);

}  // namespace datagen
