-- The burn is over: the player is whole again and fire counts once more.
enable_player_flicker(false)
set_fallen_condition(false)
burning = false
