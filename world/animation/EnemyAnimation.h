// The iuranus enemies' animation controller: steps the enemy's graph, then
// moves it over the planet by the cycle it is in (walking to the target its
// mind sets, emerging from the ground, leaping, flying off when kicked,
// jumping for victory, sinking after a landed attack). Landings request the
// next action ("attack_failed", "foolished"), which ends a flight for the
// mind.
#pragma once

#include "world/objects/IAnimationController.h"

class Planet;

extern const std::string enemyAnimationTypeName;  // "enemy_animation"

class EnemyAnimation : public IAnimationController {
public:
    EnemyAnimation(float rotationSpeed, float jumpHeight);

    void Update(AnimatedObject* owner, float dt) override;
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return enemyAnimationTypeName; }
    // The whole motion into the surface is removed, then the push applied;
    // the push is used up.
    void Slide(AnimatedObject* owner, const D3DXVECTOR3* normal, D3DXVECTOR3* push) override;

    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
    float acceleration = 20;
    float deceleration = -35;
    float rotationSpeed;
    float jumpTime = 0;  // phase of the flight in radians; 0 on the ground
    float jumpDuration = 0.6f;
    float jumpRate = 1;
    float jumpHeight;
    float jumpRadius = 0;  // distance from the centre in flight; 0 on the ground
    float takeOffRadius = 0;
    bool expelledFromMouth = false;  // no dust puff on landing
    // Where the mind wants the enemy to go, and how fast.
    D3DXVECTOR3 target{0, 0, 0};
    float speed = 0;

private:
    enum class Landing { Leap, Thrown, Victory };
    void WalkStep(AnimatedObject& owner, const Planet& planet, float dt);
    void TurnTowards(AnimatedObject& owner, float dt) const;
    void FaceTarget(AnimatedObject& owner, const Planet& planet) const;
    void FlightArc(AnimatedObject& owner, const Planet& planet, float dt, Landing landing);
    void SinkAfterHit(AnimatedObject& owner, const Planet& planet, float dt);
    void Emerge(AnimatedObject& owner, const Planet& planet, float dt);
};
