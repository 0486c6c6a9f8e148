#include "states/PauseIuranusState.h"

#include "states/IuranusState.h"
#include "states/StateNames.h"

PauseIuranusState pauseIuranusState;

const std::string& PauseIuranusState::GetName() { return pauseIuranusStateName; }

void PauseIuranusState::Load() {
    LoadTwoChoice();
    PlaceScreenPicture(topFlower, "flower_pause.dds", -0.5f, 0.3f, 0.4f, false);
    PlaceScreenPicture(bottomFlower, "flower_pause.dds", 0.5f, -0.3f, 0.4f, true);
}

void PauseIuranusState::ReloadEffects() {
    ReloadTwoChoice();
    topFlower.ReloadEffects();
    bottomFlower.ReloadEffects();
}

void PauseIuranusState::Enter() { EnterTwoChoice(); }

void PauseIuranusState::Update(float dt) { UpdateMenuLike(dt); }

void PauseIuranusState::SwitchAway() {
    if (choice) {
        iuranusState.restartOnEnter = false;
        SwitchToState(iuranusStateName);
    } else {
        SwitchToState(endIuranusToMenuStateName);
    }
}

void PauseIuranusState::RenderOpaque() { IuranusState::RenderOpaqueScene(); }

void PauseIuranusState::RenderTransparent() { IuranusState::RenderTransparentScene(); }

void PauseIuranusState::RenderUnderVeil() { iuranusState.hud.Render(); }

void PauseIuranusState::RenderContent() {
    topFlower.Render();
    bottomFlower.Render();
    text.Render(0.3f, 0.7f, 0.2f, 0.2f, "PAUSE");
    text.Render(0.5f, 0.5f, 0.05f, 0.05f, "Resume\n\n\nExit");
    selectionIcon.Render();
}
