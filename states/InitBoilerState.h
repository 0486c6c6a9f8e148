// The arrival on the second planet: the player is thrown in along the
// recorded "player_thrown_in.xml" from 65 in front of the planet while the
// camera, from 60, closes in at 5 per second. When the throw ends, or the
// player is nearer than 30.2 to the centre, it lands on that sphere along
// its own up, the landing shake starts and the play state follows.
#pragma once

#include "states/GameState.h"
#include "world/animation/RigidAnimation.h"

#include <memory>

class InitBoilerState : public GameState {
public:
    // Reads the throw afresh; a missing file gives an empty one, which
    // lands at once.
    void Load() override;
    // "boiler" becomes the current planet; the camera still before it, the
    // player reset and on the throw.
    void Enter() override;
    // The shake, the play state's welcome banner, "player_boiler_arrival"
    // (whether samples are enabled or not).
    void Leave() override;
    // A frame longer than 0.05 s counts as 1/60.
    void Update(float dt) override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;

    std::unique_ptr<RigidAnimation> thrownInAnimation;
};

extern InitBoilerState initBoilerState;

// The landing sphere's radius about the boiler's centre.
constexpr float kBoilerLandingRadius = 30.2f;
