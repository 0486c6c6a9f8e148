/*
 * Drives an enemy over the planet surface. Update first steps the animation graph, then picks the
 * motion from the cycle it is now in. The flight helpers share jumpTime, jumpRadius and
 * takeOffRadius across frames. A zero jumpRadius means on the ground, and a landing sets both
 * jumpTime and jumpRadius back to zero before requesting the next action. Slide corrects a move
 * against a contact normal. It starts from the previous world position and uses up the push.
 */
#include "world/animation/EnemyAnimation.h"

#include "engine/math/MathUtil.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/AnimatedObject.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/Planet.h"
#include "world/planet/PlanetManager.h"
#include "world/player/PlayerMotion.h"

#include <algorithm>
#include <cmath>

const std::string enemyAnimationTypeName = "enemy_animation";

static const RegisterClone<EnemyAnimation, IAnimationController> registered("enemy_animation");

namespace {

constexpr float kPi = 3.1415927f;
// A flight of no length would divide by zero: it lasts at least this long.
constexpr float kShortestFlight = 0.001f;
// The cosine beyond which a walk target counts as straight behind.
constexpr float kStraightBehind = -0.999f;

// This is compared with distances from the planet centre, so it is a radius, not a height over the
// surface.
float GroundUnder(const AnimatedObject& owner, const Planet& planet) {
    return GroundHeight(planet, owner.longitude, owner.latitude);
}

// Slide passes this to PlaceOnSurface for these cycles.
bool Airborne(const std::string& cycle) {
    return cycle == "fly_downwards" || cycle == "fly_upwards" || cycle == "enemy_victory" || cycle == "attack_ok";
}

}  // namespace

EnemyAnimation::EnemyAnimation(float rotationSpeed, float jumpHeight)
    : rotationSpeed(rotationSpeed), jumpHeight(jumpHeight) {}

void EnemyAnimation::Update(AnimatedObject* owner, float dt) {
    if (!owner) {
        return;
    }
    StepAnimationGraph(owner, dt);
    Planet* planet = CurrentPlanet();
    const std::string& cycle = CycleOf(*owner);
    if (planet) {
        if (cycle == "walk" || cycle == "scared") {
            WalkStep(*owner, *planet, dt);
        } else if (cycle == "fly_downwards") {
            // A leap drifts forward at a fixed speed of 5 while FlightArc lifts it.
            MoveOnSurface(*owner, *planet, 5, dt);
            FlightArc(*owner, *planet, dt, Landing::Leap);
        } else if (cycle == "fly_upwards") {
            const D3DXVECTOR3 toTarget = target - owner->position;
            PushOnSurface(*owner, *planet, Unit(toTarget), speed, dt);
            FlightArc(*owner, *planet, dt, Landing::Thrown);
        } else if (cycle == "enemy_victory") {
            FlightArc(*owner, *planet, dt, Landing::Victory);
        } else if (cycle == "attack_ok") {
            SinkAfterHit(*owner, *planet, dt);
        } else if (cycle == "emerge") {
            Emerge(*owner, *planet, dt);
        } else if (cycle == "prepare_attack") {
            FaceTarget(*owner, *planet);
        }
    }
    // A fooled enemy plays at four times speed, except during the victory jump; nothing here sets
    // timeScale back.
    if (ActionOf(*owner) == "foolished" && CycleOf(*owner) != "enemy_victory") {
        owner->timeScale = 4;
    }
}

void EnemyAnimation::WalkStep(AnimatedObject& owner, const Planet& planet, float dt) {
    TurnTowards(owner, dt);
    // At or below the wanted speed it speeds up, capped at speed; above it, deceleration
    // (negative) slows it, floored at 0. Example: speed 4, dt 0.1, starting at 0, gives 2, then 4.
    if (owner.speed <= speed) {
        owner.speed = std::min(owner.speed + dt * acceleration, speed);
    } else {
        owner.speed = std::max(owner.speed + dt * deceleration, 0.0f);
    }
    MoveOnSurface(owner, planet, owner.speed, dt);
}

void EnemyAnimation::TurnTowards(AnimatedObject& owner, float dt) const {
    // Projects the target onto the plane through the owner across its up axis. A target straight
    // above or below projects onto the owner itself, and there is then no heading to turn to.
    const D3DXVECTOR3 p = target - owner.up * Dot(target - owner.position, owner.up);
    if (p == owner.position) {
        return;
    }
    D3DXVECTOR3 d = Unit(p - owner.position);
    // Straight behind, the blend below has no sideways part: it would keep
    // walking away from the target (or vanish). The turn starts rightwards.
    if (Dot(d, owner.front) < kStraightBehind) {
        d = owner.right;
    }
    // Moves front a fraction rotationSpeed * dt of the way to d (5 * 0.1 gives halfway), then
    // rebuilds right and front around the unchanged up.
    const D3DXVECTOR3 f = Unit(owner.front + (d - owner.front) * (rotationSpeed * dt));
    const D3DXVECTOR3 right = Unit(Cross(owner.up, f));
    const D3DXVECTOR3 front = Unit(Cross(right, owner.up));
    owner.SetTransform(WithAxes(owner.world, right, owner.up, front));
}

void EnemyAnimation::FaceTarget(AnimatedObject& owner, const Planet& planet) const {
    const D3DXVECTOR3 v = Unit(target - owner.position);
    const D3DXVECTOR3 u = Unit(owner.position - planet.position);
    const D3DXVECTOR3 right = Unit(Cross(u, v));
    if (D3DXVec3LengthSq(&right) == 0) {
        return;  // the target straight above or below: no heading to take
    }
    const D3DXVECTOR3 front = Cross(right, u);
    owner.SetTransform(WithAxes(owner.world, right, owner.up, front));
}

void EnemyAnimation::FlightArc(AnimatedObject& owner, const Planet& planet, float dt, Landing landing) {
    // Landing needs three things: being in flight, being past the top of the arc (phase above
    // pi/2), and being at or below the ground.
    if (jumpRadius != 0 && GroundUnder(owner, planet) >= jumpRadius && jumpTime > kPi / 2) {
        jumpTime = 0;
        jumpRadius = 0;
        if (landing == Landing::Leap) {
            RequestAnimation(&owner, "attack_failed", 1, true);
        } else {
            if (landing == Landing::Thrown && !expelledFromMouth) {
                if (ParticlesManager* particles = ParticlesManager::Existing()) {
                    particles->AddEmitter("enemyFoolished", &owner, false, true);
                }
            }
            RequestAnimation(&owner, "foolished", 1, true);
        }
        return;
    }
    if (dt == 0) {
        return;
    }
    // The phase grows by pi per jumpDuration seconds. With 0.6 s and dt 0.1, that is pi/6 per
    // frame.
    jumpTime += dt * kPi / std::max(jumpDuration, kShortestFlight);
    const float x = jumpTime * jumpRate - kPi / 2;
    // With jumpRate 1, x runs from -pi/2 to pi/2. At x = -pi/2, e = h - h = 0; at x = 0 (phase
    // pi/2) e = h, the top; and it is 0 again at phase pi.
    const float e = jumpHeight - (4 * jumpHeight / (kPi * kPi)) * x * x;
    // The first frame of a flight records how far from the centre it took off.
    if (jumpRadius == 0) {
        takeOffRadius = Length(owner.position - planet.position);
    }
    jumpRadius = takeOffRadius + e;
    // A long frame past the top would dive the arc deep into the ground
    // (a short leap at 10 Hz passes its whole arc in one frame): it stops
    // at the ground, where the next frame lands it.
    const float ground = GroundUnder(owner, planet);
    if (jumpTime > kPi / 2 && jumpRadius < ground) {
        jumpRadius = ground;
    }
    // The new position is measured from the planet centre along the owner's up.
    owner.SetPosition(planet.position + owner.up * jumpRadius);
}

void EnemyAnimation::SinkAfterHit(AnimatedObject& owner, const Planet& planet, float dt) {
    const float d = Length(owner.position - planet.position);
    const float h = GroundUnder(owner, planet);
    if (dt != 0 && h < d) {
        // It sinks 4 units a second until it reaches the ground. Clearing the jump state on every
        // frame makes a later flight start from zero.
        owner.SetPosition(owner.position - owner.up * (4 * dt));
    } else if (h >= d) {
        RequestAnimation(&owner, "foolished", 1, true);
    }
    jumpTime = 0;
    jumpRadius = 0;
}

void EnemyAnimation::Emerge(AnimatedObject& owner, const Planet& planet, float dt) {
    const float d = Length(owner.position - planet.position);
    const float h = GroundUnder(owner, planet);
    if (dt != 0 && h > d) {
        // It rises 0.18 units a second until it is at ground level.
        owner.SetPosition(owner.position + owner.up * (0.18f * dt));
    } else if (h <= d) {
        RequestAnimation(&owner, "idle", 0, false);
    }
}

void EnemyAnimation::Slide(AnimatedObject* owner, const D3DXVECTOR3* normal, D3DXVECTOR3* push) {
    Planet* planet = CurrentPlanet();
    if (!owner || !normal || !push || !planet) {
        return;
    }
    // The translation row of the previous world matrix.
    const D3DXVECTOR3 previous(owner->previousWorld._41, owner->previousWorld._42, owner->previousWorld._43);
    const D3DXVECTOR3 moved = owner->position - previous;
    const float d = Dot(*normal, moved);
    const bool airborne = Airborne(CycleOf(*owner));
    if (Length(moved) > 0.001f && d < 0) {
        // Removes the part of the move that goes into the surface. With normal (0,1,0) and move
        // (1,-2,0), d = -2 and the kept move is (1,0,0). Moves of 0.001 or less take only the
        // push.
        PlaceOnSurface(*owner, *planet, previous + moved - *normal * d + *push, airborne);
    } else if (*push != D3DXVECTOR3(0, 0, 0)) {
        PlaceOnSurface(*owner, *planet, previous + *push, airborne);
    }
    *push = D3DXVECTOR3(0, 0, 0);
}
