-- On fire platform 18: it burns the player while it burns.
check_platform_firing(18)
