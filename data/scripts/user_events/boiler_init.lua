-- The player has just landed on the boiler: a fresh run. Every flag a run
-- can leave set is cleared (the iuranus win must not end this planet), the
-- counters the scripts keep are set again (Lua globals outlive a run), and
-- the path's zones light up.
player_win(false)
player_lose(false)
player_lose_timeout(false)
take_player_control_out(false)
take_player_control_out_but_anim(false)
enable_player_flicker(false)
set_fallen_condition(false)
enable_collisions(true)
enable_animation(true)

burning = false
boss_hit_1 = false
boss_hit_2 = false
boss_hit_3 = false
boss_hit_4 = false
door_parts_waiting = nil
door_moving = nil
door_steps_played = nil
-- Whether the way has put out zone 2's and zone 3's entries (zone 1's is
-- out from the start): a burn's respawn puts them out again.
entry_2_opened = nil
entry_3_opened = nil

-- A run left during a fixed view still holds the saved follow camera.
if camera_saved then
	restore_camera()
	camera_saved = false
	reset_boiler_camera_position()
end

reset_logic()
reset_checkpoints()
reset_fired_death_count()
init_zone(1)
init_zone(2)
init_zone(3)
active_godray(1, true)
active_godray(2, true)
active_godray(3, true)
active_godray(4, true)

delete_timer("boiler_planet_timeout")
delete_timer("end_burn")
delete_timer("door_step")
delete_timer("end_door_view")
delete_timer("end_boss_view")
create_timer("boiler_planet_timeout", 360)

enable_atmospheres_in_boiler()
play_ambient("boiler_background")
