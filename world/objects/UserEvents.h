// The way world code raises a named user event ("on_player_fired",
// "on_mouth_closed", ...): the script runner above installs the hook; with
// none installed, raising does nothing.
#pragma once

#include <string>

using UserEventHook = int (*)(const std::string& name);

void SetUserEventHook(UserEventHook hook);
UserEventHook GetUserEventHook();

// Runs the event's script through the hook (0 when there is none).
int RaiseUserEvent(const std::string& name);
