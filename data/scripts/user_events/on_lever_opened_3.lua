-- The third lever: the camera steps back while the door opens wide.
set_camera_distance(34)
delete_timer("end_door_view")
create_timer("end_door_view", 4)
