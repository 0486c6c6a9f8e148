-- On fire platform 15: it burns the player while it burns.
check_platform_firing(15)
