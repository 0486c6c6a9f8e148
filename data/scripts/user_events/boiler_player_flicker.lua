-- Burnt but not dead: the player flickers for a while at the checkpoint it
-- is sent back to.
enable_player_flicker(true)
delete_timer("end_burn")
create_timer("end_burn", 2)
