-- Time is up on iuranus.
delete_timer("create_iuranus_enemy")
delete_timer("victory_condition_achieved")
player_lose_timeout(true)
