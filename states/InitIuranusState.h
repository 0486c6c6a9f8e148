// The flight from the menu to the first planet: the camera glides from the
// menu's view to 31 units in front of the planet while the planet's scene
// (without its enemies) and whatever of the menu is still in view are
// drawn; the play state follows when the glide has arrived.
#pragma once

#include "states/GameState.h"

class InitIuranusState : public GameState {
public:
    // "iuranus" becomes the current planet and the glide starts.
    void Enter() override;
    // The welcome banner of the play state's HUD starts again.
    void Leave() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;
};

extern InitIuranusState initIuranusState;
