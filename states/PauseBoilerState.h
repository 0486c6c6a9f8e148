// The second planet's pause screen: the scene stands still under the veil,
// with its HUD, "PAUSE" and the two lines Resume and Exit. Resume goes back
// to the play state as it was; Exit flies back to the menu.
#pragma once

#include "states/TwoChoiceState.h"

class PauseBoilerState : public TwoChoiceState {
public:
    void Load() override;
    void ReloadEffects() override;
    void Enter() override;
    // The veil and the choice only: nothing of the scene moves.
    void Update(float dt) override;
    const std::string& GetName() override;
    // The player, planets and machinery without the fireballs or the
    // flicker.
    void RenderOpaque() override;
    // The atmospheres whatever the play state's scripts switched.
    void RenderTransparent() override;

    // The scene lists the boiler end state draws too.
    static void RenderOpaqueScene();
    static void RenderTransparentScene();

    Object topFlower;
    Object bottomFlower;

protected:
    void SwitchAway() override;
    // The play state's HUD.
    void RenderUnderVeil() override;
    void RenderContent() override;
};

extern PauseBoilerState pauseBoilerState;
