-- Onto the heart of the boss's zone 1: it counts only while the zone is
-- out (a burning one burns the player instead) and only once.
check_platform_firing(13)
if not burning and not boss_hit_1 then
	boss_hit_1 = true
	kill_boss_zone("boiler", 1)
	active_godray(1, false)
end
