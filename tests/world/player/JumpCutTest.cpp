// A jump cut short in the air (an enemy's hit, a burn, the ass's throw) is
// over: the next jump takes off from where the player stands, from the
// start of its arc; it does not go on with the arc that was cut.
#include "PlayableScene.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/GameFlags.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct CutCase {
    const char* name;
    std::function<void(playtest::PlayableScene&)> cut;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class JumpCut : public testing::TestWithParam<CutCase> {};

TEST_P(JumpCut, TheNextJumpTakesOffWhereThePlayerStands) {
    playtest::PlayableScene scene;
    ASSERT_TRUE(scene.Ready());
    scene.Run(0.5f, 60);
    Player& player = scene.player();
    PlayerAnimation& jump = scene.animation();

    // Up to the top of a jump, then cut.
    ASSERT_TRUE(RequestAnimation(&player, "prepare_jump", 1, true));
    for (int i = 0; i < 60 && !(scene.Cycle() == "jumping" && jump.jumpPhase > 1.2f); ++i) scene.Step(60);
    ASSERT_EQ(scene.Cycle(), "jumping");
    ASSERT_GT(scene.Distance(), scene.Ground() + 1.5f) << "high in the air";
    GetParam().cut(scene);
    for (int i = 0; i < 5 * 60 && !(scene.Cycle() == "idle" && scene.Action().empty()); ++i) scene.Step(60);
    ASSERT_EQ(scene.Cycle(), "idle") << "back on its feet";
    playerControlOutButAnimFlag = false;
    EXPECT_EQ(jump.jumpRadius, 0) << "the cut arc is forgotten";
    EXPECT_EQ(jump.jumpPhase, 0);

    // The next jump: from where the player stands (the hit has pushed it
    // down to the ground, a burn leaves it where it was), at the start of
    // its arc.
    scene.Run(0.5f, 60);
    const float ground = scene.Distance();
    ASSERT_TRUE(RequestAnimation(&player, "prepare_jump", 1, true));
    for (int i = 0; i < 60 && scene.Cycle() != "jumping"; ++i) scene.Step(60);
    ASSERT_EQ(scene.Cycle(), "jumping");
    EXPECT_NEAR(jump.takeOffRadius, ground, 0.05f);
    EXPECT_LT(jump.jumpPhase, 0.2f) << "the arc starts at its beginning";
    EXPECT_LT(scene.Distance(), ground + 0.5f) << "no leap into the middle of an old arc";
    float highest = 0;
    for (int i = 0; i < 3 * 60 && jump.jumpRadius != 0; ++i) {
        scene.Step(60);
        highest = std::max(highest, scene.Distance() - ground);
    }
    EXPECT_NEAR(highest, jump.jumpHeight, 0.1f) << "one whole arc, as high as a jump goes";
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, JumpCut,
    testing::Values(CutCase{"an enemy's hit",
                            [](playtest::PlayableScene& s) {
                                const D3DXVECTOR3 from = s.player().front;
                                PlayerAnimation::Hit(&from, &s.player(), &s.animation());
                            }},
                    CutCase{"a burn",
                            [](playtest::PlayableScene& s) {
                                EXPECT_TRUE(RequestAnimation(&s.player(), "burn", 1, true));
                            }},
                    CutCase{"the ass's throw",
                            [](playtest::PlayableScene& s) {
                                EXPECT_TRUE(RequestAnimation(&s.player(), "thrown", 0, true));
                                playerControlOutButAnimFlag = true;
                            }}),
    [](const testing::TestParamInfo<CutCase>& info) { return playtest::CaseName(info.param.name); });

}  // namespace
