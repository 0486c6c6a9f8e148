// The boiler's heat shimmer: twelve curved patches a little above the
// ground, spread evenly round the planet's centre. Each patch runs u and v
// from 0 to 1 edge to edge, so the shimmer fades out at its rim.
#include "Generators.h"
#include "MeshWriter.h"

#include <cmath>
#include <utility>

namespace datagen {

namespace {

constexpr float kShellRadius = 26.0f;
constexpr float kPatchHalfAngle = 0.38f;
constexpr int kPatchCells = 8;

Float3 Add(Float3 a, Float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Float3 Sub(Float3 a, Float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Float3 Scale(Float3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Float3 a, Float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Float3 Cross(Float3 a, Float3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Float3 Unit(Float3 a) { return Scale(a, 1.0f / std::sqrt(Dot(a, a))); }

// One patch about `centre` (a unit direction), bent onto the shell.
MeshData BuildPatch(Float3 centre) {
    const Float3 helper = std::fabs(centre.y) < 0.9f ? Float3{0, 1, 0} : Float3{1, 0, 0};
    const Float3 across = Unit(Cross(helper, centre));
    const Float3 along = Cross(centre, across);
    MeshData patch;
    const float reach = std::tan(kPatchHalfAngle);
    for (int j = 0; j <= kPatchCells; ++j) {
        for (int i = 0; i <= kPatchCells; ++i) {
            const float u = static_cast<float>(i) / kPatchCells;
            const float v = static_cast<float>(j) / kPatchCells;
            const Float3 d = Unit(Add(centre, Add(Scale(across, (2 * u - 1) * reach), Scale(along, (1 - 2 * v) * reach))));
            MeshVertex vertex;
            vertex.position = Scale(d, kShellRadius);
            vertex.normal = d;
            vertex.tangent = across;
            vertex.u = u;
            vertex.v = v;
            patch.vertices.push_back(vertex);
        }
    }
    const int row = kPatchCells + 1;
    auto triangle = [&](int a, int b, int c) {
        const Float3 pa = patch.vertices[a].position;
        const Float3 normal = Cross(Sub(patch.vertices[b].position, pa), Sub(patch.vertices[c].position, pa));
        // Front faces outwards: their cross product points into the planet.
        if (Dot(normal, pa) > 0) std::swap(b, c);
        for (int k : {a, b, c}) patch.indices.push_back(static_cast<uint16_t>(k));
    };
    for (int j = 0; j < kPatchCells; ++j) {
        for (int i = 0; i < kPatchCells; ++i) {
            const int a = j * row + i;
            triangle(a, a + 1, a + row);
            triangle(a + 1, a + row + 1, a + row);
        }
    }
    return patch;
}

}  // namespace

void GenerateLavaDistortion(const std::filesystem::path& dataDir) {
    // The corners of an icosahedron: twelve evenly spread directions.
    const float g = (1 + std::sqrt(5.0f)) / 2;
    const Float3 corners[] = {{-1, g, 0}, {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                              {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    MeshData shell;
    for (const Float3& corner : corners) shell.Append(BuildPatch(Unit(corner)));
    WriteMesh(dataDir / "meshes" / "lava_distorsion.mesh", shell);
}

}  // namespace datagen
