-- On platform 5 of zone 2: it burns the player while it burns.
check_zone_platform_firing(2, 1)
