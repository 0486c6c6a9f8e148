-- On fire platform 21: it burns the player while it burns.
check_platform_firing(21)
