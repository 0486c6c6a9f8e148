// The ass's throw on the game's own player: it takes the control away
// until it ends, and it always gives it back, however it ends: its landing,
// an enemy's hit that comes during it or in the very frame it starts, or
// another state that cuts it short.
#include "PlayableScene.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/GameFlags.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ThrowCase {
    const char* name;
    // Called in every frame of the throw before the step, with the frame's
    // number: what happens to the thrown player then.
    std::function<void(playtest::PlayableScene&, int)> during;
    bool landsAsAThrow;
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

void HitAt(playtest::PlayableScene& scene, int frame, int when) {
    if (frame != when) return;
    const D3DXVECTOR3 from = scene.player().front;
    PlayerAnimation::Hit(&from, &scene.player(), &scene.animation());
}

class Throw : public testing::TestWithParam<ThrowCase> {};

TEST_P(Throw, TheControlComesBackWhateverEndsIt) {
    playtest::PlayableScene scene;
    ASSERT_TRUE(scene.Ready());
    scene.Run(0.5f, 60);
    Player& player = scene.player();
    // As the ass does it: the throw asked for, the control taken.
    AnimationRelation* thrown = FindAnimationRelation(player.animationState, "thrown", 0, true);
    ASSERT_NE(thrown, nullptr);
    player.pendingRelation = thrown;
    playerControlOutButAnimFlag = true;

    bool wasThrown = false;
    int frame = 0;
    for (; frame < 3 * 60 && playerControlOutButAnimFlag; ++frame) {
        GetParam().during(scene, frame);
        scene.Step(60);
        wasThrown |= scene.Cycle() == "thrown";
    }
    EXPECT_FALSE(playerControlOutButAnimFlag) << "the control is back within three seconds";
    scene.Step(60);  // the step that leaves the throw
    EXPECT_TRUE(wasThrown);
    EXPECT_NE(scene.Cycle(), "thrown");
    EXPECT_EQ(scene.Action() == "finish_jump", GetParam().landsAsAThrow) << "ended by its landing";
    EXPECT_EQ(scene.animation().throwRadius, 0) << "the next throw starts afresh";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, Throw,
    testing::Values(ThrowCase{"its landing", [](playtest::PlayableScene&, int) {}, true},
                    ThrowCase{"a hit in the air", [](playtest::PlayableScene& s, int f) { HitAt(s, f, 12); }, true},
                    ThrowCase{"a hit as it starts", [](playtest::PlayableScene& s, int f) { HitAt(s, f, 0); }, true},
                    ThrowCase{"the flight's state",
                              [](playtest::PlayableScene& s, int f) {
                                  if (f == 12) {
                                      s.player().pendingRelation =
                                          FindAnimationRelation(s.player().animationState, "transition", 0, true);
                                  }
                              },
                              false}),
    [](const testing::TestParamInfo<ThrowCase>& info) { return playtest::CaseName(info.param.name); });

}  // namespace
