// The logic volumes: their files, their world geometry on a planet, the
// inside tests and the player's enter, stay and exit scripts over frames.
#include "logic/LogicTestKit.h"
#include "planets/logic/LogicBox.h"
#include "planets/logic/LogicSphere.h"
#include "planets/logic/LogicVolumeManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using logictest::LogicFixture;
using logictest::Noting;
using logictest::Notes;

// planets.xml: "iuranus" translated by (10, 20, 30); "turned" turned a
// quarter about Y and moved to (100, 0, 0).
const char* kMovedAndTurnedPlanets =
    "<planets initial_planet=\"iuranus\">"
    "<planet name=\"iuranus\"><localization transform=\"1 0 0 0 1 0 0 0 1 10 20 30\" radius=\"8\"/></planet>"
    "<planet name=\"turned\"><localization transform=\"0 0 -1 0 1 0 1 0 0 100 0 0\" radius=\"8\"/></planet>"
    "</planets>";
// World offset of the planet "iuranus" in kMovedAndTurnedPlanets. Its matrix is the identity, so a
// point in the planet's frame sits in the world at this offset plus the point itself.
const D3DXVECTOR3 kIuranusAt(10, 20, 30);

// Wraps the given volume elements in the logic_volumes root element, which every file these tests
// read uses.
std::string VolumeFile(const std::string& volumes) { return "<logic_volumes>" + volumes + "</logic_volumes>"; }

::testing::AssertionResult Same(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    // Compares by distance within 1e-4 rather than component by component, so float rounding from
    // the planet and volume transforms cannot fail a test. On failure both vectors are printed.
    const D3DXVECTOR3 d = a - b;
    if (D3DXVec3Length(&d) <= 1e-4f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// Writes planets.xml in SetUp, so each Read below can look up its planet. The Lua machine gets the
// test natives before any volume script can run.
class VolumeTest : public LogicFixture {
protected:
    void SetUp() override {
        LogicFixture::SetUp();
        Xml("planets.xml", kMovedAndTurnedPlanets);
        StartLua();
        player = Player::Instance();
    }
    // Reads the file of `planet` holding these volumes.
    std::unique_ptr<LogicVolumeManager> Read(const std::string& planet, const std::string& volumes) {
        // The file goes to "<planet>/<planet>_logic_volumes.xml" under the test's xml folder, and
        // Load is given only the planet name. Each call overwrites the file, so a test may Read
        // one planet several times with different contents.
        Xml(planet + "/" + planet + "_logic_volumes.xml", VolumeFile(volumes));
        auto manager = std::make_unique<LogicVolumeManager>();
        manager->Load(planet);
        return manager;
    }
    void PlayerAt(const D3DXVECTOR3& p) { player->SetPosition(p); }
    bool Contains(const LogicVolume& volume, const D3DXVECTOR3& p) {
        // A bare Object placed at the point, so the inside test depends on that position alone and
        // not on the player.
        Object probe;
        probe.SetPosition(p);
        return volume.IsObjectInside(&probe);
    }

    Player* player = nullptr;
};

TEST_F(VolumeTest, ABoxOnAMovedPlanetSpansItsCornersAndExcludesItsFaces) {
    // Width 2, height 3 and length 4 span x from -1 to 1, y from 0 to 3 and z from -2 to 2 in the
    // planet's frame. The base sits on the origin, which is why min is offset (-1, 0, -2) and max
    // (1, 3, 2).
    auto volumes = Read("iuranus", "<volume type=\"box\" name=\"room\" width=\"2\" height=\"3\" length=\"4\"/>");
    auto* box = dynamic_cast<LogicBox*>(volumes->Find("room"));
    ASSERT_NE(box, nullptr);
    const D3DXVECTOR3 t = kIuranusAt;
    EXPECT_TRUE(Same(box->min, t + D3DXVECTOR3(-1, 0, -2)));
    EXPECT_TRUE(Same(box->max, t + D3DXVECTOR3(1, 3, 2)));
    // Compares addresses: a box's reference point is its own min field, not a copy.
    EXPECT_EQ(&box->GetReferencePoint(), &box->min);

    struct Case {
        D3DXVECTOR3 offset;
        bool inside;
    };
    // The bounds are strict. Every point lying on a face (y = 0 or 3, x = ±1, z = ±2) is outside,
    // while points 0.01 inside any face count as inside.
    const Case cases[] = {
        {{0, 1.5f, 0}, true},     {{0, 0.01f, 0}, true},   {{0, 0, 0}, false},  // on the base face
        {{0, 3, 0}, false},       {{1, 1, 0}, false},      {{-1, 1, 0}, false},
        {{0, 1, 2}, false},       {{0, 1, -2}, false},     {{0.99f, 2.99f, 1.99f}, true},
        {{0, -0.5f, 0}, false},   {{-0.99f, 0.01f, -1.99f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << " " << c.offset.y << " " << c.offset.z);
        EXPECT_EQ(Contains(*box, t + c.offset), c.inside);
    }
    // A null object is simply outside, with no crash.
    EXPECT_FALSE(box->IsObjectInside(nullptr));
}

TEST_F(VolumeTest, ABoxIsSpannedByItsTwoMovedCornersAloneWithTheAxesSorted) {
    // The file turns the block a quarter about Y and moves it by (5, 0, 0):
    // corner A (-1, 0, -2) lands at (3, 0, 1), corner B (1, 3, 2) at
    // (7, 3, -1); the turned planet turns them again.
    auto turned = Read("turned",
                       "<volume type=\"box\" name=\"b\" width=\"2\" height=\"3\" length=\"4\""
                       " transform=\"0 0 -1 0 1 0 1 0 0 5 0 0\"/>");
    auto* box = dynamic_cast<LogicBox*>(turned->Find("b"));
    ASSERT_NE(box, nullptr);
    // The local corners hold only the file's own transform, applied before the planet's turn.
    EXPECT_TRUE(Same(box->localCornerA, D3DXVECTOR3(3, 0, 1)));
    EXPECT_TRUE(Same(box->localCornerB, D3DXVECTOR3(7, 3, -1)));
    // (x, y, z) on the turned planet is (100 + z, y, -x) in the world.
    EXPECT_TRUE(Same(box->min, D3DXVECTOR3(99, 0, -7)));
    EXPECT_TRUE(Same(box->max, D3DXVECTOR3(101, 3, -3)));
    // (100, 1, -5) lies strictly between min and max on all three axes.
    EXPECT_TRUE(Contains(*box, D3DXVECTOR3(100, 1, -5)));
}

TEST_F(VolumeTest, ASphereFollowsThePlanetAndExcludesItsSurface) {
    auto volumes = Read("iuranus", "<volume type=\"sphere\" name=\"ball\" center=\"1 2 3\" radius=\"5\"/>");
    auto* sphere = dynamic_cast<LogicSphere*>(volumes->Find("ball"));
    ASSERT_NE(sphere, nullptr);
    // Because iuranus is only translated, the world centre is the planet's offset plus the file
    // centre (1, 2, 3). localCenter keeps the file value.
    const D3DXVECTOR3 c = kIuranusAt + D3DXVECTOR3(1, 2, 3);
    EXPECT_TRUE(Same(sphere->center, c));
    EXPECT_TRUE(Same(sphere->localCenter, D3DXVECTOR3(1, 2, 3)));
    EXPECT_FLOAT_EQ(sphere->radius, 5);
    EXPECT_EQ(&sphere->GetReferencePoint(), &sphere->center);
    // The surface is excluded: a point at distance exactly 5 is outside. (3, 0, 3.9) lies about
    // 4.92 away, inside; (3, 0, 4) lies exactly 5 away, outside.
    EXPECT_FALSE(Contains(*sphere, c + D3DXVECTOR3(0, 5, 0)));
    EXPECT_TRUE(Contains(*sphere, c + D3DXVECTOR3(0, 4.5f, 0)));
    EXPECT_TRUE(Contains(*sphere, c + D3DXVECTOR3(3, 0, 3.9f)));
    EXPECT_FALSE(Contains(*sphere, c + D3DXVECTOR3(3, 0, 4)));
    EXPECT_FALSE(sphere->IsObjectInside(nullptr));
}

// "nowhere" is not in planets.xml. The box gets no owner and keeps min and max at zero, and with
// strict bounds that empty box holds not even the origin. The sphere falls back to its file centre
// as its world centre.
TEST_F(VolumeTest, WithoutItsPlanetABoxHoldsNothingAndASphereStaysAtItsFileCentre) {
    auto volumes = Read("nowhere",
                        "<volume type=\"box\" name=\"box\" width=\"2\" height=\"3\" length=\"4\"/>"
                        "<volume type=\"sphere\" name=\"ball\" center=\"1 2 3\" radius=\"5\"/>");
    auto* box = dynamic_cast<LogicBox*>(volumes->Find("box"));
    auto* sphere = dynamic_cast<LogicSphere*>(volumes->Find("ball"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(box->owner, nullptr);
    EXPECT_TRUE(Same(box->min, D3DXVECTOR3(0, 0, 0)));
    EXPECT_TRUE(Same(box->max, D3DXVECTOR3(0, 0, 0)));
    EXPECT_FALSE(Contains(*box, D3DXVECTOR3(0, 0, 0)));
    EXPECT_FALSE(Contains(*box, D3DXVECTOR3(0, 1, 0)));
    EXPECT_TRUE(Same(sphere->center, D3DXVECTOR3(1, 2, 3)));
    EXPECT_TRUE(Contains(*sphere, D3DXVECTOR3(1, 2, 3)));
}

// Only the exact text "1" sets a flag. "true", "yes", "2", "-1" and a missing attribute all leave
// it off. A freshly read volume never starts with the player inside.
TEST_F(VolumeTest, OnlyTheNumberOneSwitchesAFlagOn) {
    struct Case {
        const char* attributes;
        bool checkForPlayer;
        bool checkIsInside;
    };
    const Case cases[] = {
        {"check_for_player=\"1\" check_is_inside=\"1\"", true, true},
        {"check_for_player=\"1\"", true, false},
        {"check_is_inside=\"1\"", false, true},
        {"check_for_player=\"true\" check_is_inside=\"yes\"", false, false},
        {"check_for_player=\"2\" check_is_inside=\"-1\"", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Each pass rewrites and rereads the same iuranus file, so each case sees only its own
        // single volume.
        auto volumes =
            Read("iuranus", std::string("<volume type=\"sphere\" name=\"v\" radius=\"1\" ") + c.attributes + "/>");
        LogicVolume* volume = volumes->Find("v");
        ASSERT_NE(volume, nullptr);
        EXPECT_EQ(volume->checkForPlayer, c.checkForPlayer);
        EXPECT_EQ(volume->checkIsInside, c.checkIsInside);
        EXPECT_FALSE(volume->playerWasInside);
    }
}

// Only elements named volume whose type is exactly "box" or "sphere" are kept, so "cylinder",
// "Sphere" and a sphere element are skipped. A volume nested in another element is still found. A
// later volume of the same name replaces the earlier one, and a volume with no name is stored
// under "".
TEST_F(VolumeTest, TheReaderSkipsOtherTypesAndElementsAndKeepsTheLastOfAName) {
    auto volumes = Read("nowhere",
                        "<volume type=\"cylinder\" name=\"odd\" radius=\"1\"/>"
                        "<volume type=\"Sphere\" name=\"odd_case\" radius=\"1\"/>"
                        "<sphere type=\"sphere\" name=\"not_a_volume\" radius=\"1\"/>"
                        "<volume type=\"sphere\" name=\"twice\" radius=\"1\"/>"
                        "<volume type=\"sphere\" name=\"twice\" radius=\"2\"/>"
                        "<volume type=\"sphere\" radius=\"3\" center=\"1 2\"/>"
                        "<group><volume type=\"sphere\" name=\"deep\" radius=\"4\" center=\"1 x 3\"/></group>");
    std::vector<std::string> names;
    // The manager iterates in sorted name order: "" comes before "deep", which comes before
    // "twice".
    for (const auto& [name, volume] : *volumes) {
        names.push_back(name);
        EXPECT_EQ(volume->name, name);
    }
    EXPECT_EQ(names, std::vector<std::string>({"", "deep", "twice"}));
    EXPECT_EQ(volumes->Find("odd"), nullptr);
    EXPECT_EQ(volumes->Find("missing"), nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<LogicSphere*>(volumes->Find("twice"))->radius, 2);
    // Numbers a list lacks keep their defaults; reading stops at a non-number.
    EXPECT_TRUE(Same(dynamic_cast<LogicSphere*>(volumes->Find(""))->center, D3DXVECTOR3(1, 2, 0)));
    // "1 x 3" stops at the x, so only x = 1 is read and y and z stay 0.
    EXPECT_TRUE(Same(dynamic_cast<LogicSphere*>(volumes->Find("deep"))->center, D3DXVECTOR3(1, 0, 0)));
}

// The file breaks off inside a third element. The two complete volumes before it are still loaded,
// and the planet name is recorded.
TEST_F(VolumeTest, AFileCutShortKeepsTheVolumesBeforeTheFaultAndAMissingOneGivesNone) {
    Xml("iuranus/iuranus_logic_volumes.xml",
        "<logic_volumes><volume type=\"sphere\" name=\"a\" radius=\"1\"/>"
        "<volume type=\"sphere\" name=\"b\" radius=\"1\"/><volume type=\"sph");
    LogicVolumeManager volumes;
    volumes.Load("iuranus");
    EXPECT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes.planetName, "iuranus");

    // Reading again replaces what was held (the old volumes are freed).
    volumes.Load("boiler");
    // No file exists for "boiler", so the reload leaves the manager empty while still taking the
    // new planet name.
    EXPECT_TRUE(volumes.empty());
    EXPECT_EQ(volumes.planetName, "boiler");
}

// The player's scripts of one volume over frames of positions.
TEST_F(VolumeTest, EnterStayAndExitRunOnTheFramesOfTheChange) {
    // Scripts are looked up as logic_volumes/<planet>/on_<event>_<volume name>.lua.
    for (const char* event : {"enter", "stay", "exit"}) {
        Script(std::string("logic_volumes/iuranus/on_") + event + "_zone.lua", Noting(event));
    }
    struct Case {
        const char* checkIsInside;
        std::vector<std::string> perFrame;  // what each frame ran, "" for nothing
    };
    // Frames: out, in, in, in, out, out, in.
    const std::vector<bool> inside = {false, true, true, true, false, false, true};
    // With check_is_inside off, only the changes of state run a script. With it on, stay also runs
    // on each frame the player was already inside. It does not run on the entering frame, as
    // frames 1 to 3 show: enter, then stay, stay.
    const Case cases[] = {
        {"0", {"", "enter", "", "", "exit", "", "enter"}},
        {"1", {"", "enter", "stay", "stay", "exit", "", "enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkIsInside);
        auto volumes = Read("iuranus", std::string("<volume type=\"sphere\" name=\"zone\" center=\"0 0 0\" radius=\"2\""
                                                   " check_for_player=\"1\" check_is_inside=\"") +
                                           c.checkIsInside + "\"/>");
        for (size_t frame = 0; frame < inside.size(); ++frame) {
            SCOPED_TRACE(frame);
            Notes().clear();
            // The radius is 2, so an offset of 1 is inside and an offset of 3 is outside.
            PlayerAt(kIuranusAt + D3DXVECTOR3(inside[frame] ? 1.0f : 3.0f, 0, 0));
            volumes->CheckVolumes();
            const std::vector<std::string> expected =
                c.perFrame[frame].empty() ? std::vector<std::string>{} : std::vector<std::string>{c.perFrame[frame]};
            EXPECT_EQ(Notes(), expected);
            // After each check, playerWasInside holds that frame's result, ready to be compared
            // with the next frame.
            EXPECT_EQ(volumes->Find("zone")->playerWasInside, inside[frame]);
        }
    }
}

// The volumes are visited in sorted name order: the nameless one, then "a", then "b". "quiet"
// lacks check_for_player, so it runs nothing and never records the player. Box "a" is 4 on each
// side and moved by (0, -1, 0), so it spans y from -1 to 3 and holds the planet origin strictly
// inside.
TEST_F(VolumeTest, VolumesRunInNameOrderAndOnlyThoseThatWatchThePlayer) {
    for (const char* name : {"a", "b", "quiet", ""}) {
        Script(std::string("logic_volumes/iuranus/on_enter_") + name + ".lua", Noting(std::string("enter ") + name));
        Script(std::string("logic_volumes/iuranus/on_exit_") + name + ".lua", Noting(std::string("exit ") + name));
    }
    auto volumes = Read("iuranus",
                        "<volume type=\"sphere\" name=\"b\" radius=\"2\" check_for_player=\"1\"/>"
                        "<volume type=\"sphere\" name=\"quiet\" radius=\"2\"/>"
                        "<volume type=\"box\" name=\"a\" width=\"4\" height=\"4\" length=\"4\""
                        " transform=\"1 0 0 0 1 0 0 0 1 0 -1 0\" check_for_player=\"1\"/>"
                        "<volume type=\"sphere\" radius=\"2\" check_for_player=\"1\"/>");
    PlayerAt(kIuranusAt);
    volumes->CheckVolumes();
    EXPECT_EQ(Notes(), std::vector<std::string>({"enter ", "enter a", "enter b"}));
    EXPECT_FALSE(volumes->Find("quiet")->playerWasInside);

    Notes().clear();
    // Fifty units from the planet origin lies outside all three watching volumes at once, so each
    // one exits, again in name order.
    PlayerAt(kIuranusAt + D3DXVECTOR3(50, 0, 0));
    volumes->CheckVolumes();
    EXPECT_EQ(Notes(), std::vector<std::string>({"exit ", "exit a", "exit b"}));
}

// Only the position at each CheckVolumes call counts; moves between calls are never seen.
TEST_F(VolumeTest, APlayerWhoLeftWhileNoCheckRanExitsAtTheNextCheck) {
    Script("logic_volumes/iuranus/on_exit_zone.lua", Noting("exit"));
    Script("logic_volumes/iuranus/on_enter_zone.lua", Noting("enter"));
    auto volumes = Read("iuranus", "<volume type=\"sphere\" name=\"zone\" radius=\"2\" check_for_player=\"1\"/>");
    PlayerAt(kIuranusAt);
    volumes->CheckVolumes();
    // Out and back in between checks: nothing to tell.
    PlayerAt(kIuranusAt + D3DXVECTOR3(9, 0, 0));
    PlayerAt(kIuranusAt);
    volumes->CheckVolumes();
    // Notes are not cleared in this test, so they build up across the checks.
    EXPECT_EQ(Notes(), std::vector<std::string>({"enter"}));
    PlayerAt(kIuranusAt + D3DXVECTOR3(9, 0, 0));
    volumes->CheckVolumes();
    EXPECT_EQ(Notes(), std::vector<std::string>({"enter", "exit"}));
}

// The enter script re-enters CheckVolumes through test_check. Because playerWasInside is already
// set before the script runs, the nested check treats the player as staying and runs stay, not a
// second enter.
TEST_F(VolumeTest, TheInsideStateIsKeptBeforeTheScriptRuns) {
    // The enter script checks again: the player is no longer new to it.
    Script("logic_volumes/iuranus/on_enter_zone.lua", "note(\"enter\")\ntest_check()\n");
    Script("logic_volumes/iuranus/on_stay_zone.lua", Noting("stay"));
    auto volumes = Read("iuranus",
                        "<volume type=\"sphere\" name=\"zone\" radius=\"2\" check_for_player=\"1\" check_is_inside=\"1\"/>");
    // These are statics because the registered lambda must have no captures to convert to a
    // lua_CFunction. depth lets only the first call re-enter, which bounds the recursion.
    static LogicVolumeManager* checked = nullptr;
    static int depth = 0;
    checked = volumes.get();
    depth = 0;
    lua_register(LuaVM::Instance()->state, "test_check", [](lua_State*) {
        if (depth++ == 0) {
            checked->CheckVolumes();
        }
        return 0;
    });
    PlayerAt(kIuranusAt);
    volumes->CheckVolumes();
    // The outer check ran only enter; the stay note comes from the nested check.
    EXPECT_EQ(Notes(), std::vector<std::string>({"enter", "stay"}));
}

}  // namespace
