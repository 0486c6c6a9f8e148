-- Natives with arguments of every kind, and the language's own forms.
local t = { 1, 2.5, "three", true, nil, x = { y = {} } }
for i = 1, #t do
  t[i] = t[i] or 0
end
create_timer("fuzz_timer", 0.5)
delete_timer("fuzz_timer")
play_sample("jump")
play_ambient("menu", 1)
stop_ambient()
print_debug("text", 1, nil)
enable_collisions(false)
enable_logic(true)
set_camera_params(1, 2, 3, 4)
save_camera()
restore_camera()
if t.x.y then
  local f = function(a, ...) return a, ... end
  f(1, 2, 3)
end
repeat local s = "a" .. "b" until true
