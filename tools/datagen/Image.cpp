/*
 * Paints RGBA8 pictures in software: each shape works out a coverage in [0, 1] per pixel and
 * passes it to Blend, which composites source-over with straight (not premultiplied) alpha. Span
 * and Clip limit each shape's loops to the pixels it can reach inside the image, so shapes partly
 * or wholly outside are clipped, while At and Set throw for an outside pixel. Distances are
 * measured to pixel centres (x + 0.5, y + 0.5), so a disc centred at (32, 32) sits on the corner
 * shared by four pixels.
 */
#include "Image.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace datagen {

namespace {

uint8_t ToByte(float v) {
    // Negative values and NaN give 0; the rest round to the nearest byte.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v + 0.5f);
}

float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// The pixel columns (or rows) [first, last) whose centres may lie within
// [lo, hi], clipped to [0, size). Empty for non-finite bounds.
bool Span(float lo, float hi, int size, int& first, int& last) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo) return false;
    // One extra pixel on each side keeps the anti-aliased rim: lo = 3.2 and hi = 7.8 give columns
    // 2 to 8.
    const float a = std::floor(lo) - 1.0f;
    const float b = std::ceil(hi) + 1.0f;
    if (b <= 0.0f || a >= static_cast<float>(size)) return false;
    first = a <= 0.0f ? 0 : static_cast<int>(a);
    last = b >= static_cast<float>(size) ? size : static_cast<int>(b);
    return first < last;
}

// [first, last) of [pos, pos + len) clipped to [0, size).
bool Clip(long long pos, long long len, int size, int& first, int& last) {
    const long long a = std::max<long long>(pos, 0);
    const long long b = std::min<long long>(pos + len, size);
    // For example, pos -3 and len 10 with size 5 give [0, 5); a zero or negative length, or no
    // overlap, gives nothing.
    if (len <= 0 || a >= b) return false;
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return true;
}

float Distance(int x, int y, float cx, float cy) {
    const float dx = static_cast<float>(x) + 0.5f - cx;
    const float dy = static_cast<float>(y) + 0.5f - cy;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

Rgba Mix(Rgba a, Rgba b, float t) {
    // Clamping makes a gradient hold its end colours beyond its two end points.
    t = Clamp01(t);
    auto ch = [t](uint8_t x, uint8_t y) {
        return ToByte(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return Rgba{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

Rgba Scale(Rgba c, float f) {
    // Alpha is kept, so a darkened colour stays just as opaque.
    return Rgba{ToByte(c.r * f), ToByte(c.g * f), ToByte(c.b * f), c.a};
}

Image::Image(int width, int height, Rgba fill) : width_(width), height_(height) {
    if (width < 1 || height < 1) {
        throw std::invalid_argument("image size must be at least 1x1, got " + std::to_string(width) +
                                    "x" + std::to_string(height));
    }
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

Rgba Image::At(int x, int y) const {
    if (!Contains(x, y)) throw std::out_of_range("pixel outside the image");
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Image::Set(int x, int y, Rgba c) {
    if (!Contains(x, y)) throw std::out_of_range("pixel outside the image");
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void Image::Blend(int x, int y, Rgba c, float coverage) {
    if (!Contains(x, y)) return;
    const float sa = Clamp01(static_cast<float>(c.a) / 255.0f * coverage);
    // Returning here also keeps outA above zero for the division below.
    if (sa <= 0.0f) return;
    Rgba& d = pixels_[static_cast<size_t>(y) * width_ + x];
    const float da = static_cast<float>(d.a) / 255.0f;
    const float keep = da * (1.0f - sa);
    const float outA = sa + keep;
    auto ch = [&](uint8_t s, uint8_t t) {
        return ToByte((static_cast<float>(s) * sa + static_cast<float>(t) * keep) / outA);
    };
    d = Rgba{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), ToByte(outA * 255.0f)};
}

void Image::Fill(Rgba c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void Image::LinearGradient(float x0, float y0, float x1, float y1, Rgba from, Rgba to) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float t = 0.0f;
            if (len2 > 0.0f) {
                // The pixel centre is projected onto the line: t is 0 at (x0, y0) and 1 at (x1,
                // y1). A zero-length line paints `from` everywhere. Unlike the shapes, this
                // overwrites the pixels.
                t = ((static_cast<float>(x) + 0.5f - x0) * dx + (static_cast<float>(y) + 0.5f - y0) * dy) / len2;
            }
            pixels_[static_cast<size_t>(y) * width_ + x] = Mix(from, to, t);
        }
    }
}

void Image::FillRect(int x, int y, int w, int h, Rgba c) {
    int x0, x1, y0, y1;
    if (!Clip(x, w, width_, x0, x1) || !Clip(y, h, height_, y0, y1)) return;
    for (int py = y0; py < y1; ++py) {
        // FillRect blends, unlike Fill, so a translucent colour lets what is below show through.
        for (int px = x0; px < x1; ++px) Blend(px, py, c);
    }
}

void Image::Disc(float cx, float cy, float radius, Rgba c) {
    if (!(radius > 0.0f)) return;
    int x0, x1, y0, y1;
    if (!Span(cx - radius, cx + radius, width_, x0, x1) || !Span(cy - radius, cy + radius, height_, y0, y1)) return;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Coverage falls from 1 to 0 across one pixel at the rim. With radius 28, a centre 28
            // away gets 0.5.
            const float cover = Clamp01(radius - Distance(x, y, cx, cy) + 0.5f);
            if (cover > 0.0f) Blend(x, y, c, cover);
        }
    }
}

void Image::Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (!(rx > 0.0f) || !(ry > 0.0f)) return;
    int x0, x1, y0, y1;
    if (!Span(cx - rx, cx + rx, width_, x0, x1) || !Span(cy - ry, cy + ry, height_, y0, y1)) return;
    const float edge = std::min(rx, ry);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            // The normalised distance times the smaller radius gives a rim about one pixel wide on
            // the narrow axis. With rx 20 and ry 10, a pixel at 0.95 gets 0.5.
            const float cover = Clamp01((1.0f - std::sqrt(dx * dx + dy * dy)) * edge);
            if (cover > 0.0f) Blend(x, y, c, cover);
        }
    }
}

void Image::Ring(float cx, float cy, float radius, float thickness, Rgba c) {
    if (!(thickness > 0.0f) || !(radius >= 0.0f)) return;
    const float half = thickness * 0.5f;
    const float outer = radius + half;
    const float thin = std::min(thickness, 1.0f);
    int x0, x1, y0, y1;
    if (!Span(cx - outer, cx + outer, width_, x0, x1) || !Span(cy - outer, cy + outer, height_, y0, y1)) return;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // A ring thinner than one pixel also has its coverage scaled by its thickness, so it
            // fades instead of vanishing.
            const float cover = Clamp01(half - std::fabs(Distance(x, y, cx, cy) - radius) + 0.5f) * thin;
            if (cover > 0.0f) Blend(x, y, c, cover);
        }
    }
}

void Image::Glow(float cx, float cy, float radius, Rgba c) {
    if (!(radius > 0.0f)) return;
    int x0, x1, y0, y1;
    if (!Span(cx - radius, cx + radius, width_, x0, x1) || !Span(cy - radius, cy + radius, height_, y0, y1)) return;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float f = 1.0f - Distance(x, y, cx, cy) / radius;
            // Squaring the falloff gives a soft centre. At half the radius the coverage is 0.25.
            if (f > 0.0f) Blend(x, y, c, f * f);
        }
    }
}

void Image::AddNoise(uint32_t seed, float cellSize, int octaves, float amplitude) {
    if (!(cellSize > 0.0f)) throw std::invalid_argument("noise cell size must be positive");
    if (octaves < 1) throw std::invalid_argument("noise needs at least one octave");
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float n = FractalNoise(seed, (static_cast<float>(x) + 0.5f) / cellSize,
                                         (static_cast<float>(y) + 0.5f) / cellSize, octaves);
            // The same delta is added to r, g and b; alpha is left as it was.
            const float delta = (n * 2.0f - 1.0f) * amplitude;
            Rgba& p = pixels_[static_cast<size_t>(y) * width_ + x];
            p.r = ToByte(static_cast<float>(p.r) + delta);
            p.g = ToByte(static_cast<float>(p.g) + delta);
            p.b = ToByte(static_cast<float>(p.b) + delta);
        }
    }
}

void Image::Blit(const Image& src, int x, int y) {
    int x0, x1, y0, y1;
    if (!Clip(x, src.width_, width_, x0, x1) || !Clip(y, src.height_, height_, y0, y1)) return;
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            // The source is blended rather than copied, so its transparent pixels leave the
            // destination as it was.
            Blend(px, py, src.pixels_[static_cast<size_t>(py - y) * src.width_ + (px - x)]);
        }
    }
}

}  // namespace datagen
