// The mesh file reader and the mesh cache: valid files, and files that are
// short or whose counts and indices lie.
#include "engine/data/DataLocatorManager.h"
#include "engine/render/MeshCache.h"
#include "render/RenderTestKit.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

using FileVertex = CUSTOMVERTEX_NORMAL_TAN_TEXTURE_STRUCT;

// Each corner is eight floats (position, normal, uv), 32 bytes in the file; u rises from 0 to 1
// between (0,0,0) and (2,0,0), and v falls from 1 to 0 towards (0,2,0).
const std::vector<Corner> kTriangle = {
    {{0, 0, 0}, {0, 0, 1}, {0, 1}},
    {{0, 2, 0}, {0, 0, 1}, {0, 0}},
    {{2, 0, 0}, {0, 0, 1}, {1, 1}},
};
// Minimum (5, 5, 5), then maximum (7, 7, 7), placed clear of the triangle so the tests can tell
// the stored box from one measured on the vertices.
const float kFarBox[6] = {5, 5, 5, 7, 7, 7};

// A 12-byte header, three 32-byte corners, three 4-byte indices and the 24-byte box come to 12 +
// 96 + 12 + 24 = 144 bytes, which the truncated cases below cut into.
std::string TriangleFile() { return MeshBytes(3, 1, kTriangle, {1, 2, 3}, kFarBox); }

class MeshFile : public testing::Test {
protected:
    // The mesh folder is made and the data location written before any load, so that a Load of a
    // bare name can find the files Write puts there.
    MeshFile() {
        folder = data.OwnFolder("mesh");
        data.WriteLocation();
    }
    void Write(const std::string& name, const std::string& bytes) { data.Write("mesh", name, bytes); }

    TestData data;
    std::string folder;
    RenderDevice device;
};

TEST_F(MeshFile, ReadsATriangleWithItsStoredBoxAndOneBasedIndices) {
    ASSERT_TRUE(device.ready);
    const std::string bytes = TriangleFile();
    // Checking the size pins down the byte offsets that the truncated broken files depend on.
    ASSERT_EQ(bytes.size(), 144u);
    Write("triangle.mesh", bytes);
    IMesh* mesh = MeshCache::Instance()->Load("triangle.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount, 3);
    EXPECT_EQ(mesh->faceCount, 1);
    ASSERT_EQ(mesh->subsets.size(), 1u);
    EXPECT_EQ(mesh->subsets[0]->startIndex, 0);
    EXPECT_EQ(mesh->subsets[0]->primitiveCount, 1);
    // The file's one-based 1, 2, 3 reach the index buffer as 0, 1, 2.
    EXPECT_EQ(BufferedIndices<FileVertex>(mesh), (std::vector<unsigned short>{0, 1, 2}));
    // The box is the file's, even though the vertices lie outside it.
    EXPECT_EQ(mesh->boxMin, D3DXVECTOR3(5, 5, 5));
    EXPECT_EQ(mesh->boxMax, D3DXVECTOR3(7, 7, 7));
    // The centre is the box midpoint ((5+7)/2 on each axis), while the radius is measured to the
    // vertices: the origin lies sqrt(36 × 3) = sqrt(108) away, against sqrt(88) for (0,2,0) and
    // (2,0,0).
    EXPECT_EQ(mesh->sphereCentre, D3DXVECTOR3(6, 6, 6));
    // The farthest vertex from (6, 6, 6) is the origin.
    EXPECT_FLOAT_EQ(mesh->sphereRadius, std::sqrt(108.0f));
    // The CPU arrays are gone once buffered.
    EXPECT_EQ(mesh->Vertices(), nullptr);
    EXPECT_EQ(mesh->Indices(), nullptr);

    // The read-back uses the file's vertex layout, so a mesh built with any other vertex type
    // makes BufferedVertices fail the test.
    std::vector<FileVertex> v = BufferedVertices<FileVertex>(mesh);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].y, 2);
    EXPECT_EQ(v[2].u, 1);
    EXPECT_EQ(v[2].v, 1);
    EXPECT_EQ(v[0].nz, 1);
    // u grows along +x here, so the tangent is +x.
    for (const FileVertex& vertex : v) {
        EXPECT_NEAR(vertex.tx, 1, 1e-6);
        EXPECT_NEAR(vertex.ty, 0, 1e-6);
        EXPECT_NEAR(vertex.tz, 0, 1e-6);
    }
}

TEST_F(MeshFile, IgnoresBytesAfterTheBox) {
    ASSERT_TRUE(device.ready);
    // Bytes after the 24-byte box are not an error, and the box is still read from its place after
    // the indices.
    Write("padded.mesh", TriangleFile() + "trailing bytes");
    IMesh* mesh = MeshCache::Instance()->Load("padded.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->boxMax, D3DXVECTOR3(7, 7, 7));
}

TEST_F(MeshFile, ReadsAFileOnceAndSharesTheMesh) {
    ASSERT_TRUE(device.ready);
    Write("shared.mesh", TriangleFile());
    IMesh* first = MeshCache::Instance()->Load("shared.mesh");
    ASSERT_NE(first, nullptr);
    // Deleting the file after the first load shows that the second Load is answered from the cache
    // with the same pointer, without reading again.
    std::filesystem::remove(folder + "shared.mesh");
    EXPECT_EQ(MeshCache::Instance()->Load("shared.mesh"), first);
}

TEST_F(MeshFile, RemembersAFailedNameAsNull) {
    ASSERT_TRUE(device.ready);
    EXPECT_EQ(MeshCache::Instance()->Load("late.mesh"), nullptr);
    Write("late.mesh", TriangleFile());
    // The failed first load is cached as null, so the file written afterwards is never read under
    // this name.
    EXPECT_EQ(MeshCache::Instance()->Load("late.mesh"), nullptr);
    // Another name reads its file as usual.
    Write("other.mesh", TriangleFile());
    EXPECT_NE(MeshCache::Instance()->Load("other.mesh"), nullptr);
}

TEST_F(MeshFile, AnEmptyMeshLoadsAndDrawsNothing) {
    ASSERT_TRUE(device.ready);
    // Zero vertices and zero faces leave only the 12-byte header and the box (36 bytes), and this
    // still gives a mesh.
    Write("empty.mesh", MeshBytes(0, 0, {}, {}, kFarBox));
    IMesh* mesh = MeshCache::Instance()->Load("empty.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount, 0);
    // The test passes as long as drawing subset 0 of a mesh with nothing in it returns.
    mesh->DrawSubset(0);
}

struct BadFile {
    const char* name;
    std::string bytes;
};

// Lets gtest print a failing parameter by its name rather than by its raw bytes.
std::ostream& operator<<(std::ostream& out, const BadFile& c) { return out << c.name; }

std::string Bigger(int32_t vertexCount) {
    // A file long enough for its vertex count, with no faces.
    std::string out;
    PutInt(out, vertexCount);
    PutInt(out, 0);
    PutInt(out, 0);
    // Each vertex takes 32 bytes and the box 24 after the 12-byte header, so Bigger(65536) is 12 +
    // 2,097,152 + 24 = 2,097,188 bytes and only the vertex count is in question.
    out.append(static_cast<size_t>(vertexCount) * 32 + 24, '\0');
    return out;
}

// Each parameter is one malformed file; the folder and device come from the MeshFile fixture.
class BrokenMeshFile : public MeshFile, public testing::WithParamInterface<BadFile> {};

TEST_P(BrokenMeshFile, GivesNullAndStaysNull) {
    ASSERT_TRUE(device.ready);
    Write("broken.mesh", GetParam().bytes);
    EXPECT_EQ(MeshCache::Instance()->Load("broken.mesh"), nullptr);
    // Rewriting the same name with a good triangle still gives null, because the failure is
    // remembered just as for a missing file.
    Write("broken.mesh", TriangleFile());
    EXPECT_EQ(MeshCache::Instance()->Load("broken.mesh"), nullptr);
}

// header_only stops after the three counts; box_missing keeps 132 of 144 bytes and ends after the
// box minimum; four claimed corners need 176 bytes; two faces need six indices but get three;
// INT32_MAX faces at 12 bytes each is far past any file here; index 0 is invalid because indices
// are one-based; 4 is past three vertices; and 65537 is one more vertex than an unsigned short
// index can address.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenMeshFile,
    testing::Values(BadFile{"empty", ""}, BadFile{"header_only", TriangleFile().substr(0, 12)},
                    BadFile{"one_byte_short", TriangleFile().substr(0, 143)},
                    BadFile{"box_missing", TriangleFile().substr(0, 132)},
                    BadFile{"more_vertices_than_the_file", MeshBytes(4, 1, kTriangle, {1, 2, 3}, kFarBox)},
                    BadFile{"more_faces_than_the_file", MeshBytes(3, 2, kTriangle, {1, 2, 3}, kFarBox)},
                    BadFile{"huge_face_count", MeshBytes(3, INT32_MAX, kTriangle, {1, 2, 3}, kFarBox)},
                    BadFile{"negative_vertex_count", MeshBytes(-1, 1, kTriangle, {1, 2, 3}, kFarBox)},
                    BadFile{"negative_face_count", MeshBytes(3, -1, kTriangle, {1, 2, 3}, kFarBox)},
                    BadFile{"index_zero", MeshBytes(3, 1, kTriangle, {0, 1, 2}, kFarBox)},
                    BadFile{"index_past_the_vertices", MeshBytes(3, 1, kTriangle, {1, 2, 4}, kFarBox)},
                    BadFile{"negative_index", MeshBytes(3, 1, kTriangle, {1, -2, 3}, kFarBox)},
                    BadFile{"more_than_65536_vertices", Bigger(65537)}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// 65536 vertices are numbered 0 to 65535, which still fits the unsigned short indices in the
// buffer, so the boundary itself loads.
TEST_F(MeshFile, The65536VertexLimitItselfLoads) {
    ASSERT_TRUE(device.ready);
    Write("full.mesh", Bigger(65536));
    IMesh* mesh = MeshCache::Instance()->Load("full.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount, 65536);
}

TEST_F(MeshFile, AMissingFileGivesNull) {
    ASSERT_TRUE(device.ready);
    EXPECT_EQ(MeshCache::Instance()->Load("nowhere.mesh"), nullptr);
    // ReadMeshFile takes a full path rather than a name, and it gives null for a missing file too.
    EXPECT_EQ(ReadMeshFile(folder + "nowhere.mesh"), nullptr);
}

// A mesh element without a name asks for the mesh folder itself.
TEST_F(MeshFile, OnlyRegularFilesAreRead) {
    ASSERT_TRUE(device.ready);
    std::filesystem::create_directory(folder + "folder.mesh");
    ASSERT_EQ(mkfifo((folder + "pipe.mesh").c_str(), 0600), 0);  // opening it would wait for a writer
    Write("triangle.mesh", TriangleFile());
    std::filesystem::create_symlink(folder + "triangle.mesh", folder + "link.mesh");
    // Each name is loaded twice, and the second call must also give null, the pipe included.
    for (const char* name : {"", "folder.mesh", "pipe.mesh"}) {
        EXPECT_EQ(MeshCache::Instance()->Load(name), nullptr) << name;
        EXPECT_EQ(MeshCache::Instance()->Load(name), nullptr) << name;
    }
    // A symbolic link to a regular file is accepted, so the regular-file check looks through the
    // link.
    EXPECT_NE(MeshCache::Instance()->Load("link.mesh"), nullptr);
}

// Uses the built data set's shapes rather than hand-written files, so no folder of its own is
// made.
TEST(GeneratedMeshes, TheDataSetShapesLoad) {
    RenderDevice device;
    ASSERT_TRUE(device.ready);
    TestData data;
    data.WriteLocation();
    IMesh* sphere = MeshCache::Instance()->Load("sphere.mesh");
    ASSERT_NE(sphere, nullptr);
    EXPECT_NEAR(sphere->sphereRadius, 1, 1e-5);
    EXPECT_NEAR(D3DXVec3Length(&sphere->sphereCentre), 0, 1e-5);
    // Normals point out and tangents lie in the surface.
    for (const FileVertex& v : BufferedVertices<FileVertex>(sphere)) {
        D3DXVECTOR3 p(v.x, v.y, v.z), n(v.nx, v.ny, v.nz), t(v.tx, v.ty, v.tz);
        // On a unit sphere centred at the origin the outward normal equals the position, so their
        // dot product is 1.
        EXPECT_NEAR(D3DXVec3Dot(&p, &n), 1, 1e-4);
        EXPECT_NEAR(D3DXVec3Length(&t), 1, 1e-4);
        EXPECT_NEAR(D3DXVec3Dot(&t, &n), 0, 1e-4);
    }
    IMesh* box = MeshCache::Instance()->Load("box.mesh");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->boxMin, D3DXVECTOR3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(box->boxMax, D3DXVECTOR3(0.5f, 0.5f, 0.5f));
    // Twelve faces are two triangles for each of the box's six sides.
    EXPECT_EQ(box->faceCount, 12);
}

// Tangents ------------------------------------------------------------------

struct TangentCase {
    const char* name;
    D3DXVECTOR3 normal;
    // One uv per quad corner, in the same order as the positions.
    float uv[4][2];
    D3DXVECTOR3 expected;  // zero: any unit vector perpendicular to the normal
};

std::ostream& operator<<(std::ostream& out, const TangentCase& c) { return out << c.name; }

class Tangents : public testing::TestWithParam<TangentCase> {};

// The quad (0,0,0) (0,1,0) (1,0,0) (1,1,0) as two clockwise triangles.
TEST_P(Tangents, OfAKnownQuad) {
    const TangentCase& c = GetParam();
    const D3DXVECTOR3 positions[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    const D3DXVECTOR3 normals[4] = {c.normal, c.normal, c.normal, c.normal};
    // Triangles (0,1,2) and (1,3,2) share the diagonal from (0,1,0) to (1,0,0).
    const unsigned short indices[6] = {0, 1, 2, 1, 3, 2};
    D3DXVECTOR3 tangents[4];
    // The arguments are the vertex count, positions, normals, uvs, the number of triangles (2),
    // the indices and the four output tangents.
    ComputeTangents(4, positions, normals, c.uv, 2, indices, tangents);
    for (const D3DXVECTOR3& t : tangents) {
        // Every tangent, even one with no usable direction, must be finite, unit length and
        // perpendicular to the normal.
        ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z));
        EXPECT_NEAR(D3DXVec3Length(&t), 1, 1e-5);
        EXPECT_NEAR(D3DXVec3Dot(&t, &c.normal), 0, 1e-5);
        if (c.expected != D3DXVECTOR3(0, 0, 0)) {
            EXPECT_NEAR(t.x, c.expected.x, 1e-5);
            EXPECT_NEAR(t.y, c.expected.y, 1e-5);
            EXPECT_NEAR(t.z, c.expected.z, 1e-5);
        }
    }
}

// For tilted_normal, projecting +x off (0.6, 0, 0.8) leaves (1,0,0) − 0.6 × (0.6,0,0.8) = (0.64,
// 0, −0.48), of length 0.8, which normalises to (0.8, 0, −0.6); in direction_along_normal the
// texture's +x lies along the normal, so nothing remains after the projection.
INSTANTIATE_TEST_SUITE_P(
    Quads, Tangents,
    testing::Values(
        // Direct3D-style: u to the right, v down.
        TangentCase{"u_along_x", {0, 0, 1}, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}, {1, 0, 0}},
        TangentCase{"u_along_y", {0, 0, 1}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 1, 0}},
        TangentCase{"u_against_x", {0, 0, 1}, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}, {-1, 0, 0}},
        // A tilted normal: the x direction made perpendicular to it.
        TangentCase{"tilted_normal", {0.6f, 0, 0.8f}, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}, {0.8f, 0, -0.6f}},
        // No usable texture direction.
        TangentCase{"all_uv_equal", {0, 0, 1}, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {0, 0, 0}},
        TangentCase{"uv_on_a_line", {0, 0, 1}, {{0, 0}, {0, 0}, {1, 0}, {1, 0}}, {0, 0, 0}},
        // The texture direction along the normal itself.
        TangentCase{"direction_along_normal", {1, 0, 0}, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}, {0, 0, 0}}),
    [](const testing::TestParamInfo<TangentCase>& info) { return std::string(info.param.name); });

TEST(TangentsOfMeshes, ADegenerateTriangleDoesNotSpoilItsNeighbours) {
    // The second triangle's uvs lie on a line: it adds nothing, and the
    // corners it shares keep the first triangle's +x.
    const D3DXVECTOR3 positions[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    const D3DXVECTOR3 normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // The second triangle uses vertices 1, 3, 2 with uvs (0,0), (2,2), (1,1), which all lie on one
    // line.
    const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 1}, {2, 2}};
    const unsigned short indices[6] = {0, 1, 2, 1, 3, 2};
    D3DXVECTOR3 tangents[4];
    ComputeTangents(4, positions, normals, uvs, 2, indices, tangents);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(tangents[i].x, 1, 1e-5) << i;
        EXPECT_NEAR(tangents[i].y, 0, 1e-5) << i;
    }
    // Vertex 3 belongs only to the degenerate triangle and so gets no direction from the uvs; only
    // unit length in the plane is required of it.
    EXPECT_NEAR(D3DXVec3Length(&tangents[3]), 1, 1e-5);
    EXPECT_NEAR(tangents[3].z, 0, 1e-5);
}

}  // namespace
