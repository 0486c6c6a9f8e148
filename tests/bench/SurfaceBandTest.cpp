// The soak's surface band: a flat planet gives the bare emerging depth and
// arc height, a bumpy grid widens the band by what the game's height lag and
// arcs over falling ground allow, zero cells stand for the radius, and a
// position that is not finite never passes.
#include "bench/SurfaceBand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A planet of radius 15 at (5, 0, 0) with a rows x columns grid of one
// height, cell (bumpRow, 0) raised by `bump`.
class GridPlanet {
public:
    GridPlanet(int rows, int columns, float height, int bumpRow = -1, float bump = 0)
        : path(fs::temp_directory_path() / ("surface-band-" + std::to_string(getpid()) + ".hmap")) {
        std::vector<char> bytes(4 + 4 * static_cast<size_t>(rows) * columns);
        const int16_t counts[2] = {static_cast<int16_t>(rows), static_cast<int16_t>(columns)};
        std::memcpy(bytes.data(), counts, 4);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const float h = height + (r == bumpRow && (c == 0 || c == columns - 1) ? bump : 0);
                std::memcpy(bytes.data() + 4 + 4 * (static_cast<size_t>(r) * columns + c), &h, 4);
            }
        }
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        planet.radius = 15;
        planet.name = "test";
        planet.SetPosition(D3DXVECTOR3(5, 0, 0));
        loaded = planet.LoadHeightMap(path.string());
    }
    ~GridPlanet() { fs::remove(path); }

    fs::path path;
    Planet planet;
    bool loaded = false;
};

// A point at this distance from the centre, straight along +Z (latitude 0,
// longitude 0: column 0 of the middle row).
D3DXVECTOR3 Along(const Planet& planet, float distance) { return planet.position + D3DXVECTOR3(0, 0, distance); }

TEST(SurfaceBand, FlatGroundAllowsTheEmergingDepthBelowAndOneArcAbove) {
    GridPlanet flat(9, 17, 16);
    ASSERT_TRUE(flat.loaded);
    const SurfaceBand band(flat.planet, SurfaceLimits{});
    EXPECT_FLOAT_EQ(band.groundStep, 0);
    EXPECT_FLOAT_EQ(band.below, 1.0f);
    EXPECT_FLOAT_EQ(band.above, 2.5f);
    struct Case {
        float distance;
        bool inside;
    } cases[] = {
        {16, true},     // on the ground
        {15.0f, true},  // just out of the birth depth
        {14.9f, false}, // below it
        {18.5f, true},  // the top of the highest arc
        {18.6f, false}, // above it
        {0, false},     // at the centre: through the planet
        {60, false},    // flown off
    };
    for (const Case& c : cases) {
        const SurfaceBand::Reading r = band.Check(flat.planet, Along(flat.planet, c.distance));
        EXPECT_EQ(r.inside, c.inside) << "distance " << c.distance;
        EXPECT_FLOAT_EQ(r.ground, 16) << "distance " << c.distance;
    }
}

TEST(SurfaceBand, PositionsThatAreNotFiniteNeverPass) {
    GridPlanet flat(9, 17, 16);
    const SurfaceBand band(flat.planet, SurfaceLimits{});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const D3DXVECTOR3& p : {D3DXVECTOR3(nan, 0, 16), D3DXVECTOR3(5, nan, 16), D3DXVECTOR3(5, 0, inf),
                                 D3DXVECTOR3(-inf, 0, 0)}) {
        EXPECT_FALSE(band.Check(flat.planet, p).inside) << p.x << " " << p.y << " " << p.z;
    }
}

TEST(SurfaceBand, ZeroCellsAndAMissingGridStandForTheRadius) {
    GridPlanet zeros(9, 17, 0);
    ASSERT_TRUE(zeros.loaded);
    const SurfaceBand zeroBand(zeros.planet, SurfaceLimits{});
    EXPECT_FLOAT_EQ(zeroBand.groundStep, 0);
    EXPECT_TRUE(zeroBand.Check(zeros.planet, Along(zeros.planet, 15)).inside);
    EXPECT_FLOAT_EQ(zeroBand.Check(zeros.planet, Along(zeros.planet, 15)).ground, 15);

    Planet bare;
    bare.radius = 15;
    const SurfaceBand bareBand(bare, SurfaceLimits{});
    EXPECT_FLOAT_EQ(bareBand.below, 1.0f);
    EXPECT_TRUE(bareBand.Check(bare, D3DXVECTOR3(0, 15.5f, 0)).inside);
    EXPECT_FALSE(bareBand.Check(bare, D3DXVECTOR3(0, 13.5f, 0)).inside);
}

TEST(SurfaceBand, ABumpWidensTheBandByTheLagAndTheFallUnderAnArc) {
    GridPlanet bumpy(9, 17, 16, 4, 0.5f);
    ASSERT_TRUE(bumpy.loaded);
    SurfaceLimits limits;
    const SurfaceBand band(bumpy.planet, limits);
    EXPECT_FLOAT_EQ(band.groundStep, 0.5f);
    EXPECT_GT(band.groundSlope, 0);
    // The kept height trails a rising ground by up to four frames' rise.
    const float lag = 4 * (0.5f + band.groundSlope * limits.topSpeed * limits.longestStep);
    EXPECT_NEAR(band.below, 1.0f + lag, 1e-4);
    EXPECT_NEAR(band.above, 2.5f + band.groundSlope * limits.topSpeed * limits.airTime + lag, 1e-4);
    // The raised cell is the ground there: standing on it passes, and the
    // offset is measured from it.
    const SurfaceBand::Reading on = band.Check(bumpy.planet, Along(bumpy.planet, 16.5f));
    EXPECT_FLOAT_EQ(on.ground, 16.5f);
    EXPECT_NEAR(on.offset, 0, 1e-5);
    EXPECT_TRUE(on.inside);
    // Shorter frames and slower bodies keep the band narrower.
    SurfaceLimits calm = limits;
    calm.topSpeed = 1;
    calm.longestStep = 0.01f;
    EXPECT_LT(SurfaceBand(bumpy.planet, calm).below, band.below);
}

}  // namespace
