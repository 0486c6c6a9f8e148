-- The mouth shut on what it caught.
kill_enemies_in_mouth()
