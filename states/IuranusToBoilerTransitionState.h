// The flight from the first planet to the second after a win: the player
// follows the recorded "player_transition.xml" through space under the
// follow camera, with a glowing trail behind it that faces the camera,
// pulses and spins. Only the timers run. The arrival follows when the path
// has run its length (at once for a missing or empty path); leaving clears
// the first planet.
#pragma once

#include "states/GameState.h"
#include "world/animation/RigidAnimation.h"
#include "world/objects/Object.h"

#include <memory>

class IuranusToBoilerTransitionState : public GameState {
public:
    // The path read afresh; the trail's quad and material.
    void Load() override;
    void ReloadEffects() override;
    // "iuranus_boiler_transition", the player at the path's start on it
    // with its "transition" animation, the follow camera.
    void Enter() override;
    // In this order: the events "iuranus_to_boiler" and
    // "iuranus_reset_enemies_in_screen"; the timers and the music; the
    // enemies, the contacts and the particles of the first planet.
    void Leave() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;

    // The trail 0.8 above the player, facing the camera, scaled by
    // sin(phase) + 4 and turned about the line of sight.
    void UpdateTrail(float dt);

    std::unique_ptr<RigidAnimation> transitionAnimation;
    Object trail;
    // Radians; they grow by 85 and 88 per second of flight and carry over
    // from one flight to the next.
    float trailScalePhase = 0;
    float trailSpinAngle = 0;
};

extern IuranusToBoilerTransitionState iuranusToBoilerTransitionState;
