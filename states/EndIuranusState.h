// After the first planet is won: the player is thrown out along the
// recorded "player_thrown_out.xml" while the camera, shaking for 0.6 s,
// backs away; the planet keeps animating, only its timers run. When the
// throw has run its length the flight to the second planet follows.
#pragma once

#include "states/GameState.h"
#include "world/animation/RigidAnimation.h"

#include <memory>

class EndIuranusState : public GameState {
public:
    // Reads the throw afresh; a missing file gives an empty one, which ends
    // at once where the player stands.
    void Load() override;
    // Every timer dropped and the music stopped; the player on the throw.
    void Enter() override;
    // The shake ends and the music stays off.
    void Leave() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;

    std::unique_ptr<RigidAnimation> thrownOutAnimation;
};

extern EndIuranusState endIuranusState;
