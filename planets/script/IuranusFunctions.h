// The scripts' hold on the iuranus planet: the planet logic's spawning,
// counting and victory rule (create_enemy, increment_eaten_enemy,
// check_fart_to_do, check_iuranus_victory_achieved, create_initial_enemies
// and the counter resets), the flags that end a run or take the player's
// control (player_win, player_lose, player_lose_timeout,
// take_player_control_out, player_inside_ass, deep_player_into_ass,
// take_player_control_out_but_anim), the enemies' mass commands, the mouth
// and ass animations, the scenery and its particles, and the player thrown
// out of the ass with its sample.
#pragma once

struct lua_State;

void RegisterIuranusFunctions(lua_State* state);
