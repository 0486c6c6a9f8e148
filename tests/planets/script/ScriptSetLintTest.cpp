// The game's own script set read against the rest of the data, without a
// game run: every script loads; every function a script calls is a native
// the machine registers; every event, timer and volume the game raises or
// the scripts create has its script, and every script answers one of them;
// the volumes stand where the things they watch stand; and the restart
// scripts leave no end flag and no script counter set.
#include "ScriptKit.h"

#include "engine/data/CXMLParser.h"
#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path ScriptFolder() { return TestData::BuiltData() / "scripts"; }
fs::path XmlFolder() { return TestData::BuiltData() / "xml"; }

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lua code without its comments (line comments are all the set uses).
std::string Code(const fs::path& path) {
    std::string code;
    std::istringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);) {
        code += line.substr(0, line.find("--")) + "\n";
    }
    return code;
}

// Every script, by its name relative to the script folder.
std::vector<std::string> AllScripts() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(ScriptFolder())) {
        if (entry.is_regular_file() && entry.path().extension() == ".lua") {
            names.push_back(fs::relative(entry.path(), ScriptFolder()).generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern, int group = 1) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        found.insert((*it)[group].str());
    }
    return found;
}

// Names written as calls: an identifier followed by "(".
std::set<std::string> CalledNames(const std::string& code) {
    static const std::set<std::string> keywords = {"and", "elseif", "if", "not", "or", "return", "until", "while"};
    std::set<std::string> names;
    for (const std::string& name : Matches(code, std::regex(R"(([A-Za-z_][A-Za-z0-9_]*)\s*\()"))) {
        if (!keywords.count(name)) names.insert(name);
    }
    return names;
}

// The globals a script assigns.
std::set<std::string> AssignedGlobals(const std::string& code) {
    return Matches(code, std::regex(R"((?:^|\s)([A-Za-z_][A-Za-z0-9_]*)\s*=[^=])"));
}

bool Exists(const std::string& script) { return fs::is_regular_file(ScriptFolder() / script); }

// One element kind of an XML file: the attributes of each, in file order.
class ElementReader : public CXMLParser {
public:
    explicit ElementReader(std::string element) : element(std::move(element)) {}
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        if (name == element) found.push_back(attributes);
    }
    std::string element;
    std::vector<XMLAttributes> found;
};

std::vector<XMLAttributes> Elements(const std::string& file, const std::string& element) {
    ElementReader reader(element);
    EXPECT_TRUE(reader.LoadFile((XmlFolder() / file).string())) << file;
    return reader.found;
}

struct Point {
    double x = 0, y = 0, z = 0;
};

Point ReadPoint(const std::string& text) {
    Point p;
    std::istringstream(text) >> p.x >> p.y >> p.z;
    return p;
}

// The position row of a twelve-number transform.
Point TransformPosition(const std::string& text) {
    std::istringstream in(text);
    double v[12] = {};
    for (double& value : v) in >> value;
    return {v[9], v[10], v[11]};
}

double Distance(Point a, Point b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
double Length(Point a) { return Distance(a, Point{}); }

// A fire platform's anchor stands above the ground it burns, where its
// flames start: its volume lies on the same line from the planet's centre,
// at most that far below it.
bool UnderTheAnchor(Point volume, Point anchor) {
    const double v = Length(volume), a = Length(anchor);
    if (v == 0 || a == 0) return false;
    const Point alongVolume{volume.x / v, volume.y / v, volume.z / v};
    const Point alongAnchor{anchor.x / a, anchor.y / a, anchor.z / a};
    return Distance(alongVolume, alongAnchor) * v < 0.01 && a - v > -0.01 && a - v < 2.5;
}

struct Volume {
    std::string name;
    bool checkForPlayer = false;
    bool checkIsInside = false;
    Point center;
};

std::map<std::string, Volume> Volumes(const std::string& planet) {
    std::map<std::string, Volume> volumes;
    for (XMLAttributes& a : Elements(planet + "/" + planet + "_logic_volumes.xml", "volume")) {
        Volume v;
        v.name = GetStringAttribute(a, "name", "");
        v.checkForPlayer = GetIntAttribute(a, "check_for_player", 0) == 1;
        v.checkIsInside = GetIntAttribute(a, "check_is_inside", 0) == 1;
        v.center = ReadPoint(GetStringAttribute(a, "center", ""));
        volumes[v.name] = v;
    }
    return volumes;
}

// The ids an id attribute takes in a boiler file.
std::vector<int> Ids(const std::string& file, const std::string& element, const char* attribute) {
    std::vector<int> ids;
    for (XMLAttributes& a : Elements("boiler/" + file, element)) ids.push_back(GetIntAttribute(a, attribute, -1));
    return ids;
}

std::map<int, Point> Positions(const std::string& file, const std::string& element, const char* idAttribute) {
    std::map<int, Point> positions;
    // The id is on the element, the transform on its localization child.
    class Reader : public CXMLParser {
    public:
        Reader(std::string element, const char* id, std::map<int, Point>& out) : element(std::move(element)), id(id), out(out) {}
        void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
            if (name == element) current = GetIntAttribute(attributes, id, -1);
            if (name == "localization") out[current] = TransformPosition(GetStringAttribute(attributes, "transform", ""));
        }
        std::string element;
        const char* id;
        std::map<int, Point>& out;
        int current = -1;
    } positionReader(element, idAttribute, positions);
    EXPECT_TRUE(positionReader.LoadFile((XmlFolder() / "boiler" / file).string())) << file;
    return positions;
}

// The particle kind of each fire platform, by id.
std::map<int, std::string> PlatformKinds() {
    std::map<int, std::string> kinds;
    class Reader : public CXMLParser {
    public:
        explicit Reader(std::map<int, std::string>& out) : out(out) {}
        void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
            if (name == "fire_platform") current = GetIntAttribute(attributes, "platform_id", -1);
            if (name == "ai_controller") out[current] = GetStringAttribute(attributes, "particle_type", "");
        }
        std::map<int, std::string>& out;
        int current = -1;
    } reader(kinds);
    EXPECT_TRUE(reader.LoadFile((XmlFolder() / "boiler" / "boiler_fire_platforms.xml").string()));
    return kinds;
}

// The user events the game's code raises on each planet (the boiler's with
// the lever and canon ids of its files).
std::set<std::string> IuranusEvents() {
    return {"iuranus_restart_planet", "iuranus_reset_enemies_in_screen", "on_iuranus_enemy_eaten", "on_mouth_closed",
            "on_iuranus_checkpoint_1_achieved", "on_iuranus_checkpoint_2_achieved", "on_iuranus_checkpoint_3_achieved",
            "on_iuranus_victory_condition_achieved", "on_player_in_ass", "on_iuranus_victory_achieved",
            "on_iuranus_victory_not_achieved", "iuranus_boiler_transition", "iuranus_to_boiler"};
}

std::set<std::string> BoilerEvents() {
    std::set<std::string> events = {"boiler_init", "on_player_fired", "boiler_player_flicker", "boiler_player_death",
                                    "on_open_door_part", "on_enter_boss_zone", "boiler_destroyed",
                                    "boiler_restart_planet", "boiler_restart_planet_to_menu"};
    for (int id : Ids("boiler_levers.xml", "lever", "lever_id")) events.insert("on_lever_opened_" + std::to_string(id));
    for (int id : Ids("boiler_canons.xml", "canon", "canon_id")) {
        events.insert("on_canon_opened_" + std::to_string(id));
        events.insert("on_canon_shot_" + std::to_string(id));
    }
    return events;
}

std::set<std::string> TimersCreatedBy(const std::vector<std::string>& scripts) {
    std::set<std::string> timers;
    for (const std::string& script : scripts) {
        for (const std::string& name : Matches(Code(ScriptFolder() / script), std::regex(R"re(create_timer\s*\(\s*"([^"]+)")re"))) {
            timers.insert(name);
        }
    }
    return timers;
}

// The scripts the boiler runs: its volumes', its events' and the expiries
// of the timers these create.
std::vector<std::string> BoilerScripts() {
    std::vector<std::string> scripts;
    const std::set<std::string> events = BoilerEvents();
    for (const std::string& script : AllScripts()) {
        const std::string stem = fs::path(script).stem().string();
        if (script.rfind("logic_volumes/boiler/", 0) == 0 ||
            (script.rfind("user_events/", 0) == 0 && events.count(stem))) {
            scripts.push_back(script);
        }
    }
    std::set<std::string> timers = TimersCreatedBy(scripts);
    timers.insert("boiler_planet_timeout");
    for (const std::string& timer : timers) {
        if (Exists("timeouts/on_timeout_" + timer + ".lua")) scripts.push_back("timeouts/on_timeout_" + timer + ".lua");
    }
    return scripts;
}

// The events a playable set cannot leave unanswered.
const std::vector<std::string> kEventsThatNeedAScript = {
    "iuranus_restart_planet", "iuranus_reset_enemies_in_screen", "on_iuranus_enemy_eaten", "on_mouth_closed",
    "on_iuranus_victory_condition_achieved", "on_player_in_ass", "on_iuranus_victory_achieved",
    "iuranus_boiler_transition", "iuranus_to_boiler", "boiler_init", "on_player_fired", "boiler_player_flicker",
    "boiler_player_death", "on_open_door_part", "on_enter_boss_zone", "boiler_destroyed", "boiler_restart_planet",
    "boiler_restart_planet_to_menu"};

const std::set<std::string> kTimersTheGameNames = {"create_iuranus_enemy", "disable_camera_vibration",
                                                   "iuranus_planet_timeout", "victory_condition_achieved",
                                                   "boiler_planet_timeout"};

class ScriptSetLint : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::is_directory(ScriptFolder())); }
    void TearDown() override { DataLocatorManager::Destroy(); }

    TestData data;
    Scripts scripts{data};
};

TEST_F(ScriptSetLint, EveryScriptLoads) {
    lua_State* L = scripts.State();
    for (const std::string& script : AllScripts()) {
        const int status = luaL_loadfile(L, (ScriptFolder() / script).string().c_str());
        EXPECT_EQ(status, 0) << script << ": " << (lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
        lua_pop(L, 1);
    }
}

TEST_F(ScriptSetLint, EveryCalledFunctionIsARegisteredNative) {
    lua_State* L = scripts.State();
    for (const std::string& script : AllScripts()) {
        for (const std::string& name : CalledNames(Code(ScriptFolder() / script))) {
            lua_getglobal(L, name.c_str());
            EXPECT_TRUE(lua_iscfunction(L, -1)) << script << " calls " << name;
            lua_pop(L, 1);
        }
    }
}

TEST_F(ScriptSetLint, EveryEventTheGameMustHaveAnsweredHasItsScript) {
    std::vector<std::string> events = kEventsThatNeedAScript;
    for (int id : Ids("boiler_levers.xml", "lever", "lever_id")) events.push_back("on_lever_opened_" + std::to_string(id));
    for (int id : Ids("boiler_canons.xml", "canon", "canon_id")) events.push_back("on_canon_shot_" + std::to_string(id));
    for (const std::string& event : events) EXPECT_TRUE(Exists("user_events/" + event + ".lua")) << event;
}

TEST_F(ScriptSetLint, EveryUserEventScriptAnswersAnEventTheGameRaises) {
    std::set<std::string> raised = IuranusEvents();
    const std::set<std::string> boiler = BoilerEvents();
    raised.insert(boiler.begin(), boiler.end());
    for (const std::string& script : AllScripts()) {
        if (script.rfind("user_events/", 0) != 0) continue;
        const std::string event = fs::path(script).stem().string();
        EXPECT_TRUE(raised.count(event)) << script << " answers no event";
    }
}

TEST_F(ScriptSetLint, EveryTimerHasItsScriptAndEveryTimeoutScriptATimer) {
    std::set<std::string> timers = TimersCreatedBy(AllScripts());
    EXPECT_TRUE(timers.count("boiler_planet_timeout"));
    EXPECT_TRUE(timers.count("iuranus_planet_timeout"));
    for (const std::string& timer : timers) {
        EXPECT_TRUE(Exists("timeouts/on_timeout_" + timer + ".lua")) << timer;
    }
    timers.insert(kTimersTheGameNames.begin(), kTimersTheGameNames.end());
    for (const std::string& script : AllScripts()) {
        if (script.rfind("timeouts/", 0) != 0) continue;
        const std::string stem = fs::path(script).stem().string();
        ASSERT_EQ(stem.rfind("on_timeout_", 0), 0u) << script;
        EXPECT_TRUE(timers.count(stem.substr(11))) << script << " answers no timer";
    }
}

// A volume script whose volume does not watch the player (or, for a stay
// script, does not test every frame) never runs; a watching volume without
// scripts does nothing; a stay volume needs its enter script too, because
// the stay script does not run on the frame of entry.
TEST_F(ScriptSetLint, VolumeScriptsAndVolumesMatch) {
    for (const std::string& script : AllScripts()) {
        if (script.rfind("logic_volumes/", 0) != 0) continue;
        EXPECT_TRUE(script.rfind("logic_volumes/iuranus/", 0) == 0 || script.rfind("logic_volumes/boiler/", 0) == 0)
            << script << " is in no planet's folder";
    }
    for (const std::string planet : {"iuranus", "boiler"}) {
        const std::map<std::string, Volume> volumes = Volumes(planet);
        ASSERT_FALSE(volumes.empty()) << planet;
        const std::string folder = "logic_volumes/" + planet + "/";
        for (const std::string& script : AllScripts()) {
            if (script.rfind(folder, 0) != 0) continue;
            std::smatch m;
            const std::string file = fs::path(script).stem().string();
            ASSERT_TRUE(std::regex_match(file, m, std::regex("on_(enter|stay|exit)_(.+)"))) << script;
            const auto volume = volumes.find(m[2].str());
            ASSERT_NE(volume, volumes.end()) << script << " names no volume";
            EXPECT_TRUE(volume->second.checkForPlayer) << script;
            if (m[1] == "stay") {
                EXPECT_TRUE(volume->second.checkIsInside) << script;
            }
        }
        for (const auto& [name, volume] : volumes) {
            if (!volume.checkForPlayer) continue;
            EXPECT_TRUE(Exists(folder + "on_enter_" + name + ".lua") || Exists(folder + "on_exit_" + name + ".lua"))
                << planet << " volume " << name << " has no script";
            if (volume.checkIsInside) {
                EXPECT_TRUE(Exists(folder + "on_stay_" + name + ".lua")) << name;
                EXPECT_TRUE(Exists(folder + "on_enter_" + name + ".lua")) << name;
            }
        }
    }
}

// Each fire platform, lever, canon and boss spot of the boiler has its
// volume where the thing stands, and the volume's scripts ask about that
// very thing (a zone platform through the zone and its place in it).
TEST_F(ScriptSetLint, BoilerVolumesStandOnWhatTheirScriptsAsk) {
    const std::map<std::string, Volume> volumes = Volumes("boiler");
    const std::string folder = "logic_volumes/boiler/";

    // Platform id by (zone, which) from the rules file.
    std::map<std::pair<int, int>, int> zonePlatform;
    for (XMLAttributes& a : Elements("boiler/boiler_logic_parameters.xml", "zone_logic")) {
        const int zone = GetIntAttribute(a, "zone_id", 0);
        const char* places[] = {"platform_enter_zone", "platform_enter_mid", "platform_exit_mid", "platform_exit_zone"};
        for (int which = 1; which <= 4; ++which) zonePlatform[{zone, which}] = GetIntAttribute(a, places[which - 1], 0);
    }

    const std::map<int, Point> platforms = Positions("boiler_fire_platforms.xml", "fire_platform", "platform_id");
    ASSERT_FALSE(platforms.empty());
    // Platforms whose particles are a smoke or a furnace's blaze (started by
    // scripts, in the lava) burn nobody and have no volume.
    const std::map<int, std::string> kinds = PlatformKinds();
    const auto PlatformBurns = [&kinds](int id) {
        const auto kind = kinds.find(id);
        return kind != kinds.end() && (kind->second == "fire_platform" || kind->second == "boiler_fire_platform");
    };
    for (const auto& [id, position] : platforms) {
        const std::string name = "plat_" + std::to_string(id);
        const auto volume = volumes.find(name);
        if (!PlatformBurns(id)) {
            EXPECT_EQ(volume, volumes.end()) << "a volume on effect platform " << id;
            continue;
        }
        ASSERT_NE(volume, volumes.end()) << "no volume on fire platform " << id;
        EXPECT_TRUE(UnderTheAnchor(volume->second.center, position)) << name;
        EXPECT_TRUE(volume->second.checkIsInside) << name;
        for (const std::string kind : {"on_enter_", "on_stay_"}) {
            const std::string code = Code(ScriptFolder() / (folder + kind + name + ".lua"));
            std::smatch m;
            int asked = -1;
            if (std::regex_search(code, m, std::regex(R"(check_platform_firing\s*\(\s*(\d+)\s*\))"))) {
                asked = std::stoi(m[1]);
            } else if (std::regex_search(code, m, std::regex(R"(check_zone_platform_firing\s*\(\s*(\d+)\s*,\s*(\d+)\s*\))"))) {
                asked = zonePlatform[{std::stoi(m[1]), std::stoi(m[2])}];
            }
            EXPECT_EQ(asked, id) << kind << name;
        }
    }

    const struct {
        const char* file;
        const char* element;
        const char* idAttribute;
        const char* volumePrefix;
        const char* native;
    } kicked[] = {{"boiler_levers.xml", "lever", "lever_id", "lever_", "check_lever_activated"},
                  {"boiler_canons.xml", "canon", "canon_id", "canon_", "check_canon_activated"}};
    for (const auto& kind : kicked) {
        const std::map<int, Point> things = Positions(kind.file, kind.element, kind.idAttribute);
        ASSERT_FALSE(things.empty()) << kind.file;
        for (const auto& [id, position] : things) {
            const std::string name = kind.volumePrefix + std::to_string(id);
            const auto volume = volumes.find(name);
            ASSERT_NE(volume, volumes.end()) << name;
            EXPECT_LT(Distance(volume->second.center, position), 0.01) << name;
            EXPECT_TRUE(volume->second.checkIsInside) << name;
            for (const std::string script : {"on_enter_", "on_stay_"}) {
                const std::string code = Code(ScriptFolder() / (folder + script + name + ".lua"));
                EXPECT_NE(code.find(std::string(kind.native) + "(" + std::to_string(id) + ")"), std::string::npos)
                    << script << name;
            }
        }
    }

    // A boss spot lies on the last platform its flame zone walks (the one
    // that goes out last and lights last), tests that platform's fire and
    // hits that zone.
    std::vector<XMLAttributes> zones = Elements("boiler/boiler_enemies.xml", "flame_zone");
    std::vector<XMLAttributes> zonePlatforms = Elements("boiler/boiler_enemies.xml", "flame_platform");
    std::vector<XMLAttributes> bosses = Elements("boiler/boiler_enemies.xml", "boiler_enemy");
    ASSERT_EQ(bosses.size(), 1u);
    const std::string boss = GetStringAttribute(bosses[0], "name", "");
    ASSERT_EQ(zones.size(), 4u);
    size_t walked = 0;  // the zones' flame_platform children, in file order
    for (XMLAttributes& zone : zones) {
        const int id = GetIntAttribute(zone, "id", 0);
        const int count = GetIntAttribute(zone, "num_flame_platforms", 0);
        ASSERT_GT(count, 0) << "zone " << id;
        walked += static_cast<size_t>(count);
        ASSERT_LE(walked, zonePlatforms.size()) << "zone " << id;
        const int last = GetIntAttribute(zonePlatforms[walked - 1], "id", 0);
        const std::string name = "boss_spot_" + std::to_string(id);
        const auto volume = volumes.find(name);
        ASSERT_NE(volume, volumes.end()) << name;
        EXPECT_TRUE(UnderTheAnchor(volume->second.center, platforms.at(last))) << name;
        const std::string code = Code(ScriptFolder() / (folder + "on_enter_" + name + ".lua"));
        EXPECT_NE(code.find("kill_boss_zone(\"" + boss + "\", " + std::to_string(id) + ")"), std::string::npos) << name;
        EXPECT_NE(code.find("check_platform_firing(" + std::to_string(last) + ")"), std::string::npos) << name;
    }
    for (const std::string& script : AllScripts()) {
        for (const std::string& named : Matches(Code(ScriptFolder() / script), std::regex(R"re(boss_enemy_[a-z_]*\s*\(\s*"([^"]*)")re"))) {
            EXPECT_EQ(named, boss) << script;
        }
    }
}

// Runs a real script with every native but the flag setters replaced by
// one that does nothing, so that it runs without the planets' managers.
class FlagRun : public ScriptSetLint {
protected:
    static int Nothing(lua_State*) { return 0; }

    int RunWithFlagsOnly(const std::string& script) {
        static const std::set<std::string> kept = {
            "player_win", "player_lose", "player_lose_timeout", "take_player_control_out",
            "take_player_control_out_but_anim", "player_inside_ass", "deep_player_into_ass",
            "enable_player_flicker", "set_fallen_condition"};
        data.WriteLocation();
        lua_State* L = scripts.State();
        for (const std::string& name : CalledNames(Code(ScriptFolder() / script))) {
            if (kept.count(name)) continue;
            lua_pushcfunction(L, Nothing);
            lua_setglobal(L, name.c_str());
        }
        return RunReal(script);
    }
    // The real script, copied into this test's own script folder.
    int RunReal(const std::string& script) {
        scripts.Write(script, ReadText(ScriptFolder() / script));
        return LuaVM::Instance()->RunScript(script);
    }
    void SetEveryGameFlag() {
        for (bool* flag : {&playerWinFlag, &playerLoseFlag, &playerLoseTimeoutFlag, &playerControlOutFlag,
                           &playerControlOutButAnimFlag, &playerInsideAssFlag, &deepPlayerIntoAssFlag,
                           &fallenConditionFlag, &playerFlickerFlag}) {
            *flag = true;
        }
    }
    void TearDown() override {
        for (bool* flag : {&playerWinFlag, &playerLoseFlag, &playerLoseTimeoutFlag, &playerControlOutFlag,
                           &playerControlOutButAnimFlag, &playerInsideAssFlag, &deepPlayerIntoAssFlag,
                           &fallenConditionFlag, &playerFlickerFlag}) {
            *flag = false;
        }
        ScriptSetLint::TearDown();
    }
};

// Flags persist: a run that starts or restarts with one still set ends or
// loses at once, or leaves the player without control.
TEST_F(FlagRun, RestartAndInitScriptsClearTheFlagsARunLeaves) {
    const struct {
        const char* script;
        bool win, lose, loseTimeout, controlOut, iuranusOnly, boilerOnly;
    } cases[] = {
        {"user_events/iuranus_restart_planet.lua", true, true, true, true, true, false},
        {"user_events/boiler_init.lua", true, true, true, true, false, true},
        {"user_events/boiler_restart_planet.lua", true, true, true, true, false, true},
        {"user_events/boiler_restart_planet_to_menu.lua", true, true, true, true, false, true},
        // On the way from iuranus's win to the boiler.
        {"user_events/iuranus_boiler_transition.lua", true, false, false, false, false, false},
        {"user_events/iuranus_to_boiler.lua", true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        SetEveryGameFlag();
        ASSERT_EQ(RunWithFlagsOnly(c.script), 0);
        if (c.win) {
            EXPECT_FALSE(playerWinFlag);
        }
        if (c.lose) {
            EXPECT_FALSE(playerLoseFlag);
        }
        if (c.loseTimeout) {
            EXPECT_FALSE(playerLoseTimeoutFlag);
        }
        if (c.controlOut) {
            EXPECT_FALSE(playerControlOutFlag);
            EXPECT_FALSE(playerControlOutButAnimFlag);
        }
        if (c.iuranusOnly) {
            EXPECT_FALSE(playerInsideAssFlag);
            EXPECT_FALSE(deepPlayerIntoAssFlag);
        }
        if (c.boilerOnly) {
            EXPECT_FALSE(fallenConditionFlag);
            EXPECT_FALSE(playerFlickerFlag);
        }
    }
}

// Lua globals outlive a run: every counter or latch a boiler script keeps
// must be set again by each script that starts a boiler run.
TEST_F(FlagRun, BoilerStartsResetEveryGlobalTheBoilerScriptsKeep) {
    std::set<std::string> globals;
    for (const std::string& script : BoilerScripts()) {
        for (const std::string& name : AssignedGlobals(Code(ScriptFolder() / script))) globals.insert(name);
    }
    ASSERT_TRUE(globals.count("burning"));
    for (const char* script : {"user_events/boiler_init.lua", "user_events/boiler_restart_planet.lua"}) {
        SCOPED_TRACE(script);
        lua_State* L = scripts.State();
        for (const std::string& name : globals) {
            lua_pushboolean(L, 1);
            lua_setglobal(L, name.c_str());
        }
        ASSERT_EQ(RunWithFlagsOnly(script), 0);
        for (const std::string& name : globals) {
            lua_getglobal(L, name.c_str());
            EXPECT_FALSE(lua_toboolean(L, -1)) << name;
            lua_pop(L, 1);
        }
    }
}

// The burn is counted once however many frames the fire touches the player.
TEST_F(FlagRun, OnePlayerFiredCountsOneBurnUntilTheBurnEnds) {
    data.WriteLocation();
    lua_State* L = scripts.State();
    static int counted = 0;
    counted = 0;
    lua_pushcfunction(L, [](lua_State*) -> int {
        ++counted;
        return 0;
    });
    lua_setglobal(L, "update_player_fired_retries_count");
    lua_pushcfunction(L, Nothing);
    lua_setglobal(L, "add_burned_particles_to_player");
    lua_pushboolean(L, 0);
    lua_setglobal(L, "burning");
    fallenConditionFlag = false;
    for (int frame = 0; frame < 5; ++frame) ASSERT_EQ(RunReal("user_events/on_player_fired.lua"), 0);
    EXPECT_EQ(counted, 1);
    EXPECT_TRUE(fallenConditionFlag);
    ASSERT_EQ(RunWithFlagsOnly("timeouts/on_timeout_end_burn.lua"), 0);
    EXPECT_FALSE(fallenConditionFlag);
    ASSERT_EQ(RunReal("user_events/on_player_fired.lua"), 0);
    EXPECT_EQ(counted, 2);
}

}  // namespace
