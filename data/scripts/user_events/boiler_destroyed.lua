-- The boss's last zone is out: the boiler is won.
delete_timer("boiler_planet_timeout")
player_win(true)
