-- By canon 3: the first kick that lands opens it, the next one fires it.
check_canon_activated(3)
