-- Enough eaten: the ass opens with a fart that clears the enemies round it,
-- and the player has half a minute to get there.
delete_timer("victory_condition_achieved")
create_timer("victory_condition_achieved", 30)
anim_ass(1, "little_fart")
expel_enemies_around_ass()
enable_camera_vibration(1)
