// The boiler's levers and canons, each in two meshes: a fixed base and the
// part the rigid motions move. Both stand on the object's origin (+Y up,
// facing +Z); the moving part turns about the origin's X axis, so a lever
// is thrown over towards its front and a canon's barrel, along its front,
// rises. One texture per machine serves both of its meshes.
#include "DdsWriter.h"
#include "Generators.h"
#include "Image.h"
#include "MeshWriter.h"

namespace datagen {

namespace {

// Every vertex turned by `turn` (a rotation, so faces keep their winding),
// then moved by `offset`.
MeshData Placed(MeshData mesh, Float3 (*turn)(Float3), Float3 offset) {
    for (MeshVertex& v : mesh.vertices) {
        v.position = turn(v.position);
        v.position.x += offset.x;
        v.position.y += offset.y;
        v.position.z += offset.z;
        v.normal = turn(v.normal);
        v.tangent = turn(v.tangent);
    }
    return mesh;
}

Float3 Upright(Float3 p) { return p; }
// +Y onto +X: a quarter turn about Z.
Float3 YToX(Float3 p) { return Float3{p.y, -p.x, p.z}; }
// +Y onto +Z: a quarter turn about X.
Float3 YToZ(Float3 p) { return Float3{p.x, -p.z, p.y}; }

MeshData Joined(std::initializer_list<MeshData> parts) {
    MeshData mesh;
    for (const MeshData& part : parts) mesh.Append(part);
    return mesh;
}

// The lever's texture: its iron and warning stripes in the top half, which
// every part but the grip maps onto, and the grip's red in the bottom half,
// below a band of plain iron so that no filtering bleeds red onto the
// iron's edges.
constexpr float kLeverIronBottom = 0.5f;
constexpr float kLeverGripV = 0.8f;

// A part's v squeezed into the iron half of the texture.
MeshData OnLeverIron(MeshData mesh) {
    for (MeshVertex& v : mesh.vertices) v.v *= kLeverIronBottom;
    return mesh;
}

// A plinth with two cheeks that hold the pivot.
MeshData BuildLeverBase() {
    return OnLeverIron(Joined({Placed(BuildBox(0.45f, 0.25f, 0.35f), Upright, {0, 0.25f, 0}),
                               Placed(BuildBox(0.07f, 0.2f, 0.2f), Upright, {-0.2f, 0.7f, 0}),
                               Placed(BuildBox(0.07f, 0.2f, 0.2f), Upright, {0.2f, 0.7f, 0})}));
}

// A shaft from the pivot with a round red grip on top: from the play
// camera above, the grip shows over the striped base while the lever
// stands, and a shaft's length beyond it, at the end of a dark bar, once it
// has been thrown. The grip is the widest part, so it sets the lever's box.
MeshData BuildLeverHandle() {
    MeshData grip = Placed(BuildUvSphere(0.16f, 12, 6), Upright, {0, 1.65f, 0});
    for (MeshVertex& v : grip.vertices) {
        v.u = 0.5f;
        v.v = kLeverGripV;
    }
    return Joined({OnLeverIron(Placed(BuildBox(0.08f, 0.8f, 0.08f), Upright, {0, 0.8f, 0})), grip});
}

// A low carriage on two wheels.
MeshData BuildCanonBase() {
    return Joined({Placed(BuildBox(0.5f, 0.3f, 0.7f), Upright, {0, 0.3f, 0}),
                   Placed(BuildCylinder(0.45f, 0.15f, 16), YToX, {0.5f, 0.45f, 0}),
                   Placed(BuildCylinder(0.45f, 0.15f, 16), YToX, {-0.65f, 0.45f, 0})});
}

// The barrel along +Z over the carriage: a breech ball, the tube and a
// thicker muzzle ring.
MeshData BuildCanonBarrel() {
    return Joined({Placed(BuildUvSphere(0.34f, 12, 6), Upright, {0, 0.8f, -0.7f}),
                   Placed(BuildCylinder(0.28f, 2.2f, 16), YToZ, {0, 0.8f, -0.7f}),
                   Placed(BuildCylinder(0.34f, 0.25f, 16), YToZ, {0, 0.8f, 1.3f})});
}

// Blackened iron with a wide band of yellow and black warning stripes, to
// stand out from the grey causeway; below it the grip's signal red.
Image PaintLever() {
    Image image(128, 256, Rgba{40, 38, 42, 255});
    image.AddNoise(311, 32, 3, 10);
    for (int x = -128; x < 128; x += 16) {
        for (int y = 32; y < 96; ++y) {
            image.FillRect(x + y - 32, y, 8, 1, Rgba{240, 195, 35, 255});
            image.FillRect(x + y - 24, y, 8, 1, Rgba{24, 22, 20, 255});
        }
    }
    const int red = static_cast<int>(256 * (kLeverIronBottom + kLeverGripV) / 2);
    image.FillRect(0, red, 128, 256 - red, Rgba{235, 30, 25, 255});
    return image;
}

// Blackened bronze with rivets.
Image PaintCanon() {
    Image image(128, 128, Rgba{96, 70, 42, 255});
    image.AddNoise(312, 24, 4, 22);
    for (int k = 0; k < 4; ++k) {
        image.FillRect(0, k * 32 + 14, 128, 3, Rgba{50, 36, 24, 255});
        for (int i = 0; i < 8; ++i) {
            image.Disc(i * 16 + 8.0f, k * 32 + 6.0f, 2.5f, Rgba{170, 140, 90, 255});
        }
    }
    return image;
}

}  // namespace

void GenerateBoilerMachinery(const std::filesystem::path& dataDir) {
    const std::filesystem::path meshes = dataDir / "meshes";
    const std::filesystem::path textures = dataDir / "textures";
    WriteMesh(meshes / "boiler_lever_base.mesh", BuildLeverBase());
    WriteMesh(meshes / "boiler_lever.mesh", BuildLeverHandle());
    WriteMesh(meshes / "boiler_canon_base.mesh", BuildCanonBase());
    WriteMesh(meshes / "boiler_canon.mesh", BuildCanonBarrel());
    WriteDds(textures / "boiler_lever.dds", PaintLever());
    WriteDds(textures / "boiler_canon.dds", PaintCanon());
}

}  // namespace datagen
