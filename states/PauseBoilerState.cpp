#include "states/PauseBoilerState.h"

#include "states/BoilerSceneLists.h"
#include "states/BoilerState.h"
#include "states/StateNames.h"

PauseBoilerState pauseBoilerState;

const std::string& PauseBoilerState::GetName() { return pauseBoilerStateName; }

void PauseBoilerState::Load() {
    LoadTwoChoice();
    PlaceScreenPicture(topFlower, "flower_pause.dds", -0.5f, 0.3f, 0.4f, false);
    PlaceScreenPicture(bottomFlower, "flower_pause.dds", 0.5f, -0.3f, 0.4f, true);
}

void PauseBoilerState::ReloadEffects() {
    ReloadTwoChoice();
    topFlower.ReloadEffects();
    bottomFlower.ReloadEffects();
}

void PauseBoilerState::Enter() { EnterTwoChoice(); }

void PauseBoilerState::Update(float dt) { UpdateMenuLike(dt); }

void PauseBoilerState::SwitchAway() {
    if (choice) {
        boilerState.restartOnEnter = false;
        SwitchToState(boilerStateName);
    } else {
        SwitchToState(endBoilerToMenuStateName);
    }
}

void PauseBoilerState::RenderOpaqueScene() { BoilerSceneLists::RenderOpaque({}); }

void PauseBoilerState::RenderTransparentScene() { BoilerSceneLists::RenderTransparent({}); }

void PauseBoilerState::RenderOpaque() { RenderOpaqueScene(); }

void PauseBoilerState::RenderTransparent() { RenderTransparentScene(); }

void PauseBoilerState::RenderUnderVeil() { boilerState.hud.Render(); }

void PauseBoilerState::RenderContent() {
    topFlower.Render();
    bottomFlower.Render();
    text.Render(0.3f, 0.7f, 0.2f, 0.2f, "PAUSE");
    text.Render(0.5f, 0.5f, 0.05f, 0.05f, "Resume\n\n\nExit");
    selectionIcon.Render();
}
