// Closing pages after the first planet over the still planet; nothing leads
// here. Leaves through the flight back to the menu.
#pragma once

#include "states/EndGameState.h"

class EndGameIuranusState : public EndGameState {
public:
    EndGameIuranusState();

    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;
};

extern EndGameIuranusState endGameIuranusState;
