-- The canon swung open: the camera steps back to show where it aims; the
-- next kick fires it.
set_camera_distance(32)
