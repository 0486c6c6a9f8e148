-- A burnt player starts again here from now on.
player_checkpoint_achieved(2)
