#include "world/player/PlayerControllers.h"

#include "engine/input/IOStatus.h"
#include "engine/math/MathUtil.h"
#include "platform/win32/Win32.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerMotion.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Below this |Y x up| the normal counts as lying along Y.
constexpr float kAlongY = 1e-4f;

bool Held(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

void RailXZPlayerController::Update(Player* player, float dt) {
    D3DXVECTOR3 step(0, 0, 0);
    if (Held('W')) step.x -= 1;
    if (Held('S')) step.x += 1;
    if (Held('A')) step.z += 1;
    if (Held('D')) step.z -= 1;
    player->SetPosition(player->position + step * (speed * dt));
}

D3DXVECTOR3 ArrowReferenceAxis(const D3DXVECTOR3& up) {
    const D3DXVECTOR3 y(0, 1, 0);
    D3DXVECTOR3 unitUp, side;
    D3DXVec3Normalize(&unitUp, &up);
    D3DXVec3Cross(&side, &y, &unitUp);
    return D3DXVec3Length(&side) < kAlongY ? D3DXVECTOR3(0, 0, 1) : y;
}

float InitialHeading(const D3DXVECTOR3& front, const D3DXVECTOR3& up) {
    const D3DXVECTOR3 reference = ArrowReferenceAxis(up);
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &reference, &up);
    D3DXVec3Normalize(&n, &n);
    float heading = AngleBetween(front, n);
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &up, &n);
    if (D3DXVec3Dot(&side, &front) < 0) {
        heading = -heading;
    }
    return heading;
}

SpherePlayerController::SpherePlayerController(const Player& player) : heading(InitialHeading(player.front, player.up)) {}

void TurnTowards(const D3DXVECTOR2& stick, Player* player, SpherePlayerController* controller, float rate, float dt) {
    float target = std::atan2(stick.y, stick.x);
    float current = controller->heading;
    bool wrapped = false;
    if (std::fabs(target - current) > kPi) {
        wrapped = true;
        if (target < 0) {
            target += kTwoPi;
        } else {
            current += kTwoPi;
        }
    }
    float turned = current + (target - current) * std::min(dt * rate, 1.0f);
    const float change = turned - current;
    if (wrapped && turned > kPi) {
        turned -= kTwoPi;
    }
    controller->heading = turned;
    if (change != 0) {
        D3DXMATRIX r;
        D3DXMatrixRotationAxis(&r, &player->up, change);
        const D3DXVECTOR3 kept = player->position;
        player->SetTransform(player->world * r);
        player->SetPosition(kept);
    }
}

void MoveAirborne(Player* player, const D3DXVECTOR2& direction, float dt) {
    D3DXVECTOR3 v(0, 0, 0);
    if (direction.y < 0) {
        v = player->front * (direction.y * 6);
    }
    v = v - player->right * (direction.x * 4);
    const D3DXVECTOR3 target = player->position + v * dt;
    const Planet* planet = CurrentPlanet();
    const D3DXVECTOR3 toTarget = planet ? target - planet->position : D3DXVECTOR3(0, 0, 0);
    if (!planet || target == player->position || D3DXVec3LengthSq(&toTarget) == 0) {
        player->SetPosition(target);
        return;
    }
    // Over a planet the step follows the surface at the player's distance
    // from the centre, upright on the new normal: when the landing ends in
    // this frame nothing else moves the player, and a step along the tangent
    // would leave it tilted off the ground. The polar angles stay those of
    // the last run over the surface, whose height the player keeps.
    const D3DXVECTOR3 fromCentre = player->position - planet->position;
    D3DXVECTOR3 way;
    D3DXVec3Normalize(&way, &toTarget);
    const D3DXVECTOR3 onSphere = planet->position + way * D3DXVec3Length(&fromCentre);
    PlaceOnSurface(*player, *planet, onSphere, true);
}

void SpherePlayerController::Update(Player* player, float dt) {
    // A press lasts one frame and the stick is read every frame: a kick or a
    // jump taken in this frame keeps its request, and the stick's cycle is
    // asked for from the next frame on (over the kick, or after the jump).
    bool pressTaken = false;
    if (ioStatus.kick.pressed && !ioStatus.kick.pressedLastFrame) {
        // Taken even when it must finish: a kick always interrupts.
        if (AnimationRelation* kick = FindAnimationRelation(player->animationState, "kick", 1, false)) {
            player->pendingRelation = kick;
            pressTaken = true;
        }
    }
    if (ioStatus.jump.pressed && !ioStatus.jump.pressedLastFrame) {
        pressTaken = RequestAnimation(player, "prepare_jump", 1, true) || pressTaken;
    }
    if (ioStatus.moveX != 0 || ioStatus.moveY != 0) {
        const AnimationState* state = player->animationState;
        const bool airborne =
            state && (state->action == "prepare_jump" || state->action == "finish_jump" || state->cycle == "jumping");
        if (airborne) {
            if (player->speed != 0) {
                float angle = std::atan2(ioStatus.moveY, ioStatus.moveX);
                if (angle < 0) angle += kTwoPi;
                if (airborneFirstFrame) {
                    airborneFirstFrame = false;
                    airborneHeadingOffset = 1.5707964f - angle;
                }
                const float f = angle + airborneHeadingOffset;
                MoveAirborne(player, D3DXVECTOR2(std::cos(f), std::sin(f)), dt);
            }
        } else {
            airborneFirstFrame = true;
            TurnTowards(D3DXVECTOR2(ioStatus.moveX, ioStatus.moveY), player, this, 10, dt);
        }
        if (!pressTaken) RequestAnimation(player, ioStatus.walk_slow.pressed ? "walk" : "jog", 0, false);
    } else if (!pressTaken) {
        RequestAnimation(player, "idle", 0, false);
    }
}

PlayerKeyFramedROA::PlayerKeyFramedROA(const RigidAnimation* data) : animation(data, nullptr, nullptr) {
    animation.baseOffset = D3DXVECTOR3(0, 0, 0);
    animation.baseRotation = D3DXQUATERNION(0, 0, 0, 1);
    Reset();
}

void PlayerKeyFramedROA::Update(Player* player, float dt) { animation.Update(player, dt); }

bool PlayerKeyFramedROA::IsFinished() { return animation.IsFinished(); }

void PlayerKeyFramedROA::Reset() {
    animation.time = 0;
    animation.Update(nullptr, 0);
}

void PlayerKeyFramedROA::SetStart(const D3DXVECTOR3* position, const D3DXQUATERNION* orientation) {
    animation.SetStart(position, orientation);
}

IPlayerController* CreatePlayerController(const std::string& type, Player* player) {
    if (type == "railxz_player") {
        return new RailXZPlayerController();
    }
    if (type == "sphere_player" && player) {
        return new SpherePlayerController(*player);
    }
    return nullptr;
}
