// The boiler's props: the great door, the balls of fire, the fire-platform
// grates, the walls and pillars round the path (also the sizes of its
// invisible collision volumes), and their textures. Each prop stands on its
// origin (+Y up) unless said otherwise.
#include "DdsWriter.h"
#include "Generators.h"
#include "Image.h"
#include "MeshWriter.h"

#include <cmath>

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;

MeshData Raised(MeshData mesh, float dy) {
    for (MeshVertex& v : mesh.vertices) v.position.y += dy;
    return mesh;
}

// A closed cylinder about +Y from y 0 to `height`, `sides` facets round.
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
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const float u0 = static_cast<float>(i) / static_cast<float>(sides);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        const Float3 n0{std::sin(a0), 0, std::cos(a0)}, n1{std::sin(a1), 0, std::cos(a1)};
        const Float3 t0{n0.z, 0, -n0.x}, t1{n1.z, 0, -n1.x};
        const uint16_t b0 = vertex(radius * n0.x, 0, radius * n0.z, n0, t0, u0, 1);
        const uint16_t b1 = vertex(radius * n1.x, 0, radius * n1.z, n1, t1, u1, 1);
        const uint16_t h0 = vertex(radius * n0.x, height, radius * n0.z, n0, t0, u0, 0);
        const uint16_t h1 = vertex(radius * n1.x, height, radius * n1.z, n1, t1, u1, 0);
        // Clockwise seen from outside: cross(b - a, c - a) points in.
        mesh.indices.insert(mesh.indices.end(), {h0, h1, b0, h1, b1, b0});
        // Caps: fans round the axis.
        const uint16_t top = vertex(0, height, 0, {0, 1, 0}, {1, 0, 0}, 0.5f, 0.5f);
        const uint16_t t0v = vertex(radius * n0.x, height, radius * n0.z, {0, 1, 0}, {1, 0, 0}, 0.5f + 0.5f * n0.x,
                                    0.5f + 0.5f * n0.z);
        const uint16_t t1v = vertex(radius * n1.x, height, radius * n1.z, {0, 1, 0}, {1, 0, 0}, 0.5f + 0.5f * n1.x,
                                    0.5f + 0.5f * n1.z);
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

Rgba Grey(int v) { return Rgba{static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), 255}; }

// Dark iron plates with a rim of rivets, glowing seams between them.
Image PaintDoor() {
    Image image(256, 256, Rgba{58, 52, 50, 255});
    image.AddNoise(301, 64, 4, 14);
    for (int k = 1; k < 4; ++k) {
        image.FillRect(0, k * 64 - 2, 256, 4, Rgba{190, 70, 20, 255});
        image.FillRect(k * 64 - 2, 0, 4, 256, Rgba{28, 24, 24, 255});
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.Disc(x * 64 + 10.0f, y * 64 + 10.0f, 4, Grey(130));
            image.Disc(x * 64 + 54.0f, y * 64 + 54.0f, 4, Grey(130));
        }
    }
    return image;
}

// Molten rock: a bright core colour broken by darker crust.
Image PaintFireball() {
    Image image(128, 128, Rgba{255, 140, 30, 255});
    image.AddNoise(302, 24, 4, 60);
    for (int i = 0; i < 12; ++i) {
        image.Disc(static_cast<float>((i * 37) % 128), static_cast<float>((i * 71) % 128), 6, Rgba{120, 30, 10, 255});
    }
    return image;
}

// Weathered dark stone for walls and pillars.
Image PaintStone() {
    Image image(256, 256, Rgba{70, 56, 50, 255});
    image.AddNoise(303, 96, 5, 28);
    return image;
}

// A charred grate: bars over a glowing bed.
Image PaintGrate() {
    Image image(128, 128, Rgba{230, 90, 20, 255});
    image.AddNoise(304, 32, 3, 30);
    for (int k = 0; k < 8; ++k) {
        image.FillRect(k * 16, 0, 6, 128, Rgba{40, 34, 32, 255});
    }
    return image;
}

}  // namespace

void GenerateBoilerScenery(const std::filesystem::path& dataDir) {
    const std::filesystem::path meshes = dataDir / "meshes";
    const std::filesystem::path textures = dataDir / "textures";
    // 6 wide, 10 tall (2 of them below the ground), 1 thick: it sinks 16
    // in its three steps.
    WriteMesh(meshes / "boiler_door.mesh", Raised(BuildBox(3.0f, 5.0f, 0.5f), 3.0f));
    // Centred on its origin.
    WriteMesh(meshes / "fireball.mesh", BuildUvSphere(0.5f, 16, 8));
    WriteMesh(meshes / "boiler_platform.mesh", Raised(BuildBox(1.5f, 0.1f, 1.5f), 0.1f));
    WriteMesh(meshes / "boiler_wall.mesh", Raised(BuildBox(4.0f, 3.0f, 1.0f), 3.0f));
    WriteMesh(meshes / "boiler_pillar.mesh", BuildCylinder(1.2f, 5.0f, 16));
    WriteDds(textures / "boiler_door.dds", PaintDoor());
    WriteDds(textures / "fireball.dds", PaintFireball());
    WriteDds(textures / "boiler_stone.dds", PaintStone());
    WriteDds(textures / "boiler_platform.dds", PaintGrate());
}

}  // namespace datagen
