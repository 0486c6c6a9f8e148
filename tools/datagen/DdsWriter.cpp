/*
 * Builds DDS files in memory. BuildMipChain makes the levels by box-filtered halving, and
 * EncodeDds writes a fixed 128-byte header from the top level's size and the level count, then
 * appends each level either as B, G, R, A bytes or as DXT blocks from EncodeBlocks. DXT5 is picked
 * once for the whole file, when any pixel of any level has alpha below 255, so every level shares
 * one block size. Each colour block takes two end colours along the block's main spread of colour,
 * gives every texel the nearest of four palette entries, then tries least-squares ends and keeps
 * the fit with less error.
 */
#include "DdsWriter.h"

#include "Output.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

// Counts the header without the 4-byte magic; magic plus header is the 128 bytes that EncodeDds
// starts its size from.
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;

// Header flags.
constexpr uint32_t kCaps = 0x1;
constexpr uint32_t kHeight = 0x2;
constexpr uint32_t kWidth = 0x4;
constexpr uint32_t kPixelFormat = 0x1000;
constexpr uint32_t kMipMapCount = 0x20000;
constexpr uint32_t kLinearSize = 0x80000;
// Pixel format flags.
constexpr uint32_t kAlphaPixels = 0x1;
constexpr uint32_t kFourCc = 0x4;
constexpr uint32_t kRgb = 0x40;
// Caps.
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCapsMipMap = 0x400000;

// n & (n - 1) clears the lowest set bit, so only a single set bit gives 0: 8 & 7 = 0, but 6 & 5 =
// 4; zero and negatives are refused first.
bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// For each destination index, the source indices it covers and their
// weights: destination cell i spans [i * n / m, (i + 1) * n / m) of the
// source, and each source cell counts by its overlap.
struct Tap {
    int index;
    double weight;
};
// The weights of each destination cell sum to 1. For n = 5, m = 2, step is 2.5: cell 0 takes
// source 0 and 1 at 0.4 each and source 2 at 0.2, and cell 1 takes source 2 at 0.2 and sources 3
// and 4 at 0.4.
std::vector<std::vector<Tap>> BoxWeights(int n, int m) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(m));
    const double step = static_cast<double>(n) / m;
    for (int i = 0; i < m; ++i) {
        const double lo = i * step;
        const double hi = (i + 1) * step;
        // The j < n test keeps rounding in hi from reaching one past the last source cell; j < hi
        // stops before a cell that only touches the end.
        for (int j = static_cast<int>(std::floor(lo)); j < n && j < hi; ++j) {
            const double overlap = std::min<double>(hi, j + 1) - std::max<double>(lo, j);
            if (overlap > 0.0) taps[static_cast<size_t>(i)].push_back({j, overlap / step});
        }
    }
    return taps;
}

// Odd sides round down, so 5 becomes 2 and each new pixel blends 2.5 old ones per axis; a side of
// 1 stays 1, so 1 x 4 becomes 1 x 2.
Image HalfSize(const Image& src) {
    const int w = std::max(1, src.Width() / 2);
    const int h = std::max(1, src.Height() / 2);
    const auto xs = BoxWeights(src.Width(), w);
    const auto ys = BoxWeights(src.Height(), h);
    Image dst(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double acc[4] = {0, 0, 0, 0};
            for (const Tap& ty : ys[static_cast<size_t>(y)]) {
                for (const Tap& tx : xs[static_cast<size_t>(x)]) {
                    const Rgba p = src.At(tx.index, ty.index);
                    const double wgt = tx.weight * ty.weight;
                    acc[0] += p.r * wgt;
                    acc[1] += p.g * wgt;
                    acc[2] += p.b * wgt;
                    acc[3] += p.a * wgt;
                }
            }
            // Rounds half up; the clamp keeps accumulated floating error from wrapping past 0 or
            // 255.
            auto ch = [](double v) { return static_cast<uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); };
            dst.Set(x, y, Rgba{ch(acc[0]), ch(acc[1]), ch(acc[2]), ch(acc[3])});
        }
    }
    return dst;
}

// Little-endian, low byte first, as every DDS header word is stored.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Blocks ------------------------------------------------------------------

struct Colour3 {
    int r, g, b;
};

// q scales 0..255 to 0..most with rounding: red 200 gives (200 * 31 + 127) / 255 = 24.
uint16_t To565(const Colour3& c) {
    auto q = [](int v, int most) { return (v * most + 127) / 255; };
    return static_cast<uint16_t>((q(c.r, 31) << 11) | (q(c.g, 63) << 5) | q(c.b, 31));
}

// What a decoder makes of a 5:6:5 colour.
Colour3 From565(uint16_t c) {
    // Bit replication widens back to 8 bits so that 31 gives 255 and 0 gives 0: (31 << 3) | (31 >>
    // 2) = 248 | 7.
    const int r = (c >> 11) & 31;
    const int g = (c >> 5) & 63;
    const int b = c & 31;
    return Colour3{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// Weighted mean, rounded by adding half the total; Blend3(e0, e1, 2, 1) is the colour two thirds
// of the way to e0.
Colour3 Blend3(const Colour3& x, const Colour3& y, int wx, int wy) {
    const int total = wx + wy;
    return Colour3{(x.r * wx + y.r * wy + total / 2) / total, (x.g * wx + y.g * wy + total / 2) / total,
                   (x.b * wx + y.b * wy + total / 2) / total};
}

// Plain squared RGB distance; no channel is weighted more than another.
int Distance(const Colour3& x, const Colour3& y) {
    const int dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b;
    return dr * dr + dg * dg + db * db;
}

// The two end colours: the pixels furthest apart along the block's main
// direction of spread (the covariance's leading eigenvector). Wholly
// transparent pixels show no colour and count only in a block of nothing else.
void EndColours(const Rgba texels[16], Colour3& high, Colour3& low) {
    // Only texels with some alpha count; if none do, all 16 count and counted is set to 16 so the
    // mean never divides by zero.
    bool counts[16];
    int counted = 0;
    for (int i = 0; i < 16; ++i) counted += (counts[i] = texels[i].a > 0);
    for (int i = 0; i < 16 && counted == 0; ++i) counts[i] = true;
    counted = counted == 0 ? 16 : counted;
    double mean[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        if (!counts[i]) continue;
        mean[0] += texels[i].r / static_cast<double>(counted);
        mean[1] += texels[i].g / static_cast<double>(counted);
        mean[2] += texels[i].b / static_cast<double>(counted);
    }
    double cov[3][3] = {};
    for (int i = 0; i < 16; ++i) {
        if (!counts[i]) continue;
        const double d[3] = {texels[i].r - mean[0], texels[i].g - mean[1], texels[i].b - mean[2]};
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) cov[a][b] += d[a] * d[b];
        }
    }
    // Power steps from the column of the widest channel.
    int widest = 0;
    // Starts the power iteration from the covariance column of the channel with the largest
    // variance.
    for (int a = 1; a < 3; ++a) {
        if (cov[a][a] > cov[widest][widest]) widest = a;
    }
    double axis[3] = {cov[0][widest], cov[1][widest], cov[2][widest]};
    // Eight power steps, scaled by the largest component each time. If the covariance times the
    // axis vanishes, as when every counted texel has the same colour, the loop stops; every
    // projection is then equal and high and low both become the first counted texel.
    for (int step = 0; step < 8; ++step) {
        double next[3];
        for (int a = 0; a < 3; ++a) next[a] = cov[a][0] * axis[0] + cov[a][1] * axis[1] + cov[a][2] * axis[2];
        const double length = std::max({std::fabs(next[0]), std::fabs(next[1]), std::fabs(next[2])});
        if (length < 1e-9) break;
        for (int a = 0; a < 3; ++a) axis[a] = next[a] / length;
    }
    // The counted texels with the largest and smallest projections onto the axis become the two
    // ends.
    int most = 0, least = 0;
    double mostAlong = -1e300, leastAlong = 1e300;
    for (int i = 0; i < 16; ++i) {
        if (!counts[i]) continue;
        const double along = texels[i].r * axis[0] + texels[i].g * axis[1] + texels[i].b * axis[2];
        if (along > mostAlong) mostAlong = along, most = i;
        if (along < leastAlong) leastAlong = along, least = i;
    }
    high = Colour3{texels[most].r, texels[most].g, texels[most].b};
    low = Colour3{texels[least].r, texels[least].g, texels[least].b};
}

// Two ends as a block stores them (the first the greater, so four colours
// even for DXT1), the texels' picks among the four colours, and the error
// over the texels that show.
struct ColourFit {
    // The two 5:6:5 ends, two pick bits a texel (texel 0 lowest), and the summed squared distance.
    uint16_t c0 = 0, c1 = 0;
    uint32_t bits = 0;
    long error = 0;
};

// Quantises the ends, orders them so c0 > c1 (the four-colour mode), and builds the palette from
// the ends as a decoder would read them back.
ColourFit Fit(const Rgba texels[16], Colour3 high, Colour3 low) {
    ColourFit fit;
    fit.c0 = To565(high);
    fit.c1 = To565(low);
    if (fit.c0 < fit.c1) std::swap(fit.c0, fit.c1);
    const Colour3 e0 = From565(fit.c0), e1 = From565(fit.c1);
    const Colour3 palette[4] = {e0, e1, Blend3(e0, e1, 2, 1), Blend3(e0, e1, 1, 2)};
    for (int i = 0; i < 16; ++i) {
        const Colour3 c{texels[i].r, texels[i].g, texels[i].b};
        uint32_t best = 0;
        // With equal ends a DXT1 decoder reads the block in its three-colour mode, so every texel
        // keeps pick 0, the end itself.
        for (uint32_t k = 1; k < 4 && fit.c0 != fit.c1; ++k) {
            if (Distance(c, palette[k]) < Distance(c, palette[best])) best = k;
        }
        fit.bits |= best << (2 * i);
        if (texels[i].a > 0) fit.error += Distance(c, palette[best]);
    }
    return fit;
}

// The ends that fit the texels' picks best (least squares), for a second try.
void RefitEnds(const Rgba texels[16], uint32_t bits, Colour3& high, Colour3& low) {
    // The share of end 0 in each pick: pick 0 is end 0, 1 is end 1, 2 is two thirds of end 0, 3
    // one third.
    static const double kWeight[4] = {1.0, 0.0, 2.0 / 3.0, 1.0 / 3.0};
    // Normal equations of the least-squares fit of w * e0 + (1 - w) * e1 to the counted texels,
    // solved for each channel by Cramer's rule.
    double aa = 0, ab = 0, bb = 0, ax[3] = {0, 0, 0}, bx[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        if (texels[i].a == 0) continue;
        const double w = kWeight[(bits >> (2 * i)) & 3];
        const double x[3] = {static_cast<double>(texels[i].r), static_cast<double>(texels[i].g),
                             static_cast<double>(texels[i].b)};
        aa += w * w;
        ab += w * (1 - w);
        bb += (1 - w) * (1 - w);
        for (int c = 0; c < 3; ++c) {
            ax[c] += w * x[c];
            bx[c] += (1 - w) * x[c];
        }
    }
    const double det = aa * bb - ab * ab;
    // det is 0 when every counted texel has the same weight (all pick 0, say) or none counts; the
    // ends are then left as they were.
    if (std::fabs(det) < 1e-9) return;
    auto channel = [](double v) { return static_cast<int>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); };
    int e0[3], e1[3];
    for (int c = 0; c < 3; ++c) {
        e0[c] = channel((bb * ax[c] - ab * bx[c]) / det);
        e1[c] = channel((aa * bx[c] - ab * ax[c]) / det);
    }
    high = Colour3{e0[0], e0[1], e0[2]};
    low = Colour3{e1[0], e1[1], e1[2]};
}

// Eight bytes: two 5:6:5 ends and two bits a texel.
void PutColourBlock(const Rgba texels[16], std::vector<uint8_t>& out) {
    Colour3 high, low;
    EndColours(texels, high, low);
    ColourFit fit = Fit(texels, high, low);
    // Equal ends leave nothing to refit; the refit is kept only when it strictly lowers the error.
    if (fit.c0 != fit.c1) {
        RefitEnds(texels, fit.bits, high, low);
        const ColourFit again = Fit(texels, high, low);
        if (again.error < fit.error) fit = again;
    }
    // Both ends low byte first, then the 32 pick bits, texel 0 in the lowest two.
    out.insert(out.end(), {static_cast<uint8_t>(fit.c0), static_cast<uint8_t>(fit.c0 >> 8), static_cast<uint8_t>(fit.c1),
                           static_cast<uint8_t>(fit.c1 >> 8)});
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(fit.bits >> (8 * i)));
}

// Eight bytes: the greatest and least alpha, then three bits a texel
// picking one of the eight steps between them.
void PutAlphaBlock(const Rgba texels[16], std::vector<uint8_t>& out) {
    // a0 becomes the largest alpha and a1 the smallest, so a0 >= a1, the order that selects the
    // eight-step mode.
    int a0 = 0, a1 = 255;
    for (int i = 0; i < 16; ++i) {
        a0 = std::max<int>(a0, texels[i].a);
        a1 = std::min<int>(a1, texels[i].a);
    }
    uint64_t bits = 0;
    // When every alpha is equal the picks stay 0 and every texel decodes to a0.
    if (a0 != a1) {
        int steps[8] = {a0, a1};
        // Six steps between the ends, rounded: for a0 = 255 and a1 = 0, steps[2] = (6 * 255 + 3) /
        // 7 = 219.
        for (int i = 1; i < 7; ++i) steps[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
        for (int i = 0; i < 16; ++i) {
            uint64_t best = 0;
            for (uint64_t k = 1; k < 8; ++k) {
                // Ties keep the lower index.
                if (std::abs(texels[i].a - steps[k]) < std::abs(texels[i].a - steps[best])) best = k;
            }
            bits |= best << (3 * i);
        }
    }
    out.push_back(static_cast<uint8_t>(a0));
    out.push_back(static_cast<uint8_t>(a1));
    // The 16 three-bit picks fill 48 bits, written as six bytes low first.
    for (int i = 0; i < 6; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

bool Opaque(const std::vector<Image>& levels) {
    for (const Image& level : levels) {
        for (const Rgba& p : level.Pixels()) {
            if (p.a != 255) return false;
        }
    }
    return true;
}

}  // namespace

// Blocks round up: a picture 10 wide has 3 blocks across, the last repeating column 9 for its two
// missing columns.
std::vector<uint8_t> EncodeBlocks(const Image& image, bool alpha) {
    std::vector<uint8_t> out;
    const int across = (image.Width() + 3) / 4;
    const int down = (image.Height() + 3) / 4;
    out.reserve(static_cast<size_t>(across) * down * (alpha ? 16 : 8));
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx) {
            Rgba texels[16];
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    texels[y * 4 + x] = image.At(std::min(bx * 4 + x, image.Width() - 1),
                                                 std::min(by * 4 + y, image.Height() - 1));
                }
            }
            // Each DXT5 block puts its alpha half before its colour half.
            if (alpha) PutAlphaBlock(texels, out);
            PutColourBlock(texels, out);
        }
    }
    return out;
}

// Full halves until 1 x 1: 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1, four levels.
std::vector<Image> BuildMipChain(const Image& base, MipChain chain) {
    bool full = chain == MipChain::Full;
    if (chain == MipChain::Automatic) full = PowerOfTwo(base.Width()) && PowerOfTwo(base.Height());
    std::vector<Image> levels{base};
    while (full && (levels.back().Width() > 1 || levels.back().Height() > 1)) {
        levels.push_back(HalfSize(levels.back()));
    }
    return levels;
}

std::vector<uint8_t> EncodeDds(const Image& image, MipChain chain, DdsPixels pixels) {
    const std::vector<Image> levels = BuildMipChain(image, chain);
    const bool mipmapped = levels.size() > 1;
    const auto width = static_cast<uint32_t>(image.Width());
    const auto height = static_cast<uint32_t>(image.Height());
    const bool blocks = pixels == DdsPixels::Blocks;
    // Uncompressed output always carries alpha, so the opacity scan is made only for blocks.
    const bool alpha = blocks && !Opaque(levels);
    const uint32_t blockBytes = alpha ? 16 : 8;

    // 128 header bytes plus 4 a pixel; block output is smaller, so this reserve is an upper bound.
    size_t total = 128;
    for (const Image& level : levels) total += level.Pixels().size() * 4;
    std::vector<uint8_t> out;
    out.reserve(total);

    out.insert(out.end(), {'D', 'D', 'S', ' '});
    Put32(out, kHeaderSize);
    // Linear size is flagged only for blocks, where the next word is the top level's byte count
    // and not a row pitch.
    Put32(out, kCaps | kHeight | kWidth | kPixelFormat | (mipmapped ? kMipMapCount : 0) |
                   (blocks ? kLinearSize : 0));
    Put32(out, height);
    Put32(out, width);
    // Pitch of the top level, or its size in bytes for blocks.
    Put32(out, blocks ? ((width + 3) / 4) * ((height + 3) / 4) * blockBytes : width * 4);
    Put32(out, 0);  // depth
    // The level count is written even for a single level; only the flags and caps say whether it
    // is mipmapped.
    Put32(out, static_cast<uint32_t>(levels.size()));
    // Eleven reserved words bring the header to the pixel format.
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    // Pixel format.
    Put32(out, kPixelFormatSize);
    if (blocks) {
        Put32(out, kFourCc);
        out.insert(out.end(), {'D', 'X', 'T', static_cast<uint8_t>(alpha ? '5' : '1')});
        for (int i = 0; i < 5; ++i) Put32(out, 0);
    } else {
        // 32 bits a pixel with masks for R, G, B and A; the loop below writes B, G, R, A so the
        // bytes match these masks.
        Put32(out, kRgb | kAlphaPixels);
        Put32(out, 0);  // no four-character code
        Put32(out, 32);
        Put32(out, 0x00FF0000);
        Put32(out, 0x0000FF00);
        Put32(out, 0x000000FF);
        Put32(out, 0xFF000000);
    }
    // Caps 1 to 4 and the reserved word.
    Put32(out, kCapsTexture | (mipmapped ? kCapsComplex | kCapsMipMap : 0));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);

    for (const Image& level : levels) {
        if (blocks) {
            const std::vector<uint8_t> encoded = EncodeBlocks(level, alpha);
            out.insert(out.end(), encoded.begin(), encoded.end());
            continue;
        }
        for (const Rgba& p : level.Pixels()) out.insert(out.end(), {p.b, p.g, p.r, p.a});
    }
    return out;
}

void WriteDds(const std::filesystem::path& path, const Image& image, MipChain chain, DdsPixels pixels) {
    WriteFile(path, EncodeDds(image, chain, pixels));
}

}  // namespace datagen
