// The iuranus planet's acting body parts as Cal3D models, each with its
// texture: a mouth gaping up at the sky, red lips round a dark inside with a
// row of teeth above and below, whose jaw drops and snaps shut ("eat"); the
// land (the planet's whole ground, painted with the planet's own texture)
// that heaves round the mouth while it eats, two buttocks that part and puff
// ("little_fart"), the dark inside between them, and a tongue that curls
// ("moving"). Every model cycles "idle" (animation id 0). Also the rigid bush
// the iuranus scenery sways: three leafy blobs on the ground.
#include "CharacterShapes.h"
#include "DdsWriter.h"
#include "Generators.h"
#include "Image.h"
#include "MeshWriter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace datagen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kTextureSize = 64;
const UvRect kWhole = PixelRect(kTextureSize, 0, 0, kTextureSize, kTextureSize);

Image Texture(Rgba base, Rgba spots) {
    Image t(kTextureSize, kTextureSize, base);
    for (int y = 0; y < kTextureSize; y += 8) {
        for (int x = (y / 8) % 2 * 4; x < kTextureSize; x += 8) t.FillRect(x, y, 3, 3, spots);
    }
    return t;
}

float Bump(float t, float start, float end) {
    if (t <= start || t >= end) return 0;
    return std::sin((t - start) / (end - start) * kPi);
}

struct Element {
    const char* name;
    Rgba base, spots;
    void (*build)(CalSkeletonBuilder&, CalMeshBuilder&);
    std::vector<CalClip> (*clips)(const CalSkeletonBuilder&);
    Image (*paint)();  // the texture, when not Texture(base, spots)
};

// The mouth lies on the top of the planet, gaping up: an oval of lips, the
// upper one (towards +Y) on the root and the lower one on the jaw, which
// turns about the X axis through the corners; a dark inside between them
// and teeth along both lips. The ground round the top pole lies this far
// above the mouth's origin (iuranus_elements.xml puts the mouth 14.9 from
// the centre, the ground is at 15.27).
constexpr float kMouthGround = 0.37f;
constexpr int kMouthTextureSize = 128;
const UvRect kLips = PixelRect(kMouthTextureSize, 0, 0, 128, 64);
const UvRect kInside = PixelRect(kMouthTextureSize, 0, 64, 64, 64);
const UvRect kTooth = PixelRect(kMouthTextureSize, 64, 64, 64, 64);
// The lips' middle line: an ellipse of these half axes.
constexpr float kLipsAcross = 1.35f;
constexpr float kLipsDeep = 0.95f;

CalVector OnLips(float angle, float inward, float z) {
    return CalVector((kLipsAcross - inward) * std::cos(angle), (kLipsDeep - inward * 0.6f) * std::sin(angle),
                     kMouthGround + z);
}

// One lip: the arc from `from` to `to` radians round the oval.
void AddLip(CalMeshBuilder& m, float from, float to, float thickness, int bone) {
    std::vector<TubeRing> rings;
    constexpr int kSteps = 14;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / kSteps;
        // Full in the middle, thinner towards the corners.
        const float full = 0.55f + 0.45f * std::sin(kPi * static_cast<float>(i) / kSteps);
        rings.push_back({OnLips(a, 0, 0.22f), thickness * full, 0.26f * full, {{bone, 1}}});
    }
    AddBentTube(m, rings, 12, kLips, true, true);
}

void AddTeeth(CalMeshBuilder& m, float from, float to, int count, int bone) {
    for (int i = 0; i < count; ++i) {
        const float a = from + (to - from) * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        AddBox(m, OnLips(a, 0.36f, 0.24f), CalVector(0.085f, 0.07f, 0.1f), kTooth, {{bone, 1}});
    }
}

void BuildMouth(CalSkeletonBuilder& s, CalMeshBuilder& m) {
    const int root = s.AddBone("root", -1, CalVector(0, 0, 0));
    const int jaw = s.AddBone("jaw", root, CalVector(0, 0, kMouthGround + 0.2f));
    // The inside, a little over the ground so that it covers it.
    AddEllipsoid(m, CalVector(0, 0, kMouthGround), CalVector(1.22f, 0.85f, 0.12f), 20, 8, kInside, {{root, 1}});
    // Each lip runs a little past the corners, into the other.
    AddLip(m, -0.15f, kPi + 0.15f, 0.26f, root);
    AddLip(m, kPi - 0.15f, 2 * kPi + 0.15f, 0.28f, jaw);
    AddTeeth(m, 0.4f, kPi - 0.4f, 8, root);
    AddTeeth(m, kPi + 0.5f, 2 * kPi - 0.5f, 6, jaw);
}

// Lips: red with a sheen along their top; the inside dark red, black in the
// middle; ivory teeth.
Image PaintMouth() {
    Image t(kMouthTextureSize, kMouthTextureSize, Rgba{205, 45, 70, 255});
    // u runs round a lip's ring, its top (a quarter of the way) lighter.
    t.FillRect(20, 0, 24, 64, Rgba{232, 80, 100, 255});
    t.FillRect(26, 0, 10, 64, Rgba{245, 125, 140, 255});
    // v runs from the inside's top (its middle seen from above) down.
    for (int y = 64; y < 128; ++y) {
        const float f = std::min(1.0f, static_cast<float>(y - 64) / 40.0f);
        t.FillRect(0, y, 64, 1, Rgba{static_cast<uint8_t>(6 + 50 * f), static_cast<uint8_t>(2 + 8 * f),
                                     static_cast<uint8_t>(4 + 16 * f), 255});
    }
    t.FillRect(64, 64, 64, 64, Rgba{245, 240, 222, 255});
    return t;
}

std::vector<CalClip> MouthClips(const CalSkeletonBuilder& s) {
    const int root = s.Find("root");
    const int jaw = s.Find("jaw");
    // The lower lip turns down and away (positive) or up over the inside
    // (negative).
    return {{"idle", 2.0f, [jaw](CalPose& p, float t) { p.Rotate(jaw, CalVector(1, 0, 0), 0.06f * Bump(t, 0, 2)); }},
            // Wide open, then shut hard half a second in, and open again;
            // the whole mouth heaves with the land round it.
            {"eat", 1.2f, [root, jaw](CalPose& p, float t) {
                 const float wide = 0.35f * Bump(t, 0.0f, 0.45f);
                 const float shut = t < 0.38f ? 0.0f : (t < 0.5f ? (t - 0.38f) / 0.12f : std::max(0.0f, (1.1f - t) / 0.6f));
                 p.Rotate(jaw, CalVector(1, 0, 0), wide - 1.3f * shut);
                 p.Shift(root, CalVector(0, 0, 0.3f * Bump(t, 0.3f, 1.0f)));
             }}};
}

// The whole ground of iuranus (the planet itself is not drawn while it is
// played): the planet's own mesh about the element's origin, the planet
// centre. Everything hangs on the root; the ground round the mouth, at the
// top, also on a bone that heaves it while the mouth eats.
constexpr float kMouthReach = 5.0f;

void BuildLand(CalSkeletonBuilder& s, CalMeshBuilder& m) {
    const MeshData ground = BuildIuranusGround();
    float top = 0;
    for (const MeshVertex& v : ground.vertices) top = std::max(top, v.position.y);
    const int root = s.AddBone("root", -1, CalVector(0, 0, 0));
    const int heave = s.AddBone("top", root, CalVector(0, 0, top));
    // Cal3D files are Z-up: the loader turns them about X into the game's Y-up.
    auto cal = [](const Float3& p) { return CalVector(p.x, -p.z, p.y); };
    for (const MeshVertex& v : ground.vertices) {
        const float dx = v.position.x, dy = v.position.y - top, dz = v.position.z;
        const float near = 1 - std::sqrt(dx * dx + dy * dy + dz * dz) / kMouthReach;
        std::vector<CalInfluence> influences{{root, 1}};
        if (near > 0) influences = {{root, 1 - near}, {heave, near}};
        m.AddVertex(cal(v.position), cal(v.normal), v.u, v.v, influences);
    }
    for (size_t i = 0; i + 2 < ground.indices.size(); i += 3) {
        m.AddTriangle(ground.indices[i], ground.indices[i + 1], ground.indices[i + 2]);
    }
}

std::vector<CalClip> LandClips(const CalSkeletonBuilder& s) {
    const int top = s.Find("top");
    return {{"idle", 3.0f, [top](CalPose& p, float t) { p.Shift(top, CalVector(0, 0, 0.05f * Bump(t, 0, 3))); }},
            {"eat", 1.2f, [top](CalPose& p, float t) { p.Shift(top, CalVector(0, 0, 0.3f * Bump(t, 0.3f, 1.0f))); }}};
}

// Two cheeks that part sideways.
void BuildAss(CalSkeletonBuilder& s, CalMeshBuilder& m) {
    const int root = s.AddBone("root", -1, CalVector(0, 0, 0));
    const int left = s.AddBone("left", root, CalVector(-1.2f, 0, 1));
    const int right = s.AddBone("right", root, CalVector(1.2f, 0, 1));
    AddEllipsoid(m, CalVector(-1.25f, 0, 1), CalVector(1.3f, 1.4f, 1.1f), 16, 10, kWhole, {{left, 1}});
    AddEllipsoid(m, CalVector(1.25f, 0, 1), CalVector(1.3f, 1.4f, 1.1f), 16, 10, kWhole, {{right, 1}});
}

std::vector<CalClip> AssClips(const CalSkeletonBuilder& s) {
    const int left = s.Find("left");
    const int right = s.Find("right");
    auto part = [left, right](CalPose& p, float amount) {
        p.Shift(left, CalVector(-amount, 0, 0));
        p.Shift(right, CalVector(amount, 0, 0));
    };
    return {{"idle", 3.0f, [part](CalPose& p, float t) { part(p, 0.06f * Bump(t, 0, 3)); }},
            // Played five times faster: three puffs in about half a second.
            {"little_fart", 2.5f, [part](CalPose& p, float t) {
                 part(p, 0.5f * Bump(t, 0, 0.8f) + 0.4f * Bump(t, 0.8f, 1.6f) + 0.3f * Bump(t, 1.6f, 2.5f));
             }}};
}

// The dark hole between the cheeks.
void BuildAssInside(CalSkeletonBuilder& s, CalMeshBuilder& m) {
    const int root = s.AddBone("root", -1, CalVector(0, 0, 0));
    const int ring = s.AddBone("ring", root, CalVector(0, 0, 0.2f));
    AddEllipsoid(m, CalVector(0, 0, 0.2f), CalVector(0.7f, 0.7f, 0.3f), 12, 6, kWhole, {{ring, 1}});
}

std::vector<CalClip> AssInsideClips(const CalSkeletonBuilder& s) {
    const int ring = s.Find("ring");
    return {{"idle", 2.0f, [ring](CalPose& p, float t) { p.Shift(ring, CalVector(0, 0, -0.05f * Bump(t, 0, 2))); }},
            {"little_fart", 2.5f,
             [ring](CalPose& p, float t) { p.Shift(ring, CalVector(0, 0, 0.4f * Bump(t, 0, 0.8f))); }}};
}

// A tongue of three segments lying out of the mouth.
void BuildTongue(CalSkeletonBuilder& s, CalMeshBuilder& m) {
    const int root = s.AddBone("root", -1, CalVector(0, 0, 0));
    const int middle = s.AddBone("middle", root, CalVector(0, -0.8f, 0));
    const int tip = s.AddBone("tip", middle, CalVector(0, -0.8f, 0));
    AddTube(m,
            {{CalVector(0, 0, 0.15f), 0.38f, 0.13f, {{root, 1}}},
             {CalVector(0, -0.8f, 0.15f), 0.34f, 0.12f, {{middle, 1}}},
             {CalVector(0, -1.6f, 0.15f), 0.22f, 0.1f, {{tip, 1}}}},
            10, kWhole, true, true);
}

std::vector<CalClip> TongueClips(const CalSkeletonBuilder& s) {
    const int middle = s.Find("middle");
    const int tip = s.Find("tip");
    return {{"idle", 2.0f, [tip](CalPose& p, float t) { p.Rotate(tip, CalVector(1, 0, 0), 0.1f * Bump(t, 0, 2)); }},
            {"moving", 2.0f, [middle, tip](CalPose& p, float t) {
                 p.Rotate(middle, CalVector(1, 0, 0), 0.6f * Bump(t, 0, 2));
                 p.Rotate(tip, CalVector(0, 0, 1), 0.7f * std::sin(t * kPi * 2));
             }}};
}

const Element kElements[] = {
    {"mouth", {205, 45, 70, 255}, {}, BuildMouth, MouthClips, PaintMouth},
    {"land", {170, 120, 90, 255}, {140, 95, 70, 255}, BuildLand, LandClips, nullptr},
    {"ass", {235, 170, 150, 255}, {215, 145, 130, 255}, BuildAss, AssClips, nullptr},
    {"ass_inside", {70, 25, 30, 255}, {40, 10, 15, 255}, BuildAssInside, AssInsideClips, nullptr},
    {"tongue", {225, 95, 125, 255}, {195, 70, 100, 255}, BuildTongue, TongueClips, nullptr},
};

// A sphere about centre (Y up), u around, v from the top.
MeshData Blob(Float3 centre, float radius, int slices, int stacks) {
    MeshData mesh;
    for (int i = 0; i <= stacks; ++i) {
        const float polar = kPi * static_cast<float>(i) / static_cast<float>(stacks);
        for (int j = 0; j <= slices; ++j) {
            const float around = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const Float3 n{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
            MeshVertex v;
            v.position = {centre.x + radius * n.x, centre.y + radius * n.y, centre.z + radius * n.z};
            v.normal = n;
            v.tangent = {-std::sin(around), 0, std::cos(around)};
            v.u = static_cast<float>(j) / static_cast<float>(slices);
            v.v = static_cast<float>(i) / static_cast<float>(stacks);
            mesh.vertices.push_back(v);
        }
    }
    const int row = slices + 1;
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            const auto a = static_cast<uint16_t>(i * row + j);
            const auto b = static_cast<uint16_t>(a + row);
            mesh.indices.insert(mesh.indices.end(), {a, static_cast<uint16_t>(a + 1), b, b,
                                                     static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1)});
        }
    }
    return mesh;
}

MeshData Bush() {
    MeshData bush = Blob({0, 0.7f, 0}, 0.8f, 12, 8);
    bush.Append(Blob({0.55f, 0.45f, 0.2f}, 0.55f, 10, 6));
    bush.Append(Blob({-0.5f, 0.5f, -0.25f}, 0.6f, 10, 6));
    return bush;
}

}  // namespace

void GeneratePlanetElements(const std::filesystem::path& dataDir) {
    for (const Element& element : kElements) {
        CalSkeletonBuilder skeleton;
        CalMeshBuilder mesh;
        element.build(skeleton, mesh);
        SaveCalCharacter(dataDir / "cal", element.name, skeleton, mesh, element.clips(skeleton));
        WriteDds(dataDir / "textures" / (std::string(element.name) + ".dds"),
                 element.paint ? element.paint() : Texture(element.base, element.spots));
    }
    WriteMesh(dataDir / "meshes" / "bush.mesh", Bush());
    WriteDds(dataDir / "textures" / "bush.dds", Texture({60, 150, 60, 255}, {35, 110, 40, 255}));
}

}  // namespace datagen
