#include "states/BoilerState.h"

#include "states/StateNames.h"

BoilerState boilerState;

bool landingShakeActive = false;
float landingShakeTime = 0;

const std::string& BoilerState::GetName() { return boilerStateName; }

void BoilerState::Load() {}

void BoilerState::ReloadEffects() {}

void BoilerState::Enter() {}

void BoilerState::Update(float) {}

void BoilerState::RenderOpaque() {}

void BoilerState::RenderTransparent() {}

void BoilerState::RenderHud() {}
