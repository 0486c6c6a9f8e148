// The switch the boiler scripts turn the play state's planet atmospheres
// on and off with: the state that bears the name "boiler_state" carries it,
// and the natives reach it through the state table.
#pragma once

struct AtmospheresSwitch {
    virtual ~AtmospheresSwitch() = default;
    bool atmospheresEnabled = true;
};
