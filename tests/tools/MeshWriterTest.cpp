// The mesh writer's bytes, and the shapes it builds: closed, facing out,
// wound the way the game draws front faces.
#include "MeshWriter.h"
#include "Output.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

using namespace datagen;

namespace {

// Reads a little-endian-or-native int32 from any byte offset; memcpy avoids the alignment and
// aliasing trouble a cast of the pointer would bring, and the value comes out in host byte order.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
    float v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Three corners chosen so each axis has a distinct minimum and maximum (x 0..3, y 0..2, z -1..4),
// and only the second corner carries non-zero u and v, so a misplaced vertex or field shows up in
// the byte checks.
MeshData Triangle() {
    MeshData mesh;
    MeshVertex a, b, c;
    a.position = {0, 0, 0};
    b.position = {0, 2, -1};
    c.position = {3, 0, 4};
    for (MeshVertex* v : {&a, &b, &c}) v->normal = {0, 0, 1};
    b.u = 0.25f;
    b.v = 0.75f;
    mesh.vertices = {a, b, c};
    mesh.indices = {0, 1, 2};
    return mesh;
}

TEST(MeshWriter, LaysOutCountsVerticesOneBasedFacesAndTheBox) {
    const std::vector<uint8_t> bytes = EncodeMesh(Triangle());
    // 144 bytes are a 12-byte header, three 32-byte vertices (3 floats position, 3 floats normal,
    // u, v), three int32 indices and six floats of box: 12 + 96 + 12 + 24.
    ASSERT_EQ(bytes.size(), 144u);
    EXPECT_EQ(IntAt(bytes, 0), 3);
    // With three indices the int at offset 8 is 1, one triangle; the int at offset 4 is not
    // checked here.
    EXPECT_EQ(IntAt(bytes, 8), 1);
    // Vertex 1 (the second): position, normal, u, v.
    EXPECT_EQ(FloatAt(bytes, 12 + 32 + 4), 2.0f);
    // Vertex 1 starts at 12 + 32 = 44; +4 and +8 are its position y and z, +20 is normal z, +24
    // and +28 are u and v.
    EXPECT_EQ(FloatAt(bytes, 12 + 32 + 8), -1.0f);
    EXPECT_EQ(FloatAt(bytes, 12 + 32 + 20), 1.0f);
    EXPECT_EQ(FloatAt(bytes, 12 + 32 + 24), 0.25f);
    EXPECT_EQ(FloatAt(bytes, 12 + 32 + 28), 0.75f);
    // Faces start at 12 + 3 * 32 = 108, and the stored indices 0, 1, 2 come out as 1, 2, 3.
    EXPECT_EQ(IntAt(bytes, 108), 1);
    EXPECT_EQ(IntAt(bytes, 112), 2);
    EXPECT_EQ(IntAt(bytes, 116), 3);
    // Without a caller's box the writer stores the minimum then the maximum of the positions: x
    // 0..3, y 0..2, z -1..4.
    const float box[6] = {0, 0, -1, 3, 2, 4};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(FloatAt(bytes, 120 + 4 * k), box[k]) << k;
}

TEST(MeshWriter, TakesTheCallersBox) {
    // Offsets 120 and 140 are the first and last floats of the box, so the given corners are
    // stored as they are rather than the triangle's own extent.
    const std::vector<uint8_t> bytes = EncodeMesh(Triangle(), Float3{-9, -8, -7}, Float3{7, 8, 9});
    EXPECT_EQ(FloatAt(bytes, 120), -9.0f);
    EXPECT_EQ(FloatAt(bytes, 140), 9.0f);
}

TEST(MeshWriter, RefusesMeshesTheGameCannotRead) {
    MeshData past = Triangle();
    // Index 3 is one past the last of the three vertices.
    past.indices[2] = 3;
    EXPECT_THROW(EncodeMesh(past), DatagenError);
    MeshData partial = Triangle();
    // Four indices leave a triangle unfinished.
    partial.indices.push_back(0);
    EXPECT_THROW(EncodeMesh(partial), DatagenError);
    MeshData huge;
    // Indices are uint16_t, so 65536 vertices (indices 0..65535) is the most the writer accepts;
    // 65537 throws even with no indices.
    huge.vertices.resize(65537);
    EXPECT_THROW(EncodeMesh(huge), DatagenError);
    huge.vertices.resize(65536);
    EXPECT_NO_THROW(EncodeMesh(huge));
}

TEST(MeshWriter, WritesTheFileAndReportsAFolderThatIsNotThere) {
    ScratchDir scratch;
    // The file's bytes must equal EncodeMesh's exactly, and a path whose folder does not exist
    // must throw DatagenError rather than fail silently.
    WriteMesh(scratch / "t.mesh", Triangle());
    std::ifstream in(scratch / "t.mesh", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, EncodeMesh(Triangle()));
    EXPECT_THROW(WriteMesh(scratch / "missing" / "t.mesh", Triangle()), DatagenError);
}

TEST(MeshWriter, AppendShiftsTheIndices) {
    MeshData mesh = Triangle();
    // The appended triangle's indices 0, 1, 2 become 3, 4, 5 because they are offset by the three
    // vertices already present.
    mesh.Append(Triangle());
    ASSERT_EQ(mesh.vertices.size(), 6u);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
}

// Shapes ------------------------------------------------------------------

Float3 Minus(Float3 a, Float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Float3 Cross(Float3 a, Float3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Float3 a, Float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(Float3 a) { return std::sqrt(Dot(a, a)); }

// Every triangle has area, and cross(b - a, c - a) points against the
// corners' normals (clockwise as seen from outside); every edge is shared
// by exactly two triangles in opposite directions once positions are
// merged, so the surface is closed.
void ExpectClosedAndFacingOut(const MeshData& mesh) {
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Directed edges keyed by rounded positions, counted so that duplicate edges and edges with no
    // reverse partner can both be found.
    std::map<std::tuple<int, int, int, int, int, int>, int> edges;
    // Rounding to a 1e-4 grid merges seam and pole vertices that share a position but differ in
    // normal or uv, so they count as one corner.
    auto key = [](Float3 p) {
        return std::make_tuple(static_cast<int>(std::lround(p.x * 1e4f)), static_cast<int>(std::lround(p.y * 1e4f)),
                               static_cast<int>(std::lround(p.z * 1e4f)));
    };
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[t]];
        const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
        const Float3 n = Cross(Minus(b.position, a.position), Minus(c.position, a.position));
        ASSERT_GT(Length(n), 1e-7f) << "triangle " << t / 3 << " has no area";
        for (const MeshVertex* v : {&a, &b, &c}) {
            // A negative dot with every corner's normal is what makes the winding clockwise when
            // seen from outside.
            EXPECT_LT(Dot(n, v->normal), 0) << "triangle " << t / 3 << " is wound the wrong way";
        }
        const MeshVertex* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            auto [x0, y0, z0] = key(corners[k]->position);
            auto [x1, y1, z1] = key(corners[(k + 1) % 3]->position);
            ++edges[std::make_tuple(x0, y0, z0, x1, y1, z1)];
        }
    }
    for (const auto& [edge, count] : edges) {
        auto [x0, y0, z0, x1, y1, z1] = edge;
        EXPECT_EQ(count, 1);
        // Each directed edge must appear once and its reverse once; a missing reverse is a hole, a
        // count above one is a fold or duplicate.
        auto back = edges.find(std::make_tuple(x1, y1, z1, x0, y0, z0));
        EXPECT_TRUE(back != edges.end() && back->second == 1) << "open edge";
    }
}

TEST(UvSphere, IsAClosedOutwardSphereOfTheRadius) {
    const MeshData sphere = BuildUvSphere(2.5f, 12, 7);
    // 12 segments and 7 rings give (12 + 1) * (7 + 1) = 104 vertices: the first column is repeated
    // at the seam and the poles are full rows.
    EXPECT_EQ(sphere.vertices.size(), 13u * 8u);
    // Two triangles per cell but one in each pole row.
    EXPECT_EQ(sphere.indices.size() / 3, 2u * 12u * 7u - 2u * 12u);
    for (const MeshVertex& v : sphere.vertices) {
        EXPECT_NEAR(Length(v.position), 2.5f, 1e-5f);
        EXPECT_NEAR(Length(v.normal), 1, 1e-5f);
        // With length 1 normals on a radius 2.5 sphere, a dot of 2.5 means each normal equals
        // position / radius.
        EXPECT_NEAR(Dot(v.normal, v.position), 2.5f, 1e-4f);
        EXPECT_NEAR(Dot(v.tangent, v.normal), 0, 1e-5f);
        EXPECT_GE(v.u, 0);
        EXPECT_LE(v.u, 1);
        EXPECT_GE(v.v, 0);
        EXPECT_LE(v.v, 1);
    }
    ExpectClosedAndFacingOut(sphere);
}

TEST(UvSphere, StartsAtTheNorthPoleAndTurnsFromZTowardsX) {
    const MeshData sphere = BuildUvSphere(1, 4, 2);
    // Row 1 is the equator: u = 0 at +Z, u = 1/4 at +X.
    const MeshVertex& atZ = sphere.vertices[5];
    const MeshVertex& atX = sphere.vertices[6];
    EXPECT_NEAR(atZ.position.z, 1, 1e-6f);
    EXPECT_NEAR(atX.position.x, 1, 1e-6f);
    EXPECT_FLOAT_EQ(atX.u, 0.25f);
    EXPECT_FLOAT_EQ(atX.v, 0.5f);
    // Row 0 is the north pole at +Y and the last row the south pole at -Y.
    EXPECT_NEAR(sphere.vertices[0].position.y, 1, 1e-6f);
    EXPECT_NEAR(sphere.vertices.back().position.y, -1, 1e-6f);
}

TEST(UvSphere, RefusesShapesItCannotBuild) {
    // Two segments, one ring and a zero radius are each refused.
    EXPECT_THROW(BuildUvSphere(1, 2, 4), DatagenError);
    EXPECT_THROW(BuildUvSphere(1, 8, 1), DatagenError);
    EXPECT_THROW(BuildUvSphere(0, 8, 4), DatagenError);
    // 300 by 300 would need 301 * 301 = 90601 vertices, past the 65536 the uint16 indices can
    // reach.
    EXPECT_THROW(BuildUvSphere(1, 300, 300), DatagenError);
}

TEST(Box, IsAClosedOutwardBoxOfTheHalfSizes) {
    // Four vertices per face, so edges and corners are not shared and each face keeps its own
    // normal, and two triangles per face: 6 * 4 = 24 and 6 * 6 = 36.
    const MeshData box = BuildBox(1, 2, 3);
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.indices.size(), 36u);
    Float3 low, high;
    box.Bounds(low, high);
    EXPECT_EQ(low.x, -1);
    EXPECT_EQ(low.y, -2);
    EXPECT_EQ(low.z, -3);
    EXPECT_EQ(high.x, 1);
    EXPECT_EQ(high.y, 2);
    EXPECT_EQ(high.z, 3);
    ExpectClosedAndFacingOut(box);
}

TEST(Box, TexturesEachFaceUnmirrored) {
    // Seen from outside, u grows to the right and v downwards: the tangent
    // (along u) crossed with the direction of growing v points into the box.
    const MeshData box = BuildBox(0.5f, 0.5f, 0.5f);
    for (size_t f = 0; f < 6; ++f) {
        // Each face's first three vertices are taken to be top-left, top-right and bottom-left.
        const MeshVertex& topLeft = box.vertices[4 * f];
        const MeshVertex& topRight = box.vertices[4 * f + 1];
        const MeshVertex& bottomLeft = box.vertices[4 * f + 2];
        EXPECT_EQ(topLeft.u, 0);
        EXPECT_EQ(topLeft.v, 0);
        EXPECT_EQ(topRight.u, 1);
        EXPECT_EQ(bottomLeft.v, 1);
        const Float3 across = Minus(topRight.position, topLeft.position);
        const Float3 down = Minus(bottomLeft.position, topLeft.position);
        // Cross of across and down pointing against the normal is the unmirrored,
        // seen-from-outside layout the comment above describes.
        EXPECT_LT(Dot(Cross(across, down), topLeft.normal), 0) << "face " << f;
        // The tangent must run the same way as growing u across the face.
        EXPECT_GT(Dot(across, topLeft.tangent), 0) << "face " << f;
    }
    // A zero half size would give faces with no area and is refused.
    EXPECT_THROW(BuildBox(0, 1, 1), DatagenError);
}

}  // namespace
