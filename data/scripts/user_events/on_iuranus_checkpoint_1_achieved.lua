-- A quarter of the meal: the bushes by the mouth shiver.
move_object("bush_1")
move_object("bush_2")
