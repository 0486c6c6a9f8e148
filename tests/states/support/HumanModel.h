// A model of a person at the keyboard, for the tests that ask whether a
// level can be played by people and not only by code that reads the game's
// state every frame. What makes it a person, whatever the planet:
// - it sees the screen as it was drawn a reaction time ago (a queue of
//   pictures, one per frame), and only what the picture shows: the hero,
//   the bodies in view and their poses, the HUD's figures; it remembers
//   where it has seen fixed things;
// - it decides only every so often, and between two decisions holds its
//   keys as they are;
// - it steers by the screen: of the eight screen directions the arrows
//   name, it holds the one nearest the way it wants the hero to go, as the
//   old picture shows that way at the hero;
// - a press of kick or jump is a key down for at least one frame, then up,
//   and presses come no closer than a hand can make them;
// - the frames it plays at last a random length, as on a slow machine.
// A planet's strategy (a Mind) looks at the pictures and says what to do;
// a planet's kit makes the pictures from the game (what is in view and on
// this side of the planet) and runs a Sitting. Two minds that do not play
// right come with the kit: one that mashes keys, one that touches nothing.
#pragma once

#include "support/GlobalReset.h"
#include "support/ScreenView.h"
#include "support/TestData.h"

#include "planets/iuranus/IuranusPlayScene.h"

#include "engine/math/MathUtil.h"
#include "engine/math/Random.h"
#include "engine/state/IGameState.h"

#include "platform/d3dx9/math/D3DXMath.h"
#include "platform/harness/Harness.h"
#include "platform/win32/Win32.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/AnimatedObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace human {

// The seeds a test plays, one run each: ten; two in the sanitizer build,
// which checks memory, not balance (its tests leave out the judgements of
// how many are won and how fast). HUMAN_SEED=n plays that seed alone, for a
// look at one run (with HUMAN_TRACE=1, each decision), also without them.
inline const char* OneSeed() { return std::getenv("HUMAN_SEED"); }
inline std::vector<unsigned> Seeds() {
    if (OneSeed()) return {static_cast<unsigned>(std::atoi(OneSeed()))};
#if defined(__SANITIZE_ADDRESS__)
    return {1, 2};
#else
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
#endif
}
// Whether a test judges the balance of its runs (how many won, how fast).
inline bool JudgesBalance() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return OneSeed() == nullptr;
#endif
}

// The game started afresh for a run, on the menu: the global state reset,
// drawing off (a frame is drawn only for a picture asked for), and the
// game's random sequence restarted at the seed; null when it did not start.
inline std::unique_ptr<iuranustest::PlayScene> StartTheGame(unsigned seed, int width = 320, int height = 240) {
    ResetGlobalState();
    harness::SetDrawing(false);
    auto scene = std::make_unique<iuranustest::PlayScene>("high", width, height);
    if (!scene->Start()) return nullptr;
    SeedGameRand(seed);
    return scene;
}

// The name of the game state on the screen, "" before there is one.
inline std::string CurrentScreen() { return currentState ? currentState->GetName() : std::string(); }

// How a person plays, whatever the planet: how late it sees the picture,
// how often it decides and presses, how well it reads what it sees, and
// whether it holds the walk key when it means to walk.
struct Traits {
    const char* name = "quick";
    float reaction = 0.2f;  // between a frame drawn and the decision taken on it
    float decision = 0.2f;  // between two decisions
    float press = 0.3f;     // between two presses of kick or jump
    // Each body is read this far from where it is, a new way at each
    // decision (the same in both pictures the decision looks at), and the
    // hero's facing this many degrees off, either way.
    float misreadUnits = 0;
    float misreadFacingDegrees = 0;
    bool walksSlowly = true;
};
// Quick and sure.
inline Traits Quick() { return {}; }
// Slower to see and to act.
inline Traits Slower() { return {.name = "slower", .reaction = 0.3f, .decision = 0.3f, .press = 0.4f}; }
// Quick, but a little off in what it reads.
inline Traits Misreading() { return {.name = "misreading", .misreadUnits = 0.3f, .misreadFacingDegrees = 10}; }
// Quick, and never holds the walk key.
inline Traits NeverWalksSlowly() { return {.name = "never walks slowly", .walksSlowly = false}; }

// The frames' lengths are drawn evenly from this range.
constexpr int kShortestFrameMs = 16;
constexpr int kLongestFrameMs = 50;

// A body as the screen shows it: where it stands and faces, and what its
// pose shows (the animation's cycle and action).
struct Body {
    const void* id = nullptr;  // which one, as the eye tells them apart
    std::string kind;
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 front{0, 0, 1};
    D3DXVECTOR3 up{0, 1, 0};
    std::string cycle;
    std::string action;
};

// An animated object of the game as the picture shows it.
inline Body BodyOf(const AnimatedObject& object, const char* kind) {
    Body body;
    body.id = &object;
    body.kind = kind;
    body.position = object.position;
    body.front = object.front;
    body.up = object.up;
    body.cycle = CycleOf(object);
    body.action = ActionOf(object);
    return body;
}

// One frame as it was drawn.
struct Picture {
    float time = 0;      // game seconds since the person sat down
    std::string screen;  // the game state shown
    screenview::ViewShot view;
    Body hero;
    std::vector<Body> seen;              // in the picture, not hidden
    std::map<std::string, int> figures;  // the HUD's numbers by name

    const Body* Find(const void* id) const {
        for (const Body& body : seen) {
            if (body.id == id) return &body;
        }
        return nullptr;
    }
    const Body* First(const std::string& kind) const {
        for (const Body& body : seen) {
            if (body.kind == kind) return &body;
        }
        return nullptr;
    }
    int Figure(const std::string& name, int otherwise = 0) const {
        auto found = figures.find(name);
        return found == figures.end() ? otherwise : found->second;
    }
};

// Whether a point is in the picture and not behind the ball (the planet).
inline bool InView(const screenview::ViewShot& view, const D3DXVECTOR3& point, const D3DXVECTOR3& ballCentre,
                   float ballRadius) {
    return screenview::OnScreen(view, screenview::Project(view, point)) &&
           !screenview::HiddenByBall(view.eye, point, ballCentre, ballRadius);
}

// The pictures of the last second; a decision looks at the one a reaction
// time old, and at an older one to tell how things move.
class Eyes {
public:
    void See(Picture picture) {
        pictures.push_back(std::move(picture));
        while (pictures.size() > 2 && pictures.front().time < pictures.back().time - 1.0f) pictures.pop_front();
    }
    // The newest picture at least `age` seconds older than the newest; null
    // while there is none that old.
    const Picture* Aged(float age) const {
        if (pictures.empty()) return nullptr;
        const float before = pictures.back().time - age;
        for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
            if (it->time <= before + 1e-4f) return &*it;
        }
        return nullptr;
    }
private:
    std::deque<Picture> pictures;
};

// How a body moved between two pictures, in units a second (zero when the
// older picture does not show it).
inline D3DXVECTOR3 Velocity(const Body& now, const Picture* before, float seconds) {
    if (!before || seconds <= 0) return D3DXVECTOR3(0, 0, 0);
    const Body* then = now.id == before->hero.id ? &before->hero : before->Find(now.id);
    if (!then) return D3DXVECTOR3(0, 0, 0);
    return (now.position - then->position) / seconds;
}

// The part of a move along the ground whose up is `up`; a unit vector, or
// `otherwise` for a vector of no length.
inline D3DXVECTOR3 AlongGround(const D3DXVECTOR3& move, const D3DXVECTOR3& up) {
    return move - up * Dot(move, up);
}
inline D3DXVECTOR3 UnitOr(const D3DXVECTOR3& v, const D3DXVECTOR3& otherwise = D3DXVECTOR3(0, 0, 0)) {
    const float length = Length(v);
    return length > 1e-6f ? v / length : otherwise;
}

// Which of the eight screen directions is nearest the way `wish` (a world
// direction) goes at `at` on the picture; -1 when it shows no way.
inline int ArrowsToward(const screenview::ViewShot& view, const D3DXVECTOR3& at, const D3DXVECTOR3& wish) {
    const float length = Length(wish);
    if (length < 1e-5f) return -1;
    const D3DXVECTOR2 move = screenview::ScreenMove(view, at, at + wish * (0.5f / length));
    if (std::hypot(move.x, move.y) < 1e-6f) return -1;
    return screenview::NearestDirection(screenview::AngleOf(move));
}

// The way along the ground at `at` (whose up is `up`) that the picture
// shows going along a screen direction: where the arrows of that direction
// would take the hero, as the person reads the screen.
inline D3DXVECTOR3 GroundWayOf(const screenview::ViewShot& view, const D3DXVECTOR3& at, const D3DXVECTOR3& up,
                               int direction) {
    const D3DXVECTOR3 side = Unit(Cross(up, std::fabs(up.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 0, 1)));
    const D3DXVECTOR3 across = Cross(up, side);
    const D3DXVECTOR2 a = screenview::ScreenMove(view, at, at + side * 0.5f);
    const D3DXVECTOR2 b = screenview::ScreenMove(view, at, at + across * 0.5f);
    const float det = a.x * b.y - a.y * b.x;
    if (std::fabs(det) < 1e-9f) return D3DXVECTOR3(0, 0, 0);
    const float angle = screenview::DirectionAngle(direction);
    const float sx = std::cos(angle), sy = std::sin(angle);
    // side * u + across * v moves the picture along (sx, sy).
    const float u = (sx * b.y - sy * b.x) / det;
    const float v = (a.x * sy - a.y * sx) / det;
    return UnitOr(side * u + across * v);
}

// What a mind wants done until its next decision.
struct Intent {
    int arrows = -1;  // a screen direction, -1 for none
    bool slow = false;  // the walk key held with the arrows
    bool kick = false;
    bool jump = false;
};

// The arrows for the way `wish` along the ground (whose up is `up`) at the
// hero as the picture shows him; with the walk key when `slow`.
inline Intent Toward(const Picture& seen, const D3DXVECTOR3& up, const D3DXVECTOR3& wish, bool slow = false) {
    Intent intent;
    intent.arrows = ArrowsToward(seen.view, seen.hero.position, AlongGround(wish, up));
    intent.slow = slow;
    return intent;
}

// The keys: the arrows held as decided, kick and jump pressed for one frame
// and then let go, no two presses closer than the person's press interval.
class Hands {
public:
    explicit Hands(const Traits& traits) : pressSeconds(traits.press), walksSlowly(traits.walksSlowly) {}
    // After each frame: a key pressed is let go once it has been down a frame.
    void AfterFrame() {
        if (down != 0) harness::SetKey(down, false);
        down = 0;
    }
    void Act(const Intent& intent, float now) {
        screenview::HoldArrows(intent.arrows);
        harness::SetKey(kSlowKey, walksSlowly && intent.slow && intent.arrows >= 0);
        if (intent.kick) {
            Press(kKickKey, now);
        } else if (intent.jump) {
            Press(kJumpKey, now);
        }
    }

    int kicks = 0;

private:
    static constexpr int kKickKey = VK_CONTROL;
    static constexpr int kJumpKey = VK_SPACE;
    static constexpr int kSlowKey = VK_SHIFT;

    // Not while a key is down, nor too soon after the last press.
    void Press(int key, float now) {
        if (down != 0 || now - lastPress < pressSeconds - 1e-4f) return;
        down = key;
        lastPress = now;
        harness::SetKey(key, true);
        if (key == kKickKey) ++kicks;
    }

    float pressSeconds;
    bool walksSlowly;
    int down = 0;
    float lastPress = -1e9f;
};

// A planet's way of playing: a decision from the picture a reaction time
// old and the one before it (null when there is none).
// The person's traits are set before the first decision.
class Mind {
public:
    virtual ~Mind() = default;
    virtual Intent Decide(const Picture& seen, const Picture* before, std::mt19937& random) = 0;

    Traits traits;
};

// A person at the keyboard: the frames' lengths, the eyes, the decisions
// at the person's pace, the hands. The caller runs the frame; See is given
// the picture of each frame run and sets the keys for the next one.
class Person {
public:
    Person(unsigned seed, Mind& mind, const Traits& traits = Quick())
        : random(seed), hands(traits), traits(traits), mind(mind) {
        mind.traits = traits;
    }

    // The length of the next frame, drawn evenly from the range.
    int NextFrameMs() {
        std::uniform_int_distribution<int> length(kShortestFrameMs, kLongestFrameMs);
        return length(random);
    }
    // The picture of the frame just run (its `time` the game time at its end).
    void See(Picture picture) {
        hands.AfterFrame();
        const float now = picture.time;
        eyes.See(std::move(picture));
        if (decisions > 0 && now - lastDecision < traits.decision - 1e-4f) return;
        const Picture* seen = eyes.Aged(traits.reaction);
        if (!seen) return;
        const Picture* before = eyes.Aged(traits.reaction + traits.decision);
        Intent intent;
        if (traits.misreadUnits > 0 || traits.misreadFacingDegrees > 0) {
            std::map<const void*, D3DXVECTOR3> offsets;
            const float turn = (std::uniform_int_distribution<int>(0, 1)(random) ? 1.0f : -1.0f) *
                               traits.misreadFacingDegrees * 3.14159265f / 180;
            Picture misread = Misread(*seen, offsets, turn);
            if (before) {
                Picture misreadBefore = Misread(*before, offsets, turn);
                intent = mind.Decide(misread, &misreadBefore, random);
            } else {
                intent = mind.Decide(misread, nullptr, random);
            }
        } else {
            intent = mind.Decide(*seen, before, random);
        }
        hands.Act(intent, now);
        lastDecision = now;
        ++decisions;
        if (intent.arrows >= 0 && lastArrows >= 0 && ((intent.arrows - lastArrows) & 7) == 4) ++reversals;
        lastArrows = intent.arrows;
    }

    std::mt19937 random;
    Eyes eyes;
    Hands hands;
    int decisions = 0;
    int reversals = 0;  // decisions that turned the arrows right round

private:
    // A picture as it is misread: each body moved along its ground by the
    // misreading's length, the way drawn once per body for the decision
    // (kept in `offsets`), and the hero's facing turned by `turn`.
    Picture Misread(const Picture& picture, std::map<const void*, D3DXVECTOR3>& offsets, float turn) {
        Picture misread = picture;
        auto shift = [&](Body& body) {
            auto found = offsets.find(body.id);
            if (found == offsets.end()) {
                const D3DXVECTOR3 up = UnitOr(body.up, D3DXVECTOR3(0, 1, 0));
                const D3DXVECTOR3 side = Unit(Cross(up, std::fabs(up.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 0, 1)));
                const D3DXVECTOR3 across = Cross(up, side);
                const float angle = std::uniform_real_distribution<float>(0, 6.2831853f)(random);
                found = offsets.emplace(body.id, (side * std::cos(angle) + across * std::sin(angle)) * traits.misreadUnits).first;
            }
            body.position += found->second;
        };
        shift(misread.hero);
        for (Body& body : misread.seen) shift(body);
        const D3DXVECTOR3 up = UnitOr(misread.hero.up, D3DXVECTOR3(0, 1, 0));
        const D3DXVECTOR3 front = misread.hero.front;
        misread.hero.front = front * std::cos(turn) + Cross(up, front) * std::sin(turn) + up * Dot(up, front) * (1 - std::cos(turn));
        return misread;
    }

    Traits traits;
    Mind& mind;
    float lastDecision = 0;
    int lastArrows = -1;
};

// The person's sitting at the game: each frame advances the harness's
// manual clock by the person's next frame length and runs one turn of the
// game's loop; a frame asked to be pictured is drawn and saved as
// "<prefix>-<what>.png" under the test frames (only with a prefix).
class Sitting {
public:
    Sitting(Person& person, std::function<bool()> runFrame, std::string picturePrefix = "")
        : person(person), runFrame(std::move(runFrame)), prefix(std::move(picturePrefix)) {}

    bool Frame() {
        const int ms = person.NextFrameMs();
        harness::AdvanceClock(ms);
        const bool pictured = !prefix.empty() && !pictures.empty();
        harness::CaptureFrames(pictured);
        const bool going = runFrame();
        harness::CaptureFrames(false);
        if (pictured) {
            for (const std::string& what : pictures) {
                harness::WritePng(harness::LastFrame(), TestData::FramePath(prefix + "-" + what + ".png"));
            }
            pictures.clear();
        }
        time += ms / 1000.0f;
        return going;
    }
    // The next frame is pictured.
    void Picture(const std::string& what) { pictures.push_back(what); }
    // A key down for one frame, then up.
    void Tap(int key) {
        harness::SetKey(key, true);
        Frame();
        harness::SetKey(key, false);
    }
    // Frames until `done()` holds, for at most `seconds`; whether it holds.
    template <class Done>
    bool RunUntil(Done done, float seconds) {
        const float end = time + seconds;
        while (!done() && time < end && Frame()) {
        }
        return done();
    }

    float time = 0;  // game seconds since the sitting began

private:
    Person& person;
    std::function<bool()> runFrame;
    std::string prefix;
    std::vector<std::string> pictures;
};

// Holds random arrows and mashes kick and jump: a new choice at each
// decision, as fast as the hands allow.
class Masher : public Mind {
public:
    Intent Decide(const Picture&, const Picture*, std::mt19937& random) override {
        std::uniform_int_distribution<int> arrows(-1, 7);
        std::uniform_int_distribution<int> press(0, 3);
        if (std::uniform_int_distribution<int>(0, 2)(random) == 0) held = arrows(random);
        Intent intent;
        intent.arrows = held;
        const int p = press(random);
        intent.kick = p <= 1;
        intent.jump = p == 2;
        return intent;
    }

private:
    int held = -1;
};

// Touches nothing.
class Untouched : public Mind {
public:
    Intent Decide(const Picture&, const Picture*, std::mt19937&) override { return {}; }
};

}  // namespace human
