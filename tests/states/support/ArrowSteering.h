// Steers the player with the arrow keys alone, as a person at the keyboard
// does. The sphere controller turns the player towards the stick's angle
// counted from its own heading, and that frame drifts from the ground's as
// the player walks round the planet; so each frame the stick angle that
// faces the wished way is worked out afresh from the heading and the
// player's front, and the arrows held are the one or two whose angle is
// nearest (dithered between the two either side, so the player can face
// between the eight). It never moves the player itself.
#pragma once

#include "support/ScreenView.h"

#include "platform/d3dx9/math/D3DXMath.h"
#include "platform/harness/Harness.h"
#include "platform/win32/Win32.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

#include <cmath>

class ArrowSteering {
public:
    // The arrows for the way `way` along the ground; nothing held when the
    // player has no sphere controller or the way is nil.
    void Along(const Player& player, D3DXVECTOR3 way) {
        const auto* sphere = dynamic_cast<const SpherePlayerController*>(player.controller);
        way -= player.up * D3DXVec3Dot(&way, &player.up);
        if (!sphere || D3DXVec3Length(&way) < 1e-4f) {
            Stop();
            return;
        }
        // The turn about up from the front to the way, in the controller's
        // sense of turning.
        D3DXMATRIX quarter;
        D3DXMatrixRotationAxis(&quarter, &player.up, kQuarter);
        D3DXVECTOR3 side;
        D3DXVec3TransformNormal(&side, &player.front, &quarter);
        const float turn = std::atan2(D3DXVec3Dot(&side, &way), D3DXVec3Dot(&player.front, &way));
        const float sectors = std::remainder(sphere->heading + turn, 4 * kQuarter) / (kQuarter / 2);
        const float below = std::floor(sectors);
        dither += sectors - below;
        int sector = static_cast<int>(below);
        if (dither >= 1) {
            dither -= 1;
            ++sector;
        }
        screenview::HoldArrows(sector & 7);
    }
    // The arrows for the way towards a point.
    void Towards(const Player& player, const D3DXVECTOR3& target) { Along(player, target - player.position); }
    void Stop() { screenview::HoldArrows(-1); }

private:
    static constexpr float kQuarter = 1.5707964f;

    float dither = 0;
};
