-- On fire platform 22: it burns the player while it burns.
check_platform_firing(22)
