// The credits: four full-screen pages (design, programming, art, sound)
// one after another over the dimmed, still menu scene; back to the menu
// when they have run or on accept, without resetting the menu's view.
#pragma once

#include "states/MenuLikeState.h"
#include "states/PageTimeline.h"

class CreditsState : public MenuLikeState {
public:
    CreditsState();

    void Load() override;
    void ReloadEffects() override;
    // From the first page again.
    void Enter() override;
    void Update(float dt) override;
    const std::string& GetName() override;
    // The menu's scene and title, as the menu left them.
    void RenderOpaque() override;
    void Render2D() override;

    PageTimeline timeline;

protected:
    void OnFadeInEnded() override;
    void UpdateIdle(float dt) override;
    void SwitchAway() override;
    void RenderContent() override;
};

extern CreditsState creditsState;
