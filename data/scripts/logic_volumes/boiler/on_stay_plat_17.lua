-- On fire platform 17: it burns the player while it burns.
check_platform_firing(17)
