// Reads back the DDS files datagen writes (uncompressed 32-bit, or DXT1/DXT5
// blocks decoded here), field by field, independently of the writer, so
// tests check the bytes on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace datagen_test {

// Reads four bytes at `at` as a little-endian word (bytes 01 02 03 04 give 0x04030201); at()
// throws std::out_of_range on a short buffer instead of reading past the end.
inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b.at(at)} | (uint32_t{b.at(at + 1)} << 8) | (uint32_t{b.at(at + 2)} << 16) |
           (uint32_t{b.at(at + 3)} << 24);
}

// rgba holds width * height * 4 bytes, row-major; Pixel returns a pointer to R, G, B, A of one
// pixel.
struct DdsLevel {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // converted from B, G, R, A; top row first
    const uint8_t* Pixel(int x, int y) const { return &rgba.at((static_cast<size_t>(y) * width + x) * 4); }
};

// One 4 x 4 block into the level's RGBA rows; `alpha` is a DXT5 block.
inline void DecodeBlock(const uint8_t* block, bool alpha, int bx, int by, DdsLevel& level) {
    // A DXT5 block is 8 bytes of alpha followed by 8 bytes laid out like a DXT1 block.
    const uint8_t* colour = alpha ? block + 8 : block;
    auto expand = [](uint32_t c, int out[3]) {
        // Scales 5- or 6-bit fields to 0..255 with rounding: 31 gives 255 and 16 gives (4080 + 15)
        // / 31 = 132.
        out[0] = static_cast<int>(((c >> 11) & 31) * 255 + 15) / 31;
        out[1] = static_cast<int>(((c >> 5) & 63) * 255 + 31) / 63;
        out[2] = static_cast<int>((c & 31) * 255 + 15) / 31;
    };
    const uint32_t c0 = colour[0] | (colour[1] << 8);
    const uint32_t c1 = colour[2] | (colour[3] << 8);
    int palette[4][4];
    expand(c0, palette[0]);
    expand(c1, palette[1]);
    // Four-colour mode is used for DXT5 or when c0 > c1; otherwise three colours plus transparent
    // black.
    const bool four = alpha || c0 > c1;
    for (int k = 0; k < 3; ++k) {
        // Entries 2 and 3 sit at one third and two thirds between the endpoints; in three-colour
        // mode entry 2 is the rounded midpoint.
        palette[2][k] = four ? (2 * palette[0][k] + palette[1][k] + 1) / 3 : (palette[0][k] + palette[1][k] + 1) / 2;
        palette[3][k] = four ? (palette[0][k] + 2 * palette[1][k] + 1) / 3 : 0;
    }
    for (int k = 0; k < 4; ++k) palette[k][3] = 255;
    if (!four) palette[3][3] = 0;
    // Sixteen 2-bit indices; pixel i of the block, row-major, uses bits 2i and 2i+1.
    const uint32_t bits = Le32(std::vector<uint8_t>(colour + 4, colour + 8), 0);
    int alphas[8] = {block[0], block[1]};
    uint64_t alphaBits = 0;
    if (alpha) {
        for (int i = 2; i < 8; ++i) {
            // When a0 > a1, six steps are placed at sevenths: a0 = 255 and a1 = 0 give (6 * 255 +
            // 3) / 7 = 219 for i = 2. Otherwise four steps are placed at fifths, followed by 0 and
            // 255.
            alphas[i] = alphas[0] > alphas[1] ? ((8 - i) * alphas[0] + (i - 1) * alphas[1] + 3) / 7
                        : i < 6             ? ((6 - i) * alphas[0] + (i - 1) * alphas[1] + 2) / 5
                                            : (i == 6 ? 0 : 255);
        }
        // Six bytes hold sixteen 3-bit alpha indices, little-endian.
        for (int i = 0; i < 6; ++i) alphaBits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        const int x = bx * 4 + i % 4;
        const int y = by * 4 + i / 4;
        // Blocks on the right or bottom edge of a size that is not a multiple of 4 hang past the
        // picture; those texels are skipped.
        if (x >= level.width || y >= level.height) continue;
        const int* c = palette[(bits >> (2 * i)) & 3];
        uint8_t* out = &level.rgba[(static_cast<size_t>(y) * level.width + x) * 4];
        for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(c[k]);
        // In DXT5 the alpha block's value replaces the palette's 255.
        if (alpha) out[3] = static_cast<uint8_t>(alphas[(alphaBits >> (3 * i)) & 7]);
    }
}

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
    // 0 for pixels, else the bytes of a 4 x 4 block (DXT1 8, DXT5 16).
    size_t BlockBytes() const {
        // Flag 0x4 marks a FourCC format; any FourCC other than DXT1's is read as 16-byte blocks.
        if (!(FormatFlags() & 0x4)) return 0;
        return FourCc() == 0x31545844u ? 8 : 16;
    }
    size_t LevelBytes(size_t w, size_t h) const {
        const size_t block = BlockBytes();
        // Edge blocks are counted whole: 6 x 3 in DXT1 takes 2 * 1 * 8 = 16 bytes, while as pixels
        // it takes 72.
        return block ? ((w + 3) / 4) * ((h + 3) / 4) * block : w * h * 4;
    }

    // The levels the header announces, laid end to end after the header.
    std::vector<DdsLevel> Levels() const {
        std::vector<DdsLevel> levels;
        size_t at = 128;
        int w = static_cast<int>(Width());
        int h = static_cast<int>(Height());
        // A mip count of 0 is read as one level.
        const uint32_t count = MipCount() == 0 ? 1 : MipCount();
        for (uint32_t i = 0; i < count; ++i) {
            DdsLevel level{w, h, {}};
            const size_t size = LevelBytes(w, h);
            // A truncated file returns the levels read so far rather than throwing, so callers
            // check the count.
            if (at + size > bytes.size()) return levels;
            level.rgba.resize(static_cast<size_t>(w) * h * 4);
            // Both loop conditions test BlockBytes, so exactly one of the two loops does any work.
            for (size_t b = 0; BlockBytes() && b < size / BlockBytes(); ++b) {
                const int across = (w + 3) / 4;
                // Block index b maps to column b % across and row b / across, where across is the
                // number of blocks per row.
                DecodeBlock(&bytes[at + b * BlockBytes()], BlockBytes() == 16, static_cast<int>(b) % across,
                            static_cast<int>(b) / across, level);
            }
            // Stored order is B, G, R, A; bytes 0 and 2 are swapped into RGBA.
            for (size_t p = 0; !BlockBytes() && p < size; p += 4) {
                level.rgba[p + 0] = bytes[at + p + 2];
                level.rgba[p + 1] = bytes[at + p + 1];
                level.rgba[p + 2] = bytes[at + p + 0];
                level.rgba[p + 3] = bytes[at + p + 3];
            }
            levels.push_back(std::move(level));
            at += size;
            // Each level halves, rounding down, but never goes below 1: 5 goes to 2 and then 1.
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        return levels;
    }
    // Bytes the header's levels take, header included.
    size_t ExpectedSize() const {
        // Walks the same levels as Levels(), but only sums their sizes.
        size_t total = 128;
        size_t w = Width();
        size_t h = Height();
        for (uint32_t i = 0; i < (MipCount() == 0 ? 1 : MipCount()); ++i) {
            total += LevelBytes(w, h);
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        return total;
    }
};

inline DdsFile ReadDds(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    DdsFile f;
    // A missing or unreadable file yields empty bytes without an exception, and the later field
    // reads then throw from at().
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return f;
}

// Wraps encoder output so it can be read without touching disk.
inline DdsFile FromBytes(std::vector<uint8_t> bytes) { return DdsFile{std::move(bytes)}; }

}  // namespace datagen_test
