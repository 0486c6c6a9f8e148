// Grids and quad batches as the geometry caches build them, draws of
// subsets a mesh lacks, and a mesh whose buffers could not be made.
#include "engine/render/GridMeshCache.h"
#include "engine/render/QuadBatchCache.h"
#include "engine/render/RenderTarget.h"
#include "render/RenderTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TexVertex = CUSTOMVERTEX_TEXTURE_STRUCT;

class GeometryCache : public testing::Test {
protected:
    RenderDevice device;
};

// Get(1, 1, 2) is a square of half-extent 1 on each axis with 2 vertices per side, so 4 corners.
// Asking again with the same arguments must return the cached pointer, not a new mesh.
TEST_F(GeometryCache, TheScreenQuadIsTwoClockwiseTrianglesOverTheSquare) {
    ASSERT_TRUE(device.ready);
    IMesh* quad = GridMeshCache::Instance()->Get(1, 1, 2);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(GridMeshCache::Instance()->Get(1, 1, 2), quad);
    std::vector<TexVertex> v = BufferedVertices<TexVertex>(quad);
    ASSERT_EQ(v.size(), 4u);
    // Each row is x, y, u, v. Vertices run column by column: x = -1 first, with y = -1 then y = 1.
    // v runs opposite to y, so the bottom edge y = -1 has v = 1.
    const float expected[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, -1, 1, 1}, {1, 1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].z, 0) << i;
        EXPECT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_EQ(v[i].v, expected[i][3]) << i;
    }
    // The first triangle goes (-1,-1) to (-1,1) to (1,-1). Its edge cross product is (0,2) x (2,0)
    // = -4 in z, so it is clockwise seen from +Z; the second triangle keeps the same turn.
    EXPECT_EQ(BufferedIndices<TexVertex>(quad), (std::vector<unsigned short>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(quad->boxMin, D3DXVECTOR3(-1, -1, 0));
    EXPECT_EQ(quad->boxMax, D3DXVECTOR3(1, 1, 0));
    EXPECT_EQ(quad->sphereCentre, D3DXVECTOR3(0, 0, 0));
    // The bounding sphere reaches the corner (1, 1) from the centre, so its radius is sqrt(1 + 1).
    EXPECT_FLOAT_EQ(quad->sphereRadius, std::sqrt(2.0f));
}

// A 3-per-side grid has 3 x 3 = 9 vertices and 2 x (3-1)^2 = 8 triangles. Changing any one of the
// three arguments must give a different cached mesh.
TEST_F(GeometryCache, GridsAreKeptApartByEveryArgument) {
    ASSERT_TRUE(device.ready);
    IMesh* quad = GridMeshCache::Instance()->Get(1, 1, 2);
    IMesh* fine = GridMeshCache::Instance()->Get(1, 1, 3);
    EXPECT_NE(fine, quad);
    EXPECT_EQ(fine->vertexCount, 9);
    EXPECT_EQ(fine->faceCount, 8);
    EXPECT_NE(GridMeshCache::Instance()->Get(0.75f, 1, 2), quad);
    EXPECT_NE(GridMeshCache::Instance()->Get(1, 0.5f, 2), quad);
}

// Counts of -3, 0 and 1 all come back as the 2-per-side single quad, with the box still following
// the half-extents 2 and 3. A count of 1000 is cut to 256 per side: 65536 vertices, the most that
// 16-bit indices can address, and 2 x 255 x 255 faces.
TEST_F(GeometryCache, GridsOfTooFewOrTooManyVerticesAreHeldInRange) {
    ASSERT_TRUE(device.ready);
    for (int n : {-3, 0, 1}) {
        IMesh* grid = GridMeshCache::Instance()->Get(2, 3, n);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->vertexCount, 4) << n;
        EXPECT_EQ(grid->faceCount, 2) << n;
        EXPECT_EQ(BufferedIndices<TexVertex>(grid), (std::vector<unsigned short>{0, 1, 2, 1, 3, 2}));
        EXPECT_EQ(grid->boxMax, D3DXVECTOR3(2, 3, 0));
    }
    IMesh* biggest = GridMeshCache::Instance()->Get(1, 1, 1000);
    EXPECT_EQ(biggest->vertexCount, 256 * 256);
    EXPECT_EQ(biggest->faceCount, 2 * 255 * 255);
}

// Each quad has 4 vertices and 2 triangles, so 50 quads give 200 and 100. Quad k is a unit square
// centred in x and y and placed at z = k, so the box runs from z = 0 to z = 49.
TEST_F(GeometryCache, AQuadBatchTellsItsQuadsApartByZ) {
    ASSERT_TRUE(device.ready);
    IMesh* batch = QuadBatchCache::Instance()->Get(50);
    EXPECT_EQ(QuadBatchCache::Instance()->Get(50), batch);
    EXPECT_EQ(batch->vertexCount, 200);
    EXPECT_EQ(batch->faceCount, 100);
    EXPECT_EQ(batch->boxMin, D3DXVECTOR3(-0.5f, -0.5f, 0));
    EXPECT_EQ(batch->boxMax, D3DXVECTOR3(0.5f, 0.5f, 49));
    std::vector<TexVertex> v = BufferedVertices<TexVertex>(batch);
    // Vertex 3 of quad 7 is index 4 x 7 + 3 = 31. It is the (+x, +y) corner with u = 1, v = 0, the
    // same corner order as the grid, lifted to z = 7.
    EXPECT_EQ(v[4 * 7 + 3].z, 7);
    EXPECT_EQ(v[4 * 7 + 3].x, 0.5f);
    EXPECT_EQ(v[4 * 7 + 3].u, 1);
    EXPECT_EQ(v[4 * 7 + 3].v, 0);
    std::vector<unsigned short> i = BufferedIndices<TexVertex>(batch);
    // Quad 1 repeats quad 0's index pattern 0,1,2,1,3,2 shifted by its 4 vertices.
    EXPECT_EQ(std::vector<unsigned short>(i.begin() + 6, i.begin() + 12),
              (std::vector<unsigned short>{4, 5, 6, 5, 7, 6}));
    // Counts below 1 give one quad. 20000 is cut to 16384 quads, which is 65536 vertices.
    for (int count : {-1, 0}) {
        EXPECT_EQ(QuadBatchCache::Instance()->Get(count)->vertexCount, 4) << count;
    }
    EXPECT_EQ(QuadBatchCache::Instance()->Get(20000)->vertexCount, 65536);
}

// The single-subset quad is asked for subset 1 and for a range starting at 5. The test only
// expects these calls to return.
TEST_F(GeometryCache, SubsetsAMeshLacksDrawNothing) {
    ASSERT_TRUE(device.ready);
    IMesh* quad = GridMeshCache::Instance()->Get(1, 1, 2);
    ASSERT_EQ(quad->subsets.size(), 1u);
    quad->DrawSubset(1);
    quad->DrawSubsetCount(5, 2);
}

// This plain test makes no RenderDevice, so the global device pointer must be null.
TEST(CoreMeshWithoutDevice, HasNoBuffersAndDrawsNothing) {
    // No device: the builder's buffers fail, the mesh keeps its bounds.
    ASSERT_EQ(direct3DDevice, nullptr);
    IMesh* grid = BuildGrid(2, 1, 1);
    // The expected box (1, 1, 0) shows the leading 2 here is not a half-extent as it is in Get.
    auto* typed = dynamic_cast<CoreMesh<TexVertex>*>(grid);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->vertexBuffer, nullptr);
    EXPECT_EQ(typed->indexBuffer, nullptr);
    EXPECT_EQ(grid->boxMax, D3DXVECTOR3(1, 1, 0));
    grid->Draw(0, -1);
    grid->DrawSubset(0);
    // A mesh from BuildGrid is deleted by the test that built it, unlike the cached meshes above.
    delete grid;
}

// CreateRenderTarget fills the global renderTarget, and its surface must have the requested 64 x
// 32 size.
TEST_F(GeometryCache, TheRenderTargetReleasesOnceAndClears) {
    ASSERT_TRUE(device.ready);
    ASSERT_TRUE(CreateRenderTarget(64, 32));
    EXPECT_TRUE(renderTarget.ready);
    EXPECT_NE(renderTarget.renderSurface, nullptr);
    D3DSURFACE_DESC desc{};
    renderTarget.renderSurface->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 32u);
    ReleaseRenderTarget();
    // A second release must be harmless, leaving the ready flag false and all three pointers null.
    ReleaseRenderTarget();
    EXPECT_FALSE(renderTarget.ready);
    EXPECT_EQ(renderTarget.renderSurface, nullptr);
    EXPECT_EQ(renderTarget.renderTexture, nullptr);
    EXPECT_EQ(renderTarget.renderToSurface, nullptr);
    // A zero width makes creation fail and leaves no texture behind.
    EXPECT_FALSE(CreateRenderTarget(0, 32));
    EXPECT_FALSE(renderTarget.ready);
    EXPECT_EQ(renderTarget.renderTexture, nullptr);
}

}  // namespace
