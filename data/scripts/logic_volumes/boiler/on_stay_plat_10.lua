-- On platform 10 of zone 3: it burns the player while it burns.
check_zone_platform_firing(3, 2)
