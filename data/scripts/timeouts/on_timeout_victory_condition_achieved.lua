-- Too slow to the ass: it closes, the count drops back to the fail point
-- and the mouth spits out the enemies round it.
reset_counter_to_fail_point()
expel_enemies_around_mouth()
anim_ass(1, "little_fart")
