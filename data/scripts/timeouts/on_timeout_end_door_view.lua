-- The door has moved: back to the follow camera and to the player.
if camera_saved then
	restore_camera()
	camera_saved = false
end
take_player_control_out(false)
