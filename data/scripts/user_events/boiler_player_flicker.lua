-- Burnt but not dead: the player flickers for a while at the checkpoint it
-- is sent back to, and stands still there until the burn is over, so that
-- a walk key still held does not carry it back into the fire unseen.
enable_player_flicker(true)
take_player_control_out_but_anim(true)
delete_timer("end_burn")
create_timer("end_burn", 2)
