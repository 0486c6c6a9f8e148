// The player on "iuranus" driven through the keyboard and the pad, frame by
// frame on the manual clock: walking, jumping, kicking and turning as the
// controls ask, staying on the surface under a minute of random input, and
// a picture of it mid-walk.
#include "PlayableScene.h"

#include "engine/camera/Camera.h"
#include "engine/input/IOStatus.h"
#include "world/planet/Planet.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"
#include "world/player/PlayerControllers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

using playtest::PlayableScene;



// The distance along the surface between two points, at this radius.
float Arc(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& centre, float radius) {
    const D3DXVECTOR3 da = a - centre;
    const D3DXVECTOR3 db = b - centre;
    D3DXVECTOR3 cross;
    D3DXVec3Cross(&cross, &da, &db);
    return std::atan2(Length(cross), Dot(da, db)) * radius;
}

// The part of v along the ground at a point of that surface normal.
D3DXVECTOR3 Along(const D3DXVECTOR3& v, const D3DXVECTOR3& normal) { return v - normal * Dot(v, normal); }

// The smaller angle between two headings.
float AngleBetween(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 2 * D3DX_PI);
    return std::min(d, 2 * D3DX_PI - d);
}

bool Finite(const D3DXMATRIX& m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!std::isfinite(m.m[r][c])) return false;
        }
    }
    return true;
}

// Watches the player frame by frame. On the ground its distance from the
// centre is the grid height below it, except that the height follows the
// ground with a lag: a step into another cell blends the old cell's height
// with the new one's, and a step in the air and a stop keep the height they
// find. So it lies within the heights below the last three places it
// stepped to. In the air it is above that ground and at most the jump's
// height above where it took off. It always stands on the surface normal,
// and the camera stays finite and out of the planet.
class SurfaceWatch {
public:
    explicit SurfaceWatch(PlayableScene& scene) : scene(scene), previous(scene.player().position) {
        recent[0] = recent[1] = recent[2] = scene.Ground();
    }

    ::testing::AssertionResult Check() {
        Player& p = scene.player();
        const PlayerAnimation& a = scene.animation();
        if (!Finite(p.world) || !std::isfinite(p.speed) || !Finite(perspectiveCamera.view)) {
            return ::testing::AssertionFailure() << "not a number at " << Where();
        }
        const float distance = scene.Distance();
        const float now = scene.Ground();
        if (Length(Along(p.position - previous, p.up)) > 1e-4f) {
            recent[next] = now;
            next = (next + 1) % 3;
        }
        const float low = std::min({recent[0], recent[1], recent[2]}) - kTolerance;
        const float high = std::max({recent[0], recent[1], recent[2]}) + kTolerance;
        const bool airborne = a.jumpRadius != 0;
        if (airborne && !wasAirborne) {
            if (a.takeOffRadius < low || a.takeOffRadius > high) {
                return ::testing::AssertionFailure() << "took off at " << a.takeOffRadius << " from ground between "
                                                     << low << " and " << high << " at " << Where();
            }
            ++jumps;
        }
        if (distance < low) {
            return ::testing::AssertionFailure() << "sunk to " << distance << " below ground " << now << " at "
                                                 << Where();
        }
        if (!airborne && distance > high) {
            return ::testing::AssertionFailure() << "floats at " << distance << " over ground " << now
                                                 << " while not jumping at " << Where();
        }
        if (airborne && distance > a.takeOffRadius + a.jumpHeight + kTolerance) {
            return ::testing::AssertionFailure() << "flew to " << distance << " from a take-off at "
                                                 << a.takeOffRadius << " at " << Where();
        }
        const D3DXVECTOR3 radial = Unit(p.position - scene.planet().position);
        if (Length(p.up - radial) > 1e-3f || std::fabs(Dot(p.front, p.up)) > 1e-3f ||
            std::fabs(Length(p.front) - 1) > 1e-3f) {
            return ::testing::AssertionFailure() << "not upright (up off the normal by " << Length(p.up - radial)
                                                 << ", front off the ground by " << Dot(p.front, p.up) << ", front "
                                                 << Length(p.front) << " long) at " << Where();
        }
        const D3DXVECTOR3 eye = perspectiveCamera.eye - scene.planet().position;
        if (Length(eye) < now + 1) {
            return ::testing::AssertionFailure() << "the camera is in the planet at " << Where();
        }
        if (airborne) {
            highest = std::max(highest, distance - a.takeOffRadius);
            ++airborneFrames;
        }
        travelled += Arc(previous, p.position, scene.planet().position, distance);
        wasAirborne = airborne;
        previous = p.position;
        ++frames;
        return ::testing::AssertionSuccess();
    }

    float highest = 0;  // above the take-off radius
    int airborneFrames = 0;
    int jumps = 0;
    int frames = 0;
    float travelled = 0;

private:
    static constexpr float kTolerance = 1e-3f;

    std::string Where() const {
        return "frame " + std::to_string(frames) + " (" + scene.Cycle() + "/" + scene.Action() + ")";
    }

    PlayableScene& scene;
    D3DXVECTOR3 previous;
    float recent[3];  // the ground below the last three places stepped to
    int next = 0;
    bool wasAirborne = false;
};

// How a case presses a control: a key, or a button of the pad.
struct Control {
    const char* name;
    int key;
    SDL_GameControllerButton button;
};

void Hold(PlayableScene& scene, const Control& control, bool down) {
    if (control.key != 0) {
        harness::SetKey(control.key, down);
    } else {
        scene.pad().SetButton(control.button, down);
    }
}

class Playable : public ::testing::Test {
protected:
    void SetUp() override {
        scene.emplace();
        ASSERT_TRUE(scene->Ready());
    }
    void TearDown() override { scene.reset(); }

    std::optional<PlayableScene> scene;
};

// Walking right for a second

struct Walk {
    const char* name;
    Control control;
    bool slow;  // with the walk_slow key held as well
    const char* cycle;
    float arcMin, arcMax;  // the surface distance covered in the second
};

void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }

class WalkRight : public Playable, public ::testing::WithParamInterface<Walk> {};

TEST_P(WalkRight, RunsAlongTheSurfaceOnItsFeetFacingTheWayItGoes) {
    const Walk& w = GetParam();
    Player& p = scene->player();
    const D3DXVECTOR3 centre = scene->planet().position;
    const D3DXVECTOR3 start = p.position;
    // Screen right at the start, where the camera looks down on the player.
    const D3DXVECTOR3 screenRight = -perspectiveCamera.left;
    Hold(*scene, w.control, true);
    if (w.slow) harness::SetKey(VK_SHIFT, true);
    SurfaceWatch watch(*scene);
    D3DXVECTOR3 last = p.position;
    float worstFacing = 1;
    int frame = 0;
    scene->Run(1.0f, 60, [&] {
        ASSERT_TRUE(watch.Check());
        // Once it has turned, every step goes where the player faces.
        const D3DXVECTOR3 step = Along(p.position - last, p.up);
        if (++frame > 20 && Length(step) > 0) {
            worstFacing = std::min(worstFacing, Dot(Unit(step), p.front));
        }
        last = p.position;
    });
    EXPECT_EQ(scene->Cycle(), w.cycle);
    EXPECT_EQ(watch.airborneFrames, 0);
    const float arc = Arc(start, p.position, centre, scene->Distance());
    EXPECT_GT(arc, w.arcMin);
    EXPECT_LT(arc, w.arcMax);
    // Seen from the start, it went right: the way it went, in the ground's
    // plane there, is the screen's right.
    EXPECT_GT(Dot(Unit(Along(p.position - start, Unit(start - centre))), screenRight), 0.99f);
    EXPECT_GT(worstFacing, 0.999f);
    // The camera followed: it aims within a step of the player.
    EXPECT_LT(Length(perspectiveCamera.at - p.position), 1.0f);
}

// At 20 units per second squared up to 7 (jog) or 3.5 (walk), less the
// few frames of turning from facing down the screen.
INSTANTIATE_TEST_SUITE_P(
    Controls, WalkRight,
    ::testing::Values(Walk{"RightArrow", {"right", VK_RIGHT, SDL_CONTROLLER_BUTTON_INVALID}, false, "jog", 5.3f, 6.0f},
                      Walk{"DKey", {"D", 'D', SDL_CONTROLLER_BUTTON_INVALID}, false, "jog", 5.3f, 6.0f},
                      Walk{"PadDpad", {"dpad right", 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, false, "jog", 5.3f, 6.0f},
                      Walk{"SlowWithShift", {"right", VK_RIGHT, SDL_CONTROLLER_BUTTON_INVALID}, true, "walk", 2.8f,
                           3.3f}),
    [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

TEST_F(Playable, HalfAStickWalksSlowly) {
    scene->pad().SetLeftStick(16384, 0);
    SurfaceWatch watch(*scene);
    scene->Run(1.0f, 60, [&] { ASSERT_TRUE(watch.Check()); });
    EXPECT_EQ(scene->Cycle(), "walk");
    EXPECT_NEAR(scene->player().speed, 3.5f, 1e-4f);
}

// Jumping

struct Jump {
    const char* name;
    Control control;
    bool running;
    int hz;
};

void PrintTo(const Jump& j, std::ostream* os) { *os << j.name; }

class JumpAndLand : public Playable, public ::testing::WithParamInterface<Jump> {};

TEST_P(JumpAndLand, LeavesTheGroundAndComesBackToIt) {
    const Jump& j = GetParam();
    Player& p = scene->player();
    SurfaceWatch watch(*scene);
    if (j.running) {
        harness::SetKey(VK_RIGHT, true);
        scene->Run(0.6f, j.hz, [&] { ASSERT_TRUE(watch.Check()); });
    }
    const float speedAtTakeOff = p.speed;
    Hold(*scene, j.control, true);
    bool finished = false;
    float airborne = 0;
    scene->Run(2.0f, j.hz, [&] {
        ASSERT_TRUE(watch.Check());
        if (scene->animation().jumpRadius != 0) airborne += scene->dt();
        finished = finished || scene->Action() == "finish_jump";
    });
    EXPECT_EQ(watch.jumps, 1);  // held down, it jumps once
    EXPECT_TRUE(finished);
    // The arc: 2.5 high at its top, 0.6 s long, then one frame to land.
    EXPECT_GT(watch.highest, j.hz >= 60 ? 2.45f : 2.2f);
    EXPECT_LE(watch.highest, 2.5f + 1e-3f);
    EXPECT_GT(airborne, 0.55f);
    EXPECT_LT(airborne, 0.6f + 2.0f / j.hz);
    EXPECT_EQ(scene->animation().jumpRadius, 0);
    EXPECT_EQ(scene->Cycle(), j.running ? "jog" : "idle");
    if (j.running) {
        EXPECT_GT(speedAtTakeOff, 6.9f);
        EXPECT_GT(watch.travelled, 2.0f * 7);  // kept running through the jump
    } else {
        EXPECT_LT(watch.travelled, 1e-3f);  // straight up and down
        EXPECT_NEAR(scene->Distance(), scene->Ground(), 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, JumpAndLand,
    ::testing::Values(Jump{"SpaceStanding", {"space", VK_SPACE, SDL_CONTROLLER_BUTTON_INVALID}, false, 60},
                      Jump{"PadAStanding", {"A", 0, SDL_CONTROLLER_BUTTON_A}, false, 60},
                      Jump{"SpaceRunning", {"space", VK_SPACE, SDL_CONTROLLER_BUTTON_INVALID}, true, 60},
                      Jump{"PadARunningAt10Hz", {"A", 0, SDL_CONTROLLER_BUTTON_A}, true, 10}),
    [](const ::testing::TestParamInfo<Jump>& info) { return std::string(info.param.name); });

// Steering in the air brakes through the landing; the frame in which the
// landing ends moves the player by the stick alone, and must leave it on
// the ground and upright.
class BrakeThroughTheLanding : public Playable, public ::testing::WithParamInterface<int> {};

TEST_P(BrakeThroughTheLanding, LeavesThePlayerStandingOnTheGround) {
    const int hz = GetParam();
    SurfaceWatch watch(*scene);
    harness::SetKey(VK_RIGHT, true);
    scene->Run(0.6f, hz, [&] { ASSERT_TRUE(watch.Check()); });
    harness::SetKey(VK_SPACE, true);
    bool landed = false;
    for (int frame = 0; frame < 3 * hz && !landed; ++frame) {
        scene->Step(hz);
        ASSERT_TRUE(watch.Check());
        landed = scene->Action() == "finish_jump";
    }
    ASSERT_TRUE(landed);
    // Pulling back against the take-off direction brakes.
    harness::SetKey(VK_RIGHT, false);
    harness::SetKey(VK_LEFT, true);
    bool ended = false;
    for (int frame = 0; frame < 3 * hz && !ended; ++frame) {
        scene->Step(hz);
        ASSERT_TRUE(watch.Check());
        ended = scene->Action() != "finish_jump";
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(scene->Cycle(), "idle");
}

INSTANTIATE_TEST_SUITE_P(Rates, BrakeThroughTheLanding, ::testing::Values(60, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param) + "Hz";
                         });

// Kicking

class Kick : public Playable, public ::testing::WithParamInterface<Control> {};

void PrintTo(const Control& c, std::ostream* os) { *os << c.name; }

TEST_P(Kick, HoldingKickKicksOnceThroughTheHitWindow) {
    const PlayerAnimation& a = scene->animation();
    const D3DXVECTOR3 start = scene->player().position;
    Hold(*scene, GetParam(), true);
    int kicks = 0;
    int windowFrames = 0;
    bool wasKicking = false;
    float lastKickTime = 0;
    bool sounded = false;
    scene->Run(1.5f, 60, [&] {
        if (a.kicking && !wasKicking) ++kicks;
        if (a.kicking) {
            // kickTime counts the seconds since the kick began.
            ASSERT_NEAR(a.kickTime, wasKicking ? lastKickTime + scene->dt() : scene->dt(), 1e-5f);
            ASSERT_EQ(scene->Action(), "kick");
        } else {
            ASSERT_EQ(a.kickTime, 0);
        }
        windowFrames += a.InKickWindow();
        sounded = sounded || a.kickSoundPlayed;
        wasKicking = a.kicking;
        lastKickTime = a.kickTime;
    });
    EXPECT_EQ(kicks, 1);
    EXPECT_GE(windowFrames, 2);  // 0.1 to 0.15 s at 60 Hz
    EXPECT_TRUE(sounded);
    EXPECT_FALSE(a.kicking);  // over, though still held
    EXPECT_EQ(scene->Cycle(), "idle");
    EXPECT_EQ(scene->Action(), "");
    EXPECT_EQ(scene->player().position, start);  // a standing kick
}

INSTANTIATE_TEST_SUITE_P(Controls, Kick,
                         ::testing::Values(Control{"K", 'K', SDL_CONTROLLER_BUTTON_INVALID},
                                           Control{"Control", VK_CONTROL, SDL_CONTROLLER_BUTTON_INVALID},
                                           Control{"PadX", 0, SDL_CONTROLLER_BUTTON_X}),
                         [](const ::testing::TestParamInfo<Control>& info) { return std::string(info.param.name); });

TEST_F(Playable, EachPressKicksAgainAndARunningKickKeepsRunning) {
    const PlayerAnimation& a = scene->animation();
    harness::SetKey(VK_RIGHT, true);
    scene->Run(0.5f, 60);
    int kicks = 0;
    bool wasKicking = false;
    for (int press = 0; press < 3; ++press) {
        harness::SetKey('K', true);
        scene->Step(60);
        harness::SetKey('K', false);
        scene->Run(1.0f, 60, [&] {
            if (a.kicking && !wasKicking) {
                ++kicks;
                EXPECT_EQ(scene->Cycle(), "jog");
            }
            wasKicking = a.kicking;
        });
    }
    EXPECT_EQ(kicks, 3);
    EXPECT_NEAR(scene->player().speed, 7.0f, 1e-4f);
}

// Turning

struct Stick {
    const char* name;
    Sint16 x, y;  // SDL's: Y grows downwards
    float angle;  // the heading it asks for
};

void PrintTo(const Stick& s, std::ostream* os) { *os << s.name; }

class TurnWithTheStick : public Playable, public ::testing::WithParamInterface<Stick> {};

TEST_P(TurnWithTheStick, TheHeadingClosesOnTheStickAngleTheShortWayRound) {
    const Stick& s = GetParam();
    SpherePlayerController* controller = scene->controller();
    ASSERT_NE(controller, nullptr);
    scene->pad().SetLeftStick(s.x, s.y);
    float gap = AngleBetween(controller->heading, s.angle);
    const float startGap = gap;
    scene->Run(0.6f, 60, [&] {
        const float now = AngleBetween(controller->heading, s.angle);
        ASSERT_LE(now, gap + 1e-5f);  // never away from the stick
        ASSERT_GT(controller->heading, -D3DX_PI - 1e-5f);
        ASSERT_LE(controller->heading, D3DX_PI + 1e-5f);
        gap = now;
    });
    // By the fraction 10 dt of the gap each frame: e^-6 of it is left.
    EXPECT_LT(gap, startGap * 0.004f + 1e-4f);
    EXPECT_EQ(scene->Cycle(), "jog");
}

// The player starts facing down the screen (heading -pi/2).
INSTANTIATE_TEST_SUITE_P(Directions, TurnWithTheStick,
                         ::testing::Values(Stick{"Right", 32767, 0, 0}, Stick{"Up", 0, -32768, D3DX_PI / 2},
                                           Stick{"Left", -32768, 0, D3DX_PI}, Stick{"UpRight", 23170, -23170, D3DX_PI / 4},
                                           Stick{"DownLeft", -23170, 23170, -3 * D3DX_PI / 4}),
                         [](const ::testing::TestParamInfo<Stick>& info) { return std::string(info.param.name); });

TEST_F(Playable, ReleasingTheStickStopsThePlayerWhereItStands) {
    Player& p = scene->player();
    scene->pad().SetLeftStick(32767, 0);
    scene->Run(1.0f, 60);
    scene->pad().SetLeftStick(0, 0);
    scene->Step(60);  // idle is asked for and taken in this frame
    const D3DXVECTOR3 stopped = p.position;
    const float heading = scene->controller()->heading;
    scene->Run(1.0f, 60);
    EXPECT_EQ(scene->Cycle(), "idle");
    EXPECT_EQ(p.speed, 0);
    EXPECT_LT(Length(p.position - stopped), 1e-5f);
    EXPECT_FLOAT_EQ(scene->controller()->heading, heading);
}

// A minute of random input

struct Rate {
    const char* name;
    int hz;
};

void PrintTo(const Rate& r, std::ostream* os) { *os << r.name; }

class RandomInput : public Playable, public ::testing::WithParamInterface<Rate> {};

// A fixed sequence of its own, so the game's random draws stay the game's.
class Sequence {
public:
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float Unit() { return static_cast<float>(Next() % 10001) / 10000.0f; }
    bool Chance(float p) { return Unit() < p; }

private:
    uint32_t state = 20240611u;
};

// Random input, one change at a time: the stick or the arrows move (at
// times slowly), or jump or kick is pressed and held while the movement
// goes on. (A jump pressed in the frame the stick changes gives way to the
// new run, as the last request of a frame wins.)
class RandomPlayer {
public:
    explicit RandomPlayer(PlayableScene& scene) : scene(scene) {}

    // The input of the next interval; returns its length in seconds.
    float Change() {
        for (int key : {VK_SPACE, static_cast<int>('K')}) harness::SetKey(key, false);
        scene.pad().SetButton(SDL_CONTROLLER_BUTTON_A, false);
        scene.pad().SetButton(SDL_CONTROLLER_BUTTON_X, false);
        const uint32_t what = random.Next() % 10;
        if (what < 3) {
            Pick(random.Chance(0.5f) ? Control{"space", VK_SPACE, SDL_CONTROLLER_BUTTON_INVALID}
                                     : Control{"A", 0, SDL_CONTROLLER_BUTTON_A});
        } else if (what < 5) {
            Pick(random.Chance(0.5f) ? Control{"K", 'K', SDL_CONTROLLER_BUTTON_INVALID}
                                     : Control{"X", 0, SDL_CONTROLLER_BUTTON_X});
        } else {
            Move();
        }
        return 0.1f + random.Unit() * 0.7f;
    }

private:
    void Pick(const Control& control) { Hold(scene, control, true); }

    void Move() {
        for (int key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SHIFT}) harness::SetKey(key, false);
        scene.pad().SetLeftStick(0, 0);
        const uint32_t how = random.Next() % 10;
        if (how < 4) {  // the stick, anywhere, part of the way or fully
            const float angle = random.Unit() * 2 * D3DX_PI;
            const float reach = random.Chance(0.5f) ? 1.0f : 0.6f;
            scene.pad().SetLeftStick(static_cast<Sint16>(std::cos(angle) * reach * 32767),
                                     static_cast<Sint16>(-std::sin(angle) * reach * 32767));
        } else if (how < 8) {  // one or two arrows
            const int arrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
            harness::SetKey(arrows[random.Next() % 4], true);
            if (random.Chance(0.3f)) harness::SetKey(arrows[random.Next() % 4], true);
        }  // else at rest
        if (random.Chance(0.2f)) harness::SetKey(VK_SHIFT, true);
    }

    PlayableScene& scene;
    Sequence random;
};

TEST_P(RandomInput, ThePlayerNeverLeavesTheSurface) {
    const int hz = GetParam().hz;
    SurfaceWatch watch(*scene);
    RandomPlayer input(*scene);
    int kicks = 0;
    bool wasKicking = false;
    float nextChange = 0;
    float time = 0;
    while (time < 60.0f) {
        if (time >= nextChange) {
            nextChange = time + input.Change();
        }
        scene->Step(hz);
        time += scene->dt();
        ASSERT_TRUE(watch.Check()) << "at " << time << " s";
        const PlayerAnimation& a = scene->animation();
        kicks += a.kicking && !wasKicking;
        wasKicking = a.kicking;
    }
    // The input did exercise the player.
    EXPECT_GT(watch.jumps, 5);
    EXPECT_GT(kicks, 5);
    EXPECT_GT(watch.travelled, 60.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, RandomInput, ::testing::Values(Rate{"At60Hz", 60}, Rate{"At10Hz", 10}),
                         [](const ::testing::TestParamInfo<Rate>& info) { return std::string(info.param.name); });

// The picture

// Skin: red, then green at about four fifths, blue lower.
bool Skin(const harness::Frame& f, int x, int y) {
    const int r = f.R(x, y), g = f.G(x, y), b = f.B(x, y);
    return r > 100 && g > 0.65 * r && g < 0.95 * r && b < g;
}

bool Lit(const harness::Frame& f, int x, int y) { return f.R(x, y) + f.G(x, y) + f.B(x, y) > 30; }

bool Differs(const harness::Frame& a, const harness::Frame& b, int x, int y) {
    return std::abs(a.R(x, y) - b.R(x, y)) + std::abs(a.G(x, y) - b.G(x, y)) + std::abs(a.B(x, y) - b.B(x, y)) > 30;
}

// The pixels that pass a test, and their centroid.
struct Pixels {
    int count = 0;
    double x = 0, y = 0;
};

template <typename Test>
Pixels Where(const harness::Frame& frame, Test test) {
    Pixels p;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (test(x, y)) {
                ++p.count;
                p.x += x;
                p.y += y;
            }
        }
    }
    if (p.count) {
        p.x /= p.count;
        p.y /= p.count;
    }
    return p;
}

TEST_F(Playable, MidWalkTheFigureStandsOnThePlanetAndTheCameraFollows) {
    Player& p = scene->player();
    harness::SetKey(VK_RIGHT, true);
    scene->Run(0.75f, 60);
    const harness::Frame frame = scene->Draw();
    ASSERT_FALSE(frame.Empty());
    harness::WritePng(frame, TestData::FramePath("playable_walk.png"));
    const harness::Frame planetOnly = scene->Draw(false, true);
    const harness::Frame playerOnly = scene->Draw(true, false);

    // The camera keeps the player near the middle of the screen.
    int feetX = 0, feetY = 0;
    ASSERT_TRUE(scene->Project(frame, p.position, feetX, feetY));
    EXPECT_NEAR(feetX, frame.width / 2, frame.width / 10);
    EXPECT_NEAR(feetY, frame.height / 2, frame.height / 10);

    // The ground hides almost nothing of the figure (it is neither sunk into
    // the planet nor lying on it), and the figure is centred on its middle
    // along its up axis (not along its front), within an eighth of its
    // length here (some 100 px; its peak in front and its pack behind do
    // not quite balance).
    const Pixels figure = Where(playerOnly, [&](int x, int y) { return Lit(playerOnly, x, y); });
    const Pixels shown = Where(frame, [&](int x, int y) { return Differs(frame, planetOnly, x, y); });
    EXPECT_GT(figure.count, 400);
    EXPECT_GT(shown.count, 0.97 * figure.count);
    int middleX = 0, middleY = 0;
    ASSERT_TRUE(scene->Project(frame, p.position + p.up * 1.38f, middleX, middleY));
    EXPECT_NEAR(shown.x, middleX, 12);
    EXPECT_NEAR(shown.y, middleY, 12);

    // From above and behind, the head shows the back of the helmet, not the face.
    int headX = 0, headY = 0;
    ASSERT_TRUE(scene->Project(frame, p.position + p.up * 2.4f, headX, headY));
    int skin = 0;
    for (int y = headY - 5; y <= headY + 5; ++y) {
        for (int x = headX - 5; x <= headX + 5; ++x) skin += Skin(frame, x, y);
    }
    EXPECT_LT(skin, 3);
}

}  // namespace
