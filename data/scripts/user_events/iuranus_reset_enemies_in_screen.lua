-- The enemies are about to be cleared: none of them takes a place under
-- the cap any more.
reset_iuranus_enemies_in_screen()
