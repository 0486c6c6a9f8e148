-- Into the ass too early: it farts the player back out, and the player
-- has no control until the throw lands.
expel_player_from_ass()
take_player_control_out_but_anim(true)
play_player_expel_sample_rand()
anim_ass(1, "little_fart")
expel_enemies_around_ass()
