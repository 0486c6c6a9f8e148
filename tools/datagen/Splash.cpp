// The loading pictures shown full screen while the game loads: deep space,
// stars, a big cel-shaded planet and "Loading...". The 4:3 picture has a blue
// planet on the left lit from the upper right; the wide one an orange planet
// on the right lit from the upper left, a small second planet and a warmer
// sky. Around the centre of each lies a flat patch of the planet's lit band.
#include "DdsWriter.h"
#include "Font.h"
#include "Generators.h"
#include "Image.h"
#include "Noise.h"

#include <cmath>
#include <vector>

namespace datagen {

namespace {

struct Vec3 {
    float x, y, z;
};

// Scales to unit length; the light and spot directions passed here have a nonzero length.
Vec3 Normalised(Vec3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Vec3{v.x / len, v.y / len, v.z / len};
}

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A float twin of the clamped smooth step, since the painting here works in float: 0 below e0, 1
// above e1.
float SmoothStep(float e0, float e1, float x) {
    float t = (x - e0) / (e1 - e0);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

// A round mark on the surface, given by where its centre appears on the
// disc (u, v in planet radii, right and down) and its angular radius.
struct Spot {
    float u, v;
    float angle;
    float shade;  // brightness factor inside
};

struct Planet {
    float cx, cy, radius;
    Vec3 light;             // towards the light: x right, y down, z to the viewer
    Rgba bands[4];          // lit band first, night side last
    float cuts[3];          // N.L below cuts[i] falls into band i + 1
    Rgba rim;               // crescent on the night-side limb
    float rimDepth;         // limb crescent where the surface faces away by less than this (N.z)
    Rgba halo;
    float haloWidth;        // in planet radii
    std::vector<Spot> spots;
};

// Puts the spot's disc position back on the unit sphere: z comes from u² + v² + z² = 1, clamped to
// 0 when (u, v) lies outside the disc so the spot sits on the limb; (0.6, 0) gives z 0.8.
Vec3 SpotDirection(const Spot& s) {
    const float z2 = 1.0f - s.u * s.u - s.v * s.v;
    return Normalised(Vec3{s.u, s.v, z2 > 0.0f ? std::sqrt(z2) : 0.0f});
}

// Blends the halo in a ring from 2 pixels inside the planet's edge out to radius × (1 +
// haloWidth). f is 1 at the edge and falls to 0 at the outer border, squared for a softer fade;
// inside the edge f exceeds 1 and full halo is drawn, to be covered by the planet painted next.
// Radius 300, haloWidth 0.07: outer 321, and at d 310.5 f is 0.5, alpha 0.25.
void PaintHalo(Image& image, const Planet& p) {
    const float outer = p.radius * (1.0f + p.haloWidth);
    for (int y = 0; y < image.Height(); ++y) {
        const float dy = static_cast<float>(y) + 0.5f - p.cy;
        // Rows farther than the outer radius cannot touch the ring, so they are skipped whole.
        if (std::fabs(dy) > outer) continue;
        for (int x = 0; x < image.Width(); ++x) {
            const float dx = static_cast<float>(x) + 0.5f - p.cx;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > outer || d < p.radius - 2.0f) continue;
            const float f = 1.0f - (d - p.radius) / (outer - p.radius);
            image.Blend(x, y, p.halo, f > 1.0f ? 1.0f : f * f);
        }
    }
}

// Cel shading, 4x4 samples per pixel for clean band and limb edges.
void PaintPlanet(Image& image, const Planet& p) {
    // Spot directions are worked out once here rather than for each of the 16 samples of every
    // pixel.
    const Vec3 light = Normalised(p.light);
    std::vector<std::pair<Vec3, const Spot*>> spots;
    for (const Spot& s : p.spots) spots.emplace_back(SpotDirection(s), &s);
    constexpr int kSamples = 4;
    // The bounding box, widened a pixel each way, covers every pixel the disc can touch; pixels
    // outside the image are skipped below.
    const int x0 = static_cast<int>(std::floor(p.cx - p.radius)) - 1;
    const int x1 = static_cast<int>(std::ceil(p.cx + p.radius)) + 1;
    const int y0 = static_cast<int>(std::floor(p.cy - p.radius)) - 1;
    const int y1 = static_cast<int>(std::ceil(p.cy + p.radius)) + 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (!image.Contains(x, y)) continue;
            float acc[3] = {0, 0, 0};
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Sample centres sit at (sx + 0.5) / 4 of the pixel, offsets 0.125, 0.375,
                    // 0.625 and 0.875, measured in planet radii from the centre.
                    const float u = (static_cast<float>(x) + (sx + 0.5f) / kSamples - p.cx) / p.radius;
                    const float v = (static_cast<float>(y) + (sy + 0.5f) / kSamples - p.cy) / p.radius;
                    const float d2 = u * u + v * v;
                    if (d2 >= 1.0f) continue;
                    // On a sphere seen head-on the normal at disc point (u, v) is (u, v, √(1 − u²
                    // − v²)), so N·L gives the lighting with no ray casting.
                    const Vec3 n{u, v, std::sqrt(1.0f - d2)};
                    const float ndl = Dot(n, light);
                    int band = 0;
                    while (band < 3 && ndl < p.cuts[band]) ++band;
                    Rgba c = p.bands[band];
                    for (const auto& [dir, spot] : spots) {
                        // A sample inside several spots' cones is darkened by each of them, so
                        // overlapping spots multiply.
                        if (Dot(n, dir) > std::cos(spot->angle)) c = Scale(c, spot->shade);
                    }
                    // The rim replaces only the two darkest bands, and only near the limb where
                    // N.z is small, giving a bright crescent on the night side.
                    if (band >= 2 && n.z < p.rimDepth) c = p.rim;
                    acc[0] += c.r;
                    acc[1] += c.g;
                    acc[2] += c.b;
                    ++inside;
                }
            }
            // Pixels the disc misses entirely keep what lies beneath.
            if (inside == 0) continue;
            const float inv = 1.0f / static_cast<float>(inside);
            const Rgba mean{static_cast<uint8_t>(acc[0] * inv + 0.5f), static_cast<uint8_t>(acc[1] * inv + 0.5f),
                            static_cast<uint8_t>(acc[2] * inv + 0.5f), 255};
            // Blending by the covered share of the 16 samples smooths the limb: 8 samples inside
            // give half opacity over the halo and sky.
            image.Blend(x, y, mean, static_cast<float>(inside) / (kSamples * kSamples));
        }
    }
}

struct Sky {
    Rgba top, bottom;
    Rgba nebula;
    uint32_t nebulaSeed;
    uint64_t starSeed;
    int stars;
    Rgba starTint;
};

// Layers the sky in order: a gradient along a slightly slanted line, a nebula where fractal noise
// passes 0.45 (full from 0.85, at most 55% opacity), then stars from a seeded generator, so the
// same seeds give the same sky.
void PaintSky(Image& image, const Sky& sky) {
    const float w = static_cast<float>(image.Width());
    const float h = static_cast<float>(image.Height());
    image.LinearGradient(0.0f, 0.0f, w * 0.15f, h, sky.top, sky.bottom);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const float n = FractalNoise(sky.nebulaSeed, static_cast<float>(x) / 300.0f, static_cast<float>(y) / 300.0f, 5);
            image.Blend(x, y, sky.nebula, 0.55f * SmoothStep(0.45f, 0.85f, n));
        }
    }
    Rng rng(sky.starSeed);
    for (int i = 0; i < sky.stars; ++i) {
        const float x = rng.Range(0.0f, w);
        const float y = rng.Range(0.0f, h);
        const float size = rng.Uniform();
        const float bright = rng.Range(0.45f, 1.0f);
        const Rgba c = Mix(Rgba{255, 255, 255, 255}, sky.starTint, rng.Uniform());
        // Stars whose size draw is above 0.97, about 3%, get a glow and a fixed larger disc; the
        // rest are small discs whose size and alpha vary.
        if (size > 0.97f) {
            image.Glow(x, y, 14.0f, Rgba{c.r, c.g, c.b, 90});
            image.Disc(x, y, 2.2f, c);
        } else {
            image.Disc(x, y, 0.6f + size * 0.9f, Rgba{c.r, c.g, c.b, static_cast<uint8_t>(255.0f * bright)});
        }
    }
}

// Darkens towards the corners; the middle of the picture is left untouched.
void Vignette(Image& image, float strength) {
    // r is the distance from the centre as a share of the half-diagonal, so corners reach about 1;
    // darkening starts at 0.55. With strength 0.5 a corner at r = 1 gets a smooth step of 0.972
    // and is scaled by about 0.51.
    const float cx = static_cast<float>(image.Width()) * 0.5f;
    const float cy = static_cast<float>(image.Height()) * 0.5f;
    const float half = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            const float r = std::sqrt(dx * dx + dy * dy) / half;
            const float f = 1.0f - strength * SmoothStep(0.55f, 1.05f, r);
            // Pixels with f = 1 are left as they are rather than read and written back.
            if (f < 1.0f) image.Set(x, y, Scale(image.At(x, y), f));
        }
    }
}

// Draws 161 discs from (x0, y0) to (x1, y1) whose size grows with t and alpha with t², so the tail
// is transparent and the head takes the colour's full alpha, finished with a glow at the head.
void ShootingStar(Image& image, float x0, float y0, float x1, float y1, Rgba c) {
    constexpr int kSteps = 160;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const Rgba dot{c.r, c.g, c.b, static_cast<uint8_t>(static_cast<float>(c.a) * t * t)};
        image.Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 0.6f + 1.2f * t, dot);
    }
    image.Glow(x1, y1, 10.0f, Rgba{c.r, c.g, c.b, 120});
}

// Baseline alignment puts the given y on the text's baseline; the shadow is shifted down and right
// and blurred.
TextStyle LoadingText(float size, Rgba colour, HAlign align) {
    TextStyle style;
    style.pixelHeight = size;
    style.colour = colour;
    style.align = align;
    style.valign = VAlign::Baseline;
    style.shadow.enabled = true;
    style.shadow.dx = 4;
    style.shadow.dy = 5;
    style.shadow.blur = 5;
    style.shadow.colour = Rgba{0, 0, 0, 200};
    return style;
}

// Each step blends onto what is already there, so the order sky, shooting star, halo, planet,
// vignette, text matters; the vignette comes before the text, leaving the text undimmed.
Image PaintStandard(const Font& font) {
    Image image(1024, 768);
    PaintSky(image, Sky{Rgba{3, 5, 20, 255}, Rgba{12, 20, 58, 255}, Rgba{60, 40, 130, 255}, 11u, 0x5EED0001ull, 420,
                        Rgba{170, 200, 255, 255}});
    ShootingStar(image, 760.0f, 70.0f, 930.0f, 140.0f, Rgba{220, 235, 255, 230});

    // Light (0.45, -0.15, 0.88) points right, slightly up and mostly towards the viewer, so the
    // lit side faces the upper right.
    Planet planet{440.0f, 350.0f, 300.0f, Vec3{0.45f, -0.15f, 0.88f},
                  {Rgba{30, 70, 185, 255}, Rgba{22, 50, 150, 255}, Rgba{14, 30, 105, 255}, Rgba{8, 14, 52, 255}},
                  {0.70f, 0.35f, -0.05f},
                  Rgba{90, 200, 255, 255}, 0.22f,
                  Rgba{70, 150, 255, 150}, 0.07f,
                  {{-0.55f, -0.45f, 0.16f, 0.80f}, {-0.35f, 0.62f, 0.11f, 0.80f}, {-0.72f, 0.15f, 0.08f, 0.78f},
                   {0.15f, -0.78f, 0.07f, 0.82f}, {0.55f, 0.55f, 0.09f, 0.85f}}};
    PaintHalo(image, planet);
    PaintPlanet(image, planet);
    Vignette(image, 0.5f);
    font.Draw(image, "Loading...", 512.0f, 736.0f, LoadingText(88.0f, Rgba{240, 244, 255, 255}, HAlign::Centre));
    return image;
}

Image PaintWide(const Font& font) {
    Image image(1280, 800);
    PaintSky(image, Sky{Rgba{24, 6, 18, 255}, Rgba{58, 20, 30, 255}, Rgba{160, 70, 40, 255}, 23u, 0x5EED0002ull, 520,
                        Rgba{255, 215, 170, 255}});

    // Uses the big planet's light direction, so both bodies are lit from the upper left.
    Planet moon{230.0f, 190.0f, 78.0f, Vec3{-0.5f, -0.2f, 0.84f},
                {Rgba{120, 190, 170, 255}, Rgba{80, 140, 130, 255}, Rgba{45, 85, 90, 255}, Rgba{20, 35, 45, 255}},
                {0.65f, 0.30f, -0.05f},
                Rgba{200, 255, 230, 255}, 0.25f,
                Rgba{140, 230, 200, 110}, 0.10f,
                {{-0.3f, -0.2f, 0.18f, 0.82f}, {0.3f, 0.4f, 0.12f, 0.85f}}};
    PaintHalo(image, moon);
    PaintPlanet(image, moon);

    Planet planet{850.0f, 430.0f, 360.0f, Vec3{-0.5f, -0.2f, 0.84f},
                  {Rgba{235, 140, 45, 255}, Rgba{205, 105, 35, 255}, Rgba{150, 65, 30, 255}, Rgba{60, 22, 24, 255}},
                  {0.78f, 0.40f, -0.05f},
                  Rgba{255, 210, 120, 255}, 0.20f,
                  Rgba{255, 160, 80, 150}, 0.07f,
                  {{0.35f, -0.55f, 0.14f, 0.86f}, {0.62f, 0.25f, 0.10f, 0.84f}, {0.05f, 0.70f, 0.12f, 0.86f},
                   {0.25f, 0.05f, 0.06f, 0.88f}}};
    PaintHalo(image, planet);
    PaintPlanet(image, planet);
    Vignette(image, 0.5f);
    font.Draw(image, "Loading...", 70.0f, 752.0f, LoadingText(84.0f, Rgba{255, 242, 225, 255}, HAlign::Left));
    return image;
}

}  // namespace

void GenerateLoadingSplashes(const std::filesystem::path& dataDir) {
    // The bold font is loaded once and used for both pictures.
    const Font font = Font::Load(kBoldFontPath);
    // Blocks with their own chain: the chain is not made again at load.
    WriteDds(dataDir / "textures" / "loading_splash.dds", PaintStandard(font), MipChain::Full, DdsPixels::Blocks);
    WriteDds(dataDir / "textures" / "loading_splash_pan.dds", PaintWide(font), MipChain::Full, DdsPixels::Blocks);
}

}  // namespace datagen
