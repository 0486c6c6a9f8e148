// Watches what the view does while a test plays, as a player sees it: how
// far the picture round the hero turns within any second (and how far the
// hero himself turned meanwhile), how far from the screen's centre he is
// drawn after he lands from a jump or is knocked down, and which way on the
// screen a way along the ground goes. What it sees is kept by place, for a
// table at the end.
#pragma once

#include "support/ScreenView.h"

#include "engine/camera/Camera.h"
#include "platform/d3dx9/math/D3DXMath.h"
#include "platform/harness/Harness.h"
#include "platform/win32/Win32.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/player/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace viewwatch {

using screenview::ViewShot;

// What a player can follow: the picture turns by at most this many degrees
// within a second; a landing or a knock-down leaves the hero at most this
// far from the screen's centre (screen heights; the boiler's hero is about
// 0.075 tall), and 1.5 s later he is back within the second figure; after
// a view is placed anew the way on lies within this many degrees of the
// screen's up.
constexpr float kMostTurnInASecond = 45;
constexpr float kNearTheCentre = 0.08f;
constexpr float kBackInTheCentre = 0.02f;
constexpr float kWayFromUp = 30;

// A direction along the ground at a point whose normal is `up`, of unit length.
inline D3DXVECTOR3 OnGround(const D3DXVECTOR3& direction, const D3DXVECTOR3& up) {
    D3DXVECTOR3 d = direction - up * D3DXVec3Dot(&direction, &up);
    const float length = D3DXVec3Length(&d);
    return length > 1e-6f ? d / length : D3DXVECTOR3(0, 0, 0);
}

// The angle on the screen, counter-clockwise from up, of a short step from
// `at` along the ground direction `way`; in (-180, 180] degrees.
inline float ScreenAngleFromUp(const ViewShot& view, const D3DXVECTOR3& at, const D3DXVECTOR3& way) {
    const D3DXVECTOR2 move = screenview::ScreenMove(view, at, at + way * 0.5f);
    return screenview::Degrees(std::atan2(-move.x, move.y));
}

// How far the picture of the ground at `at` turned on the screen from one
// view to the next (degrees, counter-clockwise positive): the turn of two
// crossed steps along the ground there, the same steps seen through both.
inline float PictureTurn(const ViewShot& before, const ViewShot& after, const D3DXVECTOR3& at,
                         const D3DXVECTOR3& up) {
    const D3DXVECTOR3 a = OnGround(after.up, up);
    D3DXVECTOR3 b;
    D3DXVec3Cross(&b, &up, &a);
    float turn = 0;
    for (const D3DXVECTOR3& way : {a, b}) {
        const float change = ScreenAngleFromUp(after, at, way) - ScreenAngleFromUp(before, at, way);
        turn += std::remainder(change, 360.0f) / 2;
    }
    return turn;
}

// The signed turn (degrees) about `up` from one front to the next.
inline float HeroTurn(const D3DXVECTOR3& before, const D3DXVECTOR3& after, const D3DXVECTOR3& up) {
    const D3DXVECTOR3 f0 = OnGround(before, up), f1 = OnGround(after, up);
    D3DXVECTOR3 cross;
    D3DXVec3Cross(&cross, &f0, &f1);
    return screenview::Degrees(std::atan2(D3DXVec3Dot(&cross, &up), D3DXVec3Dot(&f0, &f1)));
}

// How far from the screen's centre a point is drawn, in screen heights
// (0.5: at the top or bottom edge).
inline float FromCentre(const ViewShot& view, const D3DXVECTOR3& point) {
    const screenview::ScreenPoint p = screenview::Project(view, point);
    return p.inFront ? std::hypot(p.x, p.y) / 2 : 1.0f;
}

// Where the way to a point goes on the screen from the hero, seen at once
// after a view was placed anew.
struct WayOnScreen {
    float fromUp = 180;  // degrees, either way, between the way and the screen's up
    float height = -1;   // screen heights above the centre of the point itself (0.5: the top edge)
    std::string Describe() const {
        char text[96];
        std::snprintf(text, sizeof text, "%.0f deg from up, %.2f screen heights above the centre", fromUp, height);
        return text;
    }
};
inline WayOnScreen WayAhead(const ICamera& camera, const Player& hero, const D3DXVECTOR3& next) {
    const ViewShot view = ViewShot::Of(camera);
    WayOnScreen out;
    out.fromUp = std::fabs(ScreenAngleFromUp(view, hero.position, OnGround(next - hero.position, hero.up)));
    const screenview::ScreenPoint p = screenview::Project(view, next);
    if (p.inFront) out.height = p.y / 2;
    return out;
}

// What was seen at one place.
struct Place {
    std::string name;
    int frames = 0;
    float mostTurn = 0;        // degrees, the picture's largest turn within a second
    float heroTurnThen = 0;    // degrees, the hero's own turn in that second
    float mostRoll = 0;        // degrees, the largest roll within a second (screenview::Roll)
    int jumps = 0;             // landings seen
    float jumpLanding = 0;     // the hero's largest distance from the centre as he landed
    float jumpAfter = 0;       // and in the 1.5 s after
    float jumpSettled = 0;     // and at the end of those 1.5 s
    int knocks = 0;            // knock-downs seen
    float knockEnd = 0;        // the largest distance as one ended
    float knockAfter = 0;      // and in the 1.5 s after
    float knockSettled = 0;    // and at the end of those 1.5 s
};

// Each place's figures against the limits above.
inline void ExpectSteady(const Place& place) {
    SCOPED_TRACE(place.name);
    EXPECT_LE(place.mostTurn, kMostTurnInASecond) << "the hero turned " << place.heroTurnThen << " degrees meanwhile";
    EXPECT_LE(place.jumpLanding, kNearTheCentre) << "as he landed";
    EXPECT_LE(place.jumpAfter, kNearTheCentre) << "after landing";
    EXPECT_LE(place.jumpSettled, kBackInTheCentre) << "1.5 s after landing";
    EXPECT_LE(place.knockEnd, kNearTheCentre) << "as he got up";
    EXPECT_LE(place.knockAfter, kNearTheCentre) << "after getting up";
    EXPECT_LE(place.knockSettled, kBackInTheCentre) << "1.5 s after getting up";
}
// The way on `way` after a view placed anew: near the screen's up, and the
// point itself above the centre.
inline void ExpectUp(const WayOnScreen& way, const std::string& when) {
    EXPECT_LE(way.fromUp, kWayFromUp) << when << ": " << way.Describe();
    EXPECT_GT(way.height, 0) << when << ": " << way.Describe();
}

class ViewWatch {
public:
    explicit ViewWatch(int frameMs) : frameMs(frameMs) {}

    // What follows is seen at this place (a new row, or more of an old one).
    void At(const std::string& name) {
        current = -1;
        for (size_t i = 0; i < places.size(); ++i) {
            if (places[i].name == name) current = static_cast<int>(i);
        }
        if (current < 0) {
            places.push_back(Place{name});
            current = static_cast<int>(places.size()) - 1;
        }
        Cut();
    }
    // The view was placed anew (a respawn, a continue, a test's own
    // placing): turns count from the next frame on.
    void Cut() {
        has = false;
        window.clear();
        turnSum = heroSum = rollSum = 0;
        landing.active = knock.active = false;
    }
    // Each frame the hero is his own, after it was drawn.
    void See(const ICamera& camera, const Player& hero) {
        if (current < 0) return;
        Place& place = places[current];
        const ViewShot view = ViewShot::Of(camera);
        ++place.frames;
        if (has) {
            Step step;
            step.turn = PictureTurn(last, view, hero.position, hero.up);
            step.hero = HeroTurn(lastFront, hero.front, hero.up);
            step.roll = screenview::Degrees(screenview::Roll(last, view));
            window.push_back(step);
            turnSum += step.turn;
            heroSum += step.hero;
            rollSum += step.roll;
            while (static_cast<int>(window.size()) > 1000 / frameMs) {
                turnSum -= window.front().turn;
                heroSum -= window.front().hero;
                rollSum -= window.front().roll;
                window.pop_front();
            }
            if (std::fabs(turnSum) > place.mostTurn) {
                place.mostTurn = std::fabs(turnSum);
                place.heroTurnThen = std::fabs(heroSum);
            }
            place.mostRoll = std::max(place.mostRoll, std::fabs(rollSum));
        }
        const std::string action = hero.animationState ? hero.animationState->action : "";
        const float away = FromCentre(view, hero.position);
        if (action == "finish_jump" && lastAction != "finish_jump") {
            ++place.jumps;
            place.jumpLanding = std::max(place.jumpLanding, away);
            landing = {true, 0};
        }
        Follow(landing, away, place.jumpAfter, place.jumpSettled);
        if (!KnockedDown(action) && KnockedDown(lastAction)) {
            ++place.knocks;
            place.knockEnd = std::max(place.knockEnd, away);
            knock = {true, 0};
        }
        Follow(knock, away, place.knockAfter, place.knockSettled);
        last = view;
        lastFront = hero.front;
        lastAction = action;
        has = true;
    }

    // The places seen, in the order first seen, and the worst of each
    // measure over all of them.
    std::vector<Place> places;
    Place Worst() const {
        Place worst{"worst"};
        for (const Place& p : places) {
            if (p.mostTurn > worst.mostTurn) {
                worst.mostTurn = p.mostTurn;
                worst.heroTurnThen = p.heroTurnThen;
            }
            worst.mostRoll = std::max(worst.mostRoll, p.mostRoll);
            worst.jumps += p.jumps;
            worst.jumpLanding = std::max(worst.jumpLanding, p.jumpLanding);
            worst.jumpAfter = std::max(worst.jumpAfter, p.jumpAfter);
            worst.jumpSettled = std::max(worst.jumpSettled, p.jumpSettled);
            worst.knocks += p.knocks;
            worst.knockEnd = std::max(worst.knockEnd, p.knockEnd);
            worst.knockAfter = std::max(worst.knockAfter, p.knockAfter);
            worst.knockSettled = std::max(worst.knockSettled, p.knockSettled);
        }
        return worst;
    }
    void PrintTable(const char* title) const {
        std::printf("%s\n", title);
        std::printf("  %-28s %9s %9s %8s | %5s %7s %7s %7s | %5s %7s %7s %7s\n", "place", "turn/s", "hero/s",
                    "roll/s", "jumps", "landed", "after", "settled", "knock", "ended", "after", "settled");
        std::vector<Place> rows = places;
        rows.push_back(Worst());
        for (const Place& p : rows) {
            std::printf("  %-28s %9.1f %9.1f %8.1f | %5d %7.3f %7.3f %7.3f | %5d %7.3f %7.3f %7.3f\n",
                        p.name.c_str(), p.mostTurn, p.heroTurnThen, p.mostRoll, p.jumps, p.jumpLanding, p.jumpAfter,
                        p.jumpSettled, p.knocks, p.knockEnd, p.knockAfter, p.knockSettled);
        }
        std::printf("  (turns in degrees within any second; distances from the screen's centre in screen heights)\n");
    }

private:
    // Hit by a spider, or burnt.
    static bool KnockedDown(const std::string& action) { return action == "hit" || action == "burn"; }
    struct Step {
        float turn = 0;
        float hero = 0;
        float roll = 0;
    };
    // The 1.5 s after a landing or a knock-down.
    struct Since {
        bool active = false;
        int frames = 0;
    };
    void Follow(Since& since, float away, float& most, float& settled) {
        if (!since.active) return;
        most = std::max(most, away);
        if (++since.frames >= 1500 / frameMs) {
            settled = std::max(settled, away);
            since.active = false;
        }
    }

    int frameMs;
    int current = -1;
    bool has = false;
    ViewShot last;
    D3DXVECTOR3 lastFront{0, 0, 1};
    std::string lastAction;
    std::deque<Step> window;
    float turnSum = 0;
    float heroSum = 0;
    float rollSum = 0;
    Since landing;
    Since knock;
};

// What a player does to try a place with the keys: walks each way the four
// arrows name, then jumps each way and once on the spot, standing still
// between the tries. `frame` runs one frame of the game (and watches it).
class ViewDrill {
public:
    ViewDrill(std::function<void()> frame, int frameMs) : frame(std::move(frame)), frameMs(frameMs) {}

    void WalkAndJump(float walkSeconds = 1.0f) {
        for (int direction : {2, 0, 6, 4}) {
            screenview::HoldArrows(direction);
            Run(Frames(walkSeconds));
            screenview::HoldArrows(-1);
            Stand();
        }
        for (int direction : {2, 0, 6, 4, -1}) {
            screenview::HoldArrows(direction);
            Run(Frames(0.25f));
            harness::SetKey(VK_SPACE, true);
            Run(1);
            harness::SetKey(VK_SPACE, false);
            // Held through the jump, let go as he lands.
            for (int i = 0; i < Frames(1.5f) && !Landed(); ++i) Run(1);
            screenview::HoldArrows(-1);
            Stand();
        }
    }
    // Frames with no key until the hero has stopped and 1.5 s more.
    void Stand() {
        screenview::HoldArrows(-1);
        for (int i = 0; i < Frames(1) && Player::Instance()->speed > 0; ++i) Run(1);
        Run(Frames(1.5f));
    }
    void Run(int frames) {
        for (int i = 0; i < frames && !testing::Test::HasFatalFailure(); ++i) frame();
    }
    int Frames(float seconds) const { return static_cast<int>(std::lround(seconds * 1000 / frameMs)); }

private:
    static bool Landed() {
        const AnimationState* state = Player::Instance()->animationState;
        return state && state->action == "finish_jump";
    }

    std::function<void()> frame;
    int frameMs;
};

}  // namespace viewwatch
