// The soak's surface band of one body: on flat ground it is the bare
// emerging depth below and one arc above; a step the body crosses widens it
// for that body, while it stands there and until it has walked on; zero
// cells stand for the radius, and a position that is not finite never
// passes.
#include "ScratchDir.h"
#include "bench/SurfaceBand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A planet of radius 15 at (5, 0, 0) with a rows x columns grid whose
// cells of each row stand at `height(row)`.
class GridPlanet {
public:
    GridPlanet(int rows, int columns, const std::function<float(int)>& height) {
        std::vector<char> bytes(4 + 4 * static_cast<size_t>(rows) * columns);
        const int16_t counts[2] = {static_cast<int16_t>(rows), static_cast<int16_t>(columns)};
        std::memcpy(bytes.data(), counts, 4);
        for (int r = 0; r < rows; ++r) {
            const float h = height(r);
            for (int c = 0; c < columns; ++c) {
                std::memcpy(bytes.data() + 4 + 4 * (static_cast<size_t>(r) * columns + c), &h, 4);
            }
        }
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        planet.radius = 15;
        planet.name = "test";
        planet.SetPosition(D3DXVECTOR3(5, 0, 0));
        loaded = planet.LoadHeightMap(path.string());
    }
    GridPlanet(int rows, int columns, float height) : GridPlanet(rows, columns, [height](int) { return height; }) {}

    ScratchDir dir;
    fs::path path = dir / "grid.hmap";
    Planet planet;
    bool loaded = false;
};

// A point at this distance from the centre, straight along +Z (latitude 0,
// longitude 0: column 0 of the middle row).
D3DXVECTOR3 Along(const Planet& planet, float distance) { return planet.position + D3DXVECTOR3(0, 0, distance); }

// A point at this distance from the centre, `degrees` from +Z towards +Y
// (along longitude 0, over the rows).
D3DXVECTOR3 Over(const Planet& planet, float degrees, float distance) {
    const float a = degrees * 3.14159265f / 180;
    return planet.position + D3DXVECTOR3(0, std::sin(a), std::cos(a)) * distance;
}

TEST(SurfaceBand, FlatGroundAllowsTheEmergingDepthBelowAndOneArcAbove) {
    GridPlanet flat(9, 17, 16);
    ASSERT_TRUE(flat.loaded);
    const SurfaceLimits limits;
    struct Case {
        float distance;
        bool inside;
    } cases[] = {
        {16, true},                                    // on the ground
        {15.0f - limits.margin + 0.01f, true},         // just out of the birth depth
        {15.0f - limits.margin - 0.01f, false},        // below it
        {18.5f + limits.margin - 0.01f, true},         // the top of the highest arc
        {18.5f + limits.margin + 0.01f, false},        // above it
        {0.5f, false},                                 // near the centre: through the planet
        {60, false},                                   // flown off
    };
    for (const Case& c : cases) {
        SurfaceBand band;
        band.Take(flat.planet, Along(flat.planet, 16), 0);
        const SurfaceBand::Reading r = band.Take(flat.planet, Along(flat.planet, c.distance), 0.02f);
        EXPECT_EQ(r.inside, c.inside) << "distance " << c.distance;
        EXPECT_FLOAT_EQ(r.ground, 16) << "distance " << c.distance;
        EXPECT_FLOAT_EQ(r.lowest, 16) << "distance " << c.distance;
        EXPECT_FLOAT_EQ(r.highest, 16) << "distance " << c.distance;
    }
}

TEST(SurfaceBand, PositionsThatAreNotFiniteNeverPass) {
    GridPlanet flat(9, 17, 16);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const D3DXVECTOR3& p : {D3DXVECTOR3(nan, 0, 16), D3DXVECTOR3(5, nan, 16), D3DXVECTOR3(5, 0, inf),
                                 D3DXVECTOR3(-inf, 0, 0)}) {
        SurfaceBand band;
        EXPECT_TRUE(band.Take(flat.planet, Along(flat.planet, 16), 0).inside);
        EXPECT_FALSE(band.Take(flat.planet, p, 0.02f).inside) << p.x << " " << p.y << " " << p.z;
        // And it leaves the way as it was.
        EXPECT_TRUE(band.Take(flat.planet, Along(flat.planet, 16), 0.04f).inside);
    }
}

TEST(SurfaceBand, ZeroCellsAndAMissingGridStandForTheRadius) {
    GridPlanet zeros(9, 17, 0);
    ASSERT_TRUE(zeros.loaded);
    SurfaceBand onZeros;
    const SurfaceBand::Reading r = onZeros.Take(zeros.planet, Along(zeros.planet, 15), 0);
    EXPECT_TRUE(r.inside);
    EXPECT_FLOAT_EQ(r.ground, 15);

    Planet bare;
    bare.radius = 15;
    SurfaceBand onBare;
    EXPECT_TRUE(onBare.Take(bare, D3DXVECTOR3(0, 15.5f, 0), 0).inside);
    EXPECT_FALSE(onBare.Take(bare, D3DXVECTOR3(0, 13.5f, 0), 0.02f).inside);
}

// A grid of nine rows (22.5 degrees apart) whose northern rows stand 4
// higher: a cliff between the equator and 22.5 degrees.
TEST(SurfaceBand, ACliffWidensTheBandOfTheBodyThatCrossesItUntilItHasWalkedOn) {
    GridPlanet cliff(9, 17, [](int row) { return row >= 5 ? 20.0f : 16.0f; });
    ASSERT_TRUE(cliff.loaded);
    const Planet& planet = cliff.planet;

    const SurfaceLimits limits;
    SurfaceBand climber;
    // Below the cliff, then at its top but still at the lower ground's
    // height (the game's blend catches up over a few frames).
    EXPECT_TRUE(climber.Take(planet, Over(planet, -10, 16), 0).inside);
    const SurfaceBand::Reading up = climber.Take(planet, Over(planet, 30, 16.8f), 0.02f);
    EXPECT_FLOAT_EQ(up.ground, 20);
    EXPECT_FLOAT_EQ(up.lowest, 16);
    EXPECT_FLOAT_EQ(up.highest, 20);
    EXPECT_TRUE(up.inside) << "the lower ground it came from is on its way";
    // A body that was never below the cliff may not stand that far into it.
    SurfaceBand stranger;
    EXPECT_FALSE(stranger.Take(planet, Over(planet, 30, 16.8f), 0).inside);
    // Standing there, however long, it keeps the way it walked: the game's
    // blend stays where the walk left it.
    EXPECT_TRUE(climber.Take(planet, Over(planet, 30, 16.8f), 5.0f).inside);
    // Once it has walked on over the upper ground for a second (and three
    // moves), its band is the upper ground's alone.
    EXPECT_TRUE(climber.Take(planet, Over(planet, 35, 20), 5.5f).inside);
    EXPECT_TRUE(climber.Take(planet, Over(planet, 40, 20), 6.1f).inside);
    EXPECT_FALSE(climber.Take(planet, Over(planet, 45, 16.8f), 6.2f).inside);
    EXPECT_FLOAT_EQ(climber.Take(planet, Over(planet, 50, 20), 6.3f).lowest, 20);
    // Jumping off the top: over the lower ground it may still be one arc
    // above the upper ground while that is remembered.
    SurfaceBand jumper;
    EXPECT_TRUE(jumper.Take(planet, Over(planet, 30, 20), 0).inside);
    EXPECT_TRUE(jumper.Take(planet, Over(planet, -10, 22.4f), 0.3f).inside);
    EXPECT_FALSE(jumper.Take(planet, Over(planet, -10, 20 + limits.highestArc + limits.margin + 0.1f), 0.4f).inside);
}

}  // namespace
