-- On fire platform 13: it burns the player while it burns.
check_platform_firing(13)
