-- On fire platform 20: it burns the player while it burns.
check_platform_firing(20)
