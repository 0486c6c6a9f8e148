-- The boss's last zone is out: the boiler is won, and the beaten boss
-- smokes from its furnace.
start_platform_sequence(26)
delete_timer("boiler_planet_timeout")
player_win(true)
