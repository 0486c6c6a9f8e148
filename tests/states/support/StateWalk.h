// Walks the whole game a frame at a time for the tests that play it: every
// new current state is noted, with a picture of its first frame; keys are
// tapped as a player taps them; a walk runs until a state is reached.
// A fixture says how one frame of its game runs.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/camera/ICameraController.h"
#include "engine/state/IGameState.h"
#include "planets/logic/TimerManager.h"
#include "platform/harness/Harness.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

class StateWalk {
public:
    // Pictures are saved as "<prefix>-<test>-<what>.png".
    explicit StateWalk(std::string picturePrefix) : prefix(std::move(picturePrefix)) {}
    virtual ~StateWalk() = default;

    static constexpr int kFrameMs = 20;
    static constexpr int kSecond = 1000 / kFrameMs;

    static std::string Current() { return currentState ? currentState->GetName() : ""; }
    // The names of the timers running, sorted.
    static std::vector<std::string> TimerNames() {
        std::vector<std::string> names;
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
        // Only a frame read back can be saved: a walk that draws little
        // pictures its own frames.
        if (harness::IsCapturingFrames()) Picture(std::to_string(visited.size()) + "-" + Current());
    }
    void Picture(const std::string& what) {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        harness::WritePng(harness::LastFrame(), TestData::FramePath(prefix + "-" + test + "-" + what + ".png"));
    }
    void Frame() {
        ASSERT_TRUE(RunOneFrame()) << "the game loop ended";
        Note();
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
        for (int i = 0; i < limit && Current() != name && !testing::Test::HasFatalFailure(); ++i) Frame();
        return Current() == name;
    }
    // A menu-like screen entered: its veil up, one accept.
    void AcceptAfterFadeIn(const std::string& shown) {
        Frames(kSecond / 2 + 2);
        ASSERT_EQ(Current(), shown);
        Picture(shown + "-faded-in-" + std::to_string(visited.size()));
        Tap(VK_RETURN);
    }

    // The states in the order they became current.
    std::vector<std::string> visited;

protected:
    // One turn of the game's main loop; false once the loop would end.
    virtual bool RunOneFrame() = 0;

private:
    std::string prefix;
};
