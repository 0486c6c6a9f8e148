// The states in their fixed order; each joins the table where its place is.
#include "engine/state/IGameState.h"

IGameState* stateTable[kStateTableSize] = {};
