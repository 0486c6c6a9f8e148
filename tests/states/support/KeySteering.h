// Steers the player with the arrow keys alone, as a person at the keyboard
// does: each frame it holds the one or two arrows whose direction would
// turn the player nearest to the way towards a point, and lets go of the
// others. It reads where the player stands and faces and the heading its
// sphere controller keeps; it never moves the player itself.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"
#include "platform/harness/Harness.h"
#include "platform/win32/Win32.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

#include <cmath>

class KeySteering {
public:
    // The arrows for the way towards `target`; nothing held when the player
    // has no sphere controller or the target is where it stands.
    void Towards(const Player& player, const D3DXVECTOR3& target) {
        const auto* sphere = dynamic_cast<const SpherePlayerController*>(player.controller);
        D3DXVECTOR3 way = target - player.position;
        way -= player.up * D3DXVec3Dot(&way, &player.up);
        if (!sphere || D3DXVec3Length(&way) < 1e-4f) {
            Stop();
            return;
        }
        D3DXVec3Normalize(&way, &way);
        int best = -1;
        float bestDot = -2;
        for (int i = 0; i < 8; ++i) {
            // The front the controller turns the player to for this stick.
            D3DXMATRIX turn;
            D3DXMatrixRotationAxis(&turn, &player.up, kDirections[i].angle - sphere->heading);
            D3DXVECTOR3 front;
            D3DXVec3TransformNormal(&front, &player.front, &turn);
            const float dot = D3DXVec3Dot(&front, &way);
            if (dot > bestDot) {
                bestDot = dot;
                best = i;
            }
        }
        Hold(kDirections[best].first, kDirections[best].second);
    }
    void Stop() { Hold(0, 0); }

private:
    struct Direction {
        float angle;  // of the stick, as atan2(up - down, right - left)
        int first;
        int second;
    };
    static constexpr float kQuarter = 1.5707964f;
    static constexpr Direction kDirections[8] = {
        {0, VK_RIGHT, 0},
        {kQuarter / 2, VK_UP, VK_RIGHT},
        {kQuarter, VK_UP, 0},
        {kQuarter * 1.5f, VK_UP, VK_LEFT},
        {kQuarter * 2, VK_LEFT, 0},
        {-kQuarter * 1.5f, VK_DOWN, VK_LEFT},
        {-kQuarter, VK_DOWN, 0},
        {-kQuarter / 2, VK_DOWN, VK_RIGHT},
    };

    void Hold(int first, int second) {
        for (int key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) harness::SetKey(key, key == first || key == second);
    }
};
