// The closing pages after a planet ("to be continued", then the credits)
// over the still planet, with the closing music. After the pages (27.1 s)
// or an accept, and the veil's fall, the flight back to the menu follows.
#pragma once

#include "states/MenuLikeState.h"
#include "states/PageTimeline.h"

#include <string>

class EndGameState : public MenuLikeState {
public:
    void Load() override;
    void ReloadEffects() override;
    // From the first page, with the closing music.
    void Enter() override;
    void Update(float dt) override;

    PageTimeline timeline;

protected:
    // `menuFlight` names the state that flies back to the menu.
    explicit EndGameState(const std::string& menuFlight);

    void OnFadeInEnded() override;
    void UpdateIdle(float dt) override;
    void SwitchAway() override;
    void RenderContent() override;

private:
    const std::string& menuFlight;
};
