-- A fresh run of iuranus: from the menu, after a lost run's Continue, and
-- on the way back to the menu (where the enemies are cleared right after).
-- Every flag a run can leave set is cleared, or the planet would end again
-- at once.
player_win(false)
player_lose(false)
player_lose_timeout(false)
take_player_control_out(false)
take_player_control_out_but_anim(false)
player_inside_ass(false)
deep_player_into_ass(false)
enable_ia(true)
enable_animation(true)
enable_collisions(true)
enable_logic(true)
disable_camera_vibration()

place_player_initial_position()
reset_iuranus_logic_counters()
reset_iuranus_enemies_states()

-- The lost state keeps the timers: without these a Continue would pile
-- up spawn chains and time-outs.
delete_timer("iuranus_planet_timeout")
delete_timer("victory_condition_achieved")
delete_timer("create_iuranus_enemy")
create_timer("iuranus_planet_timeout", 240)

-- The first enemies at once, then one every few seconds.
create_initial_enemies()
create_enemy()

play_ambient("iuranus_background")
