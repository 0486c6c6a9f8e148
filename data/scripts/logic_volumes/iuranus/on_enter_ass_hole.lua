-- The player stepped into the ass: a win once enough are eaten, a fart
-- back out before.
player_inside_ass(true)
check_fart_to_do()
