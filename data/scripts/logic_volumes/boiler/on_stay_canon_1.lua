-- By canon 1: the first kick that lands opens it, the next one fires it.
check_canon_activated(1)
