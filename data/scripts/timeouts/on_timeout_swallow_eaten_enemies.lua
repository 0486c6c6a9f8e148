-- The enemies the mouth took are gone for good.
kill_enemies_in_mouth()
