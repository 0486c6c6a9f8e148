// The particle sprites, the blob shadow and the flight's trail glow as the
// build wrote them: square pictures with a full mip chain whose alpha is
// solid near the middle and gone at the border, so that a quad shows a soft
// shape and no square edge.
#include "DdsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;
using datagen_test::ReadDds;

namespace {

const fs::path kData = fs::absolute(fs::current_path() / "data");

const char* const kSprites[] = {
    "particle_humillo.dds", "particle_humillo2.dds", "particle_smoke_boiler.dds", "particle_oloroso.dds",
    "particle_boca.dds",    "particle_player_hit.dds", "particle_enemy_hit.dds",  "particle_star.dds",
    "pirolisis.dds",        "particle_lava.dds",      "shadow.dds",             "estela.dds",
};

class Sprite : public testing::TestWithParam<const char*> {};

TEST_P(Sprite, IsSoftShapeOnClearBorder) {
    const auto file = ReadDds(kData / "textures" / GetParam());
    ASSERT_EQ(file.bytes.size(), file.ExpectedSize());
    const auto levels = file.Levels();
    ASSERT_FALSE(levels.empty());
    const auto& top = levels.front();
    ASSERT_EQ(top.width, top.height);
    ASSERT_GE(top.width, 32);
    const int n = top.width;
    int border = 0;
    for (int i = 0; i < n; ++i) {
        for (int edge : {0, n - 1}) {
            border = std::max({border, int{top.Pixel(i, edge)[3]}, int{top.Pixel(edge, i)[3]}});
        }
    }
    EXPECT_LE(border, 8);
    int inner = 0;
    for (int y = n * 3 / 8; y < n * 5 / 8; ++y) {
        for (int x = n * 3 / 8; x < n * 5 / 8; ++x) inner = std::max(inner, int{top.Pixel(x, y)[3]});
    }
    EXPECT_GE(inner, 150);
    EXPECT_EQ(levels.size(), static_cast<size_t>(std::log2(n)) + 1);
}

INSTANTIATE_TEST_SUITE_P(Textures, Sprite, testing::ValuesIn(kSprites),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) {
                                 if (c == '_') c = 'X';
                             }
                             return name;
                         });

}  // namespace
