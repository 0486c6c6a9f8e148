/*
 * Tests datagen's DDS encoder by reading its output back through the independent reader in
 * DdsFile.h. The uncompressed tests check every header word, the BGRA byte order, the level sizes
 * for each MipChain mode and the box-filtered values of smaller levels; BuildMipChain is also
 * called directly. The block tests encode with DdsPixels::Blocks and check the choice between DXT1
 * and DXT5, the announced sizes and how close decoded pixels come to the source. WriteDds must
 * write exactly EncodeDds's bytes and must throw a DatagenError that names a path it cannot write.
 */
#include "DdsFile.h"
#include "Printers.h"
#include "ScratchDir.h"

#include "tools/datagen/DdsWriter.h"
#include "tools/datagen/Output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using datagen::EncodeDds;
using datagen::Image;
using datagen::MipChain;
using datagen::Rgba;
using datagen_test::FromBytes;

namespace {

constexpr uint32_t kBaseFlags = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
constexpr uint32_t kMipCountFlag = 0x20000;
constexpr uint32_t kCapsTexture = 0x1000;
// These caps bits are expected only when there is more than one level.
constexpr uint32_t kCapsComplexMipMap = 0x8 | 0x400000;

// Gives neighbouring pixels different values so misplaced bytes show; values are computed in int
// and wrap modulo 256 through the casts (x = 7 gives 280, stored as 24).
Image Checker(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.Set(x, y, Rgba{uint8_t(x * 40), uint8_t(y * 50), uint8_t((x + y) * 7), uint8_t(255 - x - y)});
        }
    }
    return img;
}

TEST(DatagenDds, SingleLevelHeaderHasEveryFieldOfTheFormat) {
    // With default arguments a 3 x 2 picture yields one level: 24 bytes of pixels after the
    // 128-byte header.
    const auto dds = FromBytes(EncodeDds(Checker(3, 2)));
    ASSERT_EQ(dds.bytes.size(), 128u + 3 * 2 * 4);
    EXPECT_EQ(std::string(dds.bytes.begin(), dds.bytes.begin() + 4), "DDS ");
    EXPECT_EQ(dds.HeaderSize(), 124u);
    EXPECT_EQ(dds.Flags(), kBaseFlags);
    EXPECT_EQ(dds.Height(), 2u);
    EXPECT_EQ(dds.Width(), 3u);
    // For pixels the pitch is one row's bytes: 3 * 4 = 12.
    EXPECT_EQ(dds.Pitch(), 12u);
    EXPECT_EQ(dds.Field(24), 0u);  // depth
    EXPECT_EQ(dds.MipCount(), 1u);
    // Eleven reserved words fill bytes 32 to 75.
    for (size_t at = 32; at < 76; at += 4) EXPECT_EQ(dds.Field(at), 0u) << "reserved word at " << at;
    EXPECT_EQ(dds.FormatSize(), 32u);
    EXPECT_EQ(dds.FormatFlags(), 0x41u);
    EXPECT_EQ(dds.FourCc(), 0u);
    EXPECT_EQ(dds.BitCount(), 32u);
    EXPECT_EQ(dds.RedMask(), 0x00FF0000u);
    EXPECT_EQ(dds.GreenMask(), 0x0000FF00u);
    EXPECT_EQ(dds.BlueMask(), 0x000000FFu);
    EXPECT_EQ(dds.AlphaMask(), 0xFF000000u);
    EXPECT_EQ(dds.Caps(), kCapsTexture);
    // Caps2 and the three words after it must all be zero.
    for (size_t at = 112; at < 128; at += 4) EXPECT_EQ(dds.Field(at), 0u) << "word at " << at;
}

TEST(DatagenDds, PixelsAreBgraRowsTopToBottom) {
    Image img(2, 2, Rgba{0, 0, 0, 0});
    img.Set(1, 0, Rgba{10, 20, 30, 40});
    img.Set(0, 1, Rgba{50, 60, 70, 80});
    const auto bytes = EncodeDds(img, MipChain::Single);
    // With width 2, pixel (1, 0) is the second pixel at bytes 132..135 and (0, 1) is the third at
    // 136..139; each is stored as B, G, R, A.
    const std::vector<uint8_t> second(bytes.begin() + 132, bytes.begin() + 136);
    const std::vector<uint8_t> third(bytes.begin() + 136, bytes.begin() + 140);
    EXPECT_EQ(second, (std::vector<uint8_t>{30, 20, 10, 40}));
    EXPECT_EQ(third, (std::vector<uint8_t>{70, 60, 50, 80}));
}

struct ChainCase {
    int width;
    int height;
    MipChain chain;
    // Expected width and height of each level, largest first.
    std::vector<std::pair<int, int>> levels;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class DatagenDdsChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(DatagenDdsChain, HeaderAndDataMatchTheLevels) {
    const ChainCase& c = GetParam();
    const auto dds = FromBytes(EncodeDds(Checker(c.width, c.height), c.chain));
    ASSERT_EQ(dds.MipCount(), c.levels.size());
    const bool mipmapped = c.levels.size() > 1;
    EXPECT_EQ(dds.Flags(), kBaseFlags | (mipmapped ? kMipCountFlag : 0));
    EXPECT_EQ(dds.Caps(), kCapsTexture | (mipmapped ? kCapsComplexMipMap : 0));
    size_t expected = 128;
    // Four bytes per pixel per level: the 8 x 4 chain gives 128 + 128 + 32 + 8 + 4 = 300.
    for (auto [w, h] : c.levels) expected += size_t(w) * h * 4;
    EXPECT_EQ(dds.bytes.size(), expected);
    const auto levels = dds.Levels();
    ASSERT_EQ(levels.size(), c.levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].width, c.levels[i].first) << "level " << i;
        EXPECT_EQ(levels[i].height, c.levels[i].second) << "level " << i;
    }
}

// Automatic builds a chain for 8 x 4 and 1 x 4 but not for 6 x 4; Full builds one for 5 x 3 by
// rounding each side down.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DatagenDdsChain,
    ::testing::Values(
        ChainCase{8, 4, MipChain::Automatic, {{8, 4}, {4, 2}, {2, 1}, {1, 1}}},
        ChainCase{1, 4, MipChain::Automatic, {{1, 4}, {1, 2}, {1, 1}}},
        ChainCase{1, 1, MipChain::Automatic, {{1, 1}}},
        ChainCase{6, 4, MipChain::Automatic, {{6, 4}}},
        ChainCase{8, 4, MipChain::Single, {{8, 4}}},
        ChainCase{5, 3, MipChain::Full, {{5, 3}, {2, 1}, {1, 1}}},
        ChainCase{1, 1, MipChain::Full, {{1, 1}}}),
    [](const auto& info) {
        // The name joins the size and the mode, for example 5x3Full.
        const ChainCase& c = info.param;
        const char* mode = c.chain == MipChain::Automatic ? "Automatic" : c.chain == MipChain::Single ? "Single" : "Full";
        return std::to_string(c.width) + "x" + std::to_string(c.height) + mode;
    });

TEST(DatagenDds, MipLevelsAreBoxFilteredAndRounded) {
    Image img(2, 2);
    img.Set(0, 0, Rgba{0, 0, 0, 0});
    img.Set(1, 0, Rgba{255, 255, 255, 255});
    img.Set(0, 1, Rgba{10, 20, 30, 40});
    img.Set(1, 1, Rgba{20, 40, 60, 80});
    const auto levels = FromBytes(EncodeDds(img)).Levels();
    ASSERT_EQ(levels.size(), 2u);
    const uint8_t* p = levels[1].Pixel(0, 0);
    // Sums 285, 315, 345, 375 over four pixels.
    EXPECT_EQ(p[0], 71);
    EXPECT_EQ(p[1], 79);
    EXPECT_EQ(p[2], 86);
    EXPECT_EQ(p[3], 94);
}

TEST(DatagenDds, OddSizesWeighEverySourcePixel) {
    // 5 -> 2: each destination pixel covers two and a half source pixels.
    Image five(5, 1, Rgba{0, 0, 0, 255});
    five.Set(0, 0, Rgba{100, 0, 0, 255});
    five.Set(1, 0, Rgba{100, 0, 0, 255});
    five.Set(2, 0, Rgba{200, 0, 0, 255});
    auto levels = datagen::BuildMipChain(five, MipChain::Full);
    ASSERT_EQ(levels.size(), 3u);
    // Pixel 0 covers 100, 100 and half of 200: 300 / 2.5 = 120. Pixel 1 covers half of 200 plus
    // two zeros: 100 / 2.5 = 40. Level 2 averages 120 and 40 to 80.
    EXPECT_EQ(levels[1].At(0, 0).r, 120);
    EXPECT_EQ(levels[1].At(1, 0).r, 40);
    EXPECT_EQ(levels[2].At(0, 0).r, 80);

    // 3 -> 1: the last column is not dropped.
    Image three(3, 1, Rgba{0, 0, 0, 255});
    three.Set(0, 0, Rgba{30, 0, 0, 255});
    three.Set(1, 0, Rgba{60, 0, 0, 255});
    three.Set(2, 0, Rgba{90, 0, 0, 255});
    levels = datagen::BuildMipChain(three, MipChain::Full);
    ASSERT_EQ(levels.size(), 2u);
    // All three columns are weighed: (30 + 60 + 90) / 3 = 60.
    EXPECT_EQ(levels[1].At(0, 0).r, 60);
}

TEST(DatagenDds, FlatColourStaysExactDownTheChain) {
    const Rgba c{37, 101, 203, 129};
    const auto levels = FromBytes(EncodeDds(Image(64, 16, c))).Levels();
    // The width goes 64, 32, 16, 8, 4, 2, 1 while the height stops at 1, giving seven levels.
    ASSERT_EQ(levels.size(), 7u);
    for (const auto& level : levels) {
        for (int y = 0; y < level.height; ++y) {
            for (int x = 0; x < level.width; ++x) {
                const uint8_t* p = level.Pixel(x, y);
                const Rgba got{p[0], p[1], p[2], p[3]};
                // Any rounding bias in the box filter would move a flat colour by one step
                // somewhere down the chain.
                ASSERT_EQ(got, c) << level.width << "x" << level.height;
            }
        }
    }
}

TEST(DatagenDds, WritesTheEncodedBytesAndReportsAnUnwritablePath) {
    ScratchDir dir;
    const Image img = Checker(4, 4);
    datagen::WriteDds(dir / "a.dds", img);
    // The file on disk must equal the in-memory encoding byte for byte.
    EXPECT_EQ(datagen_test::ReadDds(dir / "a.dds").bytes, EncodeDds(img));

    const auto missing = dir / "no" / "such" / "folder" / "b.dds";
    try {
        datagen::WriteDds(missing, img);
        FAIL() << "writing into a missing folder succeeded";
    } catch (const datagen::DatagenError& e) {
        // The error message must contain the full path that could not be written.
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
}

}  // namespace

namespace {

using datagen::DdsPixels;

// Largest absolute difference over the four channels; uint8_t promotes to int, so the subtraction
// cannot wrap.
int Difference(const uint8_t* got, Rgba want) {
    return std::max({std::abs(got[0] - want.r), std::abs(got[1] - want.g), std::abs(got[2] - want.b),
                     std::abs(got[3] - want.a)});
}

// Blocks: DXT1 for an opaque picture, DXT5 as soon as one pixel is not;
// the header gives the top level's size in bytes and the chain as for
// pixels.
TEST(DatagenDdsBlocks, PickTheKindByAlphaAndAnnounceTheirSize) {
    // For the 6 x 3 case, (6 + 3) / 4 = 2 blocks across and (3 + 3) / 4 = 1 down give a top level
    // of 16 bytes.
    struct Case {
        const char* name;
        int width, height;
        uint8_t alpha;
        uint32_t fourCc;
        size_t blockBytes;
    } cases[] = {
        {"opaque", 16, 8, 255, 0x31545844u, 8},
        {"translucent", 16, 8, 200, 0x35545844u, 16},
        {"odd sizes", 6, 3, 255, 0x31545844u, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dds = FromBytes(EncodeDds(Image(c.width, c.height, Rgba{10, 200, 30, c.alpha}), MipChain::Full,
                                             DdsPixels::Blocks));
        EXPECT_EQ(dds.FormatFlags(), 0x4u);
        EXPECT_EQ(dds.FourCc(), c.fourCc);
        // The block header must carry the linear-size flag.
        EXPECT_EQ(dds.Flags() & 0x80000u, 0x80000u);
        const size_t top = static_cast<size_t>((c.width + 3) / 4) * ((c.height + 3) / 4) * c.blockBytes;
        EXPECT_EQ(dds.Pitch(), top);
        EXPECT_EQ(dds.bytes.size(), dds.ExpectedSize());
        const auto levels = dds.Levels();
        ASSERT_EQ(levels.size(), dds.MipCount());
        for (const auto& level : levels) {
            for (int y = 0; y < level.height; ++y) {
                for (int x = 0; x < level.width; ++x) {
                    ASSERT_LE(Difference(level.Pixel(x, y), Rgba{10, 200, 30, c.alpha}), 4) << x << ", " << y;
                }
            }
        }
    }
}

// What a block can hold exactly (two colours, two alphas) comes back
// exactly; a smooth picture comes back within the steps of 5:6:5 blocks;
// wholly transparent pixels do not spoil the colours of the visible ones.
TEST(DatagenDdsBlocks, DecodeCloseToThePicture) {
    // Every 4 x 4 block holds exactly two colours and two alphas, alternating by column, with
    // endpoints 5:6:5 can store exactly.
    Image two(8, 8, Rgba{255, 0, 0, 255});
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; x += 2) two.Set(x, y, Rgba{0, 0, 255, 100});
    }
    const auto exact = FromBytes(EncodeDds(two, MipChain::Single, DdsPixels::Blocks)).Levels().at(0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_EQ(Difference(exact.Pixel(x, y), two.At(x, y)), 0) << x << ", " << y;
    }

    Image smooth(64, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // A gradient in every channel; a block fits only one colour line, so the test bounds
            // each pixel at 20 and the mean at 6.
            smooth.Set(x, y, Rgba{uint8_t(x * 4), uint8_t(y * 8), uint8_t(255 - x * 2), uint8_t(128 + y * 4)});
        }
    }
    // A block holds four colours on one line: a slope in two directions
    // strays a little from it.
    const auto near = FromBytes(EncodeDds(smooth, MipChain::Single, DdsPixels::Blocks)).Levels().at(0);
    double total = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int difference = Difference(near.Pixel(x, y), smooth.At(x, y));
            ASSERT_LE(difference, 20) << x << ", " << y;
            total += difference;
        }
    }
    EXPECT_LT(total / (64 * 32), 6.0);

    // One opaque row among fully transparent black pixels; the row's colour must survive and the
    // other rows must keep alpha 0.
    Image cutout(4, 4, Rgba{0, 0, 0, 0});
    for (int x = 0; x < 4; ++x) cutout.Set(x, 1, Rgba{250, 250, 40, 255});
    const auto shown = FromBytes(EncodeDds(cutout, MipChain::Single, DdsPixels::Blocks)).Levels().at(0);
    for (int x = 0; x < 4; ++x) {
        EXPECT_LE(Difference(shown.Pixel(x, 1), Rgba{250, 250, 40, 255}), 4);
        EXPECT_EQ(shown.Pixel(x, 0)[3], 0);
    }
}

}  // namespace
