// Reads back the uncompressed 32-bit DDS files datagen writes, field by field,
// independently of the writer, so tests check the bytes on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace datagen_test {

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b.at(at)} | (uint32_t{b.at(at + 1)} << 8) | (uint32_t{b.at(at + 2)} << 16) |
           (uint32_t{b.at(at + 3)} << 24);
}

struct DdsLevel {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // converted from B, G, R, A; top row first
    const uint8_t* Pixel(int x, int y) const { return &rgba.at((static_cast<size_t>(y) * width + x) * 4); }
};

struct DdsFile {
    std::vector<uint8_t> bytes;
    uint32_t Field(size_t offset) const { return Le32(bytes, offset); }
    // Header words by their byte offset in the file (magic included).
    uint32_t HeaderSize() const { return Field(4); }
    uint32_t Flags() const { return Field(8); }
    uint32_t Height() const { return Field(12); }
    uint32_t Width() const { return Field(16); }
    uint32_t Pitch() const { return Field(20); }
    uint32_t MipCount() const { return Field(28); }
    uint32_t FormatSize() const { return Field(76); }
    uint32_t FormatFlags() const { return Field(80); }
    uint32_t FourCc() const { return Field(84); }
    uint32_t BitCount() const { return Field(88); }
    uint32_t RedMask() const { return Field(92); }
    uint32_t GreenMask() const { return Field(96); }
    uint32_t BlueMask() const { return Field(100); }
    uint32_t AlphaMask() const { return Field(104); }
    uint32_t Caps() const { return Field(108); }
    uint32_t Caps2() const { return Field(112); }

    // The levels the header announces, laid end to end after the header.
    std::vector<DdsLevel> Levels() const {
        std::vector<DdsLevel> levels;
        size_t at = 128;
        int w = static_cast<int>(Width());
        int h = static_cast<int>(Height());
        const uint32_t count = MipCount() == 0 ? 1 : MipCount();
        for (uint32_t i = 0; i < count; ++i) {
            DdsLevel level{w, h, {}};
            const size_t size = static_cast<size_t>(w) * h * 4;
            if (at + size > bytes.size()) return levels;
            level.rgba.resize(size);
            for (size_t p = 0; p < size; p += 4) {
                level.rgba[p + 0] = bytes[at + p + 2];
                level.rgba[p + 1] = bytes[at + p + 1];
                level.rgba[p + 2] = bytes[at + p + 0];
                level.rgba[p + 3] = bytes[at + p + 3];
            }
            levels.push_back(std::move(level));
            at += size;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        return levels;
    }
    // Bytes the header's levels take, header included.
    size_t ExpectedSize() const {
        size_t total = 128;
        size_t w = Width();
        size_t h = Height();
        for (uint32_t i = 0; i < (MipCount() == 0 ? 1 : MipCount()); ++i) {
            total += w * h * 4;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        return total;
    }
};

inline DdsFile ReadDds(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    DdsFile f;
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return f;
}

inline DdsFile FromBytes(std::vector<uint8_t> bytes) { return DdsFile{std::move(bytes)}; }

}  // namespace datagen_test
