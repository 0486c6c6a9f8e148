/*
 * Checks the datagen text renderer against the bold font file. Missing files and corrupt font data
 * must throw DatagenError, and drawn text must stay inside the box that Draw and Measure both
 * report. Bold() loads one Font on first use and every test shares it. Style() builds an opaque
 * white TextStyle, and Painted() finds where ink really landed by scanning for pixels that differ
 * from the background. The tests then compare that ink box with the reported boxes to check
 * alignment, vertical anchors, scaling, shadows, empty or non-finite sizes, drawing off the image
 * and malformed UTF-8.
 */
#include "Printers.h"
#include "ScratchDir.h"

#include "tools/datagen/Font.h"
#include "tools/datagen/Output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

using datagen::Font;
using datagen::HAlign;
using datagen::Image;
using datagen::Rgba;
using datagen::TextBox;
using datagen::TextStyle;
using datagen::VAlign;

namespace {

// Fully transparent black. Every test image starts in it, so any drawn pixel, even a faint
// antialiased one, differs from it and counts as ink.
constexpr Rgba kClear{0, 0, 0, 0};

const Font& Bold() {
    // A function-local static, so the file is read once on the first call and reused by every
    // test; if Load throws, the next call tries again.
    static const Font font = Font::Load(datagen::kBoldFontPath);
    return font;
}

// The colour is always opaque white, so fully covered stroke pixels compare equal to
// {255,255,255,255} in the tests; alignment defaults to left and baseline.
TextStyle Style(float size, HAlign align = HAlign::Left, VAlign valign = VAlign::Baseline) {
    TextStyle s;
    s.pixelHeight = size;
    s.colour = Rgba{255, 255, 255, 255};
    s.align = align;
    s.valign = valign;
    return s;
}

std::vector<uint8_t> FontBytes() {
    // Reads the whole file as raw bytes; a missing file gives an empty vector, which the caller's
    // size assertion then catches.
    std::ifstream in(datagen::kBoldFontPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bounding box of the pixels that differ from `background`.
TextBox Painted(const Image& img, Rgba background) {
    // Starts inverted (left and top at the far edges, right and bottom at 0), so the first painted
    // pixel sets all four; an untouched image keeps this inverted box, which the tests expect
    // Empty() to report. Right and bottom are exclusive: one pixel at (3,5) gives {3,5,4,6}.
    TextBox b{img.Width(), img.Height(), 0, 0};
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            if (img.At(x, y) == background) continue;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x + 1);
            b.bottom = std::max(b.bottom, y + 1);
        }
    }
    return b;
}

// The message must hold both the exact path that failed and the package hint string, so a missing
// font can be diagnosed from the error alone.
TEST(DatagenFont, MissingFileIsAClearError) {
    try {
        Font::Load("/no/such/dir/Missing-Bold.ttf");
        FAIL() << "loading a missing font succeeded";
    } catch (const datagen::DatagenError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("/no/such/dir/Missing-Bold.ttf"), std::string::npos) << what;
        EXPECT_NE(what.find("fonts-dejavu-core"), std::string::npos) << what;
    }
}

TEST(DatagenFont, BrokenFontDataIsRefused) {
    const std::vector<uint8_t> whole = FontBytes();
    // The truncated cases below are slices of this file, so it must be larger than the 2048-byte
    // cut for them to mean anything.
    ASSERT_GT(whole.size(), 4096u) << "the bold font is missing: " << datagen::kBoldFontPath;
    // Each input is too short or malformed to be a font: empty, a plain word, 4096 zero bytes, and
    // two prefixes of the real file.
    const std::vector<std::vector<uint8_t>> broken{
        {},
        {'h', 'e', 'l', 'l', 'o'},
        std::vector<uint8_t>(4096, 0),
        std::vector<uint8_t>(whole.begin(), whole.begin() + 40),     // cut inside the table directory
        std::vector<uint8_t>(whole.begin(), whole.begin() + 2048),   // cut before the tables end
    };
    for (size_t i = 0; i < broken.size(); ++i) {
        EXPECT_THROW(Font::FromBytes(broken[i], "case " + std::to_string(i)), datagen::DatagenError) << "case " << i;
    }
    // The untouched bytes must still load, showing that each refusal comes from the damage and not
    // from FromBytes itself.
    EXPECT_NO_THROW(Font::FromBytes(whole, "whole"));
}

TEST(DatagenFont, DrawInksOnlyInsideTheBoxItReportsAndMeasureAgrees) {
    Image img(400, 120, kClear);
    const TextStyle style = Style(64.0f);
    // Measure and Draw get identical arguments, so their boxes must match exactly; x = 20 is the
    // left ink edge and y = 90 the baseline.
    const TextBox measured = Bold().Measure("Loading...", 20.0f, 90.0f, style);
    const TextBox drawn = Bold().Draw(img, "Loading...", 20.0f, 90.0f, style);
    EXPECT_EQ(drawn.left, measured.left);
    EXPECT_EQ(drawn.top, measured.top);
    EXPECT_EQ(drawn.right, measured.right);
    EXPECT_EQ(drawn.bottom, measured.bottom);

    // The ink found in the pixels must lie inside the reported box, and its right edge may fall
    // short by at most one pixel column.
    const TextBox ink = Painted(img, kClear);
    EXPECT_GE(ink.left, drawn.left);
    EXPECT_GE(ink.top, drawn.top);
    EXPECT_LE(ink.right, drawn.right);
    EXPECT_LE(ink.bottom, drawn.bottom);
    EXPECT_LE(drawn.right - ink.right, 1);
    EXPECT_EQ(drawn.left, 20);  // left aligned on the ink
    // At 64 px the capitals reach more than 35 px above the baseline at 90, so the box top must be
    // above row 55.
    EXPECT_LT(drawn.top, 90 - 35);     // capitals and ascenders rise well above the baseline
    EXPECT_GT(drawn.bottom, 90 + 5);   // the g hangs below it
    EXPECT_GT(drawn.right - drawn.left, 250);

    // Counts pixels left fully opaque white, that is, pixels with complete coverage.
    int solid = 0;
    for (const Rgba& p : img.Pixels()) solid += p == Rgba{255, 255, 255, 255};
    EXPECT_GT(solid, 1500);  // bold strokes, fully covered in their middle
}

TEST(DatagenFont, AlignmentPlacesTheInk) {
    struct Case {
        HAlign align;
        float x;
    };
    // Each anchor x is the expected ink edge or centre in a 400-wide image: 30 from the left, the
    // middle at 200, and 30 from the right.
    for (Case c : {Case{HAlign::Left, 30.0f}, Case{HAlign::Centre, 200.0f}, Case{HAlign::Right, 370.0f}}) {
        Image img(400, 100, kClear);
        const TextBox box = Bold().Draw(img, "Planet", c.x, 70.0f, Style(48.0f, c.align));
        const TextBox ink = Painted(img, kClear);
        switch (c.align) {
            case HAlign::Left: EXPECT_NEAR(ink.left, 30, 1); break;
            // Ink edges are whole pixels, so their midpoint can be off by a half step; hence the
            // 1.5 px tolerance.
            case HAlign::Centre: EXPECT_NEAR((ink.left + ink.right) / 2.0, 200.0, 1.5); break;
            case HAlign::Right: EXPECT_NEAR(ink.right, 370, 1); break;
        }
        EXPECT_FALSE(box.Empty());
    }
}

TEST(DatagenFont, VerticalAnchorsUseTheFontLine) {
    const TextStyle base = Style(60.0f, HAlign::Left, VAlign::Baseline);
    const TextStyle top = Style(60.0f, HAlign::Left, VAlign::Top);
    const TextStyle middle = Style(60.0f, HAlign::Left, VAlign::Middle);
    // All three measure the same text at y = 100 and differ only in the vertical anchor, so any
    // difference in top is the anchor's shift alone.
    const TextBox b = Bold().Measure("Hxg", 0.0f, 100.0f, base);
    const TextBox t = Bold().Measure("Hxg", 0.0f, 100.0f, top);
    const TextBox m = Bold().Measure("Hxg", 0.0f, 100.0f, middle);
    // Top: the whole line hangs below y; ascent is most of the pixel height.
    EXPECT_GE(t.top, 100);
    // Going from the baseline anchor to the top anchor pushes the text down by the ascent: about
    // 60 * 0.76 ≈ 45.6 px at this size, give or take 6.
    EXPECT_NEAR(t.top - b.top, 60.0 * 0.76, 6.0);
    // Middle lies between the two and centres the line on y.
    EXPECT_GT(m.top, b.top);
    EXPECT_LT(m.top, t.top);
    EXPECT_NEAR((m.top + m.bottom) / 2.0, 100.0, 8.0);
}

TEST(DatagenFont, LargerSizeGivesProportionallyLargerText) {
    const TextBox small = Bold().Measure("Loading", 0.0f, 0.0f, Style(30.0f));
    const TextBox large = Bold().Measure("Loading", 0.0f, 0.0f, Style(90.0f));
    // Width at 90 px over width at 30 px should be 3; the 0.15 slack absorbs pixel rounding of the
    // box edges.
    const double ratio = double(large.right - large.left) / double(small.right - small.left);
    EXPECT_NEAR(ratio, 3.0, 0.15);
}

TEST(DatagenFont, ShadowLiesBelowRightAndIsSoft) {
    // An opaque light-grey background, so shadow pixels (red below 200) and white text (red 255)
    // can be told apart by the red channel alone.
    Image plain(300, 120, Rgba{200, 200, 200, 255});
    // Copied before any drawing, so both images start identical.
    Image shadowed = plain;
    TextStyle style = Style(56.0f);
    style.colour = Rgba{255, 255, 255, 255};
    Bold().Draw(plain, "Hi", 40.0f, 80.0f, style);
    style.shadow.enabled = true;
    style.shadow.dx = 6;
    style.shadow.dy = 8;
    style.shadow.blur = 3;
    style.shadow.colour = Rgba{0, 0, 0, 200};
    const TextBox box = Bold().Draw(shadowed, "Hi", 40.0f, 80.0f, style);

    // With the shadow off, only white text is added, so no pixel's red drops below the
    // background's 200.
    for (const Rgba& p : plain.Pixels()) ASSERT_GE(p.r, 200);  // no shadow: white text only

    // Darkness-weighted centre of the shadow, against the centre of the text.
    int darker = 0, levels = 0;
    // Each darker pixel weighs 200 - r: a pixel with r = 50 weighs 150, one with r = 199 weighs 1.
    double weight = 0.0, sx = 0.0, sy = 0.0;
    // Indexed by red value, to count how many distinct shades the shadow uses.
    std::vector<bool> seen(256, false);
    for (int y = 0; y < shadowed.Height(); ++y) {
        for (int x = 0; x < shadowed.Width(); ++x) {
            const Rgba p = shadowed.At(x, y);
            if (p.r >= 200) continue;
            ++darker;
            const double w = 200 - p.r;
            weight += w;
            sx += w * x;
            sy += w * y;
            if (!seen[p.r]) ++levels, seen[p.r] = true;
        }
    }
    ASSERT_GT(weight, 0.0);
    // The offset of the weighted shadow centre from the centre of the text box; with dx 6, dy 8
    // and blur 3 it must fall within 3..15 across and 4..18 down.
    const double shiftX = sx / weight - (box.left + box.right) / 2.0;
    const double shiftY = sy / weight - (box.top + box.bottom) / 2.0;
    EXPECT_GT(shiftX, 3.0);
    EXPECT_LT(shiftX, 15.0);
    EXPECT_GT(shiftY, 4.0);
    EXPECT_LT(shiftY, 18.0);
    EXPECT_GT(darker, 300);
    // More than 20 distinct red levels shows a blurred falloff rather than a single flat shade.
    EXPECT_GT(levels, 20);  // a soft ramp, not a hard copy
    // The text itself stays on top of its shadow.
    EXPECT_EQ(shadowed.At(box.left + 4, box.top + 20), (Rgba{255, 255, 255, 255}));
    // Below and right of the text the shadow shows.
    const TextBox all = Painted(shadowed, Rgba{200, 200, 200, 255});
    // The painted extent must reach at least 6 px past the text on the right and at the bottom,
    // matching dx = 6; the bottom bound is looser than dy = 8.
    EXPECT_GE(all.right, box.right + 6);
    EXPECT_GE(all.bottom, box.bottom + 6);
}

TEST(DatagenFont, NothingToInkDrawsNothing) {
    // The empty string and a run of spaces both have no glyph ink.
    for (const char* text : {"", "   "}) {
        Image img(64, 64, kClear);
        const TextBox box = Bold().Draw(img, text, 10.0f, 40.0f, Style(32.0f));
        EXPECT_TRUE(box.Empty()) << "'" << text << "'";
        EXPECT_TRUE(Painted(img, kClear).Empty());
    }
    Image img(64, 64, kClear);
    // Zero, negative and infinite pixel heights each give an empty box; they all draw into one
    // image, so the check after them covers all three.
    EXPECT_TRUE(Bold().Draw(img, "abc", 10.0f, 40.0f, Style(0.0f)).Empty());
    EXPECT_TRUE(Bold().Draw(img, "abc", 10.0f, 40.0f, Style(-5.0f)).Empty());
    EXPECT_TRUE(Bold().Draw(img, "abc", 10.0f, 40.0f, Style(std::numeric_limits<float>::infinity())).Empty());
    EXPECT_TRUE(Painted(img, kClear).Empty());
}

TEST(DatagenFont, TextOverTheEdgeAndOddInputIsSafe) {
    Image img(50, 30, kClear);
    TextStyle style = Style(40.0f);
    style.shadow.enabled = true;
    // Starting at x = -20 in a 50-wide image, the box extends past both edges while the visible
    // part still gets ink; the shadow is on so its clipping is exercised too.
    const TextBox box = Bold().Draw(img, "Overflowing text", -20.0f, 25.0f, style);
    EXPECT_LT(box.left, 0);
    EXPECT_GT(box.right, 50);
    EXPECT_FALSE(Painted(img, kClear).Empty());
    // Coordinates far outside the image must not fail; the returned boxes are not checked.
    Bold().Draw(img, "far", 1e9f, 1e9f, style);
    Bold().Draw(img, "far", -1e9f, -1e9f, style);

    // Malformed UTF-8 still draws (replacement glyphs), accented text too.
    for (const char* text : {"\xff\xfe", "\xe2\x82", "caf\xc3\xa9", "\xed\xa0\x80"}) {
        Image page(200, 80, kClear);
        // Each string must still produce a non-empty box.
        EXPECT_FALSE(Bold().Draw(page, text, 10.0f, 60.0f, Style(40.0f)).Empty()) << text;
    }
}

}  // namespace
