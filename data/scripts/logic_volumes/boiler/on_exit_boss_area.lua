-- Out of the boss's ground: the camera comes back in.
reset_boiler_camera_position()
