-- The door has moved: the camera comes back in to the player.
reset_boiler_camera_position()
