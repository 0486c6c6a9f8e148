-- Burnt but not dead: the player flickers for a while at the checkpoint it
-- is sent back to, and stands still there until the burn is over, so that
-- a walk key still held does not carry it back into the fire unseen.
enable_player_flicker(true)
take_player_control_out_but_anim(true)
delete_timer("end_burn")
create_timer("end_burn", 2)

-- Back at a checkpoint before the zone it was burnt in: the entries that
-- lit behind the player go out again, so the way on is as it was.
open_next_zone_to(0)
if entry_2_opened then open_next_zone_to(1) end
if entry_3_opened then open_next_zone_to(2) end
