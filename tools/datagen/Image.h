// RGBA8 picture that the generators paint into: fills, gradients, discs,
// rings, rectangles, noise and alpha blits. Colours are straight (not
// premultiplied) alpha; every drawing call clips to the picture, so shapes
// may hang over an edge or lie wholly outside it.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Channel-wise mix: t = 0 gives a, t = 1 gives b (t is clamped to [0, 1]).
Rgba Mix(Rgba a, Rgba b, float t);
// Scales red, green and blue by f (clamped to 0..255); alpha is kept.
Rgba Scale(Rgba c, float f);

class Image {
public:
    // Width and height must both be at least 1 (std::invalid_argument otherwise).
    Image(int width, int height, Rgba fill = Rgba{0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row-major, top row first.
    const std::vector<Rgba>& Pixels() const { return pixels_; }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Checked access: std::out_of_range outside the picture.
    Rgba At(int x, int y) const;
    void Set(int x, int y, Rgba c);

    // Paints c over the pixel with its alpha scaled by coverage (0..1);
    // nothing happens outside the picture.
    void Blend(int x, int y, Rgba c, float coverage = 1.0f);

    // Replaces every pixel.
    void Fill(Rgba c);
    // Replaces every pixel with the colour of its centre projected on the
    // segment (x0, y0) -> (x1, y1): from before the start, to past the end.
    void LinearGradient(float x0, float y0, float x1, float y1, Rgba from, Rgba to);
    // Paints an axis-aligned rectangle of whole pixels.
    void FillRect(int x, int y, int w, int h, Rgba c);
    // Paints a disc with an anti-aliased edge; (cx, cy) and radius in pixels,
    // pixel centres at half-integers.
    void Disc(float cx, float cy, float radius, Rgba c);
    // Paints an axis-aligned ellipse with radii rx and ry; its edge fades
    // out over the last pixel (of the shorter radius) inside it.
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
    // Paints a circle outline of the given thickness, centred on radius.
    void Ring(float cx, float cy, float radius, float thickness, Rgba c);
    // Paints c with alpha falling smoothly from c.a at the centre to 0 at radius.
    void Glow(float cx, float cy, float radius, Rgba c);
    // Adds fractal value noise in [-amplitude, +amplitude] (channel units) to
    // red, green and blue alike; cellSize is the coarsest feature in pixels.
    void AddNoise(uint32_t seed, float cellSize, int octaves, float amplitude);
    // Paints src over this picture with its top-left corner at (x, y).
    void Blit(const Image& src, int x, int y);

private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

}  // namespace datagen
