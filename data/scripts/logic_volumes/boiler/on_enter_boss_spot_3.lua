-- Onto the heart of the boss's zone 3: it counts only while the zone is
-- out (a burning one burns the player instead) and only once.
check_platform_firing(19)
if not burning and not boss_hit_3 then
	boss_hit_3 = true
	kill_boss_zone("boiler", 3)
	active_godray(3, false)
end
