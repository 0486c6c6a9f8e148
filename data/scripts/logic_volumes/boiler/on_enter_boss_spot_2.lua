-- Onto the heart of the boss's zone 2: it counts only while the zone is
-- out (a burning one burns the player instead) and only once.
check_platform_firing(16)
if not burning and not boss_hit_2 then
	boss_hit_2 = true
	kill_boss_zone("boiler", 2)
	active_godray(2, false)
end
