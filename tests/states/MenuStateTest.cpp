// The main menu driven through the whole game: the fade from black, the
// quarter turns and the choice they land on, the choices themselves, the
// way back from the credits, and how menu.xml is read.
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/render/GridMeshCache.h"
#include "engine/screen/Fade.h"
#include "engine/sound/SoundManager.h"
#include "states/MenuState.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/GameFlags.h"
#include "world/player/Player.h"
#include "support/GameDriver.h"
#include "support/RecordingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Rows right, up, front, position of a turn about Y by 0, 90, 180, -90
// degrees, carried 5 out along the new front.
const char* const kLabelTransforms[] = {
    "1 0 0  0 1 0  0 0 1  0 0 5",
    "0 0 -1  0 1 0  1 0 0  5 0 0",
    "-1 0 0  0 1 0  0 0 -1  0 0 -5",
    "0 0 1  0 1 0  -1 0 0  -5 0 0",
};

// Builds one menu element: a localization with the given transform, the box mesh, one material,
// and any extra children before the closing tag.
std::string Section(const std::string& name, const std::string& transform, const std::string& extra = "") {
    return "<" + name + "><localization transform=\"" + transform +
           "\"/><mesh name=\"box.mesh\"/><material name=\"iuranus.dds\" shader=\"shader.fx\" "
           "technique=\"basic_tech\"/>" + extra + "</" + name + ">\n";
}

// A planet of the built sphere at (419.05, 12, 375) with box labels.
std::string FixtureMenuXml(const std::string& extraPlanet = "") {
    // The top-level stray material and the <junk/> inside the planet are there to be skipped;
    // extraPlanet goes after the first planet and before the four labels, whose transforms put
    // each 5 from the planet's centre on a different side.
    return "<menu>\n"
           "<material name=\"stray.dds\" shader=\"shader.fx\" technique=\"basic_tech\"/>\n"
           "<planet><localization transform=\"1 0 0 0 1 0 0 0 1 419.05 12 375\"/>"
           "<mesh name=\"sphere.mesh\"/><junk/>"
           "<material name=\"iuranus.dds\" shader=\"shader.fx\" technique=\"basic_tech\"/></planet>\n" +
           extraPlanet + Section("start_action", kLabelTransforms[0]) + Section("options_action", kLabelTransforms[1]) +
           Section("credits_action", kLabelTransforms[2]) + Section("exit_action", kLabelTransforms[3]) +
           "<sky><localization transform=\"1 0 0 0 1 0 0 0 1 419.05 12 375\"/><mesh name=\"sphere.mesh\"/>"
           "<material name=\"iuranus.dds\" shader=\"shader.fx\" technique=\"basic_tech\"/></sky>\n"
           "<title><localization transform=\"1 0 0 0 1 0 0 0 1 0 0.5 0\"/><mesh name=\"box.mesh\"/>"
           "<material name=\"loading_splash.dds\" shader=\"shader.fx\" technique=\"title_tech\"/></title>\n"
           "</menu>\n";
}

class Menu : public testing::Test {
protected:
    // menu.xml has to be written before Start, because starting the game reads it and must end up
    // in the menu state.
    void Start(const std::string& menuXml = FixtureMenuXml()) {
        driver.data.Write("xml", "menu.xml", menuXml);
        ASSERT_TRUE(driver.Start());
        ASSERT_EQ(currentState, &menuState);
    }
    // Frames until the fade from black is over.
    void PassTheFade() {
        // The fade counts as over only once it has started and its elapsed time has reached the
        // duration; the 100-frame cap stops a stuck fade from hanging the test, and the extra
        // frame steps past the one in which the fade ends.
        for (int i = 0; i < 100 && !(globalFade.elapsed >= globalFade.duration && globalFade.fadeOutStarted); ++i) {
            ASSERT_TRUE(driver.Frame());
        }
        ASSERT_TRUE(driver.Frame());
    }
    // Frames until the planet is at rest again.
    void FinishTurn() {
        // A turn lasts as long as the planet holds an animation controller; 200 frames bound the
        // wait.
        for (int i = 0; i < 200 && menuState.planet.animationController; ++i) {
            ASSERT_TRUE(driver.Frame());
        }
        ASSERT_EQ(menuState.planet.animationController, nullptr);
    }
    // The label nearest the camera.
    Object* FacingLabel() {
        Object* labels[] = {&menuState.startLabel, &menuState.optionsLabel, &menuState.creditsLabel,
                            &menuState.exitLabel};
        Object* nearest = nullptr;
        // Any label is nearer than 1e30, so the first one always becomes the candidate; on equal
        // distances the earlier label in the list wins.
        float best = 1e30f;
        for (Object* label : labels) {
            const D3DXVECTOR3 d = label->position - perspectiveCamera.eye;
            const float distance = D3DXVec3Length(&d);
            if (distance < best) {
                best = distance;
                nearest = label;
            }
        }
        return nearest;
    }
    Object* LabelOf(int choice) {
        // The order matches menuState.choice: 0 start, 1 options, 2 credits, 3 exit.
        Object* labels[] = {&menuState.startLabel, &menuState.optionsLabel, &menuState.creditsLabel,
                            &menuState.exitLabel};
        return labels[choice];
    }
    bool Playing(const char* sample) {
        SoundManager* sound = SoundManager::Existing();
        // Without a sound manager nothing plays; otherwise a sample plays while the test audio
        // layer reports an active voice for it.
        return sound && BassHarness_ActiveVoices(sound->samples[sample]) > 0;
    }

    GameDriver driver;
};

TEST_F(Menu, StartsOnTheFirstChoiceFacingTheCameraInTheFadeFromBlack) {
    Start();
    EXPECT_EQ(menuState.choice, 0);
    EXPECT_EQ(FacingLabel(), &menuState.startLabel);
    ASSERT_TRUE(driver.Frame());
    // The first frame's drawing restarted the fade: black, half a second.
    EXPECT_TRUE(globalFade.fadeOutStarted);
    EXPECT_FLOAT_EQ(globalFade.duration, 0.5f);
    EXPECT_LT(globalFade.elapsed, globalFade.duration);
    // The eye sits at the planet's x and 19.65 in front of its z (375 + 19.65 = 394.65), looking
    // at a point 5 above the planet's centre.
    const D3DXVECTOR3 aim = menuState.planet.position + D3DXVECTOR3(0, 5, 4);
    EXPECT_NEAR(perspectiveCamera.eye.x, 419.05f, 1e-4f);
    EXPECT_NEAR(perspectiveCamera.eye.z, 394.65f, 1e-4f);
    EXPECT_NEAR(perspectiveCamera.at.y, aim.y, 1e-4f);
}

TEST_F(Menu, InputIsIgnoredWhileFadingFromBlack) {
    Start();
    ASSERT_TRUE(driver.Frame());
    // Down and Return during the fade change nothing: no turn starts, the choice stays 0 and no
    // quit is requested.
    ASSERT_TRUE(driver.Tap(VK_DOWN));
    ASSERT_TRUE(driver.Tap(VK_RETURN));
    EXPECT_LT(globalFade.elapsed, globalFade.duration);
    EXPECT_EQ(menuState.choice, 0);
    EXPECT_EQ(menuState.planet.animationController, nullptr);
    EXPECT_FALSE(quitRequested);
    PassTheFade();
    ASSERT_TRUE(driver.Tap(VK_DOWN));
    // Down steps the choice backwards with wrap-around: 0 − 1 gives 3.
    EXPECT_EQ(menuState.choice, 3);
}

struct TurnCase {
    const char* name;
    // Keys tapped in order, each followed by a full turn.
    std::vector<int> keys;
    int choice;
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& out, const TurnCase& c) { return out << c.name; }

class MenuTurns : public Menu, public testing::WithParamInterface<TurnCase> {};

TEST_P(MenuTurns, EachTurnLandsTheChosenLabelBeforeTheCamera) {
    Start();
    PassTheFade();
    for (int key : GetParam().keys) {
        ASSERT_TRUE(driver.Tap(key));
        // Each turn is finished before the next key, because keys that arrive during a turn are
        // dropped.
        ASSERT_NE(menuState.planet.animationController, nullptr) << "a stick edge starts a turn";
        FinishTurn();
    }
    EXPECT_EQ(menuState.choice, GetParam().choice);
    EXPECT_EQ(FacingLabel(), LabelOf(GetParam().choice));
    // The labels ride on the planet: still 5 from its centre.
    const D3DXVECTOR3 d = LabelOf(GetParam().choice)->position - menuState.planet.position;
    // The turn carries the labels with the planet, so the chosen label keeps the distance of 5
    // that its transform gave it.
    EXPECT_NEAR(D3DXVec3Length(&d), 5.0f, 1e-3f);
}

// Up and Right step forward and Down and Left step back, modulo 4: four Ups go 1, 2, 3, 0, and
// Down twice goes 3 then 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuTurns,
    testing::Values(TurnCase{"Down", {VK_DOWN}, 3}, TurnCase{"Left", {VK_LEFT}, 3}, TurnCase{"Up", {VK_UP}, 1},
                    TurnCase{"Right", {VK_RIGHT}, 1}, TurnCase{"DownTwice", {VK_DOWN, VK_DOWN}, 2},
                    TurnCase{"UpFourTimesWrapsRound", {VK_UP, VK_UP, VK_UP, VK_UP}, 0},
                    TurnCase{"DownThenUp", {VK_DOWN, VK_UP}, 0}),
    [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST_F(Menu, ATurnMustEndBeforeAnythingElseIsTaken) {
    Start();
    PassTheFade();
    ASSERT_TRUE(driver.Tap(VK_LEFT));
    ASSERT_TRUE(driver.Tap(VK_RIGHT));  // ignored: the turn runs
    ASSERT_TRUE(driver.Tap(VK_RETURN));  // ignored too
    // Only the Left counted: its turn lands on 3, and when the turn ends the fixed-choice sound
    // starts.
    EXPECT_EQ(menuState.choice, 3);
    EXPECT_FALSE(quitRequested);
    FinishTurn();
    EXPECT_TRUE(Playing("option_fixed"));
    EXPECT_EQ(menuState.choice, 3);
}

TEST_F(Menu, TheExitChoiceEndsTheLoopWithoutDrawingThatFrame) {
    Start();
    PassTheFade();
    ASSERT_TRUE(driver.Tap(VK_DOWN));
    FinishTurn();
    ASSERT_EQ(menuState.choice, 3);
    // Return on exit makes the frame return false and set quitRequested without presenting, so the
    // presented count stays where it was.
    const int presented = harness::PresentedFrames();
    harness::SetKey(VK_RETURN, true);
    EXPECT_FALSE(driver.Frame());
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(harness::PresentedFrames(), presented);
    EXPECT_TRUE(Playing("option_selected"));
}

TEST_F(Menu, TheCloseBoxEndsTheLoop) {
    Start();
    ASSERT_TRUE(driver.Frame());
    harness::RequestClose();
    EXPECT_FALSE(driver.Frame());
    // Closing the window also stops the loop but, unlike the exit choice, leaves quitRequested
    // false.
    EXPECT_FALSE(quitRequested);
}

TEST_F(Menu, AChoiceTakesItsStateAndOneNotThereDoesNothing) {
    RecordingState credits("credits_state");
    // Credits sits in slot 1 and slot 2 is emptied; the options choice then switches nowhere,
    // while the credits choice reaches the recording state and calls its Enter.
    stateTable[1] = &credits;
    stateTable[2] = nullptr;  // no options state
    Start();
    PassTheFade();
    ASSERT_TRUE(driver.Tap(VK_UP));  // options: no such state yet
    FinishTurn();
    ASSERT_TRUE(driver.Tap(VK_RETURN));
    EXPECT_EQ(currentState, &menuState);
    ASSERT_TRUE(driver.Tap(VK_UP));
    FinishTurn();
    ASSERT_EQ(menuState.choice, 2);
    harness::SetKey(VK_RETURN, true);
    ASSERT_TRUE(driver.Frame());
    EXPECT_EQ(currentState, &credits);
    EXPECT_NE(std::find(credits.calls.begin(), credits.calls.end(), "Enter"), credits.calls.end());
    // The slot is cleared again because credits is a local that dies with the test.
    stateTable[1] = nullptr;
}

TEST_F(Menu, ComingBackFromTheCreditsKeepsTheViewAndThePlanet) {
    Start();
    PassTheFade();
    ASSERT_TRUE(driver.Tap(VK_DOWN));
    FinishTurn();
    const D3DXVECTOR3 eye(1, 2, 3);
    perspectiveCamera.SetLookAt(eye, D3DXVECTOR3(0, 0, 0));
    const D3DXMATRIX pose = menuState.planet.world;
    // A non-full enter leaves the camera, the choice and the planet's world matrix untouched, and
    // sets fullEnter back to true so the next enter is full.
    menuState.fullEnter = false;
    ChangeState(&menuState);
    EXPECT_TRUE(menuState.fullEnter);
    EXPECT_EQ(perspectiveCamera.eye, eye);
    EXPECT_EQ(menuState.choice, 3);
    EXPECT_EQ(memcmp(&menuState.planet.world, &pose, sizeof pose), 0);
    // A full enter aims the camera at the planet again.
    ChangeState(&menuState);
    // The full enter puts the eye 20.64 high, 8.64 above the planet's y of 12, wherever the eye
    // had been moved.
    EXPECT_NEAR(perspectiveCamera.eye.y, 20.64f, 1e-4f);
}

// Every enter, full or back from credits and options, starts the menu's
// music and turns the samples on again (the way back from a planet clears
// them); only a full one resets the player with its "idle" request.
TEST_F(Menu, EnterPlaysTheMusicAndEnablesSamplesAndAFullOneResetsThePlayer) {
    Start();
    PassTheFade();
    SoundManager* sound = SoundManager::Existing();
    ASSERT_NE(sound, nullptr);
    Player* player = Player::Existing();
    ASSERT_NE(player, nullptr);
    // Walking, as the player may be when a planet run ends.
    AnimationState* walk = nullptr;
    ASSERT_NE(player->animationState, nullptr);
    // The walking state is found among the relations of the player's current state, as the target
    // that cycles "walk" with no action.
    for (AnimationRelation* relation : player->animationState->relations) {
        if (relation->target && relation->target->cycle == "walk" && relation->target->action.empty()) {
            walk = relation->target;
        }
    }
    ASSERT_NE(walk, nullptr);
    AnimationRelation* idle = FindAnimationRelation(walk, "idle", 0, true);
    ASSERT_NE(idle, nullptr);
    const D3DXMATRIX home = player->initialWorld;
    // The return comes first and the full enter second; each starts from stopped music, disabled
    // samples and a walking player moved 50 along x.
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full enter" : "back from the options");
        sound->StopAmbient();
        samplesEnabled = false;
        D3DXMATRIX moved = home;
        moved._41 += 50;
        player->SetTransform(moved);
        player->animationState = walk;
        player->pendingRelation = nullptr;
        menuState.fullEnter = full;
        ChangeState(&menuState);
        ASSERT_NE(sound->currentAmbient, nullptr);
        EXPECT_EQ(sound->currentAmbient, &sound->ambients.at("menu_background"));
        EXPECT_TRUE(samplesEnabled);
        EXPECT_TRUE(menuState.fullEnter);
        // Only the full enter puts the player back at its initial x and queues the relation from
        // walk to idle.
        EXPECT_EQ(player->position.x, full ? home._41 : moved._41);
        EXPECT_EQ(player->pendingRelation, full ? idle : nullptr);
    }
}

// A turn ticks with "option_movement", unless the samples are off.
TEST_F(Menu, ATurnTicksWhileSamplesAreEnabled) {
    Start();
    PassTheFade();
    ASSERT_TRUE(driver.Tap(VK_DOWN));
    EXPECT_TRUE(Playing("option_movement"));
    FinishTurn();
    samplesEnabled = false;
    // Moving the audio clock a second on lets the first tick finish, so the later check sees only
    // what the second turn played.
    BassTest_Advance(1000);
    ASSERT_FALSE(Playing("option_movement"));
    ASSERT_TRUE(driver.Tap(VK_DOWN));
    EXPECT_NE(menuState.planet.animationController, nullptr);
    EXPECT_FALSE(Playing("option_movement"));
}

TEST_F(Menu, ALongFrameMovesTheFadeOnBySixtiethOfASecond) {
    Start();
    ASSERT_TRUE(driver.Frame());
    const float before = globalFade.elapsed;
    menuState.Update(0.2f);
    // A 0.2 s frame advances the fade by just 1/60 s, so one long frame cannot skip most of the
    // half-second fade.
    EXPECT_FLOAT_EQ(globalFade.elapsed - before, 1.0f / 60.0f);
}

TEST_F(Menu, ReadsEachSectionIntoItsObject) {
    Start();
    EXPECT_EQ(menuState.planet.materials.size(), 1u) << "the stray material and <junk/> are ignored";
    EXPECT_NE(menuState.planet.mesh, nullptr);
    EXPECT_NE(menuState.sky.mesh, nullptr);
    for (int i = 0; i < 4; ++i) {
        Object* label = LabelOf(i);
        // Each label hangs on the planet, and its world matrix equals its local transform times
        // the planet's world, bit for bit.
        EXPECT_EQ(label->parent, &menuState.planet);
        EXPECT_EQ(label->materials.size(), 1u);
        D3DXMATRIX expected;
        D3DXMatrixMultiply(&expected, &label->localTransform, &menuState.planet.world);
        EXPECT_EQ(memcmp(&label->world, &expected, sizeof expected), 0);
    }
    // The title's mesh comes from the grid cache, taking 0.5 and 0.5 times the aspect ratio.
    EXPECT_EQ(menuState.title.mesh, GridMeshCache::Instance()->Get(0.5f, 0.5f * gameConfig.aspectRatio, 2))
        << "the title's own mesh item is ignored";
    EXPECT_FLOAT_EQ(menuState.title.position.y, 0.5f);
    ASSERT_NE(menuState.nextRotation, nullptr);
    EXPECT_GT(menuState.nextRotation->NumOrientations(), 0u);
}

TEST_F(Menu, ASecondPlanetElementReplacesTheTurns) {
    Start(FixtureMenuXml("<planet><localization transform=\"1 0 0 0 1 0 0 0 1 419.05 12 375\"/></planet>\n"));
    // The second planet element, placed before the labels, sets previousRotation; Right still
    // brings the options label before the camera.
    ASSERT_NE(menuState.previousRotation, nullptr);
    PassTheFade();
    ASSERT_TRUE(driver.Tap(VK_RIGHT));
    FinishTurn();
    EXPECT_EQ(FacingLabel(), &menuState.optionsLabel);
}

TEST_F(Menu, MissingTurnsStillMoveTheChoiceAndLeaveThePlanetStill) {
    // With the driver owning the "roa" folder, Down still moves the choice to 3 while the planet's
    // position stays as it was.
    driver.data.OwnFolder("roa");
    Start();
    PassTheFade();
    const D3DXVECTOR3 before = menuState.planet.position;
    ASSERT_TRUE(driver.Tap(VK_DOWN));
    FinishTurn();
    EXPECT_EQ(menuState.choice, 3);
    EXPECT_EQ(menuState.planet.position, before);
}

TEST_F(Menu, WithoutMenuXmlTheMenuIsEmptyButWorks) {
    // An empty menu.xml still lets the choice wrap to exit and lets Return end the loop.
    Start("");
    PassTheFade();
    ASSERT_TRUE(driver.Tap(VK_DOWN));
    FinishTurn();
    harness::SetKey(VK_RETURN, true);
    EXPECT_FALSE(driver.Frame());
    EXPECT_TRUE(quitRequested);
}

struct AspectCase {
    const char* name;
    int width, height;
    float halfWidth, halfHeight;
};

std::ostream& operator<<(std::ostream& out, const AspectCase& c) { return out << c.name; }

class MenuTitle : public testing::TestWithParam<AspectCase> {};

TEST_P(MenuTitle, IsASquareSizedByTheAspectRatio) {
    // The half-sizes are those of the title mesh's bounding box; in each case height over width
    // equals the screen's width over height.
    const AspectCase& c = GetParam();
    GameDriver driver;
    driver.data.Write("xml", "config.xml",
                      ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"" + std::to_string(c.width) +
                                "\" height=\"" + std::to_string(c.height) + "\"/>"));
    driver.data.Write("xml", "menu.xml", FixtureMenuXml());
    ASSERT_TRUE(driver.Start());
    ASSERT_NE(menuState.title.mesh, nullptr);
    EXPECT_NEAR(menuState.title.mesh->boxMax.x, c.halfWidth, 1e-5f);
    EXPECT_NEAR(menuState.title.mesh->boxMax.y, c.halfHeight, 1e-5f);
    EXPECT_NEAR(menuState.title.mesh->boxMin.x, -c.halfWidth, 1e-5f);
}

// 800 × 600 is 4:3, giving 0.5 by 0.667; 1280 × 1024 gives 0.5 by 0.625 = 0.5 × 1.25; 1280 × 800
// gives 0.4 by 0.64 = 0.4 × 1.6, a width below 0.5 for the wider screen.
INSTANTIATE_TEST_SUITE_P(Ratios, MenuTitle,
                         testing::Values(AspectCase{"FourThree", 800, 600, 0.5f, 0.5f * 1.3333334f},
                                         AspectCase{"FiveFour", 1280, 1024, 0.5f, 0.625f},
                                         AspectCase{"SixteenTen", 1280, 800, 0.4f, 0.64f}),
                         [](const testing::TestParamInfo<AspectCase>& info) { return std::string(info.param.name); });

}  // namespace
