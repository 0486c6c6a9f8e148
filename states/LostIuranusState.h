// The first planet's game-over screen: the planet goes on living under the
// veil (no logic, no player) while the follow camera falls back; "GAME
// OVER" with Continue -n- and Return To Menu, or "Press Start" when no
// continue is left. Continue restarts the planet here and spends one.
#pragma once

#include "states/TwoChoiceState.h"

class LostIuranusState : public TwoChoiceState {
public:
    void Load() override;
    void ReloadEffects() override;
    // A loss by a script (not by time) also drops the planet's time-out.
    void Enter() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    // The player shows only after a loss by time.
    void RenderOpaque() override;
    void RenderTransparent() override;

    Object flower;
    float repartitionPeriod = 0.1f;
    float repartitionTimer = 0;

protected:
    void SwitchAway() override;
    void RenderUnderVeil() override;
    void RenderContent() override;
};

extern LostIuranusState lostIuranusState;
