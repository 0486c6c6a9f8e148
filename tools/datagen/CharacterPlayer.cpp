// The player: a stocky explorer in a suit light in front and blue behind,
// orange shoulders, a helmet with its face behind a visor and a yellow peak
// in front, and a dark pack on the back, so that from the play camera
// straight above its front is the light half and its back the dark one.
// 2.76 units tall to the top of the helmet with its feet at the origin, and
// 1.3 across the shoulders (the play cameras show it 40 px across or more
// at 800 x 600 even from the boiler's 26 units). Seventeen bones (pelvis,
// spine, chest, neck, head, and upper arm, forearm and hand, thigh, shin and
// foot on each side) and one skinned submesh; every animation the game asks
// for, the starting cycle "idle" first.
#include "Cal3dWriter.h"
#include "CharacterShapes.h"
#include "DdsWriter.h"
#include "Generators.h"
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kTextureSize = 256;
// Every length below is drawn this much bigger.
constexpr float kScale = 1.4f;

const CalVector kPitch(1, 0, 0);  // swings in the walking plane
const CalVector kRoll(0, 1, 0);   // sideways
const CalVector kTwist(0, 0, 1);  // about the body's length

struct Bones {
    int pelvis, spine, chest, neck, head;
    int upperArm[2], forearm[2], hand[2];
    int thigh[2], shin[2], foot[2];
};

// Index 0 is the left side (+X), 1 the right (-X).
constexpr float kSide[2] = {1.0f, -1.0f};

CalVector At(float x, float y, float z) { return CalVector(x, y, z) * kScale; }

Bones BuildSkeleton(CalSkeletonBuilder& s) {
    Bones b{};
    b.pelvis = s.AddBone("pelvis", -1, At(0, 0, 0.86f));
    b.spine = s.AddBone("spine", b.pelvis, At(0, 0, 0.12f));
    b.chest = s.AddBone("chest", b.spine, At(0, 0, 0.22f));
    b.neck = s.AddBone("neck", b.chest, At(0, 0, 0.20f));
    b.head = s.AddBone("head", b.neck, At(0, 0, 0.08f));
    for (int i = 0; i < 2; ++i) {
        const std::string side = i == 0 ? "l_" : "r_";
        const float x = kSide[i];
        b.upperArm[i] = s.AddBone(side + "upper_arm", b.chest, At(0.36f * x, 0, 0.12f));
        b.forearm[i] = s.AddBone(side + "forearm", b.upperArm[i], At(0.03f * x, 0, -0.26f));
        b.hand[i] = s.AddBone(side + "hand", b.forearm[i], At(0.01f * x, 0, -0.24f));
    }
    for (int i = 0; i < 2; ++i) {
        const std::string side = i == 0 ? "l_" : "r_";
        const float x = kSide[i];
        b.thigh[i] = s.AddBone(side + "thigh", b.pelvis, At(0.13f * x, 0, -0.03f));
        b.shin[i] = s.AddBone(side + "shin", b.thigh[i], At(0, 0, -0.39f));
        b.foot[i] = s.AddBone(side + "foot", b.shin[i], At(0, 0, -0.36f));
    }
    return b;
}

// Texture rectangles, in pixels of the 256 x 256 texture.
const UvRect kHelmet = PixelRect(kTextureSize, 0, 0, 128, 128);
const UvRect kSuit = PixelRect(kTextureSize, 128, 0, 128, 64);
const UvRect kSleeve = PixelRect(kTextureSize, 128, 64, 64, 64);
const UvRect kGlove = PixelRect(kTextureSize, 192, 64, 64, 64);
const UvRect kTrousers = PixelRect(kTextureSize, 0, 128, 128, 64);
const UvRect kHips = PixelRect(kTextureSize, 0, 192, 128, 64);
const UvRect kBoot = PixelRect(kTextureSize, 128, 128, 64, 64);
const UvRect kPeak = PixelRect(kTextureSize, 192, 128, 64, 64);
const UvRect kPack = PixelRect(kTextureSize, 128, 192, 64, 64);
const UvRect kPackTop = PixelRect(kTextureSize, 192, 192, 64, 64);

std::vector<CalInfluence> On(int bone) { return {CalInfluence{bone, 1.0f}}; }
std::vector<CalInfluence> Between(int a, int b, float towardsB) {
    return {CalInfluence{a, 1.0f - towardsB}, CalInfluence{b, towardsB}};
}

void BuildMesh(CalMeshBuilder& m, const CalSkeletonBuilder& s, const Bones& b) {
    const float k = kScale;
    // Hips and belt.
    AddTube(m,
            {{At(0, 0, 0.74f), 0.19f * k, 0.13f * k, On(b.pelvis)},
             {At(0, 0, 0.88f), 0.21f * k, 0.14f * k, On(b.pelvis)},
             {At(0, 0, 1.00f), 0.21f * k, 0.14f * k, Between(b.pelvis, b.spine, 0.5f)}},
            12, kHips, true, false);
    // Torso, widening to broad shoulders: light in front, dark behind.
    AddTube(m,
            {{At(0, 0, 0.98f), 0.21f * k, 0.14f * k, Between(b.pelvis, b.spine, 0.5f)},
             {At(0, 0, 1.12f), 0.22f * k, 0.15f * k, On(b.spine)},
             {At(0, 0, 1.27f), 0.29f * k, 0.16f * k, Between(b.spine, b.chest, 0.7f)},
             {At(0, 0, 1.38f), 0.30f * k, 0.155f * k, On(b.chest)},
             {At(0, 0, 1.46f), 0.18f * k, 0.11f * k, On(b.chest)}},
            14, kSuit, false, true);
    AddTube(m,
            {{At(0, 0, 1.40f), 0.07f * k, 0.07f * k, Between(b.chest, b.neck, 0.5f)},
             {At(0, 0, 1.54f), 0.065f * k, 0.065f * k, On(b.neck)}},
            8, kGlove, false, false);
    // The helmet, light in front and dark behind, the face behind a visor
    // and a peak over it.
    AddEllipsoid(m, At(0, 0.0f, 1.72f), CalVector(0.25f, 0.25f, 0.25f) * k, 18, 12, kHelmet, On(b.head));
    AddEllipsoid(m, At(0, -0.28f, 1.81f), CalVector(0.17f, 0.14f, 0.03f) * k, 12, 6, kPeak, On(b.head));
    // The pack on the back, its lid a lighter dark.
    AddBox(m, At(0, 0.24f, 1.20f), CalVector(0.19f, 0.09f, 0.20f) * k, kPack, On(b.chest));
    AddBox(m, At(0, 0.24f, 1.42f), CalVector(0.17f, 0.08f, 0.025f) * k, kPackTop, On(b.chest));

    for (int i = 0; i < 2; ++i) {
        const CalVector shoulder = s.RestPosition(b.upperArm[i]);
        const CalVector elbow = s.RestPosition(b.forearm[i]);
        const CalVector wrist = s.RestPosition(b.hand[i]);
        AddEllipsoid(m, shoulder + At(0, 0, 0.02f), CalVector(0.11f, 0.12f, 0.09f) * k, 10, 6, kSleeve,
                     On(b.upperArm[i]));
        AddTube(m,
                {{shoulder, 0.085f * k, 0.085f * k, On(b.upperArm[i])},
                 {elbow, 0.07f * k, 0.07f * k, Between(b.upperArm[i], b.forearm[i], 0.5f)}},
                8, kSleeve, false, false);
        AddTube(m,
                {{elbow, 0.07f * k, 0.07f * k, Between(b.upperArm[i], b.forearm[i], 0.5f)},
                 {wrist, 0.06f * k, 0.06f * k, On(b.forearm[i])}},
                8, kGlove, false, true);
        AddEllipsoid(m, wrist + At(0, 0, -0.05f), CalVector(0.065f, 0.06f, 0.08f) * k, 8, 6, kGlove, On(b.hand[i]));

        const CalVector hip = s.RestPosition(b.thigh[i]);
        const CalVector knee = s.RestPosition(b.shin[i]);
        const CalVector ankle = s.RestPosition(b.foot[i]);
        AddTube(m,
                {{hip + At(0, 0, 0.06f), 0.10f * k, 0.10f * k, On(b.thigh[i])},
                 {knee, 0.085f * k, 0.085f * k, Between(b.thigh[i], b.shin[i], 0.5f)}},
                8, kTrousers, true, false);
        AddTube(m,
                {{knee, 0.085f * k, 0.085f * k, Between(b.thigh[i], b.shin[i], 0.5f)},
                 {ankle + At(0, 0, 0.02f), 0.075f * k, 0.075f * k, On(b.shin[i])}},
                8, kTrousers, false, true);
        AddBox(m, CalVector(ankle.x, ankle.y - 0.06f * k, 0.06f * k), CalVector(0.08f, 0.15f, 0.06f) * k, kBoot,
               On(b.foot[i]));
    }
}

Image PaintTexture() {
    const Rgba suit{240, 120, 25, 255};
    const Rgba chest{250, 238, 205, 255};
    const Rgba back{32, 50, 128, 255};
    const Rgba visor{165, 235, 255, 255};
    const Rgba yellow{255, 212, 40, 255};
    const Rgba glove{235, 235, 228, 255};
    Image t(kTextureSize, kTextureSize, glove);

    // Helmet: u wraps round it with the front in the middle, v runs from
    // the top down. Its front half light, its back half blue, orange trims
    // between them; the visor low on the front, the face behind it.
    t.FillRect(0, 0, 128, 128, back);
    t.FillRect(32, 0, 64, 128, chest);
    t.FillRect(28, 0, 4, 128, suit);
    t.FillRect(96, 0, 4, 128, suit);
    t.FillRect(62, 0, 4, 60, suit);  // a stripe over the crown
    t.Ellipse(64, 78, 22, 20, visor);
    const Rgba skin{242, 196, 160, 255};
    t.Ellipse(64, 80, 13, 14, skin);
    for (float side : {-1.0f, 1.0f}) t.Ellipse(64 + side * 5, 77, 2, 3, Rgba{40, 30, 30, 255});
    for (int x = 60; x <= 68; ++x) {  // a smile
        const float dx = (static_cast<float>(x) - 64.0f) / 4.0f;
        t.FillRect(x, static_cast<int>(85.0f + 2.0f * (1.0f - dx * dx)), 1, 1, Rgba{150, 40, 40, 255});
    }
    t.FillRect(0, 100, 128, 6, back);  // the collar ring

    // Suit: the front half of the torso light, the back half dark, orange
    // at the sides; a yellow band across the chest.
    t.FillRect(128, 0, 128, 64, back);
    t.FillRect(128 + 24, 0, 80, 64, suit);
    t.FillRect(128 + 36, 0, 56, 64, chest);
    t.FillRect(128 + 36, 30, 56, 8, yellow);
    t.FillRect(128, 64, 64, 64, suit);
    t.FillRect(128, 116, 64, 12, yellow);
    t.FillRect(192, 64, 64, 64, glove);

    // Trousers and hips dark blue, a belt with its buckle at the front.
    t.FillRect(0, 128, 128, 64, back);
    t.FillRect(0, 192, 128, 64, back);
    t.FillRect(0, 236, 128, 20, Rgba{70, 50, 35, 255});
    t.FillRect(56, 238, 16, 16, yellow);
    // Boots pale, the peak yellow, the pack darker than the suit's back.
    t.FillRect(128, 128, 64, 64, Rgba{230, 230, 222, 255});
    t.FillRect(128, 176, 64, 16, Rgba{90, 90, 95, 255});
    t.FillRect(192, 128, 64, 64, yellow);
    t.FillRect(128, 192, 64, 64, Rgba{28, 40, 100, 255});
    t.FillRect(136, 200, 48, 8, Rgba{255, 212, 40, 255});
    t.FillRect(192, 192, 64, 64, Rgba{38, 55, 125, 255});
    t.AddNoise(0x9a11e7, 16.0f, 3, 8.0f);
    return t;
}

// Smooth 0 -> 1.
float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// A value eased between (time, value) keys; constant outside them.
float Keyed(float t, std::initializer_list<std::pair<float, float>> keys) {
    const std::pair<float, float>* prev = keys.begin();
    if (t <= prev->first) return prev->second;
    for (const auto* k = keys.begin() + 1; k != keys.end(); ++k) {
        if (t <= k->first) {
            const float f = Smooth((t - prev->first) / (k->first - prev->first));
            return prev->second + (k->second - prev->second) * f;
        }
        prev = k;
    }
    return prev->second;
}

// Posing in the figure's own terms. Forward is -Y.
struct Poser {
    CalPose& p;
    const Bones& b;
    // A hanging limb swung forward (negative: backward).
    void Swing(int bone, float forward) const { p.Rotate(bone, kPitch, -forward); }
    // A knee bent (the foot goes back) or an elbow bent (the hand comes forward).
    void Knee(int side, float bend) const { p.Rotate(b.shin[side], kPitch, bend); }
    void Elbow(int side, float bend) const { p.Rotate(b.forearm[side], kPitch, -bend); }
    // An arm lifted away from the body, sideways.
    void Spread(int side, float out) const { p.Rotate(b.upperArm[side], kRoll, -kSide[side] * out); }
    // The upper body bent forward (negative: backward).
    void Lean(int bone, float forward) const { p.Rotate(bone, kPitch, forward); }
    // The foot kept about level whatever the leg does.
    void LevelFoot(int side, float thigh, float knee) const { Swing(b.foot[side], knee - thigh); }
    void Leg(int side, float thigh, float knee) const {
        Swing(b.thigh[side], thigh);
        Knee(side, knee);
        LevelFoot(side, thigh, knee);
    }
    // The bulky suit holds the arms a little away from the body.
    void Arm(int side, float swing, float spread, float elbow) const {
        Swing(b.upperArm[side], swing);
        Spread(side, spread + 0.12f);
        Elbow(side, elbow);
    }
    void Lift(float z) const { p.Shift(b.pelvis, At(0, 0, z)); }
    void Back(float y) const { p.Shift(b.pelvis, At(0, y, 0)); }
};

struct Clip {
    const char* name;
    float duration;
    void (*pose)(const Poser&, float t, float d);
};

void Idle(const Poser& q, float t, float d) {
    const float w = std::sin(2 * kPi * t / d);
    q.Lean(q.b.spine, 0.03f * w);
    q.Lean(q.b.chest, 0.02f * w);
    q.Lean(q.b.head, -0.04f * w);
    q.p.Rotate(q.b.head, kTwist, 0.12f * std::sin(2 * kPi * t / d + 1.0f));
    for (int i = 0; i < 2; ++i) {
        q.Arm(i, 0.04f * w, 0.10f, 0.18f);
        q.Leg(i, 0.0f, 0.04f);
    }
    q.Lift(-0.01f * (1 - std::cos(2 * kPi * t / d)) * 0.5f);
}

// A stride: the left leg forward at a quarter of the cycle, the right arm
// with it.
void Stride(const Poser& q, float t, float d, float legSwing, float kneeLift, float armSwing, float elbow, float lean,
            float bob) {
    const float ph = 2 * kPi * t / d;
    const float s = std::sin(ph);
    const float c = std::cos(ph);
    q.Leg(0, legSwing * s, 0.12f + kneeLift * std::max(0.0f, c));
    q.Leg(1, -legSwing * s, 0.12f + kneeLift * std::max(0.0f, -c));
    q.Arm(0, -armSwing * s, 0.08f, elbow);
    q.Arm(1, armSwing * s, 0.08f, elbow);
    q.p.Rotate(q.b.spine, kTwist, 0.10f * s);
    q.p.Rotate(q.b.chest, kTwist, -0.06f * s);
    q.Lean(q.b.spine, lean);
    q.Lift(-bob * 0.5f * (1 + std::cos(2 * ph)));
}

void Walk(const Poser& q, float t, float d) { Stride(q, t, d, 0.45f, 0.55f, 0.35f, 0.30f, 0.04f, 0.025f); }
void Jog(const Poser& q, float t, float d) { Stride(q, t, d, 0.75f, 1.10f, 0.65f, 1.30f, 0.20f, 0.05f); }

void Jumping(const Poser& q, float t, float d) {
    const float w = std::sin(2 * kPi * t / d);
    q.Leg(0, 0.70f + 0.05f * w, 1.10f);
    q.Leg(1, 0.40f - 0.05f * w, 0.80f);
    for (int i = 0; i < 2; ++i) q.Arm(i, 2.5f + 0.08f * w * kSide[i], 0.35f, 0.30f);
    q.Lean(q.b.head, -0.15f);
}

void Thrown(const Poser& q, float t, float d) {
    const float ph = 2 * kPi * t / d;
    q.p.Rotate(q.b.pelvis, kPitch, 0.35f * std::sin(ph));
    q.Lean(q.b.spine, -0.25f);
    q.Lean(q.b.head, -0.3f);
    for (int i = 0; i < 2; ++i) {
        const float k = std::sin(2 * ph + static_cast<float>(i) * kPi);
        q.Arm(i, 1.6f + 0.9f * k, 0.9f, 0.4f + 0.3f * k);
        q.Leg(i, 0.3f * k, 0.5f + 0.3f * k);
    }
}

void Transition(const Poser& q, float t, float d) {
    const float w = std::sin(2 * kPi * t / d);
    for (int i = 0; i < 2; ++i) {
        q.Arm(i, 2.95f, 0.15f, 0.05f);
        q.Leg(i, -0.15f + 0.08f * w * kSide[i], 0.15f);
    }
    q.Lean(q.b.head, -0.35f);
}

// The right leg kicks: a wind-up, the strike at about 0.2 s (the leg up in
// front), held briefly, and back.
void Kick(const Poser& q, float t, float) {
    const float thigh = Keyed(t, {{0.0f, 0.0f}, {0.08f, -0.35f}, {0.18f, 1.45f}, {0.30f, 1.40f}, {0.50f, 0.0f}});
    const float knee = Keyed(t, {{0.0f, 0.05f}, {0.08f, 0.90f}, {0.18f, 0.05f}, {0.30f, 0.10f}, {0.50f, 0.05f}});
    const float body = Keyed(t, {{0.0f, 0.0f}, {0.18f, 1.0f}, {0.30f, 1.0f}, {0.50f, 0.0f}});
    q.Swing(q.b.thigh[1], thigh);
    q.Knee(1, knee);
    q.Swing(q.b.foot[1], -0.3f * body);
    q.Leg(0, -0.10f * body, 0.20f * body);
    q.Lean(q.b.spine, -0.18f * body);
    q.Arm(0, 0.6f * body, 0.55f * body, 0.4f);
    q.Arm(1, -0.5f * body, 0.45f * body, 0.3f);
}

// Crouching by k (0..1), the feet staying on the ground.
void Crouch(const Poser& q, float k) {
    for (int i = 0; i < 2; ++i) {
        q.Leg(i, 0.70f * k, 1.30f * k);
        q.Arm(i, -0.60f * k, 0.10f, 0.30f);
    }
    q.Lean(q.b.spine, 0.35f * k);
    q.Lean(q.b.head, -0.25f * k);
    q.Lift(-0.16f * k);
    q.Back(0.05f * k);
}

void PrepareJump(const Poser& q, float t, float d) { Crouch(q, Smooth(t / d)); }
void FinishJump(const Poser& q, float t, float d) { Crouch(q, Keyed(t / d, {{0.0f, 0.5f}, {0.25f, 0.8f}, {1.0f, 0.0f}})); }

void Hit(const Poser& q, float t, float) {
    const float k = Keyed(t, {{0.0f, 0.0f}, {0.10f, 1.0f}, {0.30f, 0.8f}, {0.60f, 0.0f}});
    q.Lean(q.b.spine, -0.40f * k);
    q.Lean(q.b.chest, -0.15f * k);
    q.Lean(q.b.head, -0.35f * k);
    for (int i = 0; i < 2; ++i) {
        q.Arm(i, 0.6f * k, 0.9f * k, 0.5f * k);
        q.Leg(i, 0.1f * k, 0.35f * k);
    }
    q.Back(0.06f * k);
}

// Hopping about with the arms waving over the head: three hops.
void Burn(const Poser& q, float t, float d) {
    const float hop = std::fabs(std::sin(3 * kPi * t / d));
    const float wave = std::sin(8 * kPi * t / d);
    q.Lift(0.12f * hop);
    for (int i = 0; i < 2; ++i) {
        q.Arm(i, 2.6f + 0.25f * wave * kSide[i], 0.45f + 0.2f * wave, 0.4f);
        const float k = std::sin(6 * kPi * t / d + static_cast<float>(i) * kPi);
        q.Leg(i, 0.35f * std::max(0.0f, k), 0.9f * std::max(0.0f, k));
    }
    q.Lean(q.b.head, -0.3f);
}

// In load order: the starting cycle first, so that it gets id 0.
constexpr Clip kClips[] = {
    {"idle", 2.0f, Idle},           {"walk", 0.8f, Walk},
    {"jog", 0.5f, Jog},             {"jumping", 0.6f, Jumping},
    {"thrown", 0.8f, Thrown},       {"transition", 1.0f, Transition},
    {"kick", 0.5f, Kick},           {"prepare_jump", 1.0f, PrepareJump},
    {"finish_jump", 0.5f, FinishJump}, {"hit", 0.6f, Hit},
    {"burn", 1.2f, Burn},
};

}  // namespace

void GeneratePlayerCharacter(const std::filesystem::path& dataDir) {
    CalSkeletonBuilder skeleton;
    const Bones bones = BuildSkeleton(skeleton);
    CalMeshBuilder mesh;
    BuildMesh(mesh, skeleton, bones);

    std::vector<CalClip> clips;
    for (const Clip& clip : kClips) {
        clips.push_back({clip.name, clip.duration,
                         [&bones, &clip](CalPose& pose, float t) { clip.pose(Poser{pose, bones}, t, clip.duration); }});
    }
    SaveCalCharacter(dataDir / "cal", "player", skeleton, mesh, clips);
    WriteDds(dataDir / "textures" / "player.dds", PaintTexture());
}

}  // namespace datagen
