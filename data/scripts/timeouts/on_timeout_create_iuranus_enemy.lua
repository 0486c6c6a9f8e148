-- The next enemy of the chain. Each eaten enemy starts a chain of its own:
-- the pending ones are merged here, so one chain goes on.
delete_timer("create_iuranus_enemy")
create_enemy()
