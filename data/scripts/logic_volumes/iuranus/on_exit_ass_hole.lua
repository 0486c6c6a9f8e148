player_inside_ass(false)
