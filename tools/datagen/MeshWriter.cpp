/*
 * Builds meshes in memory as MeshData and turns them into the mesh file's bytes. The sphere, box
 * and cylinder builders fill a vertex list and a list of 0-based uint16 indices. Append merges
 * such meshes into one. EncodeMesh checks the counts and indices, then lays out the header, the
 * vertices, the 1-based int32 indices and the box. WriteMesh encodes and passes the bytes to
 * WriteFile, adding the path to any encoding error; nothing is shared between calls.
 */
#include "MeshWriter.h"

#include "Output.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace datagen {

// Put copies each int and float's bytes in memory order, so the file comes out little-endian only
// because the machine is; this check stops the build on any other machine.
static_assert(std::endian::native == std::endian::little, "mesh files are written in place as little-endian");

namespace {

// uint16 indices reach 0 to 65535, so this is the most vertices an index can address.
constexpr size_t kMaxVertices = 65536;

// Appends raw bytes in memory order; every field of the file goes through here.
void Put(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void PutInt(std::vector<uint8_t>& out, int32_t value) { Put(out, &value, sizeof value); }
void PutFloat(std::vector<uint8_t>& out, float value) { Put(out, &value, sizeof value); }
void PutFloat3(std::vector<uint8_t>& out, const Float3& v) {
    PutFloat(out, v.x);
    PutFloat(out, v.y);
    PutFloat(out, v.z);
}

Float3 Scaled(const Float3& v, float s) { return Float3{v.x * s, v.y * s, v.z * s}; }
Float3 Sum(const Float3& a, const Float3& b) { return Float3{a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

// Starts from the first vertex rather than from an extreme value, so the loop only narrows onto
// real positions; an empty mesh leaves both corners at zero.
void MeshData::Bounds(Float3& low, Float3& high) const {
    low = high = vertices.empty() ? Float3{} : vertices.front().position;
    for (const MeshVertex& v : vertices) {
        low = Float3{std::min(low.x, v.position.x), std::min(low.y, v.position.y), std::min(low.z, v.position.z)};
        high = Float3{std::max(high.x, v.position.x), std::max(high.y, v.position.y), std::max(high.z, v.position.z)};
    }
}

void MeshData::Append(const MeshData& other) {
    // Checked before anything changes, so a failed append leaves this mesh as it was.
    if (vertices.size() + other.vertices.size() > kMaxVertices) {
        throw DatagenError("mesh: more than 65536 vertices after appending");
    }
    // Each appended index is shifted by the vertex count from before the append: with 4 vertices
    // here, the other mesh's triangle (0, 1, 2) becomes (4, 5, 6); while other's indices stay
    // within its own vertices, the check above keeps the sum under 65536.
    const auto base = static_cast<uint16_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (uint16_t index : other.indices) {
        indices.push_back(static_cast<uint16_t>(base + index));
    }
}

std::vector<uint8_t> EncodeMesh(const MeshData& mesh) {
    Float3 low, high;
    mesh.Bounds(low, high);
    return EncodeMesh(mesh, low, high);
}

// All three rules are checked before a byte is written, so a bad mesh yields an exception and no
// partial buffer.
std::vector<uint8_t> EncodeMesh(const MeshData& mesh, const Float3& boxMin, const Float3& boxMax) {
    const size_t vertexCount = mesh.vertices.size();
    if (vertexCount > kMaxVertices) {
        throw DatagenError("mesh: " + std::to_string(vertexCount) + " vertices, at most 65536 fit");
    }
    if (mesh.indices.size() % 3 != 0) {
        throw DatagenError("mesh: " + std::to_string(mesh.indices.size()) + " indices, not whole triangles");
    }
    for (uint16_t index : mesh.indices) {
        if (index >= vertexCount) {
            throw DatagenError("mesh: index " + std::to_string(index) + " past the " + std::to_string(vertexCount) +
                               " vertices");
        }
    }
    const size_t faceCount = mesh.indices.size() / 3;
    std::vector<uint8_t> out;
    // The exact file size: 12 bytes of counts, 24 of box, 32 per vertex, 12 per triangle; a box of
    // 24 vertices and 12 triangles gives 36 + 768 + 144 = 948 bytes.
    out.reserve(36 + 32 * vertexCount + 12 * faceCount);
    PutInt(out, static_cast<int32_t>(vertexCount));
    // The vertex count goes into both of the first two header fields.
    PutInt(out, static_cast<int32_t>(vertexCount));
    PutInt(out, static_cast<int32_t>(faceCount));
    // Eight floats per vertex with the tangent left out, matching the 32 bytes reserved for each.
    for (const MeshVertex& v : mesh.vertices) {
        PutFloat3(out, v.position);
        PutFloat3(out, v.normal);
        PutFloat(out, v.u);
        PutFloat(out, v.v);
    }
    for (uint16_t index : mesh.indices) {
        // The file counts vertices from 1, so index 0 is written as 1.
        PutInt(out, static_cast<int32_t>(index) + 1);
    }
    PutFloat3(out, boxMin);
    PutFloat3(out, boxMax);
    return out;
}

// Only encoding errors are rewrapped with the path here; WriteFile's own errors already name it.
void WriteMesh(const std::filesystem::path& path, const MeshData& mesh) {
    std::vector<uint8_t> bytes;
    try {
        bytes = EncodeMesh(mesh);
    } catch (const DatagenError& e) {
        throw DatagenError(path.string() + ": " + e.what());
    }
    WriteFile(path, bytes);
}

MeshData BuildUvSphere(float radius, int slices, int stacks) {
    // The product is taken in size_t so large counts can't overflow int before the check; !(radius
    // > 0) also rejects NaN. For example 32 slices and 16 stacks give 33 x 17 = 561 vertices.
    if (slices < 3 || stacks < 2 || static_cast<size_t>(slices + 1) * static_cast<size_t>(stacks + 1) > kMaxVertices ||
        !(radius > 0)) {
        throw DatagenError("sphere: needs a positive radius, 3 or more slices, 2 or more stacks, 65536 vertices at most");
    }
    constexpr float pi = std::numbers::pi_v<float>;
    MeshData mesh;
    // The extra column repeats j = 0 at u = 1, so triangles at the seam don't run from u near 1
    // back to 0.
    const int columns = slices + 1;
    for (int i = 0; i <= stacks; ++i) {
        // phi is the angle down from +Y (0 at the north pole, pi at the south); theta runs around
        // from +Z (theta 0) towards +X, so the normal below has length 1.
        const float phi = pi * static_cast<float>(i) / static_cast<float>(stacks);
        for (int j = 0; j <= slices; ++j) {
            const float theta = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
            MeshVertex v;
            v.normal = Float3{std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta)};
            v.position = Scaled(v.normal, radius);
            // The direction the position moves as theta grows, that is, the direction of
            // increasing u.
            v.tangent = Float3{std::cos(theta), 0.0f, -std::sin(theta)};
            v.u = static_cast<float>(j) / static_cast<float>(slices);
            v.v = static_cast<float>(i) / static_cast<float>(stacks);
            mesh.vertices.push_back(v);
        }
    }
    auto at = [&](int i, int j) { return static_cast<uint16_t>(i * columns + j); };
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            // a and b are neighbours on row i; c and d are the same two columns on row i + 1.
            const uint16_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j), d = at(i + 1, j + 1);
            // The pole rows would give triangles of no area.
            if (i != 0) {
                // On row 0, a and b both sit at the north pole, so only b, d, c is kept there; on
                // the last row c and d share the south pole, so only a, b, c is kept. A sphere
                // thus has 2 x slices x (stacks - 1) triangles: 960 for 32 by 16.
                mesh.indices.insert(mesh.indices.end(), {a, b, c});
            }
            if (i != stacks - 1) {
                mesh.indices.insert(mesh.indices.end(), {b, d, c});
            }
        }
    }
    return mesh;
}

MeshData BuildBox(float halfX, float halfY, float halfZ) {
    // Written as !(h > 0) so that NaN is rejected along with zero and negatives.
    if (!(halfX > 0) || !(halfY > 0) || !(halfZ > 0)) {
        throw DatagenError("box: every half size must be positive");
    }
    struct Face {
        Float3 normal, right, down;  // right x down points into the box
    };
    const Face faces[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    const Float3 half{halfX, halfY, halfZ};
    // The box's half length along a unit axis: for the front face (normal +Z, right +X, down -Y)
    // it gives the centre (0, 0, halfZ), across halfX and down halfY.
    auto extent = [&](const Float3& axis) {
        return std::fabs(axis.x) * half.x + std::fabs(axis.y) * half.y + std::fabs(axis.z) * half.z;
    };
    MeshData mesh;
    for (const Face& face : faces) {
        // The face's first vertex, so its six indices refer only to its own four vertices.
        const auto base = static_cast<uint16_t>(mesh.vertices.size());
        const Float3 centre = Scaled(face.normal, extent(face.normal));
        const float across = extent(face.right);
        const float down = extent(face.down);
        for (int t = 0; t < 2; ++t) {
            for (int s = 0; s < 2; ++s) {
                MeshVertex v;
                // s and t pick -1 or +1 along right and down: on the front face s = 0, t = 0 is
                // (-halfX, halfY, halfZ), the top left, with u, v = 0, 0.
                v.position = Sum(centre, Sum(Scaled(face.right, across * static_cast<float>(2 * s - 1)),
                                             Scaled(face.down, down * static_cast<float>(2 * t - 1))));
                v.normal = face.normal;
                v.tangent = face.right;
                v.u = static_cast<float>(s);
                v.v = static_cast<float>(t);
                mesh.vertices.push_back(v);
            }
        }
        // Top left, top right, bottom left, bottom right: clockwise pairs.
        mesh.indices.insert(mesh.indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                                 static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3),
                                                 static_cast<uint16_t>(base + 2)});
    }
    return mesh;
}

MeshData BuildCylinder(float radius, float height, int sides) {
    MeshData mesh;
    auto vertex = [&](float x, float y, float z, Float3 n, Float3 t, float u, float v) {
        MeshVertex out;
        out.position = {x, y, z};
        out.normal = n;
        out.tangent = t;
        out.u = u;
        out.v = v;
        mesh.vertices.push_back(out);
        return static_cast<uint16_t>(mesh.vertices.size() - 1);
    };
    // Each facet adds ten vertices of its own, four for the side and three for each cap's wedge,
    // so the sides are flat-shaded and the caps keep their straight up and down normals; 24 sides
    // give 240 vertices and 96 triangles.
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(sides);
        const float u0 = static_cast<float>(i) / static_cast<float>(sides);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        const Float3 n0{std::sin(a0), 0, std::cos(a0)}, n1{std::sin(a1), 0, std::cos(a1)};
        // The normal turned a quarter turn about Y, pointing the way u grows with the angle.
        const Float3 t0{n0.z, 0, -n0.x}, t1{n1.z, 0, -n1.x};
        const uint16_t b0 = vertex(radius * n0.x, 0, radius * n0.z, n0, t0, u0, 1);
        const uint16_t b1 = vertex(radius * n1.x, 0, radius * n1.z, n1, t1, u1, 1);
        const uint16_t h0 = vertex(radius * n0.x, height, radius * n0.z, n0, t0, u0, 0);
        const uint16_t h1 = vertex(radius * n1.x, height, radius * n1.z, n1, t1, u1, 0);
        // Clockwise seen from outside: cross(b - a, c - a) points in.
        mesh.indices.insert(mesh.indices.end(), {h0, h1, b0, h1, b1, b0});
        // Caps: fans round the axis.
        const uint16_t top = vertex(0, height, 0, {0, 1, 0}, {1, 0, 0}, 0.5f, 0.5f);
        // Cap vertices map the circle onto the texture square around its centre: the point at
        // angle 0, n = (0, 0, 1), gets u, v = 0.5, 1.
        const uint16_t t0v = vertex(radius * n0.x, height, radius * n0.z, {0, 1, 0}, {1, 0, 0}, 0.5f + 0.5f * n0.x,
                                    0.5f + 0.5f * n0.z);
        const uint16_t t1v = vertex(radius * n1.x, height, radius * n1.z, {0, 1, 0}, {1, 0, 0}, 0.5f + 0.5f * n1.x,
                                    0.5f + 0.5f * n1.z);
        // The top fan takes t1v before t0v while the bottom fan takes d0 before d1, because the
        // two caps are seen from opposite sides.
        mesh.indices.insert(mesh.indices.end(), {top, t1v, t0v});
        const uint16_t bottom = vertex(0, 0, 0, {0, -1, 0}, {1, 0, 0}, 0.5f, 0.5f);
        const uint16_t d0 = vertex(radius * n0.x, 0, radius * n0.z, {0, -1, 0}, {1, 0, 0}, 0.5f + 0.5f * n0.x,
                                   0.5f + 0.5f * n0.z);
        const uint16_t d1 = vertex(radius * n1.x, 0, radius * n1.z, {0, -1, 0}, {1, 0, 0}, 0.5f + 0.5f * n1.x,
                                   0.5f + 0.5f * n1.z);
        mesh.indices.insert(mesh.indices.end(), {bottom, d0, d1});
    }
    return mesh;
}

}  // namespace datagen
