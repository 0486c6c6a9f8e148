// The planets of the game's own data: every height grid is whole (no zero
// cell, equal seam columns, one value per pole), and each planet's mesh
// lies on its grid, so that whatever stands at GetHeight stands on the
// ground that is drawn.
#include "support/TestData.h"
#include "world/planet/Planet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct MeshFile {
    std::vector<D3DXVECTOR3> positions;
    std::vector<int> faces;  // three 0-based indices per triangle
};

// The mesh file format: int32 V, int32 (ignored), int32 F, V x 8 floats,
// F x 3 int32 indices from 1, then the box.
MeshFile ReadMesh(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MeshFile mesh;
    if (bytes.size() < 12) {
        ADD_FAILURE() << path << " is too short";
        return mesh;
    }
    int32_t counts[3];
    std::memcpy(counts, bytes.data(), 12);
    const size_t expected = 36 + 32 * static_cast<size_t>(counts[0]) + 12 * static_cast<size_t>(counts[2]);
    if (bytes.size() != expected) {
        ADD_FAILURE() << path << " holds " << bytes.size() << " bytes, not " << expected;
        return mesh;
    }
    for (int v = 0; v < counts[0]; ++v) {
        float p[3];
        std::memcpy(p, bytes.data() + 12 + 32 * v, 12);
        mesh.positions.emplace_back(p[0], p[1], p[2]);
    }
    const char* faces = bytes.data() + 12 + 32 * static_cast<size_t>(counts[0]);
    for (int i = 0; i < counts[2] * 3; ++i) {
        int32_t index;
        std::memcpy(&index, faces + 4 * i, 4);
        mesh.faces.push_back(index - 1);
    }
    return mesh;
}

struct PlanetCase {
    const char* name;
    float radius;
    // The ground's lowest and highest heights: a tenth of the radius either
    // way on iuranus; on boiler from its lava, 4 below the radius, to the top
    // of the rock the player lands on, at the landing radius 30.2.
    float low;
    float high;
};

void PrintTo(const PlanetCase& c, std::ostream* os) { *os << c.name; }

class PlanetData : public testing::TestWithParam<PlanetCase> {
protected:
    void SetUp() override {
        const std::string grid = (TestData::BuiltData() / "heightmaps" / (std::string(GetParam().name) + ".hmap")).string();
        ASSERT_TRUE(planet.LoadHeightMap(grid)) << grid;
    }
    Planet planet;
};

TEST_P(PlanetData, TheGridIsWholeWithEqualSeamsAndPoles) {
    const int rows = planet.HeightRows(), columns = planet.HeightColumns();
    ASSERT_GE(rows, 3);
    ASSERT_GE(columns, 3);
    for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(planet.HeightAt(r, 0), planet.HeightAt(r, columns - 1)) << "seam of row " << r;
        for (int c = 0; c < columns; ++c) {
            const float h = planet.HeightAt(r, c);
            ASSERT_TRUE(std::isfinite(h));
            ASSERT_GE(h, GetParam().low) << r << ", " << c;
            ASSERT_LE(h, GetParam().high) << r << ", " << c;
        }
    }
    for (int c = 1; c < columns; ++c) {
        EXPECT_EQ(planet.HeightAt(0, c), planet.HeightAt(0, 0));
        EXPECT_EQ(planet.HeightAt(rows - 1, c), planet.HeightAt(rows - 1, 0));
    }
}

TEST_P(PlanetData, HasHillsThatShow) {
    float low = 1e9f, high = -1e9f;
    for (int r = 0; r < planet.HeightRows(); ++r) {
        for (int c = 0; c < planet.HeightColumns(); ++c) {
            low = std::min(low, planet.HeightAt(r, c));
            high = std::max(high, planet.HeightAt(r, c));
        }
    }
    EXPECT_GT(high - low, 0.03f * GetParam().radius);
}

TEST_P(PlanetData, TheMeshLiesOnTheGrid) {
    const MeshFile mesh = ReadMesh((TestData::BuiltData() / "meshes" / (std::string(GetParam().name) + ".mesh")).string());
    ASSERT_FALSE(mesh.positions.empty());
    // Every vertex stands on its own cell.
    float worstVertex = 0;
    for (const D3DXVECTOR3& p : mesh.positions) {
        float longitude = 0, latitude = 0;
        planet.GetPolarAngles(p, longitude, latitude);
        worstVertex = std::max(worstVertex, std::fabs(planet.GetHeight(longitude, latitude) - D3DXVec3Length(&p)));
    }
    EXPECT_LT(worstVertex, 1e-3f);
    // Between the vertices the drawn ground stays within half a percent of
    // the radius of the nearest cell, and within the relief of the triangle
    // itself where the ground is steep: the grid holds nothing the mesh does
    // not draw.
    float worstCentre = 0;
    for (size_t i = 0; i + 2 < mesh.faces.size(); i += 3) {
        const D3DXVECTOR3& a = mesh.positions[mesh.faces[i]];
        const D3DXVECTOR3& b = mesh.positions[mesh.faces[i + 1]];
        const D3DXVECTOR3& c = mesh.positions[mesh.faces[i + 2]];
        const float ha = D3DXVec3Length(&a), hb = D3DXVec3Length(&b), hc = D3DXVec3Length(&c);
        const float relief = std::max({ha, hb, hc}) - std::min({ha, hb, hc});
        const D3DXVECTOR3 centre = (a + b + c) / 3.0f;
        float longitude = 0, latitude = 0;
        planet.GetPolarAngles(centre, longitude, latitude);
        const float off = std::fabs(planet.GetHeight(longitude, latitude) - D3DXVec3Length(&centre));
        worstCentre = std::max(worstCentre, off - relief);
    }
    EXPECT_LT(worstCentre, 0.005f * GetParam().radius);
}

INSTANTIATE_TEST_SUITE_P(Game, PlanetData, testing::Values(PlanetCase{"iuranus", 15, 13.5f, 16.5f},
                                                         PlanetCase{"boiler", 25, 21, 30.2f}),
                         [](const testing::TestParamInfo<PlanetCase>& info) { return std::string(info.param.name); });

}  // namespace
