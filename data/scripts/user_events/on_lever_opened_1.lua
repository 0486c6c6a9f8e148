-- The first lever: the fires of zone 1's exit and zone 2's entry die down,
-- and the camera steps back while the door's first part moves.
mini_boiler_killed_at_zone(1)
open_next_zone_to(1)
set_camera_distance(34)
delete_timer("end_door_view")
create_timer("end_door_view", 4)
entry_2_opened = true
