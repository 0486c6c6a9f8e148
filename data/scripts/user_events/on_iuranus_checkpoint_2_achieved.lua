-- Half the meal: the bushes on the far side shiver.
move_object("bush_3")
move_object("bush_4")
