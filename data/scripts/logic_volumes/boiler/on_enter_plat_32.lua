-- On fire platform 32: it burns the player while it burns.
check_platform_firing(32)
