-- Fire touched the player. It keeps touching every frame (platforms, the
-- lava), so one burn is counted and the rest ignored until the burn is
-- over; the fallen condition stops the lava's own event meanwhile.
if not burning then
	burning = true
	set_fallen_condition(true)
	add_burned_particles_to_player()
	update_player_fired_retries_count()
end
