// The menu's pictures: the little planet's meadows and lakes, the star
// backdrop, the four plaques and the title.
#include "MenuScene.h"

#include "Noise.h"
#include "SpaceNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace datagen::menu {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;

using Vec = Vec3d;

constexpr LatticeConstants kLattice{0x9E3779B1u, 0x7F4A7C15u, 0x27D4EB2Fu, 0x165667B1u};

// Every noise lookup in this file goes through the one lattice, so the seed argument alone keeps
// the fields apart: 101 to 104 for the planet and 201 to 203 for the sky.
double Fractal(uint32_t seed, Vec p, int octaves) { return SpaceFractal(kLattice, seed, p, octaves); }

Colour Scaled(Colour c, double f) { return {c.r * f, c.g * f, c.b * f}; }

// Meadows, forests and lakes with sandy shores; the +Y pole, where the
// hero stands, is always meadow and the -Y pole is snow.
Colour PlanetColour(Vec d) {
    // meadow ramps from 0 at d.y = 0.80 to 1 at 0.95; it lifts height by up to 0.35 and scales the
    // hill and forest mixes by (1 - meadow), so both vanish near the pole.
    const double meadow = SmoothStep(0.80, 0.95, d.y);
    const double height = Fractal(101, d * 2.1, 5) + 0.35 * meadow;
    constexpr double kSea = 0.45;
    const Colour deep{28, 74, 168}, shallow{72, 168, 214}, sand{234, 214, 150};
    // Depth below kSea picks the water shade: at the shoreline it is shallow, and from 0.14 below
    // kSea it is fully deep.
    const Colour water = Mix(shallow, deep, SmoothStep(0.0, 0.14, kSea - height));
    const Colour lush{118, 192, 78}, grass{78, 152, 60}, forest{42, 108, 56}, hill{168, 196, 96};
    Colour land = Mix(lush, grass, Fractal(102, d * 6.0, 3));
    land = Mix(land, hill, SmoothStep(0.66, 0.76, height) * (1 - meadow));
    land = Mix(land, forest, SmoothStep(0.56, 0.64, Fractal(103, d * 3.4, 4)) * (1 - meadow) * 0.9);
    // Land within 0.012 of sea level stays sand, fading to the land colour by kSea + 0.03.
    land = Mix(sand, land, SmoothStep(kSea + 0.012, kSea + 0.03, height));
    // The ±0.004 band makes the coastline nearly a hard edge, so water never tints the sand.
    Colour c = Mix(water, land, SmoothStep(kSea - 0.004, kSea + 0.004, height));
    // The edges are given from high to low, so the weight grows as d.y falls below -0.84 and is
    // full by -0.92.
    c = Mix(c, Colour{236, 242, 250}, SmoothStep(-0.84, -0.92, d.y));
    // A fractal value of 0.5 leaves the colour unchanged; each 0.1 away from it shifts brightness
    // by 1.4%.
    const double grain = 1 + 0.14 * (Fractal(104, d * 38.0, 2) - 0.5);
    return Scaled(c, grain);
}

// An ellipse with a soft edge, radii in pixels.
void Ellipse(Image& image, double cx, double cy, double rx, double ry, Rgba c) {
    // The bounds reach one pixel past the radii, because the soft edge still gives some coverage
    // there.
    const int x0 = static_cast<int>(std::floor(cx - rx - 1)), x1 = static_cast<int>(std::ceil(cx + rx + 1));
    const int y0 = static_cast<int>(std::floor(cy - ry - 1)), y1 = static_cast<int>(std::ceil(cy + ry + 1));
    const double edge = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            // The normalised distance times the shorter radius approximates pixels, and +0.5
            // centres the ramp on the edge. With rx = ry = 2, a pixel centre on the edge gets 0.5
            // and one half a pixel outside gets 0; along a longer radius the ramp is wider.
            const double cover = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * edge + 0.5, 0.0, 1.0);
            if (cover > 0) image.Blend(x, y, c, static_cast<float>(cover));
        }
    }
}

// Alpha falling from c.a at the centre to 0 at the radii.
void EllipseGlow(Image& image, double cx, double cy, double rx, double ry, Rgba c) {
    // No padding is needed here: f reaches 0 exactly at the radii.
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double f = 1 - std::sqrt(dx * dx + dy * dy);
            // Squaring f eases the falloff, so halfway out the coverage is 0.25.
            if (f > 0) image.Blend(x, y, c, static_cast<float>(f * f));
        }
    }
}

// Signed distance (pixels) from a rounded rectangle's outline, negative
// inside; the rectangle spans [left, right] x [top, bottom].
double RoundedBoxDistance(double x, double y, double left, double top, double right, double bottom, double corner) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double hx = (right - left) / 2 - corner, hy = (bottom - top) / 2 - corner;
    const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    // Box 0..100 x 0..50 with corner 10, point (50, 25): qx = -40, qy = -15, both outside parts
    // are 0, and -15 - 10 = -25. That is 25 px inside, the distance to the top edge.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - corner;
}

// A coverage mask, one float per pixel.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> v;
    Mask(int w, int h) : width(w), height(h), v(static_cast<size_t>(w) * h, 0.0f) {}
    float At(int x, int y) const {
        // Reads outside the mask give 0, so growing and blurring treat the area beyond the picture
        // as empty.
        return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : v[static_cast<size_t>(y) * width + x];
    }
    float& operator()(int x, int y) { return v[static_cast<size_t>(y) * width + x]; }
};

Mask AlphaOf(const Image& image) {
    Mask m(image.Width(), image.Height());
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) m(x, y) = static_cast<float>(image.At(x, y).a) / 255.0f;
    }
    return m;
}

// The mask grown by `radius` pixels, edges kept soft.
Mask Grown(const Mask& m, float radius) {
    struct Offset {
        int dx, dy;
        float weight;
    };
    std::vector<Offset> disc;
    const int r = static_cast<int>(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            // Offsets within radius - 0.5 weigh 1, and the weight falls to 0 at radius + 0.5. With
            // radius 9, distance 9 weighs 0.5.
            const float w = std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (w > 0) disc.push_back({dx, dy, w});
        }
    }
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            float best = 0;
            // Taking the maximum instead of a sum is a soft dilation: where letters overlap the
            // result never exceeds 1. The cost is pixels times offsets, about 280 offsets for
            // radius 9.
            for (const Offset& o : disc) best = std::max(best, m.At(x + o.dx, y + o.dy) * o.weight);
            out(x, y) = best;
        }
    }
    return out;
}

// Three box blurs, about a Gaussian of the radius.
Mask Blurred(Mask m, int radius) {
    Mask tmp(m.width, m.height);
    // With radius 6 each pass averages 13 taps. m is taken by value, so the caller's mask is
    // untouched.
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                float s = 0;
                // The horizontal pass writes into tmp and the vertical pass writes back into m;
                // the empty outside pulls values near the borders down.
                for (int k = -radius; k <= radius; ++k) s += m.At(x + k, y);
                tmp(x, y) = s * norm;
            }
        }
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += tmp.At(x, y + k);
                m(x, y) = s * norm;
            }
        }
    }
    return m;
}

// The text in white on a transparent picture of the size.
Mask TextMask(const Font& font, std::string_view text, int width, int height, float x, float y,
              const TextStyle& style) {
    Image ink(width, height);
    TextStyle white = style;
    // Only the alpha is read back, so the colour is fixed to opaque white and the shadow is turned
    // off, so it cannot leak into the mask.
    white.colour = Rgba{255, 255, 255, 255};
    white.shadow.enabled = false;
    font.Draw(ink, text, x, y, white);
    return AlphaOf(ink);
}

}  // namespace

Image PaintPlanetSurface(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        // Row centres run phi from near 0 to near pi, so the top row lies by the +Y pole; columns
        // sweep theta once round, starting towards +Z.
        const double phi = kPi * (y + 0.5) / height;
        for (int x = 0; x < width; ++x) {
            const double theta = 2 * kPi * (x + 0.5) / width;
            const Vec d{std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta)};
            image.Set(x, y, ToRgba(PlanetColour(d)));
        }
    }
    return image;
}

Image PaintSky() {
    Image image(kSkyWidth, kSkyHeight);
    const double azimuthSpan = 2 * kSkyHalfAzimuth;
    const double elevationSpan = kSkyHighest - kSkyLowest;
    auto direction = [](double azimuth, double elevation) {
        // This is the same direction formula as BuildSky's vertices, with azimuth 0 looking along
        // -Z, so the painted sky lines up with the backdrop mesh.
        return Vec{std::cos(elevation) * std::sin(azimuth), std::sin(elevation), -std::cos(elevation) * std::cos(azimuth)};
    };
    const Colour top{4, 6, 22}, bottom{18, 13, 46};
    const Colour violet{150, 58, 168}, teal{36, 140, 176}, rose{200, 90, 130};
    for (int y = 0; y < kSkyHeight; ++y) {
        const double elevation = (kSkyHighest - elevationSpan * (y + 0.5) / kSkyHeight) * kDegree;
        const double down = static_cast<double>(y) / (kSkyHeight - 1);
        for (int x = 0; x < kSkyWidth; ++x) {
            const double azimuth = (-kSkyHalfAzimuth + azimuthSpan * (x + 0.5) / kSkyWidth) * kDegree;
            const Vec d = direction(azimuth, elevation);
            Colour c = Mix(top, bottom, down);
            // Dense cloud turns violet and then rose; the teal veil shows only where the cloud
            // stays below about 0.55 to 0.75.
            const double cloud = Fractal(201, d * 1.7, 6);
            const double veil = Fractal(202, d * 2.6 + Vec{5.1, 1.7, 3.3}, 6);
            c = Mix(c, violet, 0.75 * SmoothStep(0.50, 0.80, cloud));
            c = Mix(c, rose, 0.45 * SmoothStep(0.66, 0.86, cloud));
            c = Mix(c, teal, 0.50 * SmoothStep(0.56, 0.82, veil) * (1 - SmoothStep(0.55, 0.75, cloud)));
            const double dust = SmoothStep(0.55, 0.75, Fractal(203, d * 4.0, 4));
            image.Set(x, y, ToRgba(Scaled(c, 1 - 0.45 * dust)));
        }
    }
    // Stars evenly over the sphere's area; a pixel spans less sky across than
    // down away from the middle row, so stars are drawn wider there.
    Rng rng(0x5EED0A11ull);
    const double lowSine = std::sin(kSkyLowest * kDegree), highSine = std::sin(kSkyHighest * kDegree);
    for (int i = 0; i < 2600; ++i) {
        const double azimuth = rng.Range(-kSkyHalfAzimuth, kSkyHalfAzimuth);
        // Drawing the sine of elevation uniformly spreads stars evenly by area, so they do not
        // crowd towards the top and bottom rows.
        const double elevation = std::asin(lowSine + (highSine - lowSine) * rng.Uniform()) / kDegree;
        const double x = (azimuth + kSkyHalfAzimuth) / azimuthSpan * kSkyWidth;
        const double y = (kSkyHighest - elevation) / elevationSpan * kSkyHeight;
        // A pixel's horizontal sky span shrinks by cos(elevation); at 60° widen is 2, so each star
        // keeps its round shape on the sphere.
        const double widen = 1 / std::cos(elevation * kDegree);
        const double size = rng.Uniform();
        const double bright = rng.Range(0.35f, 1.0f);
        const Rgba tint = datagen::Mix(Rgba{255, 255, 255, 255}, rng.Uniform() < 0.5f ? Rgba{170, 200, 255, 255}
                                                                                         : Rgba{255, 225, 170, 255},
                                       rng.Uniform());
        // About 2.5% of stars get a halo and a 1.9 px core; the rest get radii from 0.55 to 1.45
        // px, with alpha set by bright.
        if (size > 0.975) {
            EllipseGlow(image, x, y, 9 * widen, 9, Rgba{tint.r, tint.g, tint.b, 110});
            Ellipse(image, x, y, 1.9 * widen, 1.9, tint);
        } else {
            const double radius = 0.55 + 0.9 * size * size;
            Ellipse(image, x, y, radius * widen, radius, Rgba{tint.r, tint.g, tint.b, Channel(255 * bright)});
        }
    }
    return image;
}

// All the words share one height, so the plaques match. Sizes go from 220 down in steps of 2, and
// 8 is returned when none fits.
float LabelLetterHeight(const Font& font, std::initializer_list<std::string_view> words) {
    // Within the plaque's panel, clear of its border.
    constexpr int kMaxInkWidth = kLabelWidth - 84;
    constexpr int kMaxInkHeight = kLabelHeight - 84;
    for (float height = 220; height > 8; height -= 2) {
        TextStyle style;
        style.pixelHeight = height;
        bool fits = true;
        for (std::string_view word : words) {
            const TextBox box = font.Measure(word, 0, 0, style);
            fits = fits && box.right - box.left <= kMaxInkWidth && box.bottom - box.top <= kMaxInkHeight;
        }
        if (fits) return height;
    }
    return 8;
}

Image PaintLabel(const Font& font, std::string_view word, float letterHeight) {
    const Colour gold{238, 192, 84}, goldDark{170, 118, 40};
    const Colour panelTop{52, 96, 190}, panelBottom{20, 36, 104};
    Image image(kLabelWidth, kLabelHeight);
    const double w = kLabelWidth, h = kLabelHeight;
    // The plaque's own corner, in pixels (the mesh is rounded the same).
    const double corner = kPlaqueCorner / kPlaqueWidth * w;
    constexpr double kBorder = 14;
    for (int y = 0; y < kLabelHeight; ++y) {
        for (int x = 0; x < kLabelWidth; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // The gold frame shades from light at the top to dark at the bottom.
            Colour c = Mix(gold, goldDark, py / h);
            const double inner =
                RoundedBoxDistance(px, py, kBorder, kBorder, w - kBorder, h - kBorder, corner - kBorder);
            const double t = (py - kBorder) / (h - 2 * kBorder);
            Colour panel = Mix(panelTop, panelBottom, t);
            panel = Mix(panel, Colour{120, 170, 235}, 0.35 * (1 - SmoothStep(0.0, 0.35, t)));
            // A dark line between the frame and the panel.
            c = Mix(c, Colour{30, 20, 10}, std::clamp(1.5 - std::fabs(inner + 1.5), 0.0, 1.0) * 0.7);
            // The panel fully covers the frame from 3.5 px inside the outline.
            c = Mix(c, panel, std::clamp(-inner - 2.5, 0.0, 1.0));
            image.Set(x, y, ToRgba(c));
        }
    }
    TextStyle style;
    style.pixelHeight = letterHeight;
    style.colour = Rgba{255, 250, 232, 255};
    style.align = HAlign::Centre;
    style.valign = VAlign::Middle;
    style.shadow.enabled = true;
    style.shadow.dx = 3;
    style.shadow.dy = 4;
    style.shadow.blur = 4;
    style.shadow.colour = Rgba{4, 8, 36, 200};
    font.Draw(image, word, static_cast<float>(w / 2), static_cast<float>(h / 2), style);
    return image;
}

Image PaintTitle(const Font& font) {
    constexpr int kSize = kTitleSize;
    constexpr float kMaxInkWidth = kSize - 80;
    constexpr float kInkTop = 40;
    constexpr float kOutline = 9;
    TextStyle style;
    style.align = HAlign::Centre;
    style.valign = VAlign::Top;
    style.pixelHeight = 200;
    // The title shrinks by 2 px until "Planets" fits 80 px narrower than the picture, stopping at
    // 8.
    while (style.pixelHeight > 8) {
        const TextBox box = font.Measure("Planets", 0, 0, style);
        if (box.right - box.left <= kMaxInkWidth) break;
        style.pixelHeight -= 2;
    }
    // Set the ink's top, not the font's ascent, at kInkTop.
    const TextBox probe = font.Measure("Planets", kSize / 2.0f, 0, style);
    // Measuring at y = 0 gives the ink's offset from the anchor. If probe.top is 12, y is 28 and
    // the ink starts at row 40.
    const float y = kInkTop - static_cast<float>(probe.top);
    const TextBox box = font.Measure("Planets", kSize / 2.0f, y, style);

    const Mask letters = TextMask(font, "Planets", kSize, kSize, kSize / 2.0f, y, style);
    // The outline is the letters grown by 9 px, and the shadow is that outline blurred and shifted
    // by (6, 9).
    const Mask outline = Grown(letters, kOutline);
    const Mask shadow = Blurred(outline, 6);
    constexpr int kShadowX = 6, kShadowY = 9;

    const Colour fillTop{255, 240, 140}, fillBottom{255, 132, 36}, edge{78, 28, 118}, dark{10, 4, 30};
    Image image(kSize, kSize);
    for (int py = 0; py < kSize; ++py) {
        // t runs from 0 to 1 across the ink's height; max(1, …) avoids dividing by zero when the
        // box is empty.
        const double t = (py + 0.5 - box.top) / std::max(1, box.bottom - box.top);
        Colour fill = Mix(fillTop, fillBottom, t);
        // A glossy band across the upper part of the letters.
        fill = Mix(fill, Colour{255, 255, 235}, 0.45 * (1 - SmoothStep(0.18, 0.34, t)) * SmoothStep(0.0, 0.1, t));
        for (int px = 0; px < kSize; ++px) {
            // Premultiplied layers, bottom first: shadow, outline, letters.
            double a = 0.6 * shadow.At(px - kShadowX, py - kShadowY);
            Colour c = Scaled(dark, a);
            const double o = outline.At(px, py);
            c = Mix(c, edge, o);
            // Here Mix acts as "over" on premultiplied colour, and a accumulates coverage in the
            // same way.
            a = a + (1 - a) * o;
            const double l = letters.At(px, py);
            c = Mix(c, fill, l);
            a = a + (1 - a) * l;
            if (a <= 0) continue;
            // Dividing by a returns to the straight alpha that Image stores. With a shadow alone
            // at a = 0.3, the stored colour is dark at alpha 0.3. Pixels skipped above keep the
            // transparent fill.
            image.Set(px, py, ToRgba(Scaled(c, 1 / a), a));
        }
    }
    return image;
}

}  // namespace datagen::menu
