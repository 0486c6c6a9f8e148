-- Down at the far pole: the camera pulls out, and the first time the boss
-- wakes.
set_camera_distance(34)
show_all_boss_zone()
