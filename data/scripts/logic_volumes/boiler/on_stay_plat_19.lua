-- On fire platform 19: it burns the player while it burns.
check_platform_firing(19)
