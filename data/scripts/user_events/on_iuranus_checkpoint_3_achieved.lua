-- Three quarters: the whole planet rumbles.
move_object("bush_1")
move_object("bush_2")
move_object("bush_3")
move_object("bush_4")
enable_camera_vibration(0.5)
