// The iuranus enemies: eight-legged critters about half a unit tall with a
// big dark head in front, two white eyes on top of it, their feet at the
// origin, in three kinds told apart by size and colour (purple "arachnid",
// smaller green "arachnid_bueno", big orange "arachnid_feo"). Their bodies
// are light and their legs thick, so that from the play camera above they
// stand out from the planet's darker ground, on its lit side and away from
// the light, and the dark head with its eyes tells which way one faces.
// Before a leap one crouches and a black shell with red marks rises out of
// its back, which it keeps in the leap: the warning a player side-steps.
// Nineteen bones (body, head, the shell, and an upper and a lower segment
// per leg) and one skinned submesh; every animation the enemies ask for,
// the starting cycle "emerge" first.
#include "Cal3dWriter.h"
#include "CharacterShapes.h"
#include "DdsWriter.h"
#include "Generators.h"
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kTextureSize = 256;
constexpr int kLegsPerSide = 4;
constexpr float kSide[2] = {1.0f, -1.0f};  // left (+X), right (-X)

const CalVector kUp(0, 0, 1);

struct Leg {
    int upper, lower;
    CalVector outward;  // horizontal, unit
    CalVector liftAxis;  // turning about it raises the leg
    float side;
    // The two alternating groups of the gait.
    int group;
    int index;  // 0 = front
};

struct Bones {
    int body, head, shell;
    Leg legs[2 * kLegsPerSide];
};

CalVector Cross(const CalVector& a, const CalVector& b) {
    return CalVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Bones BuildSkeleton(CalSkeletonBuilder& s, float k) {
    Bones b{};
    b.body = s.AddBone("body", -1, CalVector(0, 0, 0.32f) * k);
    b.head = s.AddBone("head", b.body, CalVector(0, -0.22f, 0.02f) * k);
    // The warning shell lies inside the body until the crouch raises it.
    b.shell = s.AddBone("shell", b.body, CalVector(0, 0.06f, 0.03f) * k);
    // Legs fan out from the body's sides: the front pair reaching forward,
    // the back pair backward.
    const float fan[kLegsPerSide] = {0.75f, 0.25f, -0.25f, -0.75f};
    const float along[kLegsPerSide] = {-0.13f, -0.04f, 0.05f, 0.14f};
    for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
        for (int i = 0; i < kLegsPerSide; ++i) {
            Leg& leg = b.legs[sideIndex * kLegsPerSide + i];
            const float side = kSide[sideIndex];
            const std::string name = std::string(sideIndex == 0 ? "l_leg" : "r_leg") + std::to_string(i);
            leg.side = side;
            leg.index = i;
            leg.group = (i + sideIndex) % 2;
            leg.outward = CalVector(side * std::cos(fan[i]), -std::sin(fan[i]), 0);
            leg.liftAxis = Cross(leg.outward, kUp);
            leg.upper = s.AddBone(name + "_upper", b.body, CalVector(side * 0.15f, along[i], 0) * k);
            leg.lower = s.AddBone(name + "_lower", leg.upper, (leg.outward * 0.22f + CalVector(0, 0, 0.12f)) * k);
        }
    }
    return b;
}

const UvRect kBody = PixelRect(kTextureSize, 0, 0, 128, 128);
const UvRect kHead = PixelRect(kTextureSize, 128, 0, 128, 128);
const UvRect kLegUpper = PixelRect(kTextureSize, 0, 128, 128, 64);
const UvRect kLegLower = PixelRect(kTextureSize, 128, 128, 128, 64);
const UvRect kShell = PixelRect(kTextureSize, 0, 192, 128, 64);
const UvRect kEye = PixelRect(kTextureSize, 128, 192, 64, 64);

// How far the crouch raises the shell out of the back.
constexpr float kShellRise = 0.14f;

std::vector<CalInfluence> On(int bone) { return {CalInfluence{bone, 1.0f}}; }

void BuildMesh(CalMeshBuilder& m, const CalSkeletonBuilder& s, const Bones& b, float k) {
    AddEllipsoid(m, CalVector(0, 0.06f, 0.35f) * k, CalVector(0.24f, 0.30f, 0.17f) * k, 16, 10, kBody, On(b.body));
    // Wholly inside the body at rest (its radii are under 0.9 of the body's).
    AddEllipsoid(m, CalVector(0, 0.06f, 0.35f) * k, CalVector(0.21f, 0.26f, 0.09f) * k, 16, 8, kShell, On(b.shell));
    AddEllipsoid(m, CalVector(0, -0.31f, 0.37f) * k, CalVector(0.18f, 0.16f, 0.14f) * k, 12, 8, kHead, On(b.head));
    for (float side : kSide) {
        AddEllipsoid(m, CalVector(side * 0.075f, -0.40f, 0.46f) * k, CalVector(0.065f, 0.065f, 0.06f) * k, 10, 6, kEye,
                     On(b.head));
    }
    for (const Leg& leg : b.legs) {
        const CalVector hip = s.RestPosition(leg.upper);
        const CalVector knee = s.RestPosition(leg.lower);
        const CalVector foot = knee + leg.outward * (0.20f * k) + CalVector(0, 0, -knee.z);
        const std::vector<CalInfluence> joint = {CalInfluence{leg.upper, 0.5f}, CalInfluence{leg.lower, 0.5f}};
        AddTube(m, {{hip, 0.06f * k, 0.06f * k, On(leg.upper)}, {knee, 0.05f * k, 0.05f * k, joint}}, 8, kLegUpper, false,
                false);
        AddEllipsoid(m, knee, CalVector(0.055f, 0.055f, 0.055f) * k, 8, 4, kLegUpper, joint);
        AddTube(m,
                {{knee, 0.05f * k, 0.05f * k, joint},
                 {knee + (foot - knee) * 0.5f, 0.042f * k, 0.042f * k, On(leg.lower)},
                 {foot + CalVector(0, 0, 0.02f * k), 0.025f * k, 0.025f * k, On(leg.lower)}},
                8, kLegLower, false, true);
    }
}

// The colours of a kind; the head is dark, against the light body.
struct Palette {
    Rgba base, bodyTop, bodyBottom, spot, head, legDark, legBand;
};

struct Kind {
    const char* name;
    float scale;
    Palette palette;
};

constexpr Kind kKinds[] = {
    {"arachnid", 1.0f,
     {{215, 160, 250, 255}, {248, 220, 255, 255}, {210, 165, 250, 255}, {255, 235, 110, 255}, {50, 40, 95, 255},
      {235, 210, 255, 255}, {250, 240, 255, 255}}},
    {"arachnid_bueno", 0.9f,
     {{175, 240, 100, 255}, {225, 255, 160, 255}, {140, 210, 75, 255}, {255, 255, 235, 255}, {35, 75, 25, 255},
      {195, 245, 135, 255}, {235, 255, 195, 255}}},
    {"arachnid_feo", 1.25f,
     {{255, 170, 65, 255}, {255, 218, 135, 255}, {240, 140, 45, 255}, {255, 240, 200, 255}, {125, 55, 18, 255},
      {255, 195, 110, 255}, {255, 238, 195, 255}}},
};

Image PaintTexture(const Palette& c) {
    Image t(kTextureSize, kTextureSize, c.base);
    // Body: lighter on top, with spots on the back.
    t.LinearGradient(0, 0, 0, 128, c.bodyTop, c.bodyBottom);
    // The front of the body (round its middle, u = 0.5) as dark as the
    // head over its top: seen from above, a dark wedge from the middle of
    // the back to the head.
    t.FillRect(48, 0, 32, 64, c.head);
    // Spots on the light back.
    const float spots[][2] = {{16, 30}, {30, 18}, {98, 18}, {112, 30}, {8, 52}, {120, 52}, {24, 62}, {104, 62}};
    for (const auto& spot : spots) t.Ellipse(spot[0], spot[1], 6, 5, c.spot);
    // Head: dark, with a light grin on the front (the middle of the strip).
    t.FillRect(128, 0, 128, 128, c.head);
    for (int x = 176; x <= 208; ++x) {
        const float dx = (static_cast<float>(x) - 192.0f) / 16.0f;
        t.FillRect(x, static_cast<int>(84.0f - 6.0f * (1.0f - dx * dx)), 1, 3, Rgba{255, 240, 230, 255});
    }
    // Legs: light, banded lighter.
    t.FillRect(0, 128, 256, 64, c.legDark);
    for (int y = 136; y < 192; y += 16) t.FillRect(0, y, 256, 5, c.legBand);
    // The warning shell: black, darker than any kind's body on either side
    // of the planet, a red mark on its top before and behind the middle.
    t.FillRect(0, 192, 128, 64, Rgba{22, 16, 24, 255});
    for (float x : {0.0f, 64.0f, 128.0f}) t.Ellipse(x, 204, 9, 7, Rgba{235, 25, 20, 255});
    // An eye: white, its black pupil on the front (the middle of the strip).
    t.FillRect(128, 192, 64, 64, Rgba{255, 255, 255, 255});
    t.Ellipse(160, 222, 9, 10, Rgba{15, 10, 20, 255});
    t.AddNoise(0xa2ac, 12.0f, 3, 12.0f);
    return t;
}

float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

struct Poser {
    CalPose& p;
    const Bones& b;
    float k;  // the kind's size
    // A leg swung forward (towards -Y) about the vertical.
    void Swing(const Leg& leg, float forward) const { p.Rotate(leg.upper, kUp, -leg.side * forward); }
    // The knee raised, the foot lifted off the ground.
    void Lift(const Leg& leg, float up) const { p.Rotate(leg.upper, leg.liftAxis, up); }
    // The lower segment curled in under the body (negative: stretched out).
    void Curl(const Leg& leg, float in) const { p.Rotate(leg.lower, leg.liftAxis, -in); }
    void Raise(float z) const { p.Shift(b.body, CalVector(0, 0, z)); }
    void Tilt(int bone, const CalVector& axis, float a) const { p.Rotate(bone, axis, a); }
};

struct Clip {
    const char* name;
    float duration;
    void (*pose)(const Poser&, float t, float d);
};

// The walking gait: two groups of four legs alternate; a leg lifts while
// it swings forward.
void Gait(const Poser& q, float t, float d, float swing, float lift, float bob) {
    const float ph = 2 * kPi * t / d;
    for (const Leg& leg : q.b.legs) {
        const float p = ph + static_cast<float>(leg.group) * kPi;
        q.Swing(leg, swing * std::sin(p));
        q.Lift(leg, lift * std::max(0.0f, std::cos(p)));
    }
    q.Raise(bob * std::cos(2 * ph));
}

void Emerge(const Poser& q, float t, float d) {
    const float ph = 2 * kPi * t / d;
    for (const Leg& leg : q.b.legs) {
        const float p = ph + static_cast<float>(leg.index) * 1.3f + (leg.side > 0 ? 0.0f : kPi);
        q.Swing(leg, 0.35f * std::sin(p));
        q.Lift(leg, 0.25f + 0.35f * std::max(0.0f, std::cos(p)));
    }
    q.Tilt(q.b.body, CalVector(0, 1, 0), 0.12f * std::sin(2 * ph));
    q.Tilt(q.b.head, kUp, 0.3f * std::sin(ph));
}

void Idle(const Poser& q, float t, float d) {
    const float ph = 2 * kPi * t / d;
    q.Raise(0.012f * std::sin(ph));
    for (const Leg& leg : q.b.legs) q.Swing(leg, 0.04f * std::sin(ph + static_cast<float>(leg.index)));
    q.Tilt(q.b.head, kUp, 0.25f * std::sin(ph));
}

void Walk(const Poser& q, float t, float d) { Gait(q, t, d, 0.30f, 0.28f, 0.015f); }

void Together(const Poser& q, float t, float d) {
    const float ph = 2 * kPi * t / d;
    q.Tilt(q.b.body, CalVector(0, 1, 0), 0.15f * std::sin(ph));
    for (const Leg& leg : q.b.legs) {
        if (leg.index == 0) {
            q.Lift(leg, 0.7f + 0.25f * std::sin(2 * ph + (leg.side > 0 ? 0.0f : kPi)));
            q.Curl(leg, 0.3f);
        } else {
            q.Swing(leg, 0.05f * std::sin(ph));
        }
    }
    q.Tilt(q.b.head, CalVector(1, 0, 0), -0.15f + 0.1f * std::sin(2 * ph));
}

void Scared(const Poser& q, float t, float d) {
    Gait(q, t, d, 0.35f, 0.45f, 0.02f);
    const float ph = 2 * kPi * t / d;
    q.Tilt(q.b.body, kUp, 0.08f * std::sin(2 * ph));
    q.Tilt(q.b.head, kUp, 0.4f * std::sin(ph));
}

// The crouch before a leap: low on spread legs, the front pair raised and
// pawing, the red shell out of the back.
void PrepareAttack(const Poser& q, float t, float d) {
    const float w = std::sin(2 * kPi * t / d);
    q.p.Shift(q.b.shell, CalVector(0, 0, kShellRise * q.k));
    q.Raise(-0.08f);
    q.Tilt(q.b.body, CalVector(1, 0, 0), 0.12f);  // nose up
    for (const Leg& leg : q.b.legs) {
        if (leg.index == 0) {
            q.Lift(leg, 1.0f + 0.15f * w);
            q.Curl(leg, -0.2f);
        } else {
            q.Lift(leg, 0.25f);
            q.Curl(leg, -0.25f);
        }
    }
    q.Tilt(q.b.head, kUp, 0.1f * w);
}

void FlyDownwards(const Poser& q, float t, float d) {
    const float w = std::sin(2 * kPi * t / d);
    q.p.Shift(q.b.shell, CalVector(0, 0, kShellRise * q.k));
    for (const Leg& leg : q.b.legs) {
        const bool front = leg.index < 2;
        q.Swing(leg, front ? 0.45f : -0.45f);
        q.Lift(leg, (front ? 0.8f : 0.3f) + 0.08f * w);
        q.Curl(leg, -0.3f);
    }
}

void FlyUpwards(const Poser& q, float t, float d) {
    const float ph = 2 * kPi * t / d;
    q.Tilt(q.b.body, CalVector(1, 0, 0), ph);  // a somersault per cycle
    for (const Leg& leg : q.b.legs) {
        const float p = 2 * ph + static_cast<float>(leg.index) * 1.1f + (leg.side > 0 ? 0.0f : 0.5f);
        q.Lift(leg, 0.6f + 0.4f * std::sin(p));
        q.Swing(leg, 0.3f * std::cos(p));
    }
}

void AttackOk(const Poser& q, float t, float d) {
    const float ph = 2 * kPi * t / d;
    for (const Leg& leg : q.b.legs) {
        q.Lift(leg, 0.6f + 0.1f * std::sin(2 * ph + static_cast<float>(leg.index)));
        q.Curl(leg, 1.0f);
    }
    q.Tilt(q.b.body, kUp, 0.2f * std::sin(ph));
}

void EnemyVictory(const Poser& q, float t, float d) {
    const float ph = 2 * kPi * t / d;
    for (const Leg& leg : q.b.legs) {
        const float p = ph + static_cast<float>(leg.group) * kPi;
        q.Lift(leg, 0.5f + 0.5f * std::sin(p));
        q.Curl(leg, -0.3f * std::sin(p));
    }
    q.Tilt(q.b.body, CalVector(0, 1, 0), 0.2f * std::sin(ph));
    q.Tilt(q.b.head, kUp, 0.4f * std::sin(2 * ph));
}

// The missed leap: a shaken head and a wobble that settles.
void AttackFailed(const Poser& q, float t, float d) {
    const float fade = 1.0f - Smooth(t / d);
    q.Tilt(q.b.body, CalVector(0, 1, 0), 0.3f * fade * std::sin(6 * kPi * t / d));
    q.Tilt(q.b.head, kUp, 0.45f * fade * std::sin(8 * kPi * t / d));
    for (const Leg& leg : q.b.legs) q.Lift(leg, -0.08f * fade);
}

// Dizzy after a kick: the body rocks round in circles, the legs give way.
void Foolished(const Poser& q, float t, float d) {
    const float ph = 2 * kPi * t / d;
    const float k = std::sin(kPi * t / d);
    q.Tilt(q.b.body, CalVector(1, 0, 0), 0.18f * k * std::sin(3 * ph));
    q.Tilt(q.b.body, CalVector(0, 1, 0), 0.18f * k * std::cos(3 * ph));
    q.Tilt(q.b.head, kUp, 0.5f * k * std::sin(4 * ph));
    q.Raise(-0.06f * k);
    for (const Leg& leg : q.b.legs) q.Lift(leg, 0.15f * k);
}

// In load order: the starting cycle first, so that it gets id 0.
constexpr Clip kClips[] = {
    {"emerge", 1.0f, Emerge},
    {"idle", 2.0f, Idle},
    {"walk", 0.6f, Walk},
    {"together", 1.0f, Together},
    {"scared", 0.4f, Scared},
    {"prepare_attack", 1.0f, PrepareAttack},
    {"fly_downwards", 1.0f, FlyDownwards},
    {"fly_upwards", 0.5f, FlyUpwards},
    {"attack_ok", 1.0f, AttackOk},
    {"enemy_victory", 0.8f, EnemyVictory},
    {"attack_failed", 1.0f, AttackFailed},
    {"foolished", 2.0f, Foolished},
};

}  // namespace

void GenerateArachnidCharacter(const std::filesystem::path& dataDir) {
    for (const Kind& kind : kKinds) {
        CalSkeletonBuilder skeleton;
        const Bones bones = BuildSkeleton(skeleton, kind.scale);
        CalMeshBuilder mesh;
        BuildMesh(mesh, skeleton, bones, kind.scale);

        std::vector<CalClip> clips;
        for (const Clip& clip : kClips) {
            clips.push_back({clip.name, clip.duration, [&bones, &clip, &kind](CalPose& pose, float t) {
                                 clip.pose(Poser{pose, bones, kind.scale}, t, clip.duration);
                             }});
        }
        SaveCalCharacter(dataDir / "cal", kind.name, skeleton, mesh, clips);
        WriteDds(dataDir / "textures" / (std::string(kind.name) + ".dds"), PaintTexture(kind.palette), MipChain::Automatic, DdsPixels::Blocks);
    }
}

}  // namespace datagen
