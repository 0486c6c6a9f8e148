-- One enemy went into the mouth. Off the planet's count first, so that the
-- enemy the increment spawns is not refused at the cap.
decrement_enemies_in_screen()
increment_eaten_enemy()
anim_mouth(1, "eat")
play_sample("enemy_eaten")
-- A mouth still chewing does not start a new eat, so it would not close on
-- this one: it is swallowed a moment later whatever the mouth does.
create_timer("swallow_eaten_enemies", 1.5)
