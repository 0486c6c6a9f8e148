// The states in their fixed order; each joins the table where its place is.
#include "engine/state/IGameState.h"
#include "states/CreditsState.h"
#include "states/MenuState.h"

IGameState* stateTable[kStateTableSize] = {&menuState, &creditsState};
