// A run of the first planet through the game's own loop, for the tests that
// walk its states: the game started on the menu at "high" in a small
// window, the planet's rules at hand, every new state noted by the walk kit
// and its last pictures taken when the test ends.
#pragma once

#include "planets/iuranus/IuranusPlayScene.h"

#include "planets/iuranus/IuranusPlanetLogic.h"
#include "platform/harness/Harness.h"
#include "support/StateWalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

class IuranusRun : public testing::Test, protected StateWalk {
protected:
    explicit IuranusRun(std::string picturePrefix) : StateWalk(std::move(picturePrefix)) {}

    void SetUp() override {
        scene = std::make_unique<iuranustest::PlayScene>("high", 320, 240);
        ASSERT_TRUE(scene->Start());
        rules = IuranusPlanetLogic::Existing();
        ASSERT_NE(rules, nullptr);
        Note();
    }
    void TearDown() override {
        TakeLastPictures();
        harness::ReleaseAllKeys();
        scene.reset();
    }

    std::unique_ptr<iuranustest::PlayScene> scene;
    IuranusPlanetLogic* rules = nullptr;
};
