// Reads the DDS files the game ships: uncompressed 32-bit (any channel
// masks) or 24-bit pixels, or DXT1/DXT3/DXT5 blocks (decoded here), with or
// without a mip chain.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class DdsBlocks { None, Dxt1, Dxt3, Dxt5 };

struct DdsLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgra;  // top row first
    // ReadDdsInPlace: the pixels inside the file instead (bgra then empty).
    const uint8_t* inFile = nullptr;
    const uint8_t* Pixels() const { return inFile ? inFile : bgra.data(); }
    // ReadDdsBlocks: a compressed level's 4 x 4 blocks, `inFile` pointing at
    // its `blockBytes` bytes.
    DdsBlocks blocks = DdsBlocks::None;
    size_t blockBytes = 0;
};

// False with a reason for a file that is not such a DDS; every size is
// checked against the bytes present.
bool ReadDds(const std::vector<uint8_t>& file, std::vector<DdsLevel>& levels, std::string& error);
// The same, except that levels the file already stores as BGRA are not
// copied: their `inFile` points into `file`, which has to outlive them.
bool ReadDdsInPlace(const std::vector<uint8_t>& file, std::vector<DdsLevel>& levels, std::string& error);
// As ReadDdsInPlace, except that DXT levels stay blocks inside `file`.
bool ReadDdsBlocks(const std::vector<uint8_t>& file, std::vector<DdsLevel>& levels, std::string& error);
