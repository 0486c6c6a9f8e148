// The player: a little round-headed figure in a red shirt and blue trousers,
// 1.85 units tall, with its feet at the origin. Seventeen bones (pelvis,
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

Bones BuildSkeleton(CalSkeletonBuilder& s) {
    Bones b{};
    b.pelvis = s.AddBone("pelvis", -1, CalVector(0, 0, 0.88f));
    b.spine = s.AddBone("spine", b.pelvis, CalVector(0, 0, 0.12f));
    b.chest = s.AddBone("chest", b.spine, CalVector(0, 0, 0.22f));
    b.neck = s.AddBone("neck", b.chest, CalVector(0, 0, 0.20f));
    b.head = s.AddBone("head", b.neck, CalVector(0, 0, 0.08f));
    for (int i = 0; i < 2; ++i) {
        const std::string side = i == 0 ? "l_" : "r_";
        const float x = kSide[i];
        b.upperArm[i] = s.AddBone(side + "upper_arm", b.chest, CalVector(0.25f * x, 0, 0.14f));
        b.forearm[i] = s.AddBone(side + "forearm", b.upperArm[i], CalVector(0.03f * x, 0, -0.27f));
        b.hand[i] = s.AddBone(side + "hand", b.forearm[i], CalVector(0.01f * x, 0, -0.25f));
    }
    for (int i = 0; i < 2; ++i) {
        const std::string side = i == 0 ? "l_" : "r_";
        const float x = kSide[i];
        b.thigh[i] = s.AddBone(side + "thigh", b.pelvis, CalVector(0.11f * x, 0, -0.03f));
        b.shin[i] = s.AddBone(side + "shin", b.thigh[i], CalVector(0, 0, -0.40f));
        b.foot[i] = s.AddBone(side + "foot", b.shin[i], CalVector(0, 0, -0.37f));
    }
    return b;
}

// Texture rectangles, in pixels of the 256 x 256 texture.
const UvRect kFace = PixelRect(kTextureSize, 0, 0, 128, 128);
const UvRect kShirt = PixelRect(kTextureSize, 128, 0, 128, 64);
const UvRect kSleeve = PixelRect(kTextureSize, 128, 64, 64, 64);
const UvRect kSkin = PixelRect(kTextureSize, 192, 64, 64, 64);
const UvRect kTrousers = PixelRect(kTextureSize, 0, 128, 128, 64);
const UvRect kHips = PixelRect(kTextureSize, 0, 192, 128, 64);
const UvRect kShoe = PixelRect(kTextureSize, 128, 128, 64, 64);

std::vector<CalInfluence> On(int bone) { return {CalInfluence{bone, 1.0f}}; }
std::vector<CalInfluence> Between(int a, int b, float towardsB) {
    return {CalInfluence{a, 1.0f - towardsB}, CalInfluence{b, towardsB}};
}

void BuildMesh(CalMeshBuilder& m, const CalSkeletonBuilder& s, const Bones& b) {
    // Hips and belt.
    AddTube(m,
            {{CalVector(0, 0, 0.76f), 0.15f, 0.10f, On(b.pelvis)},
             {CalVector(0, 0, 0.90f), 0.17f, 0.11f, On(b.pelvis)},
             {CalVector(0, 0, 1.02f), 0.17f, 0.11f, Between(b.pelvis, b.spine, 0.5f)}},
            10, kHips, true, false);
    // Torso, widening to the shoulders.
    AddTube(m,
            {{CalVector(0, 0, 1.00f), 0.17f, 0.11f, Between(b.pelvis, b.spine, 0.5f)},
             {CalVector(0, 0, 1.14f), 0.175f, 0.115f, On(b.spine)},
             {CalVector(0, 0, 1.28f), 0.21f, 0.125f, Between(b.spine, b.chest, 0.7f)},
             {CalVector(0, 0, 1.40f), 0.20f, 0.115f, On(b.chest)},
             {CalVector(0, 0, 1.45f), 0.12f, 0.08f, On(b.chest)}},
            10, kShirt, false, true);
    AddTube(m,
            {{CalVector(0, 0, 1.40f), 0.06f, 0.06f, Between(b.chest, b.neck, 0.5f)},
             {CalVector(0, 0, 1.54f), 0.055f, 0.055f, On(b.neck)}},
            8, kSkin, false, false);
    AddEllipsoid(m, CalVector(0, -0.01f, 1.67f), CalVector(0.17f, 0.16f, 0.18f), 14, 10, kFace, On(b.head));
    // A nose, so the face has a front even from above.
    AddEllipsoid(m, CalVector(0, -0.175f, 1.65f), CalVector(0.03f, 0.03f, 0.035f), 6, 4, kSkin, On(b.head));

    for (int i = 0; i < 2; ++i) {
        const CalVector shoulder = s.RestPosition(b.upperArm[i]);
        const CalVector elbow = s.RestPosition(b.forearm[i]);
        const CalVector wrist = s.RestPosition(b.hand[i]);
        AddEllipsoid(m, shoulder, CalVector(0.075f, 0.075f, 0.075f), 8, 6, kSleeve, On(b.upperArm[i]));
        AddTube(m,
                {{shoulder, 0.065f, 0.065f, On(b.upperArm[i])},
                 {elbow, 0.052f, 0.052f, Between(b.upperArm[i], b.forearm[i], 0.5f)}},
                8, kSleeve, false, false);
        AddTube(m,
                {{elbow, 0.052f, 0.052f, Between(b.upperArm[i], b.forearm[i], 0.5f)},
                 {wrist, 0.042f, 0.042f, On(b.forearm[i])}},
                8, kSkin, false, true);
        AddEllipsoid(m, wrist + CalVector(0, 0, -0.05f), CalVector(0.05f, 0.045f, 0.07f), 8, 6, kSkin, On(b.hand[i]));

        const CalVector hip = s.RestPosition(b.thigh[i]);
        const CalVector knee = s.RestPosition(b.shin[i]);
        const CalVector ankle = s.RestPosition(b.foot[i]);
        AddTube(m,
                {{hip + CalVector(0, 0, 0.06f), 0.085f, 0.085f, On(b.thigh[i])},
                 {knee, 0.068f, 0.068f, Between(b.thigh[i], b.shin[i], 0.5f)}},
                8, kTrousers, true, false);
        AddTube(m,
                {{knee, 0.068f, 0.068f, Between(b.thigh[i], b.shin[i], 0.5f)},
                 {ankle + CalVector(0, 0, 0.02f), 0.058f, 0.058f, On(b.shin[i])}},
                8, kTrousers, false, true);
        AddBox(m, CalVector(ankle.x, ankle.y - 0.05f, 0.05f), CalVector(0.065f, 0.125f, 0.05f), kShoe, On(b.foot[i]));
    }
}

Image PaintTexture() {
    const Rgba skin{240, 190, 150, 255};
    const Rgba shirt{205, 40, 45, 255};
    const Rgba trousers{45, 75, 165, 255};
    const Rgba hair{90, 50, 25, 255};
    Image t(kTextureSize, kTextureSize, skin);

    // Face: the head's texture wraps around it with the front in the middle;
    // one pixel across is about twice as wide on the head as one down.
    t.FillRect(0, 0, 128, 128, skin);
    t.FillRect(0, 0, 128, 40, hair);
    t.FillRect(0, 0, 30, 80, hair);
    t.FillRect(98, 0, 30, 80, hair);
    for (int x = 30; x < 98; ++x) {  // a fringe
        const float wave = 4.0f * std::sin(static_cast<float>(x) * 0.45f);
        t.FillRect(x, 40, 1, static_cast<int>(6.0f + wave), hair);
    }
    for (float side : {-1.0f, 1.0f}) {
        t.Ellipse(64 + side * 11, 58, 5.5f, 9, Rgba{255, 255, 255, 255});
        t.Ellipse(64 + side * 10, 60, 3, 5.5f, Rgba{40, 30, 30, 255});
        t.Ellipse(64 + side * 20, 72, 5, 4, Rgba{245, 140, 130, 200});  // cheeks
    }
    for (int x = 54; x <= 74; ++x) {  // a smile
        const float dx = (static_cast<float>(x) - 64.0f) / 10.0f;
        t.FillRect(x, static_cast<int>(78.0f + 4.0f * (1.0f - dx * dx)), 1, 2, Rgba{150, 40, 40, 255});
    }

    // Shirt with a yellow band across the chest, sleeves to match.
    t.FillRect(128, 0, 128, 64, shirt);
    t.FillRect(128, 30, 128, 8, Rgba{250, 205, 40, 255});
    t.FillRect(128, 64, 64, 64, shirt);
    t.FillRect(128, 118, 64, 10, Rgba{250, 205, 40, 255});
    t.FillRect(192, 64, 64, 64, skin);

    // Trousers; the hips carry a brown belt at the top.
    t.FillRect(0, 128, 128, 64, trousers);
    t.FillRect(0, 192, 128, 64, trousers);
    t.FillRect(0, 236, 128, 20, Rgba{110, 70, 35, 255});
    t.FillRect(58, 238, 12, 16, Rgba{230, 200, 80, 255});  // the buckle, at the front
    // Shoes.
    t.FillRect(128, 128, 64, 64, Rgba{70, 45, 30, 255});
    t.FillRect(192, 128, 64, 128, skin);
    t.FillRect(128, 192, 64, 64, skin);
    t.AddNoise(0x9a11e7, 16.0f, 3, 10.0f);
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
    void Arm(int side, float swing, float spread, float elbow) const {
        Swing(b.upperArm[side], swing);
        Spread(side, spread);
        Elbow(side, elbow);
    }
    void Lift(float z) const { p.Shift(b.pelvis, CalVector(0, 0, z)); }
    void Back(float y) const { p.Shift(b.pelvis, CalVector(0, y, 0)); }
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
