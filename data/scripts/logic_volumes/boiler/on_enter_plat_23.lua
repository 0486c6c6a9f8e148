-- On fire platform 23: it burns the player while it burns.
check_platform_firing(23)
