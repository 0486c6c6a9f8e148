// The boiler's heat shimmer mesh as the generator writes it: patches over
// the ground about the planet's centre, facing outwards, each running its
// texture coordinates over the whole square so that the shimmer fades at
// its rim.
#include "ScratchDir.h"
#include "Vector3.h"

#include "tools/datagen/Generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using datagen_test::V3;

struct Vertex {
    V3 position, normal;
    float u = 0, v = 0;
};

TEST(LavaDistortion, PatchesOfAShellAboveTheGroundFacingOutwardsWithTheirRimsFaded) {
    ScratchDir scratch;
    std::filesystem::create_directories(scratch.Path() / "meshes");
    datagen::GenerateLavaDistortion(scratch.Path());
    std::ifstream in(scratch.Path() / "meshes" / "lava_distorsion.mesh", std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(bytes.size(), 12u);
    int32_t counts[3];
    std::memcpy(counts, bytes.data(), sizeof counts);
    const int vertices = counts[0];
    const int faces = counts[2];
    ASSERT_GT(vertices, 0);
    ASSERT_GT(faces, 0);
    ASSERT_EQ(bytes.size(), 36u + 32u * vertices + 12u * faces);

    std::vector<Vertex> v(vertices);
    std::memcpy(v.data(), bytes.data() + 12, 32u * vertices);
    float lowU = 1, highU = 0, lowV = 1, highV = 0;
    for (const Vertex& each : v) {
        const float r = std::sqrt(Dot(each.position, each.position));
        // The boiler's ground reaches 25.65 at most.
        EXPECT_NEAR(r, 26.0f, 1e-3f);
        EXPECT_NEAR(Dot(each.normal, each.position) / r, 1, 1e-4f) << "normals point outwards";
        lowU = std::fmin(lowU, each.u);
        highU = std::fmax(highU, each.u);
        lowV = std::fmin(lowV, each.v);
        highV = std::fmax(highV, each.v);
    }
    EXPECT_EQ(lowU, 0);
    EXPECT_EQ(highU, 1);
    EXPECT_EQ(lowV, 0);
    EXPECT_EQ(highV, 1);

    std::vector<int32_t> indices(3u * faces);
    std::memcpy(indices.data(), bytes.data() + 12 + 32u * vertices, 12u * faces);
    for (int f = 0; f < faces; ++f) {
        const int32_t* t = &indices[3u * f];
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(t[k] >= 1 && t[k] <= vertices) << "face " << f;
        const V3 a = v[t[0] - 1].position, b = v[t[1] - 1].position, c = v[t[2] - 1].position;
        // Front faces are clockwise seen from outside.
        EXPECT_LT(Dot(Cross(b - a, c - a), a), 0) << "face " << f;
    }
}

}  // namespace
