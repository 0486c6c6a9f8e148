// The flight from the second planet back to the menu: the camera glides to
// the menu's view with the music and the samples off, the boiler still
// animating; when it has arrived the boiler run is reset (in Leave) and the
// menu follows, with every continue back.
#pragma once

#include "states/GameState.h"

class EndBoilerToMenuState : public GameState {
public:
    // GlideToMenu.
    void Enter() override;
    // The run reset, in this order: the shake off; the continues and the
    // boss-zone mark; the timers and the music; the contacts, the levers,
    // the canons, the door and the bosses; the player's "idle"; the
    // particles; last the event "boiler_restart_planet_to_menu".
    void Leave() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;
};

extern EndBoilerToMenuState endBoilerToMenuState;
