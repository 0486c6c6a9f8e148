-- On fire platform 33: it burns the player while it burns.
check_platform_firing(33)
