// Tries the arrow keys as a player does on arriving somewhere: stands a
// moment, then holds each arrow in turn and watches which way the hero goes
// on the screen, and how far the view rolls meanwhile. A test reads the
// result against what an arrow means: up walks the hero up the screen,
// left to the left.
#pragma once

#include "support/ScreenView.h"

#include "engine/camera/Camera.h"
#include "platform/harness/Harness.h"
#include "world/player/Player.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

class ScreenArrowsProbe {
public:
    struct Arrow {
        int direction = 0;    // of the eight screen directions (screenview)
        float off = 0;        // degrees between the arrow and the hero's way on the screen
        float moved = 0;      // how far the hero went on the screen (screen heights)
        bool judged = false;  // moved far enough to tell a way
    };
    struct Reading {
        std::string where;
        std::vector<Arrow> arrows;
        float mostRoll = 0;  // degrees, the largest roll of the view from the probe's first frame
        float mostOff() const {
            float most = 0;
            for (const Arrow& arrow : arrows) {
                if (arrow.judged) most = std::max(most, arrow.off);
            }
            return most;
        }
        int judged() const {
            int n = 0;
            for (const Arrow& arrow : arrows) n += arrow.judged;
            return n;
        }
        std::string Describe() const {
            std::ostringstream out;
            out << where << ": roll " << std::lround(mostRoll) << " deg;";
            for (const Arrow& arrow : arrows) {
                out << ' ' << screenview::DirectionName(arrow.direction) << ' ';
                if (arrow.judged) {
                    out << std::lround(arrow.off) << " deg off";
                } else {
                    out << "(did not move)";
                }
            }
            return out.str();
        }
    };

    // `frame` runs one frame of the game, of `frameMs` milliseconds.
    ScreenArrowsProbe(std::function<void()> frame, int frameMs) : frame(std::move(frame)), frameMs(frameMs) {}

    // Stands with no key for `standSeconds`, then holds up, down, left and
    // right in turn for `holdSeconds` each, letting go and waiting for the
    // hero to stop after each. The way is judged from the move over the
    // hold after the first `turnSeconds` (the hero turns before he runs).
    Reading Probe(const std::string& where, float standSeconds = 0.5f, float holdSeconds = 0.5f,
                  float turnSeconds = 0.2f) {
        Reading reading;
        reading.where = where;
        screenview::HoldArrows(-1);
        first = screenview::ViewShot::Of(*currentCamera);
        mostRoll = 0;
        Run(Seconds(standSeconds));
        for (int direction : {2, 6, 4, 0}) {
            Arrow arrow;
            arrow.direction = direction;
            screenview::HoldArrows(direction);
            D3DXVECTOR2 way(0, 0);
            const int hold = Seconds(holdSeconds), turn = Seconds(turnSeconds);
            for (int i = 0; i < hold; ++i) {
                const screenview::ViewShot view = screenview::ViewShot::Of(*currentCamera);
                const D3DXVECTOR3 from = Player::Instance()->position;
                Run(1);
                if (i >= turn) way += screenview::ScreenMove(view, from, Player::Instance()->position);
            }
            screenview::HoldArrows(-1);
            arrow.moved = std::hypot(way.x, way.y);
            arrow.judged = arrow.moved > 0.02f;
            arrow.off = screenview::Degrees(
                screenview::AngleBetween(screenview::AngleOf(way), screenview::DirectionAngle(direction)));
            reading.arrows.push_back(arrow);
            // Let go, and stand until he has stopped.
            for (int i = 0; i < Seconds(1) && Player::Instance()->speed > 0; ++i) Run(1);
        }
        reading.mostRoll = mostRoll;
        return reading;
    }

    // Frames of the game while the view's roll is watched.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
            const screenview::ViewShot now = screenview::ViewShot::Of(*currentCamera);
            const float roll = screenview::Degrees(std::fabs(screenview::Roll(first, now)));
            mostRoll = std::max(mostRoll, roll);
        }
    }
    int Seconds(float seconds) const { return static_cast<int>(std::lround(seconds * 1000 / frameMs)); }

private:
    std::function<void()> frame;
    int frameMs;
    screenview::ViewShot first;
    float mostRoll = 0;
};
