-- On the boiler now: nothing of iuranus may end the run there.
player_win(false)
player_lose_timeout(false)
player_inside_ass(false)
deep_player_into_ass(false)
