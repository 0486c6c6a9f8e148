// Closing pages after the first planet ("to be continued", then the
// credits) over the still planet; nothing leads here. Leaves through the
// flight back to the menu.
#pragma once

#include "states/MenuLikeState.h"
#include "states/PageTimeline.h"

class EndGameIuranusState : public MenuLikeState {
public:
    EndGameIuranusState();

    void Load() override;
    void ReloadEffects() override;
    // From the first page, with the closing music.
    void Enter() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    void RenderOpaque() override;
    void RenderTransparent() override;

    PageTimeline timeline;

protected:
    void OnFadeInEnded() override;
    void UpdateIdle(float dt) override;
    void SwitchAway() override;
    void RenderContent() override;
};

extern EndGameIuranusState endGameIuranusState;
