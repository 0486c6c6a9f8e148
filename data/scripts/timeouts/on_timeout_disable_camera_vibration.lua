-- The shake asked for with a duration is over.
disable_camera_vibration()
