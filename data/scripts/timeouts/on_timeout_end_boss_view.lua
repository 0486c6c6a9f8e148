-- The fight begins: the follow camera comes back, pulled out so the boss's
-- zones show round the player.
if camera_saved then
	restore_camera()
	camera_saved = false
end
set_camera_distance(34)
take_player_control_out(false)
