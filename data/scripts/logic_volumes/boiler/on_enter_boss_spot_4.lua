-- Onto the heart of the boss's zone 4: it counts only while the zone is
-- out (a burning one burns the player instead) and only once.
check_platform_firing(22)
if not burning and not boss_hit_4 then
	boss_hit_4 = true
	kill_boss_zone("boiler", 4)
	active_godray(4, false)
end
