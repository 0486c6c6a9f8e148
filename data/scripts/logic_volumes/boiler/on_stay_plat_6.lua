-- On platform 6 of zone 2: it burns the player while it burns.
check_zone_platform_firing(2, 2)
