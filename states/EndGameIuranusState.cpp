/*
 * First-planet variant of the closing pages. It leaves through the first planet's flight to the
 * menu and draws that planet's scene with the emitters off.
 */
#include "states/EndGameIuranusState.h"

#include "states/IuranusSceneLists.h"
#include "states/IuranusState.h"
#include "states/StateNames.h"

EndGameIuranusState endGameIuranusState;

EndGameIuranusState::EndGameIuranusState() : EndGameState(endIuranusToMenuStateName) {}

const std::string& EndGameIuranusState::GetName() { return endGameIuranusStateName; }

void EndGameIuranusState::RenderOpaque() { IuranusState::RenderOpaqueScene(); }

void EndGameIuranusState::RenderTransparent() { IuranusSceneLists::RenderTransparent({.emitters = false}); }
