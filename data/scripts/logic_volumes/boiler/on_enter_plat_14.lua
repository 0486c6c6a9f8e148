-- On fire platform 14: it burns the player while it burns.
check_platform_firing(14)
