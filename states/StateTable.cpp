// The states in their fixed order; each joins the table where its place is.
#include "engine/state/IGameState.h"
#include "states/CreditsState.h"
#include "states/IuranusState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"

IGameState* stateTable[kStateTableSize] = {
    &menuState,
    &creditsState,
    &optionsState,
    nullptr,  // iuranus_to_boiler_transition_state
    nullptr,  // init_iuranus_state
    &iuranusState,
};
