-- Into the open ass: the planet is won and the enemies dance. Nothing may
-- run out any more.
delete_timer("victory_condition_achieved")
delete_timer("iuranus_planet_timeout")
delete_timer("create_iuranus_enemy")
anim_iuranus_enemies_victory()
player_win(true)
