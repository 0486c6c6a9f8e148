// What a player sees of one thing in a game frame: its pixels, found as the
// difference between the frame and the same frame drawn without it; its
// extent along a screen direction; its mean colour and that of the ground
// in a ring round it; colour differences as luma (Rec. 709 weights on the
// pixel values, 0 to 1) and as CIELAB distance (CIE 1976).
#pragma once

#include "platform/harness/Harness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace framemasks {

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> on;

    Mask() = default;
    Mask(int w, int h) : width(w), height(h), on(static_cast<size_t>(w) * h, 0) {}
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && on[static_cast<size_t>(y) * width + x] != 0;
    }
    void Set(int x, int y, bool value) { on[static_cast<size_t>(y) * width + x] = value ? 1 : 0; }
    int Count() const { return static_cast<int>(std::count(on.begin(), on.end(), 1)); }
    template <class Visit>
    void ForEach(Visit visit) const {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (At(x, y)) visit(x, y);
            }
        }
    }
};

// The pixels where the two frames differ by more than `threshold` (of 255)
// in some channel.
inline Mask Difference(const harness::Frame& with, const harness::Frame& without, int threshold = 8) {
    Mask mask(with.width, with.height);
    if (with.width != without.width || with.height != without.height) return mask;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            const int d = std::max({std::abs(with.R(x, y) - without.R(x, y)), std::abs(with.G(x, y) - without.G(x, y)),
                                    std::abs(with.B(x, y) - without.B(x, y))});
            mask.Set(x, y, d > threshold);
        }
    }
    return mask;
}

// The smallest box (x0, y0) to (x1, y1), inclusive, holding the mask's
// pixels; false for an empty mask.
inline bool Bounds(const Mask& mask, int& x0, int& y0, int& x1, int& y1) {
    x0 = mask.width, y0 = mask.height, x1 = -1, y1 = -1;
    mask.ForEach([&](int x, int y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    });
    return x1 >= 0;
}

// Pixels whose whole square of the radius is in (eroded) or touches
// (dilated) the mask: a pass along the rows, then one along the columns,
// both within the mask's box grown by the radius.
inline Mask Morph(const Mask& in, int radius, bool erode) {
    int x0, y0, x1, y1;
    if (!Bounds(in, x0, y0, x1, y1)) return Mask(in.width, in.height);
    x0 = std::max(0, x0 - radius), y0 = std::max(0, y0 - radius);
    x1 = std::min(in.width - 1, x1 + radius), y1 = std::min(in.height - 1, y1 + radius);
    const auto pass = [&](const Mask& from, int stepX, int stepY) {
        Mask out(from.width, from.height);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                bool all = true, any = false;
                for (int k = -radius; k <= radius; ++k) {
                    const bool v = from.At(x + k * stepX, y + k * stepY);
                    all = all && v;
                    any = any || v;
                }
                out.Set(x, y, erode ? all : any);
            }
        }
        return out;
    };
    return pass(pass(in, 1, 0), 0, 1);
}
inline Mask Eroded(const Mask& in, int radius = 1) { return Morph(in, radius, true); }
inline Mask Dilated(const Mask& in, int radius) { return Morph(in, radius, false); }
inline Mask Minus(const Mask& a, const Mask& b) {
    Mask out = a;
    for (size_t i = 0; i < out.on.size(); ++i) out.on[i] = a.on[i] && !b.on[i];
    return out;
}
inline Mask Joined(const Mask& a, const Mask& b) {
    Mask out = a;
    for (size_t i = 0; i < out.on.size(); ++i) out.on[i] = a.on[i] || b.on[i];
    return out;
}

// The pixels from `near` to `far` pixels beyond the mask (square distance).
inline Mask Ring(const Mask& mask, int near, int far) { return Minus(Dilated(mask, far), Dilated(mask, near)); }

struct Colour {
    double r = 0, g = 0, b = 0;  // 0..1, as stored in the frame
};

inline Colour MeanColour(const harness::Frame& frame, const Mask& mask) {
    Colour sum;
    int n = 0;
    mask.ForEach([&](int x, int y) {
        sum.r += frame.R(x, y) / 255.0;
        sum.g += frame.G(x, y) / 255.0;
        sum.b += frame.B(x, y) / 255.0;
        ++n;
    });
    if (n > 0) sum = {sum.r / n, sum.g / n, sum.b / n};
    return sum;
}

inline double Luma(const Colour& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// CIE 1976 L*a*b* of an sRGB colour (D65 white).
inline void Lab(const Colour& c, double& L, double& a, double& b) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = linear(c.r), g = linear(c.g), bl = linear(c.b);
    const double X = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
    const double Y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
    const double Z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    L = 116 * f(Y) - 16;
    a = 500 * (f(X) - f(Y));
    b = 200 * (f(Y) - f(Z));
}

inline double DeltaE(const Colour& p, const Colour& q) {
    double L1, a1, b1, L2, a2, b2;
    Lab(p, L1, a1, b1);
    Lab(q, L2, a2, b2);
    return std::sqrt((L1 - L2) * (L1 - L2) + (a1 - a2) * (a1 - a2) + (b1 - b2) * (b1 - b2));
}

// The spread of the mask's pixels along a screen direction (x right, y
// down; need not be unit length), in pixels from the first to the last
// pixel, both counted. 0 for an empty mask.
inline double Extent(const Mask& mask, double dx, double dy) {
    const double length = std::hypot(dx, dy);
    if (length <= 0 || mask.Count() == 0) return 0;
    double low = 1e9, high = -1e9;
    mask.ForEach([&](int x, int y) {
        const double t = (x * dx + y * dy) / length;
        low = std::min(low, t);
        high = std::max(high, t);
    });
    return high - low + 1;
}

inline void Centroid(const Mask& mask, double& cx, double& cy) {
    double sx = 0, sy = 0;
    int n = 0;
    mask.ForEach([&](int x, int y) {
        sx += x;
        sy += y;
        ++n;
    });
    cx = n ? sx / n : 0;
    cy = n ? sy / n : 0;
}

// The mask's pixels on the side of the line through (cx, cy) that the
// direction (dx, dy) points to.
inline Mask Half(const Mask& mask, double cx, double cy, double dx, double dy) {
    Mask out(mask.width, mask.height);
    mask.ForEach([&](int x, int y) { out.Set(x, y, (x - cx) * dx + (y - cy) * dy > 0); });
    return out;
}

// The mask's pixels of a luma at most `below`.
inline Mask Darker(const harness::Frame& frame, const Mask& mask, double below) {
    Mask out(mask.width, mask.height);
    mask.ForEach([&](int x, int y) {
        out.Set(x, y, Luma({frame.R(x, y) / 255.0, frame.G(x, y) / 255.0, frame.B(x, y) / 255.0}) <= below);
    });
    return out;
}

// The mask's pixels near white: luma over `above`, the channels within
// `spread` of each other.
inline Mask Whitish(const harness::Frame& frame, const Mask& mask, double above, double spread) {
    Mask out(mask.width, mask.height);
    mask.ForEach([&](int x, int y) {
        const Colour c{frame.R(x, y) / 255.0, frame.G(x, y) / 255.0, frame.B(x, y) / 255.0};
        out.Set(x, y, Luma(c) > above && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < spread);
    });
    return out;
}

}  // namespace framemasks
