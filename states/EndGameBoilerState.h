// Closing pages after the second planet over the still boiler, the camera
// held where the end glide left it.
#pragma once

#include "states/EndGameState.h"

class EndGameBoilerState : public EndGameState {
public:
    EndGameBoilerState();

    // The camera held, then the pages from the first.
    void Enter() override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;
};

extern EndGameBoilerState endGameBoilerState;
