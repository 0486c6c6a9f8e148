-- Time is up on the boiler.
player_lose(true)
