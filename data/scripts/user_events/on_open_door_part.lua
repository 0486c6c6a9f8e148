-- A lever has been thrown right over: the door opens one step more. A step
-- started while the one before still moves would start from where that one
-- stopped, and the door would not sink the whole way; so the steps wait
-- their turn, and the door_step timer starts each one when the one before
-- is over.
door_parts_waiting = (door_parts_waiting or 0) + 1
if not door_moving then
	door_moving = true
	create_timer("door_step", 0)
end
