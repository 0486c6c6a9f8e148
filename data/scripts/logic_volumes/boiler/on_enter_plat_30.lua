-- On fire platform 30: it burns the player while it burns.
check_platform_firing(30)
