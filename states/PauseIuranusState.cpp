/*
 * Runs the Iuranus pause screen on the same two-choice pattern. It draws IuranusState's static
 * scene and its HUD in the Paused view, and SwitchAway turns the choice into the next state.
 */
#include "states/PauseIuranusState.h"

#include "states/IuranusState.h"
#include "states/StateNames.h"

PauseIuranusState pauseIuranusState;

const std::string& PauseIuranusState::GetName() { return pauseIuranusStateName; }

void PauseIuranusState::Load() {
    LoadTwoChoice();
    PlacePauseFlowers(topFlower, bottomFlower);
}

void PauseIuranusState::ReloadEffects() {
    ReloadTwoChoice();
    topFlower.ReloadEffects();
    bottomFlower.ReloadEffects();
}

void PauseIuranusState::Enter() { EnterTwoChoice(); }

void PauseIuranusState::Update(float dt) { UpdateMenuLike(dt); }

void PauseIuranusState::SwitchAway() {
    // A true choice clears iuranusState.restartOnEnter and returns to play; the other goes to the
    // state that ends Iuranus and returns to the menu.
    if (choice) {
        iuranusState.restartOnEnter = false;
        SwitchToState(iuranusStateName);
    } else {
        SwitchToState(endIuranusToMenuStateName);
    }
}

void PauseIuranusState::RenderOpaque() { IuranusState::RenderOpaqueScene(); }

void PauseIuranusState::RenderTransparent() { IuranusState::RenderTransparentScene(); }

// The Paused view leaves out the welcome banner.
void PauseIuranusState::RenderUnderVeil() { iuranusState.hud.RenderView(HudView::Paused); }

void PauseIuranusState::RenderContent() {
    topFlower.Render();
    bottomFlower.Render();
    RenderPauseText();
}
