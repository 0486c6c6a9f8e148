-- On fire platform 16: it burns the player while it burns.
check_platform_firing(16)
