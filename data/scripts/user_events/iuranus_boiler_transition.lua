-- Leaving iuranus for the boiler: the win that brought us here must not
-- end the boiler too, and the ass lets go of the player.
player_win(false)
player_inside_ass(false)
deep_player_into_ass(false)
take_player_control_out_but_anim(false)
