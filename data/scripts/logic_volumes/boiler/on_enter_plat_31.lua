-- On fire platform 31: it burns the player while it burns.
check_platform_firing(31)
