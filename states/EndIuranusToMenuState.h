// The flight from the first planet back to the menu: the camera glides to
// the menu's view with the music and the samples off, the planet still
// animating; when it has arrived the run is reset (in Leave) and the menu
// follows, with every continue back.
#pragma once

#include "states/GameState.h"

class EndIuranusToMenuState : public GameState {
public:
    // GlideToMenu.
    void Enter() override;
    // The run reset, in this order: the events "iuranus_restart_planet"
    // and "iuranus_reset_enemies_in_screen"; the continues; the timers and
    // the music; the enemies and the contacts; the player's "idle"; the
    // particles.
    void Leave() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;
};

extern EndIuranusToMenuState endIuranusToMenuState;
