-- The last burn: the run is lost. The burn stays on, so nothing more counts
-- until the restart.
delete_timer("end_burn")
player_lose(true)
