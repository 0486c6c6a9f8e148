#include "platform/d3dx9/DdsReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kPixelFormatRgb = 0x40;
constexpr uint32_t kPixelFormatAlpha = 0x1;
constexpr uint32_t kPixelFormatFourCc = 0x4;
constexpr uint32_t kHeaderMipCount = 0x20000;

uint32_t Read32(const std::vector<uint8_t>& file, size_t offset) {
    uint32_t value;
    std::memcpy(&value, file.data() + offset, 4);
    return value;
}

// The value of the channel under `mask` scaled to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) {
        return 0xFF;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    uint32_t max = mask >> shift;
    uint32_t value = (pixel & mask) >> shift;
    return static_cast<uint8_t>(max == 0xFF ? value : (value * 255 + max / 2) / max);
}

}  // namespace

bool ReadDds(const std::vector<uint8_t>& file, std::vector<DdsLevel>& levels, std::string& error) {
    levels.clear();
    if (file.size() < 128 || std::memcmp(file.data(), "DDS ", 4) != 0 || Read32(file, 4) != 124) {
        error = "not a DDS file";
        return false;
    }
    uint32_t flags = Read32(file, 8);
    uint32_t height = Read32(file, 12);
    uint32_t width = Read32(file, 16);
    uint32_t mipCount = (flags & kHeaderMipCount) ? std::max(1u, Read32(file, 28)) : 1;
    uint32_t formatFlags = Read32(file, 80);
    uint32_t bits = Read32(file, 88);
    uint32_t masks[4] = {Read32(file, 92), Read32(file, 96), Read32(file, 100), Read32(file, 104)};
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        error = "bad DDS size";
        return false;
    }
    if ((formatFlags & kPixelFormatFourCc) || !(formatFlags & kPixelFormatRgb) || (bits != 32 && bits != 24)) {
        error = "unsupported DDS pixel format (only uncompressed 24 or 32 bits)";
        return false;
    }
    if (!(formatFlags & kPixelFormatAlpha)) {
        masks[3] = 0;
    }
    size_t offset = 128;
    const uint32_t bytesPerPixel = bits / 8;
    uint32_t w = width;
    uint32_t h = height;
    for (uint32_t level = 0; level < mipCount && level < 15; ++level) {
        size_t size = static_cast<size_t>(w) * h * bytesPerPixel;
        if (file.size() - offset < size) {
            if (level == 0) {
                error = "DDS file is truncated";
                levels.clear();
                return false;
            }
            break;  // keep the complete levels
        }
        DdsLevel out;
        out.width = w;
        out.height = h;
        out.bgra.resize(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, file.data() + offset + i * bytesPerPixel, bytesPerPixel);
            out.bgra[i * 4 + 0] = Channel(pixel, masks[2]);
            out.bgra[i * 4 + 1] = Channel(pixel, masks[1]);
            out.bgra[i * 4 + 2] = Channel(pixel, masks[0]);
            out.bgra[i * 4 + 3] = Channel(pixel, masks[3]);
        }
        offset += size;
        levels.push_back(std::move(out));
        if (w == 1 && h == 1) {
            break;
        }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return true;
}
