/*
 * Runs the boiler pause screen on the shared two-choice menu plus two flowers. Update only runs
 * the menu, so the scene stays frozen while the static scene functions draw it. SwitchAway turns
 * the choice into the next state.
 */
#include "states/PauseBoilerState.h"

#include "states/BoilerSceneLists.h"
#include "states/BoilerState.h"
#include "states/StateNames.h"

PauseBoilerState pauseBoilerState;

const std::string& PauseBoilerState::GetName() { return pauseBoilerStateName; }

void PauseBoilerState::Load() {
    LoadTwoChoice();
    PlacePauseFlowers(topFlower, bottomFlower);
}

void PauseBoilerState::ReloadEffects() {
    ReloadTwoChoice();
    topFlower.ReloadEffects();
    bottomFlower.ReloadEffects();
}

void PauseBoilerState::Enter() { EnterTwoChoice(); }

void PauseBoilerState::Update(float dt) { UpdateMenuLike(dt); }

void PauseBoilerState::SwitchAway() {
    // A true choice resumes: restartOnEnter is cleared before switching back, and the other choice
    // goes to the state that ends the boiler and returns to the menu.
    if (choice) {
        boilerState.restartOnEnter = false;
        SwitchToState(boilerStateName);
    } else {
        SwitchToState(endBoilerToMenuStateName);
    }
}

// Static, so the boiler end state can draw the same scene; an empty list is passed.
void PauseBoilerState::RenderOpaqueScene() { BoilerSceneLists::RenderOpaque({}); }

void PauseBoilerState::RenderTransparentScene() { BoilerSceneLists::RenderTransparent({}); }

void PauseBoilerState::RenderOpaque() { RenderOpaqueScene(); }

void PauseBoilerState::RenderTransparent() { RenderTransparentScene(); }

void PauseBoilerState::RenderUnderVeil() { boilerState.hud.RenderView(HudView::Paused); }

void PauseBoilerState::RenderContent() {
    topFlower.Render();
    bottomFlower.Render();
    RenderPauseText();
}
