-- The door's step is over (or none was moving): the next lever's step
-- starts, short twice, then long, as the door plays them.
if door_parts_waiting then
	door_parts_waiting = door_parts_waiting - 1
	if door_parts_waiting == 0 then
		door_parts_waiting = nil
	end
	door_steps_played = (door_steps_played or 0) + 1
	boiler_door_next_animation()
	if door_steps_played % 3 == 0 then
		create_timer("door_step", 6)
	else
		create_timer("door_step", 3)
	end
else
	door_moving = nil
end
