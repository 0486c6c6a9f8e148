/*
 * Exercises datagen::Image, an RGBA raster, through its public calls: construction and checked
 * access, alpha blending, rectangle fills, antialiased discs, ellipses, rings and glows,
 * gradients, seeded noise, blits, and the free Mix and Scale helpers. Most tests paint into a
 * small image of a known colour, then count or sample pixels. The expected values follow from
 * pixel-centre distances and the 0..255 channel range. Many cases pass degenerate input (zero,
 * negative, NaN, infinite, or INT_MAX/INT_MIN coordinates) and check that the picture stays as it
 * was.
 */
#include "Printers.h"

#include "tools/datagen/Image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <tuple>
#include <limits>
#include <stdexcept>

using datagen::Image;
using datagen::Rgba;

namespace {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};

// Counts pixels that match c exactly in all four channels.
int CountEqual(const Image& img, Rgba c) {
    int n = 0;
    for (const Rgba& p : img.Pixels()) n += p == c;
    return n;
}

TEST(DatagenImage, RejectsEmptySizes) {
    // A zero or negative size in either dimension must throw.
    for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-3, 4}, {4, -3}}) {
        EXPECT_THROW(Image(w, h), std::invalid_argument) << w << "x" << h;
    }
}

TEST(DatagenImage, CheckedAccessOutsideThrows) {
    Image img(4, 3, kBlack);
    EXPECT_THROW(img.At(4, 0), std::out_of_range);
    EXPECT_THROW(img.At(0, 3), std::out_of_range);
    EXPECT_THROW(img.At(-1, 0), std::out_of_range);
    EXPECT_THROW(img.Set(0, -1, kRed), std::out_of_range);
    img.Set(3, 2, kRed);
    EXPECT_EQ(img.At(3, 2), kRed);
    // (3,2) is the last pixel of a 4x3 image, so finding red at the back of Pixels() confirms the
    // row-major, top-first layout.
    EXPECT_EQ(img.Pixels().back(), kRed);  // row-major, top row first
}

TEST(DatagenImage, BlendIsStraightAlphaOver) {
    Image img(1, 1, kBlack);
    img.Blend(0, 0, Rgba{200, 100, 50, 255});
    EXPECT_EQ(img.At(0, 0), (Rgba{200, 100, 50, 255}));

    img.Fill(kBlack);
    img.Blend(0, 0, kWhite, 0.5f);
    // Half of white over black is 127.5 per channel, which comes out as 128.
    EXPECT_EQ(img.At(0, 0), (Rgba{128, 128, 128, 255}));

    img.Fill(kBlack);
    img.Blend(0, 0, kWhite, 0.0f);
    EXPECT_EQ(img.At(0, 0), kBlack);

    // Over a transparent pixel the colour is kept, not darkened by the alpha.
    img.Fill(Rgba{0, 0, 0, 0});
    img.Blend(0, 0, Rgba{200, 100, 50, 128});
    EXPECT_EQ(img.At(0, 0), (Rgba{200, 100, 50, 128}));

    // Outside the picture: ignored.
    img.Blend(5, 5, kWhite);
    img.Blend(-1, 0, kWhite);
}

TEST(DatagenImage, FillRectClipsToThePicture) {
    Image img(10, 10, kBlack);
    // The rectangle spans x -5..2 and y 8..17; clipped to the image that is x 0..2 and y 8..9, so
    // 3 columns by 2 rows = 6 pixels.
    img.FillRect(-5, 8, 8, 10, kRed);
    EXPECT_EQ(CountEqual(img, kRed), 3 * 2);
    EXPECT_EQ(img.At(2, 9), kRed);
    EXPECT_EQ(img.At(3, 9), kBlack);
    EXPECT_EQ(img.At(2, 7), kBlack);

    Image untouched(10, 10, kBlack);
    // Each case either starts past the image, has a non-positive size, or would overflow when x +
    // w is formed; none may paint. INT_MIN + INT_MAX is -1, so the second case ends before column
    // 0.
    for (auto [x, y, w, h] : {std::tuple{INT_MAX, 0, INT_MAX, 5}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                              {2, 2, -3, 4}, {2, 2, 0, 4}, {10, 0, 3, 3}}) {
        untouched.FillRect(x, y, w, h, kRed);
    }
    EXPECT_EQ(CountEqual(untouched, kRed), 0);
}

TEST(DatagenImage, DiscHasAFullCentreASoftEdgeAndTheRightArea) {
    Image img(64, 64, Rgba{0, 0, 0, 0});
    img.Disc(32.0f, 32.0f, 20.0f, kWhite);
    EXPECT_EQ(img.At(32, 32), kWhite);
    EXPECT_EQ(img.At(32, 13).a, 255);  // centre 18.5 from the middle: inside
    EXPECT_EQ(img.At(32, 10).a, 0);    // 21.5 away: outside
    int partial = 0;
    double area = 0.0;
    for (const Rgba& p : img.Pixels()) {
        // The sum of alpha/255 approximates the covered area; pi * 20² ≈ 1256.6, with 1%
        // tolerance.
        area += p.a / 255.0;
        partial += p.a > 0 && p.a < 255;
    }
    EXPECT_GT(partial, 40);  // anti-aliased rim
    EXPECT_NEAR(area, M_PI * 20.0 * 20.0, 0.01 * M_PI * 400.0);
}

TEST(DatagenImage, ShapesOutsideOrDegenerateLeaveThePictureAlone) {
    Image img(16, 16, kBlack);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each call lies wholly outside the image, has a non-positive radius, or has a non-finite
    // argument.
    img.Disc(-100.0f, 8.0f, 10.0f, kRed);
    img.Disc(8.0f, 8.0f, 0.0f, kRed);
    img.Disc(8.0f, 8.0f, -4.0f, kRed);
    img.Disc(nan, 8.0f, 4.0f, kRed);
    img.Disc(8.0f, 8.0f, inf, kRed);
    img.Ring(8.0f, 8.0f, 5.0f, 0.0f, kRed);
    img.Ring(nan, nan, 5.0f, 1.0f, kRed);
    img.Glow(8.0f, 8.0f, 0.0f, kRed);
    img.Glow(1e30f, 1e30f, 5.0f, kRed);
    EXPECT_EQ(CountEqual(img, kBlack), 16 * 16);
}

TEST(DatagenImage, EllipseFillsItsRadiiWithASoftEdgeAndClips) {
    Image img(64, 32, Rgba{0, 0, 0, 0});
    img.Ellipse(32.0f, 16.0f, 20.0f, 8.0f, kWhite);
    EXPECT_EQ(img.At(32, 16), kWhite);
    EXPECT_EQ(img.At(48, 16).a, 255);  // 16.5 of 20 across: inside
    EXPECT_EQ(img.At(53, 16).a, 0);    // 21.5 across: outside
    EXPECT_EQ(img.At(32, 9).a, 255);   // 6.5 of 8 down
    EXPECT_EQ(img.At(32, 6).a, 0);     // 9.5 down: outside, though within the long radius
    int partial = 0;
    double area = 0.0;
    for (const Rgba& p : img.Pixels()) {
        area += p.a / 255.0;
        partial += p.a > 0 && p.a < 255;
    }
    EXPECT_GT(partial, 20);  // anti-aliased rim
    // The edge fades inside the outline: a little less than pi rx ry.
    EXPECT_LT(area, M_PI * 20.0 * 8.0);
    EXPECT_GT(area, M_PI * 19.0 * 7.0);

    Image edge(16, 16, kBlack);
    // Centred on the bottom-left corner, only a clipped quarter of the ellipse lands; the far
    // corner stays black.
    edge.Ellipse(0.0f, 15.0f, 6.0f, 3.0f, kRed);
    EXPECT_EQ(edge.At(0, 15), kRed);
    EXPECT_EQ(edge.At(15, 0), kBlack);
    // Degenerate or far away: nothing.
    Image alone(16, 16, kBlack);
    alone.Ellipse(8.0f, 8.0f, 0.0f, 4.0f, kRed);
    alone.Ellipse(8.0f, 8.0f, 4.0f, -1.0f, kRed);
    alone.Ellipse(std::numeric_limits<float>::quiet_NaN(), 8.0f, 4.0f, 4.0f, kRed);
    alone.Ellipse(8.0f, 8.0f, std::numeric_limits<float>::infinity(), 4.0f, kRed);
    alone.Ellipse(-100.0f, 8.0f, 10.0f, 10.0f, kRed);
    EXPECT_EQ(CountEqual(alone, kBlack), 16 * 16);
}

TEST(DatagenImage, DiscOverTheEdgeIsClipped) {
    Image img(16, 16, kBlack);
    img.Disc(0.0f, 0.0f, 6.0f, kRed);
    EXPECT_EQ(img.At(0, 0), kRed);
    EXPECT_EQ(img.At(15, 15), kBlack);
}

TEST(DatagenImage, RingPaintsOnlyNearItsRadius) {
    Image img(40, 40, kBlack);
    img.Ring(20.0f, 20.0f, 10.0f, 2.0f, kRed);
    EXPECT_EQ(img.At(20, 20), kBlack);
    EXPECT_GT(img.At(30, 20).r, 240);  // pixel centre 10.5 from the middle
    EXPECT_GT(img.At(20, 9).r, 240);
    EXPECT_EQ(img.At(35, 20), kBlack);
    EXPECT_EQ(img.At(25, 20), kBlack);
}

TEST(DatagenImage, LinearGradientRunsFromStartToEndAndClampsBeyond) {
    Image img(11, 2);
    // The segment runs between pixel centres 0.5 and 10.5, so pixel 0 gets t = 0 and pixel 10 gets
    // t = 1; pixel 5 (centre 5.5) gets t = 0.5, which gives 127.5 and is expected as 128.
    img.LinearGradient(0.5f, 0.0f, 10.5f, 0.0f, kBlack, kWhite);
    EXPECT_EQ(img.At(0, 0), kBlack);
    EXPECT_EQ(img.At(10, 1), kWhite);
    EXPECT_EQ(img.At(5, 0).r, 128);
    EXPECT_LT(img.At(3, 0).r, img.At(4, 0).r);

    img.LinearGradient(0.0f, 0.0f, 4.0f, 0.0f, kBlack, kWhite);
    EXPECT_EQ(img.At(10, 0), kWhite);  // beyond the end

    // A zero-length segment paints all 11 x 2 = 22 pixels in the start colour.
    img.LinearGradient(3.0f, 3.0f, 3.0f, 3.0f, kRed, kWhite);
    EXPECT_EQ(CountEqual(img, kRed), 22);  // no segment: the start colour
}

TEST(DatagenImage, GlowFadesFromTheCentre) {
    Image img(41, 41, kBlack);
    // A centre of 20.5 is the centre of pixel (20,20); pixel 36's centre is 16 away, beyond the
    // radius of 15, so it stays black.
    img.Glow(20.5f, 20.5f, 15.0f, kWhite);
    EXPECT_EQ(img.At(20, 20), kWhite);
    EXPECT_GT(img.At(25, 20).r, img.At(30, 20).r);
    EXPECT_GT(img.At(30, 20).r, 0);
    EXPECT_EQ(img.At(36, 20), kBlack);
}

TEST(DatagenImage, NoiseIsSeededBoundedAndKeepsAlpha) {
    const Rgba grey{128, 128, 128, 77};
    Image a(48, 32, grey), b(48, 32, grey), c(48, 32, grey);
    // Same seed and arguments give identical pixels, another seed different ones; the checks below
    // bound every change to 20 either way of 128 (108..148) and require grey to stay grey with
    // alpha untouched.
    a.AddNoise(7, 8.0f, 3, 20.0f);
    b.AddNoise(7, 8.0f, 3, 20.0f);
    c.AddNoise(8, 8.0f, 3, 20.0f);
    EXPECT_EQ(a.Pixels(), b.Pixels());
    EXPECT_NE(a.Pixels(), c.Pixels());
    int changed = 0;
    for (const Rgba& p : a.Pixels()) {
        ASSERT_EQ(p.a, 77);
        ASSERT_EQ(p.r, p.g);
        ASSERT_EQ(p.r, p.b);
        ASSERT_GE(p.r, 108);
        ASSERT_LE(p.r, 148);
        changed += p.r != 128;
    }
    EXPECT_GT(changed, 48 * 32 / 2);
    // A zero second or third argument must throw.
    EXPECT_THROW(a.AddNoise(1, 0.0f, 3, 1.0f), std::invalid_argument);
    EXPECT_THROW(a.AddNoise(1, 4.0f, 0, 1.0f), std::invalid_argument);
}

TEST(DatagenImage, BlitBlendsAndClips) {
    Image dst(6, 6, kBlack);
    Image src(3, 3, Rgba{0, 0, 0, 0});
    src.Set(0, 0, kRed);
    src.Set(2, 2, Rgba{255, 255, 255, 128});
    src.Set(1, 1, kWhite);
    // An offset of -1 drops source row 0 and column 0. Opaque white src(1,1) lands on (0,0), and
    // half-alpha white src(2,2) on (1,1), which gives 128 grey over black.
    dst.Blit(src, -1, -1);  // only the last two rows and columns land
    EXPECT_EQ(dst.At(0, 0), kWhite);
    EXPECT_EQ(dst.At(1, 1), (Rgba{128, 128, 128, 255}));
    // Only those two change: the red corner falls off, and transparent source pixels leave black
    // untouched.
    EXPECT_EQ(CountEqual(dst, kBlack), 36 - 2);  // transparent source pixels leave the target

    // At (5,5) only src(0,0), the red one, fits inside the 6x6 target.
    dst.Blit(src, 5, 5);
    EXPECT_EQ(dst.At(5, 5), kRed);
    // Offsets at the int limits must not wrap into the image; the count confirms only the red
    // pixel was added.
    dst.Blit(src, INT_MAX, INT_MIN);  // nowhere near: nothing
    dst.Blit(src, INT_MIN, 0);
    EXPECT_EQ(CountEqual(dst, kBlack), 36 - 3);
}

TEST(DatagenImage, MixAndScaleClamp) {
    EXPECT_EQ(datagen::Mix(kBlack, kWhite, -1.0f), kBlack);
    EXPECT_EQ(datagen::Mix(kBlack, kWhite, 2.0f), kWhite);
    // Each channel is mixed on its own, alpha included: 0 to 255 at 0.5 gives 127.5, expected as
    // 128.
    EXPECT_EQ(datagen::Mix(Rgba{0, 100, 200, 0}, Rgba{100, 200, 0, 255}, 0.5f), (Rgba{50, 150, 100, 128}));
    // Scale multiplies the colour channels and clamps them to 0..255; alpha is left as it is.
    EXPECT_EQ(datagen::Scale(Rgba{100, 200, 50, 9}, 2.0f), (Rgba{200, 255, 100, 9}));
    EXPECT_EQ(datagen::Scale(Rgba{100, 200, 50, 9}, -1.0f), (Rgba{0, 0, 0, 9}));
}

}  // namespace
