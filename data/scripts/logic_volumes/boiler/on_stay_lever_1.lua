-- By lever 1: a kick that lands throws it.
check_lever_activated(1)
