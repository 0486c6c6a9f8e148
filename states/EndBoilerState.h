// After the second planet is won: the camera glides to a far point looking
// at the planet while only the atmospheres and particles go on; when the
// glide ends the closing pages follow.
#pragma once

#include "states/GameState.h"

class EndBoilerState : public GameState {
public:
    void Enter() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    // The boiler pause screen's lists.
    void RenderOpaque() override;
    void RenderTransparent() override;
};

extern EndBoilerState endBoilerState;
