// Writes the game's mesh files and builds the simple shapes the data set
// is made of. A mesh file, little-endian with no header:
//   int32 V, int32 V (a count the game ignores), int32 F,
//   V x 8 float32: position, normal, u, v,
//   F x 3 int32 vertex indices counted from 1,
//   6 float32: box minimum and maximum,
// 36 + 32 V + 12 F bytes in all. Tangents are not stored (the game computes
// them on load). Front faces are clockwise as the viewer sees them, that is
// cross(b - a, c - a) points into the surface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace datagen {

struct Float3 {
    float x = 0, y = 0, z = 0;
};

struct MeshVertex {
    Float3 position;
    Float3 normal;
    Float3 tangent;  // along +u; kept for the generators, not written
    float u = 0, v = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // three per triangle, counted from 0

    // The box of the vertex positions (zero for an empty mesh).
    void Bounds(Float3& low, Float3& high) const;
    // Appends another mesh, its indices shifted past the vertices already here.
    void Append(const MeshData& other);
};

// The whole file in memory, with the box of the vertices. Throws
// DatagenError for more than 65536 vertices, an index count that is not a
// multiple of three, or an index past the vertices.
std::vector<uint8_t> EncodeMesh(const MeshData& mesh);
// The same with a box of the caller's.
std::vector<uint8_t> EncodeMesh(const MeshData& mesh, const Float3& boxMin, const Float3& boxMax);
// Encodes and writes; throws DatagenError when it cannot.
void WriteMesh(const std::filesystem::path& path, const MeshData& mesh);

// A sphere about the origin: `slices` around the Y axis (at least 3) and
// `stacks` from pole to pole (at least 2). u runs once around from +Z
// towards +X, v from 0 at the north pole (+Y) to 1 at the south pole; the
// seam and the poles have their own vertices. (slices + 1) x (stacks + 1)
// vertices, which must stay within 65536.
MeshData BuildUvSphere(float radius, int slices, int stacks);

// A box about the origin with these half sizes: four vertices per face with
// the face's normal, each face textured with the whole (0, 0)-(1, 1) square.
MeshData BuildBox(float halfX, float halfY, float halfZ);

// A closed cylinder about +Y from y 0 to `height`, `sides` facets round.
MeshData BuildCylinder(float radius, float height, int sides);

}  // namespace datagen
