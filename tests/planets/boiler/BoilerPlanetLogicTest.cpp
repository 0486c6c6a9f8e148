// The boiler rules on a fixture of their own: the parameters file (with a
// replaced zone and a record whose end tag never comes), the zone
// operations lighting and putting out the fire platforms, the burn test of
// a zone's platform, and the burn count with its flicker, respawn and death.
// Every event script notes its name.
#include "boiler/BoilerTestKit.h"
#include "logic/LogicTestKit.h"

#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/logic/UserEventRunner.h"
#include "planets/script/LuaVM.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace boilertest;
using logictest::Notes;

// The three user events the logic may raise. SetUp writes a script for each that notes its name,
// so a raised event shows up in Notes().
const char* const kEvents[] = {"on_player_fired", "boiler_player_flicker", "boiler_player_death"};

// Zones 1 to 4 guarded by platforms 1-16 (entry, entry middle, exit middle,
// exit), each leading to the next; platforms -1 and 50 belong to no zone.
const char* kZones =
    "<zone_logic zone_id=\"1\" platform_enter_zone=\"1\" platform_enter_mid=\"2\" platform_exit_mid=\"3\""
    " platform_exit_zone=\"4\" next_zone_id=\"2\"/>"
    "<zone_logic zone_id=\"2\" platform_enter_zone=\"5\" platform_enter_mid=\"6\" platform_exit_mid=\"7\""
    " platform_exit_zone=\"8\" next_zone_id=\"3\"/>"
    "<zone_logic zone_id=\"3\" platform_enter_zone=\"9\" platform_enter_mid=\"10\" platform_exit_mid=\"11\""
    " platform_exit_zone=\"12\" next_zone_id=\"4\"/>"
    "<zone_logic zone_id=\"4\" platform_enter_zone=\"13\" platform_enter_mid=\"14\" platform_exit_mid=\"15\""
    " platform_exit_zone=\"16\" next_zone_id=\"1\"/>";

// Light and Burning walk this list, so Burning() reports ids in this order: -1 first, 50 last, and
// the zone platforms ascending.
const int kPlatformIds[] = {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 50};

// Passing an empty zones string gives a file with no zone records at all.
std::string Parameters(const std::string& logic, const std::string& zones = kZones) {
    return "<boiler_logic>" + logic + zones + "</boiler_logic>";
}

const D3DXVECTOR3 kCheckpoint(10, 0, 5);  // checkpoint 1 on the fixture boiler's surface

// note_player(): notes whether the player stands at checkpoint 1 yet.
int NotePlayer(lua_State*) {
    // The player counts as at checkpoint 1 only within 1e-4 of kCheckpoint.
    const bool there = Near(Player::Instance()->position, kCheckpoint, 1e-4f);
    Notes().push_back(there ? "player at checkpoint" : "player elsewhere");
    return 0;
}

// Fixture with one fixed fire platform per id in kPlatformIds, a single checkpoint 1, and a noting
// script for every event.
class BoilerRules : public BoilerFixture {
protected:
    // Notes are cleared first, so nothing left by an earlier test shows in this one's lists.
    void SetUp() override {
        Notes().clear();
        script = data.OwnFolder("script");
        OwnXml();
        std::string platforms = "<boiler_fire_platforms>";
        for (int id : kPlatformIds) {
            platforms += "<fire_platform platform_id=\"" + std::to_string(id) +
                         "\"><ai_controller platform_type=\"fixed\" particle_type=\"fire_platform\"/></fire_platform>";
        }
        Xml("boiler/boiler_fire_platforms.xml", platforms + "</boiler_fire_platforms>");
        Xml("boiler/boiler_checkpoints.xml",
            "<boiler_checkpoints><check_point id=\"1\" position=\"0 0 9\"/></boiler_checkpoints>");
        for (const char* event : kEvents) {
            Script(std::string("user_events/") + event + ".lua", logictest::Noting(event));
        }
    }
    // The logic is destroyed before the event runner and the Lua machine it raises events through.
    void TearDown() override {
        BoilerPlanetLogic::Destroy();
        UserEventRunner::Destroy();
        LuaVM::Destroy();
        BoilerFixture::TearDown();
        Notes().clear();
    }

    // Writes a script under this test's script folder, making any subfolders first. Binary mode
    // keeps the text byte for byte.
    void Script(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(script) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The logic over the given parameters file (none when empty), with the
    // Lua machine and its test natives.
    BoilerPlanetLogic& Start(const std::string& parameters) {
        // With an empty argument no parameters file is written, which is how the missing-file case
        // is set up.
        if (!parameters.empty()) {
            Xml("boiler/boiler_logic_parameters.xml", parameters);
        }
        // The natives are registered on the Lua state before the event runner and the logic are
        // made, so event scripts can call note and note_player.
        lua_State* state = LuaVM::Instance()->state;
        lua_register(state, "note", logictest::Note);
        lua_register(state, "note_player", NotePlayer);
        UserEventRunner::Instance();
        return *BoilerPlanetLogic::Instance();
    }

    // Every listed platform is put out before the given ones are lit, so one case's fire never
    // carries into the next. For example, Light({9}) leaves only 9 burning.
    static void Light(const std::vector<int>& ids) {
        FirePlatformsManager* platforms = FirePlatformsManager::Instance();
        for (int id : kPlatformIds) platforms->StopFiring(id);
        for (int id : ids) platforms->StartFiring(id);
    }
    // The ids of the burning platforms, in file order.
    static std::string Burning() {
        std::ostringstream out;
        for (int id : kPlatformIds) {
            // A space goes in only once something has been written, so burning 5, 6 and 9 reads "5
            // 6 9", and none reads "".
            if (FirePlatformsManager::Instance()->IsFiring(id)) out << (out.tellp() > 0 ? " " : "") << id;
        }
        return out.str();
    }
    static std::string NoteList() {
        std::string list;
        // Joins the notes with ", ", giving "" when no script ran.
        for (const std::string& note : Notes()) list += (list.empty() ? "" : ", ") + note;
        return list;
    }

    std::string script;
};

TEST_F(BoilerRules, ReadsTheParametersAndTheZones) {
    BoilerPlanetLogic& logic = Start(Parameters("<logic fired_retries=\"3\" num_zones=\"3\" first_zone_id=\"1\"/>"));
    EXPECT_EQ(logic.firedRetries, 3);
    EXPECT_EQ(logic.numZones, 3);
    EXPECT_EQ(logic.firstZoneId, 1);
    EXPECT_EQ(logic.firedCount, 0);
    EXPECT_FALSE(logic.bossZoneShown);
    ASSERT_EQ(logic.zones.size(), 4u);
    // Zones are keyed by their id and all four are filed, even though num_zones is 3.
    const ZoneLogic& zone = *logic.zones.at(2);
    EXPECT_EQ(zone.zoneId, 2);
    EXPECT_EQ(zone.platformEnterZone, 5);
    EXPECT_EQ(zone.platformEnterMid, 6);
    EXPECT_EQ(zone.platformExitMid, 7);
    EXPECT_EQ(zone.platformExitZone, 8);
    EXPECT_EQ(zone.nextZoneId, 3);
}

TEST_F(BoilerRules, AReplacedZoneAndARecordLeftOpenAreDropped) {
    const struct {
        const char* what;
        std::string file;
        std::string zones;  // "id:enter" for each zone filed
    } cases[] = {
        {"a later zone with the same id replaces the earlier",
         Parameters("", "<zone_logic zone_id=\"2\" platform_enter_zone=\"5\"/>"
                        "<zone_logic zone_id=\"2\" platform_enter_zone=\"9\"/>"),
         "2:9"},
        {"a start tag while a record is pending drops the pending one",
         Parameters("", "<zone_logic zone_id=\"1\" platform_enter_zone=\"1\">"
                        "<zone_logic zone_id=\"3\" platform_enter_zone=\"7\"/></zone_logic>"),
         "3:7"},
        {"a record whose end tag never comes is not filed",
         "<boiler_logic><zone_logic zone_id=\"1\" platform_enter_zone=\"1\"/><zone_logic zone_id=\"5\">", "1:1"},
        {"missing attributes read 0; other elements are ignored",
         Parameters("<logic/><zone platform_enter_zone=\"4\"/>", "<zone_logic/>"), "0:0"},
        {"a missing file", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoilerPlanetLogic::Destroy();
        // The previous case's file is removed so that the missing-file case really has none.
        std::filesystem::remove(xmlFolder + "boiler/boiler_logic_parameters.xml");
        BoilerPlanetLogic& logic = Start(c.file);
        std::string zones;
        for (const auto& [id, zone] : logic.zones) {
            EXPECT_EQ(zone->zoneId, id);
            zones += (zones.empty() ? "" : " ") + std::to_string(id) + ":" + std::to_string(zone->platformEnterZone);
        }
        EXPECT_EQ(zones, c.zones);
        // No case gives logic attributes, so firedRetries, numZones and firstZoneId are expected
        // to add up to 0.
        EXPECT_EQ(logic.firedRetries + logic.numZones + logic.firstZoneId, 0);
    }
}

TEST_F(BoilerRules, TheZoneOperationsLightAndPutOutTheirPlatforms) {
    BoilerPlanetLogic& logic = Start(Parameters("<logic fired_retries=\"3\" num_zones=\"3\" first_zone_id=\"1\"/>"));
    const struct {
        const char* what;
        std::vector<int> before;
        std::function<void()> call;
        const char* after;
    } cases[] = {
        {"init_zone of the first zone lights only its exits", {}, [&] { logic.InitZone(1); }, "3 4"},
        {"init_zone of another zone lights all four", {}, [&] { logic.InitZone(2); }, "5 6 7 8"},
        {"init_zone of an unknown zone", {}, [&] { logic.InitZone(7); }, ""},
        {"zone_entered lights the entries", {9}, [&] { logic.ZoneEntered(2); }, "5 6 9"},
        {"zone_entered with burning entries changes nothing", {5, 6}, [&] { logic.ZoneEntered(2); }, "5 6"},
        {"zone_entered of an unknown zone", {}, [&] { logic.ZoneEntered(0); }, ""},
        {"mini_boiler_killed_at_zone puts out the exits", {1, 2, 3, 4}, [&] { logic.MiniBoilerKilledAtZone(1); },
         "1 2"},
        {"open_next_zone_to puts out the next zone's entries, not its own", {1, 2, 5, 6, 7},
         [&] { logic.OpenNextZoneTo(1); }, "1 2 7"},
        {"open_next_zone_to past num_zones changes nothing", {13, 14}, [&] { logic.OpenNextZoneTo(3); }, "13 14"},
        {"open_next_zone_to of an unknown zone", {5, 6}, [&] { logic.OpenNextZoneTo(-3); }, "5 6"},
        {"reset_logic puts out every zone's platforms; unnamed ones keep burning",
         {-1, 1, 4, 6, 7, 12, 13, 16, 50}, [&] { logic.ResetLogic(); }, "-1 50"},
    };
    // Each case starts from its own lit set. For example, open_next_zone_to(1) with 1 2 5 6 7
    // burning puts out zone 2's entries 5 and 6, leaving "1 2 7".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Light(c.before);
        c.call();
        EXPECT_EQ(Burning(), c.after);
        // None of the zone operations raises an event.
        EXPECT_EQ(NoteList(), "") << "no event";
    }
}

TEST_F(BoilerRules, ResetLogicClearsTheBossZoneMarkAndTheBurnCount) {
    BoilerPlanetLogic& logic = Start(Parameters("<logic fired_retries=\"3\"/>"));
    logic.bossZoneShown = true;
    logic.firedCount = 2;
    logic.ResetLogic();
    EXPECT_FALSE(logic.bossZoneShown);
    EXPECT_EQ(logic.firedCount, 0);
}

// Which 1 to 4 picks the zone's entry, entry middle, exit middle or exit platform. The event fires
// only if that very platform burns, so zone 1, which 3 fires with {3} lit but not with {1, 2, 4}.
TEST_F(BoilerRules, AZonePlatformBurnsThePlayerOnlyWhenItIsLit) {
    BoilerPlanetLogic& logic = Start(Parameters("<logic num_zones=\"3\" first_zone_id=\"1\"/>"));
    const struct {
        int zone, which;
        std::vector<int> burning;
        bool fired;
    } cases[] = {
        {1, 1, {1}, true},       {1, 2, {2}, true},   {1, 3, {3}, true},     {1, 4, {4}, true},
        {1, 3, {1, 2, 4}, false},  // another platform of the zone burns
        {2, 1, {1}, false},        // zone 2's entry is 5
        {1, 0, {-1, 1, 2, 3, 4}, false},  // which outside 1..4: no platform, not even -1
        {1, 5, {-1, 1, 2, 3, 4}, false},  {1, -1, {-1}, false},
        {9, 1, {1, 5, 9}, false},  // unknown zone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << " which " << c.which);
        Light(c.burning);
        // Notes are cleared after lighting, so only this call's event is compared.
        Notes().clear();
        logic.CheckZonePlatformFiring(c.zone, c.which);
        EXPECT_EQ(NoteList(), c.fired ? "on_player_fired" : "");
    }
}

TEST_F(BoilerRules, BurnsFlickerAndRespawnUntilTheLastKills) {
    // The flicker script notes where the player stands as it runs. "Player elsewhere" there,
    // followed by "player at checkpoint" from the test, shows the respawn comes after the script.
    Script("user_events/boiler_player_flicker.lua", "note('boiler_player_flicker') note_player()");
    const struct {
        int retries;
        int burns;
        const char* notes;
        int count;  // firedCount after the burns
    } cases[] = {
        {3, 4,
         "boiler_player_flicker, player elsewhere, player at checkpoint, "
         "boiler_player_flicker, player elsewhere, player at checkpoint, "
         "boiler_player_death, player elsewhere, "
         "boiler_player_flicker, player elsewhere, player at checkpoint",
         1},
        {1, 2, "boiler_player_death, player elsewhere, boiler_player_death, player elsewhere", 0},
        {0, 3,
         "boiler_player_flicker, player elsewhere, player at checkpoint, "
         "boiler_player_flicker, player elsewhere, player at checkpoint, "
         "boiler_player_flicker, player elsewhere, player at checkpoint",
         3},
    };
    PlanetManager::Instance()->SetCurrentPlanet("boiler");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retries);
        // A fresh logic per case reads that case's retries and starts with a burn count of 0.
        BoilerPlanetLogic::Destroy();
        BoilerPlanetLogic& logic =
            Start(Parameters("<logic fired_retries=\"" + std::to_string(c.retries) + "\"/>"));
        // Checkpoint 1 is the active one, so respawns go to kCheckpoint.
        CheckpointsManager::Instance()->activeCheckpoint = 1;
        Notes().clear();
        for (int burn = 0; burn < c.burns; ++burn) {
            // Away from the checkpoint before each burn.
            Player::Instance()->SetPosition(D3DXVECTOR3(10, 5, 0));
            // With retries 3: burns one and two flicker and respawn, burn three raises death with
            // no respawn and resets the count, and burn four flickers, leaving 1. With retries 1
            // every burn is a death, and with retries 0 none is.
            logic.UpdatePlayerFiredRetriesCount();
            // Records where the burn left the player, after any event script has run.
            NotePlayer(nullptr);
        }
        EXPECT_EQ(NoteList(), c.notes);
        EXPECT_EQ(logic.firedCount, c.count);
    }
}

}  // namespace
