-- The canon fires at zone 3's second mini boiler: the zone's exit goes out,
-- and the killed mini boiler smokes in the lava by it.
change_canon_animation_controller(2)
shoot_ball(2)
mini_boiler_killed_at_zone(3)
start_platform_sequence(27)
enable_camera_vibration(0.3)
reset_boiler_camera_position()
