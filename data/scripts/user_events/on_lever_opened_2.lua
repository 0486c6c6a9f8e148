-- The second lever: zone 2's exit goes out; the camera steps back while the
-- door moves.
mini_boiler_killed_at_zone(2)
set_camera_distance(34)
delete_timer("end_door_view")
create_timer("end_door_view", 4)
