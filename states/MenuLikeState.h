// The dimmed screens (credits, options, pause, lost, the closing pages): a
// veil rises over half a second while input is ignored, the screen's own
// logic runs until it is left, the veil falls, then the screen switches.
// The veil's clock is globalFade's, moved on here.
#pragma once

#include "states/GameState.h"

// The veil's colour and the length of both of its fades.
extern const float menuVeilColour[3];
constexpr float kMenuVeilDuration = 0.5f;

class MenuLikeState : public GameState {
public:
    // Blending on, RenderUnderVeil, then the veil: rising while fading in,
    // falling while leaving, else held with RenderContent over it.
    void RenderHud() override;

    bool fadingIn = false;
    bool leaving = false;

protected:
    // Enter's part: fading in, not leaving.
    void EnterMenuLike();
    // The fade-in, then UpdateIdle until `leaving`, then the fade-out and
    // SwitchAway. The frame that ends the fade-in does nothing else.
    void UpdateMenuLike(float dt);

    virtual void OnFadeInEnded() {}
    // The screen's own logic; setting `leaving` starts the way out.
    virtual void UpdateIdle(float dt) = 0;
    // The fade-out has ended: switch to the chosen state.
    virtual void SwitchAway() = 0;
    virtual void RenderUnderVeil() {}
    virtual void RenderContent() {}
};
