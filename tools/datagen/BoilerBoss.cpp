// The boiler boss as a Cal3D model with its texture: a squat furnace body
// with a grate in front and a chimney on top that throbs as the fire inside
// breathes ("idle", animation id 0). The game never draws the boss; the
// model gives it the shape and the cycle its file asks for.
#include "CharacterShapes.h"
#include "DdsWriter.h"
#include "Generators.h"
#include "Image.h"

#include <cmath>

namespace datagen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kTextureSize = 64;

Image BossTexture() {
    Image t(kTextureSize, kTextureSize, Rgba{70, 45, 35, 255});
    // Riveted plates above, the glowing grate below.
    for (int y = 4; y < 32; y += 8) {
        for (int x = 4; x < kTextureSize; x += 8) t.FillRect(x, y, 2, 2, Rgba{120, 90, 70, 255});
    }
    t.FillRect(0, 32, kTextureSize, 32, Rgba{40, 20, 15, 255});
    for (int x = 2; x < kTextureSize; x += 6) t.FillRect(x, 34, 3, 28, Rgba{240, 120, 30, 255});
    return t;
}

}  // namespace

void GenerateBoilerBoss(const std::filesystem::path& dataDir) {
    const UvRect plates = PixelRect(kTextureSize, 0, 0, kTextureSize, 32);
    const UvRect grate = PixelRect(kTextureSize, 0, 32, kTextureSize, 32);
    CalSkeletonBuilder skeleton;
    const int root = skeleton.AddBone("root", -1, CalVector(0, 0, 0));
    const int chimney = skeleton.AddBone("chimney", root, CalVector(0, 0, 2.2f));
    CalMeshBuilder mesh;
    AddEllipsoid(mesh, CalVector(0, 0, 1.2f), CalVector(1.6f, 1.4f, 1.2f), 16, 10, plates, {{root, 1}});
    AddBox(mesh, CalVector(0, -1.3f, 0.9f), CalVector(0.8f, 0.15f, 0.5f), grate, {{root, 1}});
    AddTube(mesh,
            {{CalVector(0, 0, 2.2f), 0.35f, 0.35f, {{chimney, 1}}},
             {CalVector(0, 0, 3.4f), 0.3f, 0.3f, {{chimney, 1}}}},
            10, plates, false, true);
    const std::vector<CalClip> clips = {
        {"idle", 2.0f, [chimney](CalPose& p, float t) {
             p.Shift(chimney, CalVector(0, 0, 0.15f * std::sin(t * kPi)));
         }}};
    SaveCalCharacter(dataDir / "cal", "boiler_boss", skeleton, mesh, clips);
    WriteDds(dataDir / "textures" / "boiler_boss.dds", BossTexture());
}

}  // namespace datagen
