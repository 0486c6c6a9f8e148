// The key-framed rigid motions of props and the menu planet, in the game's
// text key-frame format (under roa/, ".xml" by name only). Every motion is
// relative to its first sample, in the moving object's own frame (+Y up):
// the players carry it onto the object's pose when they start it.
#include "Generators.h"
#include "Output.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;

struct Sample {
    float px, py, pz;
    float qx, qy, qz, qw;
};

Sample At(float px, float py, float pz) { return Sample{px, py, pz, 0, 0, 0, 1}; }

// The unit quaternion of the right-handed rotation by `angle` about the
// unit axis (ax, ay, az), x y z w.
void Turn(Sample& s, float ax, float ay, float az, float angle) {
    const float h = std::sin(angle * 0.5f);
    s.qx = ax * h;
    s.qy = ay * h;
    s.qz = az * h;
    s.qw = std::cos(angle * 0.5f);
}

float Ease(float x) { return x * x * (3.0f - 2.0f * x); }

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", std::fabs(v) < 5e-7f ? 0.0f : v);
    return text;
}

// `samples` evenly spaced samples from u = 0 to u = 1 inclusive.
void Write(const std::filesystem::path& roa, const std::string& name, float duration, int samples,
           const std::function<Sample(float u)>& motion) {
    std::string text = "<RigidAnimation>\n<Name> " + name + " </Name>\n<NumSamples> " + std::to_string(samples) +
                       " </NumSamples>\n<Duration> " + Number(duration) + " </Duration>\n";
    std::string positions = "<Position>\n";
    std::string orientations = "<Orientation>\n";
    for (int i = 0; i < samples; ++i) {
        const Sample s = motion(static_cast<float>(i) / static_cast<float>(samples - 1));
        positions += Number(s.px) + " " + Number(s.py) + " " + Number(s.pz) + "\n";
        orientations += Number(s.qx) + " " + Number(s.qy) + " " + Number(s.qz) + " " + Number(s.qw) + "\n";
    }
    text += positions + "</Position>\n" + orientations + "</Orientation>\n</RigidAnimation>\n";
    WriteFile(roa / (name + ".xml"), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace

void GenerateRigidAnimations(const std::filesystem::path& dataDir) {
    const std::filesystem::path roa = dataDir / "roa";
    // A bush shaken: a sway about its front axis that dies down.
    Write(roa, "bush", 1.2f, 25, [](float u) {
        Sample s = At(0, 0, 0);
        Turn(s, 0, 0, 1, 0.15f * (1 - u) * std::sin(u * 6 * kPi));
        return s;
    });
    // Doors sink into the ground, the long one deeper and slower.
    Write(roa, "door_short", 3.0f, 16, [](float u) { return At(0, -4.0f * Ease(u), 0); });
    Write(roa, "door_long", 6.0f, 31, [](float u) { return At(0, -8.0f * Ease(u), 0); });
    // A canon opening raises its barrel steeply (about 50 degrees, plain
    // from above as a shortened barrel) about the trunnions 0.8 above its
    // feet (so its origin moves by what keeps them still); a shot kicks it
    // back and returns.
    Write(roa, "activate_canon", 1.0f, 11, [](float u) {
        const float a = -0.9f * Ease(u);
        Sample s = At(0, 0.8f * (1 - std::cos(a)), -0.8f * std::sin(a));
        Turn(s, 1, 0, 0, a);
        return s;
    });
    Write(roa, "shoot_canon", 0.6f, 13, [](float u) {
        const float kick = u < 0.2f ? Ease(u / 0.2f) : 1 - Ease((u - 0.2f) / 0.8f);
        return At(0, 0, -0.5f * kick);
    });
    // A lever thrown over until it lies nearly flat: from above, a long bar
    // where the upright handle showed as its grip.
    Write(roa, "activate_lever", 0.8f, 9, [](float u) {
        Sample s = At(0, 0, 0);
        Turn(s, 1, 0, 0, 1.45f * Ease(u));
        return s;
    });
    // The menu planet's quarter turns about its own axis.
    Write(roa, "menu_next", 0.6f, 13, [](float u) {
        Sample s = At(0, 0, 0);
        Turn(s, 0, 1, 0, 0.5f * kPi * Ease(u));
        return s;
    });
    Write(roa, "menu_previous", 0.6f, 13, [](float u) {
        Sample s = At(0, 0, 0);
        Turn(s, 0, 1, 0, -0.5f * kPi * Ease(u));
        return s;
    });
    // The player thrown out of a planet: up and away, tumbling; and thrown
    // in: falling head first towards the ground below.
    Write(roa, "player_thrown_out", 3.0f, 61, [](float u) {
        Sample s = At(0, 60.0f * (1 - (1 - u) * (1 - u)), 0);
        Turn(s, 1, 0, 0, 4 * kPi * u);
        return s;
    });
    // The flight between the planets, in world coordinates: from where the
    // transition state puts the player, in an arc over the first planet's
    // side, to 65 units above the second planet (at (-160, -130, 50)),
    // where its arrival state takes over; head first all the way.
    Write(roa, "player_transition", 4.0f, 81, [](float t) {
        const float a[3] = {-21.2f, -57.6f, -7.0f};
        const float b[3] = {-160.0f, -130.0f, 115.0f};
        const float c[3] = {(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f + 40.0f, (a[2] + b[2]) * 0.5f + 30.0f};
        const float u = Ease(t);
        float p[3], d[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = (1 - u) * (1 - u) * a[i] + 2 * (1 - u) * u * c[i] + u * u * b[i];
            d[i] = 2 * (1 - u) * (c[i] - a[i]) + 2 * u * (b[i] - c[i]);
        }
        Sample s = At(p[0], p[1], p[2]);
        // The turn that takes the figure's up (+Y) onto the direction of flight.
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const float axis[3] = {d[2] / length, 0, -d[0] / length};
        const float axisLength = std::sqrt(axis[0] * axis[0] + axis[2] * axis[2]);
        Turn(s, axis[0] / axisLength, 0, axis[2] / axisLength, std::acos(d[1] / length));
        return s;
    });
    Write(roa, "player_thrown_in", 2.0f, 41, [](float u) {
        Sample s = At(0, -40.0f * u * u, 0);
        Turn(s, 1, 0, 0, 2 * kPi * u);
        return s;
    });
}

}  // namespace datagen
