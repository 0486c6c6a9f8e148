// The states in their fixed order; each joins the table where its place is.
#include "engine/state/IGameState.h"
#include "states/CreditsState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"

IGameState* stateTable[kStateTableSize] = {&menuState, &creditsState, &optionsState};
