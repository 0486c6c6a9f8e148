// The 87 names scripts may call: the machine holds each as a native and
// nothing else, and the six groups store theirs in their tables' order.
#include "ScriptKit.h"

#include "planets/script/BoilerFunctions.h"
#include "planets/script/CameraFunctions.h"
#include "planets/script/GeneralFunctions.h"
#include "planets/script/IuranusFunctions.h"
#include "planets/script/SoundFunctions.h"
#include "planets/script/TimerFunctions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// In registration order: general, sound, iuranus, boiler, timers, camera.
const std::vector<std::string> kNames = {
    // general
    "print_debug", "enable_collisions", "enable_ia", "enable_animation", "enable_logic",
    // sound
    "play_ambient", "play_sample", "stop_ambient", "enable_samples",
    // iuranus
    "create_enemy", "increment_eaten_enemy", "check_fart_to_do", "player_win", "player_lose", "player_lose_timeout",
    "take_player_control_out", "check_iuranus_victory_achieved", "player_inside_ass", "reset_counter_to_fail_point",
    "decrement_enemies_in_screen", "create_initial_enemies", "expel_enemies_around_mouth", "expel_enemies_around_ass",
    "expel_player_from_ass", "deep_player_into_ass", "anim_iuranus_enemies_victory", "reset_iuranus_enemies_states",
    "anim_mouth", "anim_ass", "move_object", "kill_enemies_in_mouth", "add_particle", "add_planet_particle",
    "reset_iuranus_logic_counters", "reset_iuranus_enemies_in_screen", "take_player_control_out_but_anim",
    "play_player_expel_sample_rand",
    // boiler
    "start_platform_sequence", "init_zone", "zone_entered", "mini_boiler_killed_at_zone", "open_next_zone_to",
    "check_zone_platform_firing", "check_platform_firing", "check_lever_activated", "check_canon_activated",
    "shoot_ball", "change_canon_animation_controller", "player_checkpoint_achieved",
    "update_player_fired_retries_count", "reset_fired_death_count", "boiler_door_next_animation",
    "enable_player_flicker", "set_fallen_condition", "reset_boiler_camera_position", "set_camera_distance",
    "position_camera_to_look_boiler_door", "position_camera_to_look_boiler_up", "add_burned_particles_to_player",
    "reset_logic", "reset_checkpoints", "place_player_initial_checkpoint", "init_boss_enemy_flame_zone",
    "enable_atmospheres_in_boiler", "disable_atmospheres_in_boiler", "init_boss_enemy_sequence", "kill_boss_zone",
    "active_godray", "show_all_boss_zone",
    // timers
    "create_timer", "delete_timer",
    // camera
    "load_menu_camera", "reset_continues", "place_player_initial_position", "place_camera_initial_position",
    "enable_camera_vibration", "disable_camera_vibration", "reset_iuranus_logic", "reset_iuranus_collision_manager",
    "reset_iuranus_enemy_manager", "reset_boiler_logic", "reset_boiler_collision_manager",
    "reset_boiler_enemy_manager", "set_camera_params", "save_camera", "restore_camera", "load_camera_dummy",
};

// The names the globals receive during registration, in the order NoteStore sees them; the second
// test clears it before and after, because it outlives each test.
std::vector<std::string> stored;

// __newindex of the globals: notes the name, then stores the value.
int NoteStore(lua_State* L) {
    // In a __newindex call, index 1 is the table, 2 the key and 3 the value; the key is noted
    // before the store.
    stored.push_back(lua_tostring(L, 2));
    // A raw set is needed here: an ordinary set on the same table would call __newindex again and
    // recurse. It pops the key and value and writes them into the table.
    lua_rawset(L, 1);
    return 0;
}

TEST(NativeNames, TheMachineHoldsThe87NativesAndNothingElse) {
    // The count and the set's size together keep the list at 87 distinct names, so the set
    // comparison below also covers the list.
    ASSERT_EQ(kNames.size(), 87u);
    const std::set<std::string> expected(kNames.begin(), kNames.end());
    ASSERT_EQ(expected.size(), kNames.size()) << "no name twice";
    TestData data;
    Scripts scripts{data};
    lua_State* L = scripts.State();
    std::set<std::string> globals;
    lua_pushnil(L);
    // lua_next pushes each key and value; only the value is popped, leaving the key for the next
    // step.
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        // The key must already be a string: lua_tostring on a number key would convert it in place
        // and derail lua_next.
        ASSERT_EQ(lua_type(L, -2), LUA_TSTRING);
        const std::string name = lua_tostring(L, -2);
        EXPECT_TRUE(lua_iscfunction(L, -1)) << name;
        globals.insert(name);
        lua_pop(L, 1);
    }
    // Equality means any global that is not one of the 87 names fails the test, not only a missing
    // native.
    EXPECT_EQ(globals, expected);
    // The Scripts destructor ends the machine and the timers but not the data locator, so the test
    // ends it here.
    DataLocatorManager::Destroy();
}

TEST(NativeNames, EachGroupStoresItsNamesInTableOrderAndTheGroupsFollowInTurn) {
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    lua_newtable(L);
    lua_pushcfunction(L, NoteStore);
    lua_setfield(L, -2, "__newindex");
    // The fresh state's globals table is empty, so each registration store reaches __newindex; a
    // name stored a second time finds its key present and is not noted again.
    lua_setmetatable(L, LUA_GLOBALSINDEX);
    stored.clear();
    RegisterGeneralFunctions(L);
    RegisterSoundFunctions(L);
    RegisterIuranusFunctions(L);
    RegisterBoilerFunctions(L);
    RegisterTimerFunctions(L);
    RegisterCameraFunctions(L);
    EXPECT_EQ(stored, kNames);
    // Registration must leave the stack as it found it.
    EXPECT_EQ(lua_gettop(L), 0);
    lua_close(L);
    stored.clear();
}

}  // namespace
