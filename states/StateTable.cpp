// The states in their fixed order; each joins the table where its place is.
#include "engine/state/IGameState.h"
#include "states/CreditsState.h"
#include "states/EndBoilerToMenuState.h"
#include "states/EndGameBoilerState.h"
#include "states/EndGameIuranusState.h"
#include "states/EndIuranusState.h"
#include "states/EndIuranusToMenuState.h"
#include "states/InitBoilerState.h"
#include "states/InitIuranusState.h"
#include "states/IuranusState.h"
#include "states/IuranusToBoilerTransitionState.h"
#include "states/LostIuranusState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/PauseIuranusState.h"

IGameState* stateTable[kStateTableSize] = {
    &menuState,
    &creditsState,
    &optionsState,
    &iuranusToBoilerTransitionState,
    &initIuranusState,
    &iuranusState,
    &pauseIuranusState,
    &lostIuranusState,
    &endIuranusState,
    &endGameIuranusState,
    &endIuranusToMenuState,
    &initBoilerState,
    nullptr,  // boiler_state
    nullptr,  // pause_boiler_state
    nullptr,  // lost_boiler_state
    nullptr,  // end_boiler_state
    &endGameBoilerState,
    &endBoilerToMenuState,
};
