// The second planet's game-over screen: under the veil only the atmospheres
// and particles go on while the follow camera falls far back; "GAME OVER"
// with Continue -n- and Return To Menu, or "Press Start" when no continue
// is left. Continue restarts the boiler run here and spends one.
#pragma once

#include "states/TwoChoiceState.h"

class LostBoilerState : public TwoChoiceState {
public:
    void Load() override;
    void ReloadEffects() override;
    void Enter() override;
    // The camera shake stops as soon as the choice is made.
    void Update(float dt) override;
    const std::string& GetName() override;
    // The pause scene without the player.
    void RenderOpaque() override;
    void RenderTransparent() override;

    Object flower;

protected:
    // Continue: the camera over the planet, the player reset above it, the
    // machinery reset and "boiler_restart_planet", then the play state as
    // it is.
    void SwitchAway() override;
    void RenderUnderVeil() override;
    void RenderContent() override;
};

extern LostBoilerState lostBoilerState;
