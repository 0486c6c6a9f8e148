-- On platform 2 of zone 1: it burns the player while it burns.
check_zone_platform_firing(1, 2)
