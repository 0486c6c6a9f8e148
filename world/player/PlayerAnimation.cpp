/*
 * Drives the player's motion each frame from its animation state. Update steps the state graph and
 * reads the cycle and action. The cycle sets speed and surface motion and runs the jump and throw
 * arcs, while the action sets the time scale, kick timing, hit push and particles. Arc keeps the
 * height in the radius passed to it (jumpRadius for jumps, throwRadius for throws) with a take-off
 * distance and the shared jumpPhase, and ForgetArc and EndThrow clear these when the cycle leaves.
 * Slide, Bounce, OnFire and Hit are called from elsewhere and act against the current planet.
 */
#include "world/player/PlayerAnimation.h"

#include "world/animation/AnimationStateGraph.h"
#include "world/objects/GameFlags.h"
#include "world/objects/UserEvents.h"
#include "world/objects/AnimatedObject.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerMotion.h"

#include <algorithm>

const std::string playerAnimationTypeName = "player_animation";

namespace {

const RegisterClone<PlayerAnimation, IAnimationController> registered("player_animation");

constexpr float kPi = 3.1415927f;

// Through the particles manager of the game (none is made here).
void AddParticles(const std::string& kind, AnimatedObject& owner, bool detach, bool follow) {
    if (ParticlesManager* particles = ParticlesManager::Existing()) {
        particles->AddEmitter(kind, &owner, detach, follow);
    }
}

float ArcHeight(float phase, float rate, float height) {
    const float x = phase * rate - kPi / 2;
    return height - (4 * height / (kPi * kPi)) * x * x;
}

void Accelerate(AnimatedObject& owner, float amount, float limit) { owner.speed = std::min(owner.speed + amount, limit); }

}  // namespace

PlayerAnimation::PlayerAnimation(const D3DXVECTOR3& position, const D3DXQUATERNION& orientation,
                                 const D3DXVECTOR3& /*upAxis*/, float jumpHeight, float jumpRate)
    : position(position), orientation(orientation), jumpHeight(jumpHeight), jumpRate(jumpRate) {}

void PlayerAnimation::Update(AnimatedObject* owner, float dt) {
    StepAnimationGraph(owner, dt);
    const AnimationState* state = owner->animationState;
    // Without a state, both names compare as empty, so none of the branches below match.
    const std::string none;
    const std::string& cycle = state ? state->cycle : none;
    const std::string& action = state ? state->action : none;
    const Planet* planet = CurrentPlanet();

    if (action == "kick") {
        kicking = true;
        // The kick sound plays at most once per kick, and it resets when the action changes.
        if (InKickWindow() && !kickSoundPlayed && samplesEnabled) {
            kickSoundPlayed = true;
            PlayEnabledSample("player_kicking");
        }
    } else {
        kickTime = 0;
        kickStep = 0;
        kickSoundPlayed = false;
        kicking = false;
    }
    if (cycle == "thrown") {
        inThrow = true;
    } else if (inThrow) {
        inThrow = false;
        EndThrow();
    }
    // A jump cut short in the air: a hit, a burn, the throw.
    if (cycle != "jumping" && jumpRadius != 0) ForgetArc(jumpRadius, takeOffRadius);
    // jumpPhase is 0 only on the first frame of a jump, before Arc moves it forward.
    if (cycle == "jumping" && jumpPhase == 0) {
        PlayNumberedSample("player_jumping_%d", 2);
    }

    float limit = maxSpeed;
    if (cycle == "idle") {
        // Speed changes by dt times deceleration and never drops below 0.
        owner->speed = std::max(owner->speed + dt * deceleration, 0.0f);
    } else if (cycle == "walk" || cycle == "jog") {
        // A walk caps speed at half of maxSpeed, while a jog may reach the full value.
        if (cycle == "walk") limit = maxSpeed * 0.5f;
        Accelerate(*owner, dt * acceleration, limit);
        owner->timeScale = 1.4f;
        if (planet) MoveOnSurface(*owner, *planet, owner->speed, dt);
    } else if (cycle == "jumping") {
        limit = maxSpeed * 1.5f;
        // A standing jump stays in place, and only a jump with speed keeps accelerating and
        // moving.
        if (owner->speed > 0) {
            Accelerate(*owner, dt * acceleration, limit);
            if (planet) MoveOnSurface(*owner, *planet, owner->speed, dt);
        }
        if (planet) Arc(*owner, *planet, dt, jumpRadius, takeOffRadius, false);
    } else if (cycle == "thrown") {
        if (deepPlayerIntoAssFlag) {
            // Swallowed: straight down into the planet.
            if (dt != 0) owner->SetPosition(owner->position - owner->up * 6.0f * dt);
        } else if (planet) {
            // A throw moves at a fixed speed of 7 and lands only once past the top of its arc.
            MoveOnSurface(*owner, *planet, 7, dt);
            Arc(*owner, *planet, dt, throwRadius, throwTakeOffRadius, true);
        }
    }

    if (cycle == "jog") {
        // Particles start only on the first jog frame, and the timer resets when the cycle
        // changes.
        if (jogTime == 0) AddParticles("playerRun", *owner, false, false);
        jogTime += dt;
    } else {
        jogTime = 0;
    }
    if (action == "hit") {
        // The hit particles start once per hit and follow the player.
        if (hitTime == 0) AddParticles("playerHit", *owner, false, true);
        hitTime += dt;
    } else {
        hitTime = 0;
    }

    if (action == "hit") {
        // The push follows the direction stored by Hit, at speed 4.
        if (planet) PushOnSurface(*owner, *planet, hitDirection, 4, dt);
        owner->timeScale = 2;
    } else if (action == "kick") {
        owner->timeScale = 2;
        // kickStep holds this frame's dt, while kickTime adds up the time spent in the kick.
        kickStep = dt;
        kickTime += dt;
    } else if (action == "prepare_jump") {
        owner->timeScale = 20;
        if (owner->speed > 0) {
            Accelerate(*owner, dt * acceleration, limit);
            if (planet) MoveOnSurface(*owner, *planet, owner->speed, dt);
        }
    } else if (action == "finish_jump") {
        if (owner->speed > 0) {
            Accelerate(*owner, dt * acceleration * 0.5f, limit);
            owner->timeScale = 10;
            if (planet) MoveOnSurface(*owner, *planet, owner->speed, dt);
        }
    } else if (action == "burn") {
        owner->timeScale = 1.8f;
    }
}

void PlayerAnimation::EndThrow() {
    // The control the ass's throw took comes back with its end, whatever
    // ended it: only its landing would give it back otherwise.
    playerControlOutButAnimFlag = false;
    // Clears the throw arc only if one was under way.
    if (throwRadius != 0) ForgetArc(throwRadius, throwTakeOffRadius);
}

void PlayerAnimation::ForgetArc(float& radius, float& takeOff) {
    radius = 0;
    takeOff = 0;
    jumpPhase = 0;
}

void PlayerAnimation::Arc(AnimatedObject& owner, const Planet& planet, float dt, float& radius, float& takeOff,
                          bool landsPastTopOnly) {
    const float ground = GroundHeight(planet, owner.longitude, owner.latitude);
    // Landing needs an arc under way and ground at or above the arc radius. A throw also needs the
    // phase past pi/2, so ground at take-off height cannot end it at once.
    if (radius != 0 && (!landsPastTopOnly || jumpPhase > kPi / 2) && ground >= radius) {
        owner.SetPosition(planet.position + owner.up * ground);
        jumpPhase = 0;
        RequestAnimation(&owner, "finish_jump", 1, true);
        AddParticles("finishJump", owner, true, true);
        radius = 0;
        // Landing from a throw hands the player back its control.
        if (landsPastTopOnly) playerControlOutButAnimFlag = false;
        return;
    }
    if (dt == 0) {
        return;
    }
    // A phase of pi corresponds to jumpDuration, so with rate 1 the arc lasts jumpDuration
    // seconds.
    jumpPhase += dt * kPi / jumpDuration;
    const D3DXVECTOR3 fromCentre = owner.position - planet.position;
    if (radius == 0) {
        // On the first airborne frame, the current distance from the centre becomes the take-off
        // radius.
        takeOff = D3DXVec3Length(&fromCentre);
    }
    radius = takeOff + ArcHeight(jumpPhase, jumpRate, jumpHeight);
    if (jumpPhase * jumpRate > kPi / 2) {
        radius = std::max(radius, ground);  // falling stops on the ground
    }
    // The owner is placed along its up axis, and the member position keeps the last point of the
    // arc.
    position = planet.position + owner.up * radius;
    owner.SetPosition(position);
}

void PlayerAnimation::Slide(AnimatedObject* owner, const D3DXVECTOR3* normal, D3DXVECTOR3* push) {
    const Planet* planet = CurrentPlanet();
    if (!planet || !owner || !normal || !push) return;
    // Only the cycle tells SlideAgainst whether the owner is in the air.
    const bool jumping = owner->animationState && owner->animationState->cycle == "jumping";
    SlideAgainst(*owner, *planet, *normal, *push, jumping);
}

void PlayerAnimation::Bounce(AnimatedObject* owner, const D3DXVECTOR3* normal) {
    const Planet* planet = CurrentPlanet();
    if (!planet || !owner || !normal) return;
    const bool jumping = owner->animationState && owner->animationState->cycle == "jumping";
    BounceOff(*owner, *planet, *normal, jumping);
}

void PlayerAnimation::OnFire(AnimatedObject*) { RaiseUserEvent("on_player_fired"); }

void PlayerAnimation::Hit(const D3DXVECTOR3* direction, Player* player, PlayerAnimation* controller) {
    if (!player || !controller || !direction) return;
    // The ass's throw about to start is not taken over: the control it
    // took would never come back.
    if (player->pendingRelation && player->pendingRelation->target->cycle == "thrown") return;
    // The direction is stored here and used later by PushOnSurface while the hit action lasts.
    controller->hitDirection = *direction;
    RequestAnimation(player, "hit", 1, true);
    PlayNumberedSample("player_hit_received_%d", 2);
}
