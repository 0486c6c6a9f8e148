-- A lever has been thrown right over: the door opens one step more.
boiler_door_next_animation()
