-- The first lever: the fires of zone 1's exit and zone 2's entry die down,
-- and the camera looks at the door while its first part moves.
mini_boiler_killed_at_zone(1)
open_next_zone_to(1)
if not camera_saved then
	save_camera()
	camera_saved = true
end
load_camera_dummy()
position_camera_to_look_boiler_door()
take_player_control_out(true)
delete_timer("end_door_view")
create_timer("end_door_view", 4)
