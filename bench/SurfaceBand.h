// The soak's surface check: how far from its planet's centre a walking,
// jumping or emerging body may be, measured against the ground under it.
//
// The game keeps a body at the ground's distance with a lag (each frame the
// kept height moves a fifth of the way to the ground), lifts it at most one
// arc above its take-off height, and starts a new enemy one unit below the
// ground. So a body is sound while
//   ground - (emergeDepth + lag) <= distance <= ground + highestArc + airDrop + lag
// with lag = 4 x the most the ground can rise in one frame (the filter's
// steady error) and airDrop the most the ground can fall away under a
// whole arc. Both come from the planet's own grid: its largest step between
// neighbouring cells and its steepest slope.
#pragma once

#include "world/planet/Planet.h"
#include "world/player/PlayerMotion.h"

#include <algorithm>
#include <cmath>

struct SurfaceLimits {
    float emergeDepth = 1.0f;   // below the ground at birth
    float highestArc = 2.5f;    // the highest jump or throw of any body
    float topSpeed = 12.0f;     // along the surface, units a second
    float longestStep = 0.1f;   // the longest frame, seconds
    float airTime = 0.6f;       // one arc, seconds
};

class SurfaceBand {
public:
    struct Reading {
        float distance = 0;  // from the planet's centre
        float ground = 0;    // the ground's distance under the body
        float offset = 0;    // distance - ground
        bool inside = false; // within the band (never for a position that is not finite)
    };

    SurfaceBand(const Planet& planet, const SurfaceLimits& limits) { Measure(planet, limits); }

    Reading Check(const Planet& planet, const D3DXVECTOR3& position) const {
        Reading r;
        const D3DXVECTOR3 fromCentre = position - planet.position;
        r.distance = D3DXVec3Length(&fromCentre);
        float longitude = 0;
        float latitude = 0;
        planet.GetPolarAngles(position, longitude, latitude);
        r.ground = GroundHeight(planet, longitude, latitude);
        r.offset = r.distance - r.ground;
        // Written so that a NaN anywhere fails.
        r.inside = std::isfinite(r.distance) && std::isfinite(r.ground) && r.offset >= -below && r.offset <= above;
        return r;
    }

    float below = 0;        // allowed under the ground
    float above = 0;        // allowed over the ground
    float groundStep = 0;   // largest difference of neighbouring cells
    float groundSlope = 0;  // steepest rise per unit of surface

private:
    void Measure(const Planet& planet, const SurfaceLimits& limits) {
        const int rows = planet.HeightRows();
        const int columns = planet.HeightColumns();
        if (planet.HasHeightGrid() && rows >= 2 && columns >= 2) {
            const float pi = 3.14159265f;
            const float r = std::max(planet.radius, 1.0f);
            const float latitudeArc = r * pi / static_cast<float>(rows - 1);
            for (int row = 0; row < rows; ++row) {
                const float latitude = -pi / 2 + pi * static_cast<float>(row) / static_cast<float>(rows - 1);
                // Near the poles the columns crowd together: their spacing is
                // taken no shorter than half a latitude step.
                const float longitudeArc = std::max(
                    r * std::cos(latitude) * 2 * pi / static_cast<float>(columns - 1), latitudeArc / 2);
                for (int column = 0; column < columns; ++column) {
                    const float h = Ground(planet, row, column);
                    if (row + 1 < rows) Take(std::fabs(Ground(planet, row + 1, column) - h), latitudeArc);
                    if (column + 1 < columns) Take(std::fabs(Ground(planet, row, column + 1) - h), longitudeArc);
                }
            }
        }
        const float frameRise = groundStep + groundSlope * limits.topSpeed * limits.longestStep;
        const float lag = 4 * frameRise;
        const float airDrop = groundSlope * limits.topSpeed * limits.airTime;
        below = limits.emergeDepth + lag;
        above = limits.highestArc + airDrop + lag;
    }

    // A zero cell stands for the planet's radius, as the game reads it.
    static float Ground(const Planet& planet, int row, int column) {
        const float h = planet.HeightAt(row, column);
        return h == 0 ? planet.radius : h;
    }

    void Take(float step, float arc) {
        groundStep = std::max(groundStep, step);
        groundSlope = std::max(groundSlope, step / arc);
    }
};
