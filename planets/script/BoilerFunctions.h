// The scripts' hold on the boiler planet: the zones of fire platforms
// (start_platform_sequence, init_zone, zone_entered,
// mini_boiler_killed_at_zone, open_next_zone_to, reset_logic) and their
// burns (check_zone_platform_firing, check_platform_firing), the kicks on
// levers and canons, the canon balls, the checkpoints and the burn count,
// the door, the player's flicker, fall and burn particles, the follow
// camera's distance and two fixed views, the boss and its flame zones, the
// atmospheres and the god rays.
#pragma once

struct lua_State;

void RegisterBoilerFunctions(lua_State* state);
