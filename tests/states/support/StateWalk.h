// Walks the whole game a frame at a time for the tests that play it: every
// new current state is noted, with a picture of it unless a fixture turns
// those off; keys are tapped as a player taps them; a walk runs until a
// state is reached or a test holds, and the steps a player takes through
// the menu and the two-choice screens are taken as a player takes them.
// A fixture says how one frame of its game runs, and may check something
// after each.
//
// Only the frames pictured are drawn (the others skip the rasterising, see
// harness::SetDrawing). Which frame starts a state is known only once it has
// run, so a picture asked for is of the frame after.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/camera/ICameraController.h"
#include "engine/state/IGameState.h"
#include "planets/logic/TimerManager.h"
#include "platform/harness/Harness.h"
#include "states/TwoChoiceState.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class StateWalk {
public:
    using Names = std::vector<std::string>;

    explicit StateWalk(std::string picturePrefix) : picturePrefix(std::move(picturePrefix)) {}
    virtual ~StateWalk() = default;

    static constexpr int kFrameMs = 20;
    static constexpr int kSecond = 1000 / kFrameMs;

    static std::string Current() { return currentState ? currentState->GetName() : ""; }
    // The names of the timers running, sorted.
    static Names TimerNames() {
        Names names;
        for (const Timer* timer : TimerManager::Instance()->timers) names.push_back(timer->name);
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string CameraControllerType() {
        ICameraController* controller = perspectiveCamera.GetController();
        return controller ? controller->TypeName() : "";
    }

    void Note() {
        if (!visited.empty() && visited.back() == Current()) return;
        visited.push_back(Current());
        if (pictureEachState) Picture(std::to_string(visited.size()) + "-" + Current());
    }
    // A picture of the next frame, saved once it has run.
    void Picture(const std::string& what) { pictures.push_back(what); }
    // The next frame run now and saved as a picture (a fixture may do more
    // at each milestone).
    virtual void Milestone(const std::string& what) {
        Picture(what);
        Frame();
    }
    // At the end of a test: one more frame for the pictures still asked for.
    void TakeLastPictures() {
        if (!pictures.empty() && !testing::Test::HasFatalFailure()) {
            harness::CaptureFrames(true);
            RunOneFrame();
            harness::CaptureFrames(false);
            SavePictures();
        }
    }
    void Frame() {
        const bool pictured = !pictures.empty();
        harness::CaptureFrames(pictured);
        const bool going = RunOneFrame();
        harness::CaptureFrames(false);
        if (pictured) SavePictures();
        ASSERT_TRUE(going) << "the game loop ended";
        Note();
        CheckEachFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n && !testing::Test::HasFatalFailure(); ++i) Frame();
    }
    // Down for one frame, up for one.
    void Tap(int key) {
        harness::SetKey(key, true);
        Frame();
        harness::SetKey(key, false);
        Frame();
    }
    // Frames until the state is `name`; false after `limit` frames.
    bool RunUntil(const std::string& name, int limit) {
        return RunUntilTrue([&name] { return Current() == name; }, limit);
    }
    // Frames until `done()` holds; false after `limit` frames.
    template <class Done>
    bool RunUntilTrue(Done done, int limit) {
        for (int i = 0; i < limit && !done() && !testing::Test::HasFatalFailure(); ++i) Frame();
        return done();
    }
    // A menu-like screen entered: its veil up, one accept.
    void AcceptAfterFadeIn(const std::string& shown) {
        Frames(kSecond / 2 + 2);
        ASSERT_EQ(Current(), shown);
        Picture(shown + "-faded-in-" + std::to_string(visited.size()));
        Tap(VK_RETURN);
    }
    // A two-choice screen entered: its veil up, down to the second line,
    // one accept.
    void AcceptSecondLineAfterFadeIn(const std::string& shown) {
        Frames(kSecond / 2 + 2);
        ASSERT_EQ(Current(), shown);
        Tap(VK_DOWN);
        auto* screen = dynamic_cast<TwoChoiceState*>(currentState);
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->choice) << "the second line chosen";
        Picture(shown + "-second-line-" + std::to_string(visited.size()));
        Tap(VK_RETURN);
    }
    // From the menu (its veil gone in a second): Start, the glide, the first
    // planet's play state. With `milestones`, pictures of the menu before
    // the Start ("1-menu") and of the play state reached ("2-play").
    void StartFromTheMenu(bool milestones = false) {
        ASSERT_EQ(Current(), "menu_state");
        Frames(kSecond);
        if (milestones) Milestone("1-menu");
        Tap(VK_RETURN);
        ASSERT_EQ(Current(), "init_iuranus_state");
        ASSERT_TRUE(RunUntil("iuranus_state", 15 * kSecond));
        if (milestones) Milestone("2-play");
    }

    // The states in the order they became current.
    Names visited;
    // Pictures are saved as "<picturePrefix>-<test>-<what>.png".
    std::string picturePrefix;
    // A picture of the frame after each new state.
    bool pictureEachState = true;

protected:
    // One turn of the game's main loop; false once the loop would end.
    virtual bool RunOneFrame() = 0;
    // Run after every frame of the walk; a fatal failure ends the walk.
    virtual void CheckEachFrame() {}

private:
    void SavePictures() {
        // A table case's name ("Suite/Case") as one part of the file name.
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        for (const std::string& what : pictures) {
            const std::string name = picturePrefix + "-" + test + "-" + what + ".png";
            EXPECT_TRUE(harness::WritePng(harness::LastFrame(), TestData::FramePath(name))) << name;
        }
        pictures.clear();
    }

    std::vector<std::string> pictures;  // of the next frame
};
