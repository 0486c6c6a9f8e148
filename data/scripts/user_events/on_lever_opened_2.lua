-- The second lever: zone 2's exit goes out; the camera looks at the door.
mini_boiler_killed_at_zone(2)
if not camera_saved then
	save_camera()
	camera_saved = true
end
load_camera_dummy()
position_camera_to_look_boiler_door()
take_player_control_out(true)
delete_timer("end_door_view")
create_timer("end_door_view", 4)
