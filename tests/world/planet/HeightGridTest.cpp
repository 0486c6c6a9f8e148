// The height grid: what the reader accepts and refuses, which cell a pair
// of polar angles reads (seams, poles, halves, out-of-range angles), and the
// polar angles of points around a placed, possibly turned, planet.
#include "ScratchDir.h"
#include "support/WorldTestKit.h"
#include "world/planet/Planet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Float values used as the pole latitudes and the longitude seam throughout.
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

// A grid file of this test's own.
class GridFile {
public:
    // Overwrites the file each time. The temporary stream closes, and so flushes, at the end of
    // the statement, before any load reads it.
    void Write(const std::vector<unsigned char>& bytes) const {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::string Path() const { return path.string(); }

private:
    // Declared before path because members are built in declaration order, and path's initializer
    // uses dir.
    ScratchDir dir;
    fs::path path = dir / "grid.hmap";
};

// Writes the value's bytes in the machine's own order, as the reader in this same process lays
// them in memory.
void PutInt16(std::vector<unsigned char>& out, int16_t v) {
    unsigned char b[2];
    std::memcpy(b, &v, 2);
    out.insert(out.end(), b, b + 2);
}

// Appends the four bytes of the float in memory order, like PutInt16.
void PutFloat(std::vector<unsigned char>& out, float v) {
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// rows x columns cells holding 100 r + c.
std::vector<unsigned char> Grid(int16_t rows, int16_t columns, int cells = -1) {
    // Layout: int16 rows, int16 columns, then one float per cell, row after row.
    std::vector<unsigned char> out;
    PutInt16(out, rows);
    PutInt16(out, columns);
    // A negative count means a full grid; a smaller count makes a short file. Grid(4, 0) computes
    // 0 cells, so the loop never divides by a zero column count. Grid(-3, 4, 0) passes 0
    // explicitly, because -12 would otherwise take the full-grid branch.
    if (cells < 0) cells = rows * columns;
    for (int i = 0; i < cells; ++i) {
        // i / columns is the row and i % columns the column. For example, i = 6 with 4 columns
        // gives 100 * 1 + 2 = 102.
        PutFloat(out, static_cast<float>(100 * (i / columns) + i % columns));
    }
    return out;
}

struct RefusedCase {
    const char* what;
    std::vector<unsigned char> bytes;
    int16_t rows, columns;  // the counts the planet keeps afterwards
};

// Makes gtest print only the case name instead of the byte vector.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class RefusedGrid : public testing::TestWithParam<RefusedCase> {};

// Loading a good 3 x 3 grid first shows that a refused load drops a grid already held. The counts
// are updated field by field as read. An empty file keeps 3 x 3, while "rows_only" keeps the new 4
// rows with the old 3 columns.
TEST_P(RefusedGrid, LeavesNoGridAndTheCountsAsRead) {
    const RefusedCase& c = GetParam();
    GridFile file;
    file.Write(c.bytes);
    Planet planet;
    GridFile good;
    good.Write(Grid(3, 3));
    ASSERT_TRUE(planet.LoadHeightMap(good.Path()));
    EXPECT_FALSE(planet.LoadHeightMap(file.Path()));
    EXPECT_FALSE(planet.HasHeightGrid());
    EXPECT_EQ(planet.HeightRows(), c.rows);
    EXPECT_EQ(planet.HeightColumns(), c.columns);
    // With no grid, GetHeight answers 0.
    EXPECT_EQ(planet.GetHeight(1, 0), 0.0f);
    // A reload after the failure works and frees nothing twice.
    ASSERT_TRUE(planet.LoadHeightMap(good.Path()));
    // The north pole of a 3 x 3 grid reads row 2, column 0, which holds 100 * 2 + 0 = 200.
    EXPECT_EQ(planet.GetHeight(0, kHalfPi), 200.0f);
}

// Turns a brace list into a byte vector, since RefusedCase needs one and Grid cannot make headers
// that stop short.
std::vector<unsigned char> Bytes(std::initializer_list<unsigned char> b) { return b; }

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedGrid,
    testing::Values(RefusedCase{"empty", {}, 3, 3}, RefusedCase{"one_byte", Bytes({5}), 3, 3},
                    RefusedCase{"rows_only", Bytes({4, 0}), 4, 3}, RefusedCase{"rows_and_half_columns", Bytes({4, 0, 4}), 4, 3},
                    RefusedCase{"one_row", Grid(1, 4), 1, 4}, RefusedCase{"no_columns", Grid(4, 0), 4, 0},
                    RefusedCase{"negative_rows", Grid(-3, 4, 0), -3, 4},
                    // Fewer than half of the cells: counts the file cannot back.
                    RefusedCase{"less_than_half_the_cells", Grid(4, 4, 7), 4, 4},
                    // Counts of 32767 x 32767 (4 GB of cells) over a file of a few bytes.
                    RefusedCase{"absurd_counts", Grid(32767, 32767, 2), 32767, 32767}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.what); });

struct ShortCase {
    const char* what;
    std::vector<unsigned char> bytes;
    int cellsRead;  // of 3 x 4
};

void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.what; }

class ShortGrid : public testing::TestWithParam<ShortCase> {};

// A file that ends inside the heights: the load fails, but the grid is in
// use with the cells read, the rest 0 (where the callers use the radius).
TEST_P(ShortGrid, KeepsTheCellsReadAndTheRestZero) {
    const ShortCase& c = GetParam();
    GridFile file;
    file.Write(c.bytes);
    Planet planet;
    // The load reports failure, yet the assertion below shows the grid is kept with its full 3 x 4
    // counts.
    EXPECT_FALSE(planet.LoadHeightMap(file.Path()));
    ASSERT_TRUE(planet.HasHeightGrid());
    ASSERT_EQ(planet.HeightRows(), 3);
    ASSERT_EQ(planet.HeightColumns(), 4);
    for (int i = 0; i < 12; ++i) {
        // Cell i is row i / 4, column i % 4. Cell 10, for example, should read 202 whenever
        // cellsRead is at least 11.
        EXPECT_EQ(planet.HeightAt(i / 4, i % 4), i < c.cellsRead ? 100.0f * (i / 4) + i % 4 : 0.0f) << "cell " << i;
    }
    // The north pole reads row 2, column 0: filled only when read.
    EXPECT_EQ(planet.GetHeight(0, kHalfPi), c.cellsRead > 8 ? 200.0f : 0.0f);
}

// In "last_byte_missing" the twelfth float lacks its final byte, so only 11 whole cells are read.
INSTANTIATE_TEST_SUITE_P(Table, ShortGrid,
                         testing::Values(ShortCase{"a_cell_short", Grid(3, 4, 11), 11},
                                         ShortCase{"last_byte_missing",
                                                   [] {
                                                       auto g = Grid(3, 4);
                                                       g.pop_back();
                                                       return g;
                                                   }(),
                                                   11},
                                         ShortCase{"half_the_cells", Grid(3, 4, 6), 6}),
                         [](const testing::TestParamInfo<ShortCase>& info) { return std::string(info.param.what); });

TEST(HeightGrid, AMissingFileLeavesNoGrid) {
    Planet planet;
    EXPECT_FALSE(planet.LoadHeightMap("/nonexistent/folder/planet.hmap"));
    EXPECT_FALSE(planet.HasHeightGrid());
    // No grid gives 0 at any angles, as after a refused load.
    EXPECT_EQ(planet.GetHeight(0, 0), 0.0f);
}

TEST(HeightGrid, ReadsEveryCellRowMajorAndIgnoresTrailingBytes) {
    GridFile file;
    auto bytes = Grid(3, 4);
    // Three extra bytes after the 12 cells do not fail the load.
    bytes.insert(bytes.end(), {1, 2, 3});
    file.Write(bytes);
    Planet planet;
    ASSERT_TRUE(planet.LoadHeightMap(file.Path()));
    ASSERT_EQ(planet.HeightRows(), 3);
    ASSERT_EQ(planet.HeightColumns(), 4);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(planet.HeightAt(r, c), 100.0f * r + c);
        }
    }
}

// A loaded planet of 5 rows (every pi/4 of latitude) and 9 columns (every
// pi/4 of longitude, column 8 the seam again), cells 100 r + c.
class GridCells : public testing::Test {
protected:
    // Full 5 x 9 grid: cell (r, c) holds 100 r + c.
    void SetUp() override {
        file.Write(Grid(5, 9));
        ASSERT_TRUE(planet.LoadHeightMap(file.Path()));
    }
    GridFile file;
    Planet planet;
};

struct CellCase {
    const char* what;
    float longitude, latitude;
    int row, column;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.what; }

class HeightCells : public GridCells, public testing::WithParamInterface<CellCase> {};

TEST_P(HeightCells, ReadTheNearestCell) {
    const CellCase& c = GetParam();
    // The expected value identifies the cell, as every cell of the grid holds a distinct value.
    EXPECT_EQ(planet.GetHeight(c.longitude, c.latitude), 100.0f * c.row + c.column);
}

// Spacing of both rows and columns on the 5 x 9 grid.
const float kQuarter = D3DX_PI / 4;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The cases expect row = nearest of (latitude + pi/2) / (pi/4) and column = nearest of longitude /
// (pi/4), held within 0..4 and 0..8. For example, 0.51 * pi/4 gives 0.51, whose nearest is column
// 1, and 0.49 gives column 0. NaN reads row 0 or column 0, and infinity reads the far edge.
INSTANTIATE_TEST_SUITE_P(
    Table, HeightCells,
    testing::Values(CellCase{"south_pole", 1.0f, -kHalfPi, 0, 1}, CellCase{"north_pole", 1.0f, kHalfPi, 4, 1},
                    CellCase{"equator_at_zero", 0, 0, 2, 0}, CellCase{"longitude_pi", D3DX_PI, 0, 2, 4},
                    CellCase{"seam_from_below", 6.2831850f, 0, 2, 8},
                    CellCase{"largest_longitude_below_two_pi", std::nextafter(kTwoPi, 0.0f), 0.3f, 2, 8},
                    CellCase{"just_under_half_a_column", 0.49f * kQuarter, 0, 2, 0},
                    CellCase{"just_over_half_a_column", 0.51f * kQuarter, 0, 2, 1},
                    CellCase{"just_under_half_a_row", 0, -kHalfPi + 0.49f * kQuarter, 0, 0},
                    CellCase{"just_over_half_a_row", 0, -kHalfPi + 0.51f * kQuarter, 1, 0},
                    CellCase{"just_below_the_equator", 2 * kQuarter, -1e-6f, 2, 2},
                    // Out of range: the nearest edge cell, never outside the grid.
                    CellCase{"beyond_the_north_pole", 0, 2.5f, 4, 0}, CellCase{"below_the_south_pole", 0, -3.0f, 0, 0},
                    CellCase{"negative_longitude", -2.0f, 0, 2, 0}, CellCase{"longitude_past_the_seam", 9.0f, 0, 2, 8},
                    CellCase{"huge_longitude", 1e30f, 0, 2, 8}, CellCase{"nan_latitude", 0, kNaN, 0, 0},
                    CellCase{"nan_longitude", kNaN, 0, 2, 0}, CellCase{"infinite_latitude", 0, kInf, 4, 0},
                    CellCase{"minus_infinite_longitude", -kInf, 0, 2, 0}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.what); });

// With three rows the spacing is pi/2, so the equator sits exactly on row 1. Latitudes a hair
// below 0 must not round down to row 0.
TEST(HeightGrid, ThreeRowsAtTheEquatorUseTheMiddleRow) {
    GridFile file;
    file.Write(Grid(3, 3));
    Planet planet;
    ASSERT_TRUE(planet.LoadHeightMap(file.Path()));
    EXPECT_EQ(planet.GetHeight(0, 0), 100.0f);
    EXPECT_EQ(planet.GetHeight(0, -1e-7f), 100.0f);
    EXPECT_EQ(planet.GetHeight(0, std::nextafter(0.0f, -1.0f)), 100.0f);
}

// With two rows and two columns the spacings are pi and 2 pi, so every angle lands on one of the
// four corner cells 0, 1, 100 and 101.
TEST(HeightGrid, ATwoByTwoGridAnswersFromItsCorners) {
    GridFile file;
    file.Write(Grid(2, 2));
    Planet planet;
    ASSERT_TRUE(planet.LoadHeightMap(file.Path()));
    for (float longitude = 0; longitude < kTwoPi; longitude += 0.37f) {
        for (float latitude = -kHalfPi; latitude <= kHalfPi; latitude += 0.29f) {
            const float h = planet.GetHeight(longitude, latitude);
            EXPECT_TRUE(h == 0 || h == 1 || h == 100 || h == 101) << h;
        }
    }
    // (pi - 0.01) / (2 pi) is about 0.498, giving column 0, and (pi/2 - 0.01) / pi is about 0.497,
    // giving row 0: cell 0. Just past both halves, the next check gives row 1, column 1: 101.
    EXPECT_EQ(planet.GetHeight(D3DX_PI - 0.01f, -0.01f), 0.0f);
    EXPECT_EQ(planet.GetHeight(D3DX_PI + 0.01f, 0.01f), 101.0f);
}

// Polar angles of points around a planet at (10, -5, 3).
class PolarAngles : public testing::Test {
protected:
    // Translation only, so the planet's axes are the world's and only the centre moves.
    void SetUp() override {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, centre.x, centre.y, centre.z);
        planet.SetTransform(m);
    }
    D3DXVECTOR3 centre{10, -5, 3};
    Planet planet;
};

struct DirectionCase {
    const char* what;
    D3DXVECTOR3 direction;
    float longitude, latitude;
};

void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.what; }

class AxisAngles : public PolarAngles, public testing::WithParamInterface<DirectionCase> {};

TEST_P(AxisAngles, AreTheSameOnTheSurfaceAndFarOffIt) {
    const DirectionCase& c = GetParam();
    D3DXVECTOR3 unit;
    D3DXVec3Normalize(&unit, &c.direction);
    for (float distance : {0.5f, 15.0f, 4000.0f}) {
        // Started at -1 so that an output left unset shows up as a failure.
        float longitude = -1, latitude = -1;
        // Distances from half a unit to 4000 show that the angles depend on direction alone.
        planet.GetPolarAngles(centre + unit * distance, longitude, latitude);
        EXPECT_NEAR(longitude, c.longitude, 1e-5f) << "at distance " << distance;
        EXPECT_NEAR(latitude, c.latitude, 1e-5f) << "at distance " << distance;
    }
}

// Longitude runs from +Z (0) towards +X (pi/2) and round to -X (3 pi/2), and latitude from the
// equator towards +Y. Along the Y axis the longitude reads 0.
INSTANTIATE_TEST_SUITE_P(Table, AxisAngles,
                         testing::Values(DirectionCase{"plus_z", {0, 0, 1}, 0, 0},
                                         DirectionCase{"plus_x", {1, 0, 0}, kHalfPi, 0},
                                         DirectionCase{"minus_z", {0, 0, -1}, D3DX_PI, 0},
                                         DirectionCase{"minus_x", {-1, 0, 0}, 3 * kHalfPi, 0},
                                         DirectionCase{"plus_y", {0, 1, 0}, 0, kHalfPi},
                                         DirectionCase{"minus_y", {0, -1, 0}, 0, -kHalfPi},
                                         DirectionCase{"up_and_towards_x", {1, 1, 0}, kHalfPi, D3DX_PI / 4}),
                         [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.what); });

// Builds each direction as (cos la sin lo, sin la, cos la cos lo), the convention of the table
// above. Latitude stays within +-1.5, off the poles where longitude has no value, and longitude
// starts at 0.05, off the seam.
TEST_F(PolarAngles, RoundTripThroughTheirDirection) {
    for (float latitude = -1.5f; latitude <= 1.5f; latitude += 0.25f) {
        for (float longitude = 0.05f; longitude < kTwoPi; longitude += 0.4f) {
            const D3DXVECTOR3 d(std::cos(latitude) * std::sin(longitude), std::sin(latitude),
                                std::cos(latitude) * std::cos(longitude));
            float lo = 0, la = 0;
            planet.GetPolarAngles(centre + d * 20.0f, lo, la);
            EXPECT_NEAR(lo, longitude, 1e-4f);
            EXPECT_NEAR(la, latitude, 1e-4f);
        }
    }
}

// A point a little towards -X from +Z has a longitude just under 2 pi. On the 5 x 9 grid that is
// equator row 2, seam column 8: 208.
TEST_F(PolarAngles, APointJustWestOfTheSeamIsJustBelowTwoPiAndReadsTheSeamColumn) {
    float longitude = 0, latitude = 0;
    planet.GetPolarAngles(centre + D3DXVECTOR3(-1e-4f, 0, 1), longitude, latitude);
    EXPECT_GT(longitude, 6.28f);
    EXPECT_LE(longitude, kTwoPi);
    GridFile file;
    file.Write(Grid(5, 9));
    ASSERT_TRUE(planet.LoadHeightMap(file.Path()));
    EXPECT_EQ(planet.GetHeight(longitude, latitude), 208.0f);
}

// The zero vector from the centre must give 0 for both angles rather than values that are not
// numbers.
TEST_F(PolarAngles, ThePlanetsCentreGivesZeroAngles) {
    float longitude = -1, latitude = -1;
    planet.GetPolarAngles(centre, longitude, latitude);
    EXPECT_EQ(longitude, 0.0f);
    EXPECT_EQ(latitude, 0.0f);
}

TEST(PlanetFrame, ATurnedPlanetAnswersInItsOwnFrame) {
    Planet planet;
    // The planet's +Y axis points along world -X, its +Z along world +Z.
    const D3DXVECTOR3 centre(3, 4, 5);
    // Matrix rows are the planet's axes in world space: the second row, the planet's +Y, is world
    // -X.
    planet.SetTransform(worldtest::Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, centre));
    float longitude = 0, latitude = 0;
    // World -X from the centre is the planet's +Y, so latitude is pi/2. World +Y is the planet's
    // +X, so longitude is pi/2 at latitude 0.
    planet.GetPolarAngles(centre + D3DXVECTOR3(-7, 0, 0), longitude, latitude);
    EXPECT_NEAR(latitude, kHalfPi, 1e-6f);
    planet.GetPolarAngles(centre + D3DXVECTOR3(0, 2, 0), longitude, latitude);
    EXPECT_NEAR(latitude, 0, 1e-6f);
    EXPECT_NEAR(longitude, kHalfPi, 1e-6f);
    // Heights turn with the planet: the planet's +Y pole row wherever it points.
    GridFile file;
    file.Write(Grid(5, 9));
    ASSERT_TRUE(planet.LoadHeightMap(file.Path()));
    planet.GetPolarAngles(centre + D3DXVECTOR3(-7, 0, 0), longitude, latitude);
    // The planet's +Y pole is row 4, read at longitude 0, column 0: 400.
    EXPECT_EQ(planet.GetHeight(longitude, latitude), 400.0f);
}

TEST(PlanetFrame, AScaledPlanetMatrixGivesAFiniteLatitude) {
    Planet planet;
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 0.5f, 0.5f, 0.5f);
    planet.SetTransform(m);
    float longitude = 0, latitude = 0;
    // Points straight along Y still give exactly +-pi/2 under a scaling of 0.5.
    planet.GetPolarAngles(D3DXVECTOR3(0, 3, 0), longitude, latitude);
    EXPECT_EQ(latitude, kHalfPi);
    planet.GetPolarAngles(D3DXVECTOR3(0, -3, 0), longitude, latitude);
    EXPECT_EQ(latitude, -kHalfPi);
    planet.GetPolarAngles(D3DXVECTOR3(1, 1, 0), longitude, latitude);
    EXPECT_TRUE(std::isfinite(latitude));
}

TEST(PlanetFrame, ASingularPlanetMatrixCountsAsTheIdentity) {
    Planet planet;
    D3DXMATRIX flat;
    // A Y scale of zero makes the matrix singular. _41 sets the X translation to 1.
    D3DXMatrixScaling(&flat, 1, 0, 1);
    flat._41 = 1;
    planet.SetTransform(flat);
    float longitude = 0, latitude = 0;
    planet.GetPolarAngles(D3DXVECTOR3(2, 0, 0), longitude, latitude);
    EXPECT_NEAR(longitude, kHalfPi, 1e-6f);
    EXPECT_NEAR(latitude, 0, 1e-6f);
    // Identity axes with the translation kept: (1, 5, 0) less (1, 0, 0) is straight up, pi/2. With
    // the translation dropped as well, the point would read atan 5, about 1.37.
    planet.GetPolarAngles(D3DXVECTOR3(1, 5, 0), longitude, latitude);
    EXPECT_NEAR(latitude, kHalfPi, 1e-6f);
}

}  // namespace
