-- Back to the menu from the boiler: the timers are gone already; put out
-- the path and clear what the run left set, so the next game starts clean.
reset_logic()
reset_checkpoints()
reset_fired_death_count()
player_win(false)
player_lose(false)
player_lose_timeout(false)
take_player_control_out(false)
take_player_control_out_but_anim(false)
enable_player_flicker(false)
set_fallen_condition(false)
burning = false
boss_hit_1 = false
boss_hit_2 = false
boss_hit_3 = false
boss_hit_4 = false
door_parts_waiting = nil
door_moving = nil
door_steps_played = nil
