#include "DdsWriter.h"

#include "Output.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;

// Header flags.
constexpr uint32_t kCaps = 0x1;
constexpr uint32_t kHeight = 0x2;
constexpr uint32_t kWidth = 0x4;
constexpr uint32_t kPixelFormat = 0x1000;
constexpr uint32_t kMipMapCount = 0x20000;
// Pixel format flags.
constexpr uint32_t kAlphaPixels = 0x1;
constexpr uint32_t kRgb = 0x40;
// Caps.
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCapsMipMap = 0x400000;

bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// For each destination index, the source indices it covers and their
// weights: destination cell i spans [i * n / m, (i + 1) * n / m) of the
// source, and each source cell counts by its overlap.
struct Tap {
    int index;
    double weight;
};
std::vector<std::vector<Tap>> BoxWeights(int n, int m) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(m));
    const double step = static_cast<double>(n) / m;
    for (int i = 0; i < m; ++i) {
        const double lo = i * step;
        const double hi = (i + 1) * step;
        for (int j = static_cast<int>(std::floor(lo)); j < n && j < hi; ++j) {
            const double overlap = std::min<double>(hi, j + 1) - std::max<double>(lo, j);
            if (overlap > 0.0) taps[static_cast<size_t>(i)].push_back({j, overlap / step});
        }
    }
    return taps;
}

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
            auto ch = [](double v) { return static_cast<uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); };
            dst.Set(x, y, Rgba{ch(acc[0]), ch(acc[1]), ch(acc[2]), ch(acc[3])});
        }
    }
    return dst;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<Image> BuildMipChain(const Image& base, MipChain chain) {
    bool full = chain == MipChain::Full;
    if (chain == MipChain::Automatic) full = PowerOfTwo(base.Width()) && PowerOfTwo(base.Height());
    std::vector<Image> levels{base};
    while (full && (levels.back().Width() > 1 || levels.back().Height() > 1)) {
        levels.push_back(HalfSize(levels.back()));
    }
    return levels;
}

std::vector<uint8_t> EncodeDds(const Image& image, MipChain chain) {
    const std::vector<Image> levels = BuildMipChain(image, chain);
    const bool mipmapped = levels.size() > 1;
    const auto width = static_cast<uint32_t>(image.Width());
    const auto height = static_cast<uint32_t>(image.Height());

    size_t total = 128;
    for (const Image& level : levels) total += level.Pixels().size() * 4;
    std::vector<uint8_t> out;
    out.reserve(total);

    out.insert(out.end(), {'D', 'D', 'S', ' '});
    Put32(out, kHeaderSize);
    Put32(out, kCaps | kHeight | kWidth | kPixelFormat | (mipmapped ? kMipMapCount : 0));
    Put32(out, height);
    Put32(out, width);
    Put32(out, width * 4);  // pitch of the top level
    Put32(out, 0);          // depth
    Put32(out, static_cast<uint32_t>(levels.size()));
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    // Pixel format.
    Put32(out, kPixelFormatSize);
    Put32(out, kRgb | kAlphaPixels);
    Put32(out, 0);  // no four-character code
    Put32(out, 32);
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    // Caps 1 to 4 and the reserved word.
    Put32(out, kCapsTexture | (mipmapped ? kCapsComplex | kCapsMipMap : 0));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);

    for (const Image& level : levels) {
        for (const Rgba& p : level.Pixels()) out.insert(out.end(), {p.b, p.g, p.r, p.a});
    }
    return out;
}

void WriteDds(const std::filesystem::path& path, const Image& image, MipChain chain) {
    WriteFile(path, EncodeDds(image, chain));
}

}  // namespace datagen
