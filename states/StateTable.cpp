// The states in their fixed order; each joins the table where its place is.
#include "engine/state/IGameState.h"
#include "states/BoilerState.h"
#include "states/CreditsState.h"
#include "states/EndBoilerState.h"
#include "states/EndGameIuranusState.h"
#include "states/EndIuranusState.h"
#include "states/EndIuranusToMenuState.h"
#include "states/InitIuranusState.h"
#include "states/IuranusState.h"
#include "states/LostBoilerState.h"
#include "states/LostIuranusState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/PauseBoilerState.h"
#include "states/PauseIuranusState.h"

IGameState* stateTable[kStateTableSize] = {
    &menuState,
    &creditsState,
    &optionsState,
    nullptr,  // iuranus_to_boiler_transition_state
    &initIuranusState,
    &iuranusState,
    &pauseIuranusState,
    &lostIuranusState,
    &endIuranusState,
    &endGameIuranusState,
    &endIuranusToMenuState,
    nullptr,  // init_boiler_state
    &boilerState,
    &pauseBoilerState,
    &lostBoilerState,
    &endBoilerState,
};
