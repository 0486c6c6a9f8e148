// The soak's surface check for one body on one planet: how far from the
// planet's centre the body may be, against the ground it has crossed lately.
//
// The game sets a walking body at a blend of the ground where it stood and
// the ground where it steps (four fifths and one fifth), lifts it at most
// one arc above that, and starts a new enemy one unit below the ground. So
// a body is sound while
//   lowest - emergeDepth <= distance <= highest + highestArc
// (within `margin`), lowest and highest being the extremes of the
// ground along the way the body came over the last `memory` seconds and at
// least the last `memoryFrames` moves over the ground (a body that stands,
// or only rises and falls, keeps the way of its last walk, where the game's
// blend left it). That covers the step it stands between, a jump's
// take-off, and the several moves of one frame, which the check sees only at
// the frame's end. A cliff or a pit therefore widens the band only for the
// body that crosses it, and only until it has walked on.
#pragma once

#include "world/planet/Planet.h"
#include "world/player/PlayerMotion.h"

#include <algorithm>
#include <cmath>
#include <deque>

struct SurfaceLimits {
    float emergeDepth = 1.0f;  // below the ground at birth
    float highestArc = 2.5f;   // the highest jump or throw of any body
    float memory = 1.0f;       // seconds of the way kept
    int memoryFrames = 3;      // and at least this many moves
    float spacing = 0.1f;      // of the ground's samples along the way
    // What the arcs and the blend leave out: a push during an arc carries a
    // body along its tangent, away from the centre, and a body pushed while
    // it stands still keeps the ground of where it last walked.
    float margin = 0.3f;
};

class SurfaceBand {
public:
    struct Reading {
        float distance = 0;  // from the planet's centre
        float ground = 0;    // the ground's distance under the body
        float lowest = 0;    // the ground's extremes along the way kept
        float highest = 0;
        bool inside = false; // within the band (never for a position that is not finite)
    };

    explicit SurfaceBand(const SurfaceLimits& limits = SurfaceLimits{}) : limits(limits) {}

    // The body at `position` at game time `now` (seconds): the ground crossed
    // since the last reading joins the way kept, and the reading tells
    // whether the body lies in the band.
    Reading Take(const Planet& planet, const D3DXVECTOR3& position, float now) {
        Reading r;
        const D3DXVECTOR3 fromCentre = position - planet.position;
        r.distance = D3DXVec3Length(&fromCentre);
        r.ground = GroundUnder(planet, position);
        if (!std::isfinite(r.distance) || !std::isfinite(r.ground)) {
            return r;  // written so that a NaN anywhere fails
        }
        // Only a move over the ground adds to the way: a body that stands, or
        // only rises and falls, keeps the ground it last walked over (the
        // game's blend stays where that walk left it).
        Crossed step{now, position, r.ground, r.ground};
        if (way.empty() || Cross(planet, way.back().at, step)) {
            way.push_back(step);
            while (way.size() > static_cast<size_t>(std::max(limits.memoryFrames, 1)) &&
                   now - way.front().time > limits.memory) {
                way.pop_front();
            }
        }
        r.lowest = r.highest = r.ground;
        for (const Crossed& c : way) {
            r.lowest = std::min(r.lowest, c.lowest);
            r.highest = std::max(r.highest, c.highest);
        }
        r.inside = r.distance - r.lowest >= -(limits.emergeDepth + limits.margin) &&
                   r.distance - r.highest <= limits.highestArc + limits.margin;
        return r;
    }

    const SurfaceLimits limits;

private:
    // A move over the ground: when it ended, where, and the ground's
    // extremes along it.
    struct Crossed {
        float time;
        D3DXVECTOR3 at;
        float lowest;
        float highest;
    };

    static float GroundUnder(const Planet& planet, const D3DXVECTOR3& position) {
        float longitude = 0;
        float latitude = 0;
        planet.GetPolarAngles(position, longitude, latitude);
        return GroundHeight(planet, longitude, latitude);
    }

    // The ground along the great circle from `from` to the step's end, sampled
    // every `spacing` of the surface (at most 256 samples: a body sent across
    // the planet widens its band more coarsely), taken into the step's
    // extremes. False, and nothing taken, when both stand over the same
    // ground point.
    bool Cross(const Planet& planet, const D3DXVECTOR3& from, Crossed& step) const {
        const D3DXVECTOR3 a = from - planet.position;
        const D3DXVECTOR3 b = step.at - planet.position;
        D3DXVECTOR3 across;
        D3DXVec3Cross(&across, &a, &b);
        const float angle = std::atan2(D3DXVec3Length(&across), D3DXVec3Dot(&a, &b));
        if (!(angle > 1e-5f)) return false;
        const float arc = angle * std::max(planet.radius, 1.0f);
        const int samples = std::clamp(static_cast<int>(std::ceil(arc / limits.spacing)), 1, 256);
        for (int i = 0; i < samples; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(samples);
            const D3DXVECTOR3 u = a * (1 - t) + b * t;
            if (D3DXVec3LengthSq(&u) == 0) continue;  // straight through the centre: nothing to stand on
            const float h = GroundUnder(planet, planet.position + u);
            step.lowest = std::min(step.lowest, h);
            step.highest = std::max(step.highest, h);
        }
        return true;
    }

    std::deque<Crossed> way;
};
