// The static scenery of both planets: rocks and crystals on iuranus; the
// boiler's great body, its chimneys and the light shafts of the boss's
// zones on boiler. Round shapes are turned from a profile about the Y axis,
// each profile segment a ring with its own slope (hard edges between them);
// every mesh stands on its origin (y = 0 at its foot).
#include "DdsWriter.h"
#include "Generators.h"
#include "Image.h"
#include "MeshWriter.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace datagen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct ProfilePoint {
    float radius;
    float y;
};

// The surface turned from the profile (top to bottom), `slices` around; u
// once around, v down the profile by its length.
MeshData Lathe(const std::vector<ProfilePoint>& profile, int slices) {
    float length = 0;
    std::vector<float> along = {0};
    for (size_t k = 1; k < profile.size(); ++k) {
        length += std::hypot(profile[k].radius - profile[k - 1].radius, profile[k].y - profile[k - 1].y);
        along.push_back(length);
    }
    MeshData mesh;
    for (size_t k = 1; k < profile.size(); ++k) {
        const ProfilePoint& a = profile[k - 1];
        const ProfilePoint& b = profile[k];
        // Outward normal in the (radius, y) plane of a segment going down.
        const float dr = b.radius - a.radius, dy = b.y - a.y;
        const float len = std::hypot(dr, dy);
        if (len == 0) continue;
        const float nr = -dy / len, ny = dr / len;
        const auto base = static_cast<uint16_t>(mesh.vertices.size());
        for (int ring = 0; ring < 2; ++ring) {
            const ProfilePoint& p = ring == 0 ? a : b;
            for (int j = 0; j <= slices; ++j) {
                const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
                const float s = std::sin(theta), c = std::cos(theta);
                MeshVertex v;
                v.position = Float3{p.radius * s, p.y, p.radius * c};
                v.normal = Float3{nr * s, ny, nr * c};
                v.tangent = Float3{c, 0, -s};
                v.u = static_cast<float>(j) / static_cast<float>(slices);
                v.v = along[ring == 0 ? k - 1 : k] / length;
                mesh.vertices.push_back(v);
            }
        }
        const int columns = slices + 1;
        for (int j = 0; j < slices; ++j) {
            const auto t0 = static_cast<uint16_t>(base + j), t1 = static_cast<uint16_t>(base + j + 1);
            const auto b0 = static_cast<uint16_t>(base + columns + j), b1 = static_cast<uint16_t>(base + columns + j + 1);
            // Rings of no radius give triangles of no area.
            if (a.radius > 0) mesh.indices.insert(mesh.indices.end(), {t0, t1, b0});
            if (b.radius > 0) mesh.indices.insert(mesh.indices.end(), {t1, b1, b0});
        }
    }
    return mesh;
}

// A lumpy boulder: a sphere pushed in and out by noise, flattened a little
// and standing on its origin.
MeshData BuildRock(float radius, uint32_t seed) {
    MeshData mesh = BuildUvSphere(1.0f, 18, 10);
    for (MeshVertex& v : mesh.vertices) {
        const float lon = std::atan2(v.position.x, v.position.z);
        const float lat = std::asin(std::clamp(v.position.y, -1.0f, 1.0f));
        // The seam and the poles share the same noise, so the rock stays closed.
        const float n = FractalNoise(seed, 2.0f * std::cos(lon) + 3, 2.0f * std::sin(lon) + 2.0f * lat + 3, 3);
        const float r = radius * (0.75f + 0.5f * n);
        v.position = Float3{v.normal.x * r, (v.normal.y * 0.7f + 0.45f) * r, v.normal.z * r};
    }
    return mesh;
}

Image PaintMetal() {
    Image image(256, 256);
    image.LinearGradient(0, 0, 0, 256, Rgba{150, 86, 48, 255}, Rgba{90, 46, 30, 255});
    image.AddNoise(11, 32, 4, 14);
    // Plate seams and rivets.
    for (int y : {40, 120, 200}) {
        image.FillRect(0, y, 256, 4, Rgba{50, 26, 18, 255});
        for (int x = 8; x < 256; x += 16) {
            image.Disc(static_cast<float>(x), static_cast<float>(y) - 6, 2.5f, Rgba{205, 150, 90, 255});
            image.Disc(static_cast<float>(x), static_cast<float>(y) + 10, 2.5f, Rgba{205, 150, 90, 255});
        }
    }
    for (int x = 0; x < 256; x += 64) image.FillRect(x, 0, 3, 256, Rgba{60, 30, 20, 255});
    return image;
}

Image PaintStone(Rgba light, Rgba dark, uint32_t seed) {
    Image image(256, 256);
    Rng rng(seed);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float n = FractalNoise(seed, x / 40.0f, y / 40.0f, 4);
            image.Set(x, y, Mix(dark, light, n));
        }
    }
    for (int k = 0; k < 60; ++k) {
        image.Disc(rng.Range(0, 256), rng.Range(0, 256), rng.Range(1, 4), Scale(dark, 0.7f));
    }
    return image;
}

Image PaintCrystal() {
    Image image(128, 256);
    image.LinearGradient(0, 0, 0, 256, Rgba{200, 250, 255, 255}, Rgba{40, 120, 200, 255});
    for (int x = 0; x < 128; x += 32) image.FillRect(x, 0, 2, 256, Rgba{235, 255, 255, 255});
    image.AddNoise(5, 16, 2, 10);
    return image;
}

// A shaft of light: strongest down its middle and towards the ground.
Image PaintGodray() {
    Image image(128, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float v = (static_cast<float>(y) + 0.5f) / 256;
            const float u = (static_cast<float>(x) + 0.5f) / 128;
            const float stripes = 0.7f + 0.3f * std::sin(u * 2 * kPi * 6);
            const float a = std::pow(v, 0.7f) * stripes;
            image.Set(x, y, Rgba{255, 226, 150, static_cast<uint8_t>(std::clamp(a * 150.0f, 0.0f, 255.0f))});
        }
    }
    return image;
}

}  // namespace

void GenerateScenery(const std::filesystem::path& dataDir) {
    const auto meshes = dataDir / "meshes";
    const auto textures = dataDir / "textures";
    // The boiler: a riveted drum with a band and a domed top on a wider foot,
    // 18 units high; the collision cylinder is measured from this box.
    WriteMesh(meshes / "boiler_boiler.mesh",
              Lathe({{0, 18}, {2.6f, 17.6f}, {4.9f, 16.2f}, {6, 14}, {6.4f, 13.6f}, {6.4f, 12.6f}, {6, 12.2f},
                     {6, 3}, {7, 2}, {7, 0}},
                    32));
    WriteMesh(meshes / "boiler_chimney.mesh",
              Lathe({{0, 10}, {1.1f, 10}, {1.1f, 9.2f}, {0.8f, 9}, {0.8f, 0.6f}, {1.2f, 0}}, 16));
    // The light shafts are open cones, wide at the ground.
    WriteMesh(meshes / "godray.mesh", Lathe({{1.0f, 16}, {3.2f, 0}}, 20));
    WriteMesh(meshes / "iuranus_rock.mesh", BuildRock(1.3f, 21));
    WriteMesh(meshes / "iuranus_crystal.mesh", Lathe({{0, 4.2f}, {0.7f, 3.2f}, {0.7f, 0.4f}, {0.5f, 0}}, 6));

    WriteDds(textures / "boiler_boiler.dds", PaintMetal(), MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "iuranus_rock.dds", PaintStone(Rgba{170, 150, 190, 255}, Rgba{70, 58, 90, 255}, 31), MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "iuranus_crystal.dds", PaintCrystal());
    WriteDds(textures / "godray.dds", PaintGodray());
}

}  // namespace datagen
