// Writes pictures as DDS textures: the 128-byte header (magic "DDS "), then
// every mip level in turn, rows top to bottom. Pixels are uncompressed 32-bit
// (RGB + alpha pixel format with masks A8R8G8B8, so B, G, R, A bytes in
// memory) or 4 x 4 blocks: DXT1 when every pixel is opaque, DXT5 otherwise.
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

enum class DdsPixels {
    Bgra,    // 4 bytes a pixel
    Blocks,  // DXT1 (half a byte a pixel) or DXT5 (one byte a pixel)
};

// The levels that would be written: the picture itself first, then each
// level half the size of the one before (at least 1), box-filtered from it.
std::vector<Image> BuildMipChain(const Image& base, MipChain chain = MipChain::Automatic);

// The whole file in memory.
std::vector<uint8_t> EncodeDds(const Image& image, MipChain chain = MipChain::Automatic,
                               DdsPixels pixels = DdsPixels::Bgra);

// The 4 x 4 blocks of one picture, left to right, top to bottom; the blocks
// over the right and bottom edges repeat the edge pixels. `alpha` picks DXT5
// (16 bytes a block) over DXT1 (8 bytes a block, opaque).
std::vector<uint8_t> EncodeBlocks(const Image& image, bool alpha);

// Encodes and writes; throws DatagenError when the file cannot be written.
void WriteDds(const std::filesystem::path& path, const Image& image, MipChain chain = MipChain::Automatic,
              DdsPixels pixels = DdsPixels::Bgra);

}  // namespace datagen
