-- Into zone 2: its entry lights up behind the player.
zone_entered(2)
