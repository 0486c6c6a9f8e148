-- Into zone 1: its entry lights up behind the player.
zone_entered(1)
