// Closing pages after the second planet ("to be continued", then the
// credits) over the still boiler, the camera held where the end glide left
// it. After the pages (27.1 s) or an accept, and the veil's fall, the
// flight back to the menu follows.
#pragma once

#include "states/MenuLikeState.h"
#include "states/PageTimeline.h"

class EndGameBoilerState : public MenuLikeState {
public:
    EndGameBoilerState();

    void Load() override;
    void ReloadEffects() override;
    // The camera held; from the first page, with the closing music.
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

extern EndGameBoilerState endGameBoilerState;
