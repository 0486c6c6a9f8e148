-- The canon fires at zone 3's first mini boiler: the zone's entry goes out.
change_canon_animation_controller(1)
shoot_ball(1)
open_next_zone_to(2)
enable_camera_vibration(0.3)
reset_boiler_camera_position()
entry_3_opened = true
