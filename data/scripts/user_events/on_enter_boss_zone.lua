-- Into the boss's ground: the boss wakes, its fire roars up from its
-- furnace past the far pole, and the camera shows its four zones from afar
-- for a moment.
init_boss_enemy_sequence("boiler")
start_platform_sequence(25)
if not camera_saved then
	save_camera()
	camera_saved = true
end
load_camera_dummy()
position_camera_to_look_boiler_up()
take_player_control_out(true)
delete_timer("end_boss_view")
create_timer("end_boss_view", 3)
