-- On fire platform 24: it burns the player while it burns.
check_platform_firing(24)
