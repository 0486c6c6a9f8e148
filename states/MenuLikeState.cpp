/*
 * Drives the veil of the dimmed screens from globalFade's clock: UpdateMenuLike steps through
 * fade-in, idle and fade-out, and RenderHud draws the matching veil.
 */
#include "states/MenuLikeState.h"

#include "engine/screen/Fade.h"

#include <algorithm>

const float menuVeilColour[3] = {0.0f, 0.2f, 0.0f};

namespace {

// Clamped so that elapsed lands exactly on duration. With a duration of 0.5 and steps of 0.2,
// elapsed goes 0.2, 0.4, 0.5.
void AdvanceGlobalFade(float dt) { globalFade.elapsed = std::min(globalFade.elapsed + dt, globalFade.duration); }

bool GlobalFadeDone() { return globalFade.elapsed >= globalFade.duration; }

}  // namespace

void MenuLikeState::EnterMenuLike() {
    fadingIn = true;
    leaving = false;
}

void MenuLikeState::UpdateMenuLike(float dt) {
    if (fadingIn) {
        // The check comes before the advance, so the frame that completes a fade only advances it,
        // and the following frame acts on it.
        if (GlobalFadeDone()) {
            fadingIn = false;
            OnFadeInEnded();
        } else {
            AdvanceGlobalFade(dt);
        }
        return;
    }
    if (!leaving) {
        UpdateIdle(dt);
        return;
    }
    if (GlobalFadeDone()) {
        SwitchAway();
    } else {
        AdvanceGlobalFade(dt);
    }
}

void MenuLikeState::RenderHud() {
    AlphaBlendOn();
    RenderUnderVeil();
    if (fadingIn) {
        globalFade.DrawDimming(kMenuVeilDuration, menuVeilColour);
    } else if (leaving) {
        DrawGlobalFadeOut(kMenuVeilDuration, menuVeilColour);
    } else {
        globalFade.DrawDimming(kMenuVeilDuration, menuVeilColour);
        RenderContent();
    }
    AlphaBlendOff();
}
