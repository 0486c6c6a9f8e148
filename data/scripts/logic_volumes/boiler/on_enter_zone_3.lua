-- Into zone 3: its entry lights up behind the player.
zone_entered(3)
