// The states in their fixed order; each joins the table where its place is.
#include "engine/state/IGameState.h"
#include "states/BoilerState.h"
#include "states/CreditsState.h"
#include "states/EndBoilerState.h"
#include "states/EndBoilerToMenuState.h"
#include "states/EndGameBoilerState.h"
#include "states/EndGameIuranusState.h"
#include "states/EndIuranusState.h"
#include "states/EndIuranusToMenuState.h"
#include "states/InitBoilerState.h"
#include "states/InitIuranusState.h"
#include "states/IuranusState.h"
#include "states/IuranusToBoilerTransitionState.h"
#include "states/LostBoilerState.h"
#include "states/LostIuranusState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/PauseBoilerState.h"
#include "states/PauseIuranusState.h"

// Holds the 18 state objects as IGameState pointers, in the order of the names in StateNames.
// Entry 0 is the menu, and tests write their own state into it. By aggregate rules, a
// kStateTableSize above 18 leaves the rest null, and a smaller one fails to compile.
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
    &boilerState,
    &pauseBoilerState,
    &lostBoilerState,
    &endBoilerState,
    &endGameBoilerState,
    &endBoilerToMenuState,
};
