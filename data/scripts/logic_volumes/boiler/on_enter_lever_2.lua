-- By lever 2: a kick that lands throws it.
check_lever_activated(2)
