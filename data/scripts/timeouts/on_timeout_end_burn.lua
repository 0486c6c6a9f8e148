-- The burn is over: the player is whole again, moves again, and fire counts
-- once more.
enable_player_flicker(false)
take_player_control_out_but_anim(false)
set_fallen_condition(false)
burning = false
