/*
 * Parses a DDS header and walks its mip chain, giving one DdsLevel per complete level, with sides
 * halving down to 1 x 1. A level either points into the caller's file bytes or owns BGRA bytes. It
 * points into the file for DXT blocks in block mode, or for uncompressed pixels already in BGRA
 * layout. Otherwise its bytes are decoded from blocks or converted through channel masks. The
 * public readers differ only in the Keep mode they pass, and a level that points into the file
 * stays valid only while the file vector is unchanged.
 */
#include "platform/d3dx9/DdsReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kPixelFormatRgb = 0x40;
constexpr uint32_t kPixelFormatAlpha = 0x1;
constexpr uint32_t kPixelFormatFourCc = 0x4;
constexpr uint32_t kHeaderMipCount = 0x20000;

// Copies instead of casting, so unaligned offsets are fine; the value comes out in host byte
// order. Callers keep offset + 4 inside the file: header reads end at byte 108, below the 128
// checked.
uint32_t Read32(const std::vector<uint8_t>& file, size_t offset) {
    uint32_t value;
    std::memcpy(&value, file.data() + offset, 4);
    return value;
}

// One channel of a pixel: the bits under `mask`, scaled to 0..255; a
// channel without a mask reads 255.
struct Channel {
    explicit Channel(uint32_t mask) : mask(mask) {
        if (mask == 0) {
            return;
        }
        // Finds the mask's lowest set bit, so max is the field's top value: mask 0xF800 gives
        // shift 11 and max 31. A zero mask returns early, since this loop would never end on it.
        while (((mask >> shift) & 1u) == 0) {
            ++shift;
        }
        max = mask >> shift;
    }
    uint8_t operator()(uint32_t pixel) const {
        if (mask == 0) {
            return 0xFF;
        }
        const uint32_t value = (pixel & mask) >> shift;
        // Rounds to the nearest of 0..255: a 5-bit value 16 with max 31 gives (4080 + 15) / 31 =
        // 132, and 31 gives 255. 8-bit fields pass through unscaled.
        return static_cast<uint8_t>(max == 0xFF ? value : (value * 255 + max / 2) / max);
    }
    uint32_t mask;
    int shift = 0;
    uint32_t max = 0;
};

// Uncompressed pixels into BGRA: a straight copy where the file already
// stores bytes in that order, channel by channel otherwise.
bool BgrOrder(const uint32_t masks[4]) { return masks[0] == 0xFF0000u && masks[1] == 0xFF00u && masks[2] == 0xFFu; }

// Only a 32-bit layout whose bytes run B, G, R, A from low to high can be copied or referenced as
// is.
bool StoredAsBgra(uint32_t bytesPerPixel, const uint32_t masks[4]) {
    return BgrOrder(masks) && bytesPerPixel == 4 && masks[3] == 0xFF000000u;
}

void ConvertPixels(const uint8_t* data, size_t count, uint32_t bytesPerPixel, const uint32_t masks[4],
                   std::vector<uint8_t>& bgra) {
    const bool bgrOrder = BgrOrder(masks);
    if (StoredAsBgra(bytesPerPixel, masks)) {
        bgra.assign(data, data + count * 4);
        return;
    }
    bgra.resize(count * 4);
    // BGR order with no alpha, at 24 or 32 bits: the first three bytes are already B, G, R, so
    // only an opaque alpha is added.
    if (bgrOrder && masks[3] == 0) {
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(bgra.data() + i * 4, data + i * bytesPerPixel, 3);
            bgra[i * 4 + 3] = 0xFF;
        }
        return;
    }
    const Channel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, data + i * bytesPerPixel, bytesPerPixel);
        bgra[i * 4 + 0] = b(pixel);
        bgra[i * 4 + 1] = g(pixel);
        bgra[i * 4 + 2] = r(pixel);
        bgra[i * 4 + 3] = a(pixel);
    }
}

using Block = DdsBlocks;

// Where the levels' pixels go.
enum class Keep { Copies, InPlace, Blocks };

struct Colour {
    uint8_t b, g, r, a;
};

// Widens 5- and 6-bit fields by repeating their top bits in the low bits, so 31 or 63 becomes 255:
// r = 16 gives 128 | 4 = 132.
Colour Expand565(uint16_t c) {
    const uint32_t r = (c >> 11) & 31;
    const uint32_t g = (c >> 5) & 63;
    const uint32_t b = c & 31;
    return Colour{static_cast<uint8_t>((b << 3) | (b >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
                  static_cast<uint8_t>((r << 3) | (r >> 2)), 255};
}

Colour Blend(const Colour& x, const Colour& y, uint32_t wx, uint32_t wy) {
    const uint32_t total = wx + wy;
    // Weighted average rounded to the nearest value; weights 2 and 1 give the colour one third of
    // the way from x to y.
    auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * wx + b * wy + total / 2) / total); };
    return Colour{mix(x.b, y.b), mix(x.g, y.g), mix(x.r, y.r), 255};
}

// The 16 colours of a colour block; `threeColour` allows DXT1's mode with
// a transparent fourth entry.
void DecodeColours(const uint8_t* block, bool threeColour, Colour out[16]) {
    uint16_t c0, c1;
    uint32_t bits;
    std::memcpy(&c0, block, 2);
    std::memcpy(&c1, block + 2, 2);
    std::memcpy(&bits, block + 4, 4);
    Colour palette[4] = {Expand565(c0), Expand565(c1), {}, {}};
    // Four colours when c0 > c1 as numbers, and always for DXT3 and DXT5, which pass false.
    // Otherwise the third entry is the midpoint and the fourth is transparent black.
    if (c0 > c1 || !threeColour) {
        palette[2] = Blend(palette[0], palette[1], 2, 1);
        palette[3] = Blend(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = Blend(palette[0], palette[1], 1, 1);
        palette[3] = Colour{0, 0, 0, 0};
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = palette[(bits >> (2 * i)) & 3];
    }
}

void DecodeAlpha5(const uint8_t* block, Colour out[16]) {
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint32_t alphas[8] = {a0, a1};
    // Two endpoints, then interpolated steps. With a0 > a1 there are six between them: a0 200 and
    // a1 100 give entry 2 = (1200 + 100 + 3) / 7 = 186. Otherwise there are four between them,
    // plus fixed 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; ++i) {
            alphas[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
        }
    } else {
        for (uint32_t i = 1; i < 5; ++i) {
            alphas[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        }
        alphas[6] = 0;
        alphas[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        out[i].a = static_cast<uint8_t>(alphas[(bits >> (3 * i)) & 7]);
    }
}

size_t BlockBytes(Block kind) { return kind == Block::Dxt1 ? 8 : 16; }
// Rounds up to whole blocks and never goes below one, so a 5-texel side takes 2 blocks and a
// 1-texel side takes 1.
uint32_t BlocksAcross(uint32_t texels) { return std::max(1u, (texels + 3) / 4); }

// The bytes of one w x h level: pixels, or 4 x 4 blocks.
size_t LevelBytes(Block kind, uint32_t w, uint32_t h, uint32_t bytesPerPixel) {
    if (kind == Block::None) {
        return static_cast<size_t>(w) * h * bytesPerPixel;
    }
    return static_cast<size_t>(BlocksAcross(w)) * BlocksAcross(h) * BlockBytes(kind);
}

// One level of 4 x 4 blocks into BGRA rows, top row first.
void DecodeBlocks(const uint8_t* data, Block kind, uint32_t w, uint32_t h, std::vector<uint8_t>& bgra) {
    const uint32_t blocksWide = BlocksAcross(w);
    const uint32_t blocksHigh = BlocksAcross(h);
    const size_t blockBytes = BlockBytes(kind);
    // The output is zeroed first. Texels of edge blocks that fall beyond w or h are skipped below,
    // so sides that are not multiples of 4 never write past a row.
    bgra.assign(static_cast<size_t>(w) * h * 4, 0);
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        for (uint32_t bx = 0; bx < blocksWide; ++bx) {
            const uint8_t* block = data + (static_cast<size_t>(by) * blocksWide + bx) * blockBytes;
            Colour texels[16];
            if (kind == Block::Dxt1) {
                DecodeColours(block, true, texels);
            } else {
                // DXT3 and DXT5 blocks hold 8 bytes of alpha before the 8-byte colour block.
                DecodeColours(block + 8, false, texels);
                if (kind == Block::Dxt3) {
                    for (int i = 0; i < 16; ++i) {
                        // Two 4-bit alphas per byte, low nibble first; multiplying by 17 maps 15
                        // to 255.
                        const uint8_t nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
                        texels[i].a = static_cast<uint8_t>(nibble * 17);
                    }
                } else {
                    DecodeAlpha5(block, texels);
                }
            }
            for (uint32_t y = 0; y < 4; ++y) {
                for (uint32_t x = 0; x < 4; ++x) {
                    const uint32_t px = bx * 4 + x;
                    const uint32_t py = by * 4 + y;
                    if (px >= w || py >= h) {
                        continue;
                    }
                    const Colour& c = texels[y * 4 + x];
                    uint8_t* out = bgra.data() + (static_cast<size_t>(py) * w + px) * 4;
                    out[0] = c.b;
                    out[1] = c.g;
                    out[2] = c.r;
                    out[3] = c.a;
                }
            }
        }
    }
}

bool ReadLevels(const std::vector<uint8_t>& file, std::vector<DdsLevel>& levels, std::string& error, Keep keep) {
    levels.clear();
    // 128 is the 4-byte magic plus the 124-byte header whose size field is checked, so every fixed
    // read below stays inside the file.
    if (file.size() < 128 || std::memcmp(file.data(), "DDS ", 4) != 0 || Read32(file, 4) != 124) {
        error = "not a DDS file";
        return false;
    }
    uint32_t flags = Read32(file, 8);
    uint32_t height = Read32(file, 12);
    uint32_t width = Read32(file, 16);
    // The header count applies only when its flag is set, and a stored 0 counts as one level.
    uint32_t mipCount = (flags & kHeaderMipCount) ? std::max(1u, Read32(file, 28)) : 1;
    uint32_t formatFlags = Read32(file, 80);
    uint32_t bits = Read32(file, 88);
    uint32_t masks[4] = {Read32(file, 92), Read32(file, 96), Read32(file, 100), Read32(file, 104)};
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        error = "bad DDS size";
        return false;
    }
    Block kind = Block::None;
    if (formatFlags & kPixelFormatFourCc) {
        const uint32_t fourCc = Read32(file, 84);
        if (std::memcmp(&fourCc, "DXT1", 4) == 0) {
            kind = Block::Dxt1;
        } else if (std::memcmp(&fourCc, "DXT3", 4) == 0) {
            kind = Block::Dxt3;
        } else if (std::memcmp(&fourCc, "DXT5", 4) == 0) {
            kind = Block::Dxt5;
        } else {
            error = "unsupported DDS compression (only DXT1, DXT3 and DXT5)";
            return false;
        }
    } else if (!(formatFlags & kPixelFormatRgb) || (bits != 32 && bits != 24)) {
        error = "unsupported DDS pixel format (uncompressed 24 or 32 bits, or DXT1/3/5)";
        return false;
    }
    // Without the alpha flag the alpha mask is dropped, so converted alpha reads 255 and the
    // layout never counts as BGRA.
    if (!(formatFlags & kPixelFormatAlpha)) {
        masks[3] = 0;
    }
    size_t offset = 128;
    const uint32_t bytesPerPixel = bits / 8;
    uint32_t w = width;
    uint32_t h = height;
    // Fifteen levels take a 16384 side down to 1; the loop also stops at the first 1 x 1 level.
    for (uint32_t level = 0; level < mipCount && level < 15; ++level) {
        const size_t size = LevelBytes(kind, w, h, bytesPerPixel);
        // offset starts at 128, inside the checked size, and grows only by sizes that fit, so this
        // subtraction never wraps. A short first level fails the read; a short later level ends
        // the chain with the complete levels kept.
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
        // Only block mode keeps DXT data as a pointer into the file; the in-place and copy modes
        // decode it to BGRA.
        if (kind != Block::None && keep == Keep::Blocks) {
            out.inFile = file.data() + offset;
            out.blocks = kind;
            out.blockBytes = size;
        } else if (kind != Block::None) {
            DecodeBlocks(file.data() + offset, kind, w, h, out.bgra);
        } else {
            if (keep != Keep::Copies && StoredAsBgra(bytesPerPixel, masks)) {
                out.inFile = file.data() + offset;
            } else {
                ConvertPixels(file.data() + offset, static_cast<size_t>(w) * h, bytesPerPixel, masks, out.bgra);
            }
        }
        offset += size;
        levels.push_back(std::move(out));
        if (w == 1 && h == 1) {
            break;
        }
        // Halves with the remainder dropped, never below 1: 5 x 3 becomes 2 x 1, then 1 x 1.
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return true;
}

}  // namespace

bool ReadDds(const std::vector<uint8_t>& file, std::vector<DdsLevel>& levels, std::string& error) {
    return ReadLevels(file, levels, error, Keep::Copies);
}

bool ReadDdsInPlace(const std::vector<uint8_t>& file, std::vector<DdsLevel>& levels, std::string& error) {
    return ReadLevels(file, levels, error, Keep::InPlace);
}

bool ReadDdsBlocks(const std::vector<uint8_t>& file, std::vector<DdsLevel>& levels, std::string& error) {
    return ReadLevels(file, levels, error, Keep::Blocks);
}
