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

MeshData Raised(MeshData mesh, float dy) {
    for (MeshVertex& v : mesh.vertices) v.position.y += dy;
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

// White-hot rock: a pale yellow glow with a few small red-hot flecks, far
// lighter than the orange lava it leaps from.
Image PaintFireball() {
    Image image(128, 128, Rgba{255, 244, 176, 255});
    image.AddNoise(302, 24, 4, 24);
    for (int i = 0; i < 8; ++i) {
        image.Disc(static_cast<float>((i * 37) % 128), static_cast<float>((i * 71) % 128), 4, Rgba{235, 120, 40, 255});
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
    WriteDds(textures / "boiler_door.dds", PaintDoor(), MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "fireball.dds", PaintFireball());
    WriteDds(textures / "boiler_stone.dds", PaintStone(), MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "boiler_platform.dds", PaintGrate());
}

}  // namespace datagen
