// The whole game walked from its start, for the tests that play it through
// its own loop on the real data: the game started (the menu current) on a
// copy of the built data, at "high" in a small window, through the first
// planet's play scene; every frame 20 ms of the manual clock. The walk kit
// notes the states and takes the pictures, the last ones as the test ends.
#pragma once

#include "planets/iuranus/IuranusPlayScene.h"

#include "platform/harness/Harness.h"
#include "support/StateWalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

class GameWalk : public testing::Test, protected StateWalk {
protected:
    explicit GameWalk(std::string picturePrefix, int width = 320, int height = 240)
        : StateWalk(std::move(picturePrefix)), width(width), height(height) {}

    void SetUp() override {
        scene = std::make_unique<iuranustest::PlayScene>("high", width, height);
        PrepareData(scene->data);
        ASSERT_TRUE(scene->Start());
        Note();
    }
    void TearDown() override {
        TakeLastPictures();
        harness::CaptureFrames(false);
        harness::ReleaseAllKeys();
        scene.reset();
    }
    bool RunOneFrame() override {
        harness::AdvanceClock(kFrameMs);
        return scene->game.RunFrame();
    }

    // A test's own changes to its copy of the data, before the start.
    virtual void PrepareData(TestData&) {}

    std::unique_ptr<iuranustest::PlayScene> scene;

private:
    int width;
    int height;
};
