-- By lever 3: a kick that lands throws it.
check_lever_activated(3)
