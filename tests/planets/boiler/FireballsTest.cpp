// Fireballs and canon balls: what the reader builds, a fireball's whole
// cycle and where its arc comes down, the canon shot, and the real data.
#include "boiler/BoilerTestKit.h"
#include "world/ai/CanonBallBehaviour.h"
#include "world/ai/FireBallBehaviour.h"
#include "world/animation/FireballAnimation.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace boilertest;

// Builds one animated_object entry: the given transform, the sphere mesh and a material, then the
// controller text. An empty controller leaves the ball with no flight and no behaviour.
std::string Ball(const std::string& name, const std::string& transform, const std::string& controller) {
    return "<animated_object name=\"" + name + "\"><localization transform=\"" + transform +
           "\"/><mesh name=\"sphere.mesh\"/><material name=\"none.dds\" shader=\"shader.fx\" technique=\"basic_tech\"/>" +
           controller + "</animated_object>";
}
// The attributes are spliced in as written, so each test sets speed, angle, the two timers and the
// aicontroller name through this one string.
std::string Flight(const std::string& attributes) {
    return "<animation_controller name=\"fireball_animation\" " + attributes + "/>";
}

// The last three numbers are the offset from the boiler's centre (10, 0, 0). Up here is the file's
// +y, which is already the normal at that point, so no turn is needed.
const std::string kOnTop = "1 0 0  0 1 0  0 0 1  0 5 0";  // (10, 5, 0), already upright

class FireballsTest : public BoilerFixture {
protected:
    // Wraps the balls in the root element, writes them as the fireball file and hands back the
    // manager singleton that the tests then inspect.
    BoilerFireballManager* Read(const std::string& balls) {
        OwnXml();
        Xml("boiler/boiler_fireballs.xml", "<boiler_fireballs>" + balls + "</boiler_fireballs>");
        return BoilerFireballManager::Instance();
    }
    // One play-state frame of the balls: behaviours, then flights.
    static void Frame(BoilerFireballManager& balls, float dt) {
        // Behaviours run before flights in every frame, and every timing check in these tests
        // counts frames of this pair.
        balls.UpdateAI(dt);
        balls.UpdateAnimations(dt);
    }
    // Yields null for a ball whose controller is not a fireball flight. Callers after the first
    // test dereference the result unchecked.
    static FireballAnimation* FlightOf(const IntelligentObject* ball) {
        return dynamic_cast<FireballAnimation*>(ball->animationController);
    }
};

TEST_F(FireballsTest, TheReaderBuildsFlightsBehavioursAndTheBurnList) {
    samplesEnabled = false;
    // Only fire and still end up on the burn list. Quiet's collisionable is "false" and odd's is
    // "no", and both read as off. Plain has no animation_controller at all. Still's unknown name
    // "bobbing" keeps it collisionable but gives it neither a flight nor a behaviour.
    BoilerFireballManager* balls = Read(
        Ball("fire", kOnTop, Flight("speed=\"4\" angle=\"0.5\" time_sequence=\"1\" time_movement=\"0.5\" aicontroller=\"fireball_behaviour\"")) +
        Ball("quiet", kOnTop, Flight("collisionable=\"false\" speed=\"4\" aicontroller=\"canonball_behaviour\"")) +
        Ball("still", kOnTop, "<animation_controller name=\"bobbing\"/>") +
        Ball("odd", kOnTop, Flight("collisionable=\"no\" speed=\"2\" angle=\"1.5707964\" aicontroller=\"rolling\"")) +
        Ball("plain", kOnTop, ""));
    ASSERT_EQ(balls->size(), 5u);
    const IntelligentObject* fire = balls->Find("fire");
    // The burn list in file order: collisionable by default, whatever the name.
    EXPECT_EQ(balls->collisionableFireballs, (std::vector<IntelligentObject*>{balls->Find("fire"), balls->Find("still")}));
    const FireballAnimation* flight = FlightOf(fire);
    ASSERT_NE(flight, nullptr);
    EXPECT_TRUE(Near(flight->startPoint, D3DXVECTOR3(10, 5, 0)));
    // The angle is measured from up: 4 cos 0.5 ≈ 3.51 goes upward and 4 sin 0.5 ≈ 1.92 goes
    // sideways.
    EXPECT_NEAR(flight->verticalSpeed, 4 * std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(flight->horizontalSpeed, 4 * std::sin(0.5f), 1e-5f);
    EXPECT_TRUE(flight->waiting);
    auto* behaviour = dynamic_cast<FireBallBehaviour*>(fire->aiController);
    ASSERT_NE(behaviour, nullptr);
    // time_sequence feeds lavaTimer and time_movement feeds waitTimer. The cycle test below sees
    // the 0.5 as the wait before each throw and the 1 as the bubbling after landing.
    EXPECT_EQ(behaviour->lavaTimer.limit, 1.0f);
    EXPECT_EQ(behaviour->waitTimer.limit, 0.5f);
    EXPECT_EQ(behaviour->state, 1);
    EXPECT_NE(dynamic_cast<CanonBallBehaviour*>(balls->Find("quiet")->aiController), nullptr);
    EXPECT_EQ(balls->Find("still")->animationController, nullptr);
    EXPECT_EQ(balls->Find("still")->aiController, nullptr);
    // An unknown behaviour: a flight that never starts; a flat angle.
    const IntelligentObject* odd = balls->Find("odd");
    EXPECT_EQ(odd->aiController, nullptr);
    // A quarter-turn angle puts all of the speed sideways: cos gives about 0 and sin about 1, so
    // horizontal is the full 2.
    EXPECT_NEAR(FlightOf(odd)->verticalSpeed, 0, 1e-5f);
    EXPECT_NEAR(FlightOf(odd)->horizontalSpeed, 2, 1e-5f);
    // Every ball with a mesh shares the sphere "fireball".
    const CollisionShape* sphere = CollisionShapeCache::Instance()->Find("fireball");
    ASSERT_NE(sphere, nullptr);
    // Every ball here, including plain and still, has the sphere mesh. Each one therefore gets the
    // shared shape and a collision object, whether or not it is on the burn list.
    for (const auto& [name, ball] : *balls) {
        EXPECT_EQ(ball->shape, sphere) << name;
        EXPECT_NE(ball->collisionObject, nullptr) << name;
    }
    // Two seconds of frames: with no behaviour to throw it, odd's flight stays waiting and the
    // ball never leaves its start.
    for (int frame = 0; frame < 120; ++frame) Frame(*balls, 1.0f / 60.0f);
    EXPECT_TRUE(Near(odd->position, D3DXVECTOR3(10, 5, 0)));
}

TEST_F(FireballsTest, BallsAreStoodUprightWithoutMoving) {
    // At (10, 0, 5) the normal is +z; the file's up is +y.
    BoilerFireballManager* balls = Read(Ball("side", "0 0 -1  0 1 0  1 0 0  0 0 5", Flight("speed=\"1\"")));
    const IntelligentObject* ball = balls->Find("side");
    EXPECT_TRUE(Near(ball->position, D3DXVECTOR3(10, 0, 5)));
    EXPECT_TRUE(Near(ball->up, D3DXVECTOR3(0, 0, 1)));
    EXPECT_TRUE(Near(ball->right, D3DXVECTOR3(0, 1, 0)));
    // The flight's frame is the upright one.
    EXPECT_TRUE(Near(D3DXVECTOR3(FlightOf(ball)->launchMatrix.m[1]), D3DXVECTOR3(0, 0, 1)));
}

TEST_F(FireballsTest, AReplacedBallLeavesTheBurnList) {
    // The second twin replaces the first, and the burn list ends with one pointer, the one Find
    // returns. The unclosed "cut" entry adds no ball at all.
    BoilerFireballManager* balls =
        Read(Ball("twin", kOnTop, Flight("speed=\"1\"")) + Ball("twin", "1 0 0  0 1 0  0 0 1  0 -5 0", Flight("speed=\"1\"")) +
             "<animated_object name=\"cut\"><animation_controller name=\"x\"/>");
    ASSERT_EQ(balls->size(), 1u);
    EXPECT_EQ(balls->collisionableFireballs, (std::vector<IntelligentObject*>{balls->Find("twin")}));
}

TEST_F(FireballsTest, AFireballWaitsFliesLandsBubblesAndWaitsAgain) {
    samplesEnabled = false;
    BoilerFireballManager* balls = Read(Ball(
        "fire", kOnTop, Flight("speed=\"4\" angle=\"0.5\" time_sequence=\"1\" time_movement=\"0.5\" aicontroller=\"fireball_behaviour\"")));
    IntelligentObject* ball = balls->Find("fire");
    const float dt = 1.0f / 60.0f;
    std::vector<std::pair<int, int>> states;  // (frame, new state)
    // States as this cycle shows them: 1 is waiting, 0 is flying, and 2 is landed and bubbling.
    int state = ball->aiController->GetState();
    // Peak is measured above the launch height of 5. With v = 4 cos 0.5 ≈ 3.51, a top of v / 4 ≈
    // 0.88 and a landing about a second after the throw both fit a height of v t (1 - t).
    float peak = 0;
    for (int frame = 1; frame <= 60 * 6; ++frame) {
        Frame(*balls, dt);
        peak = std::max(peak, ball->position.y - 5);
        if (ball->aiController->GetState() != state) {
            state = ball->aiController->GetState();
            states.push_back({frame, state});
        }
    }
    // Six seconds cover a 0.5 wait, about 1 s of flight, 1 s of bubbling and another 0.5 wait, so
    // at least four changes are expected.
    ASSERT_GE(states.size(), 4u);
    // Thrown after the wait, landed a little past one second of flight,
    // back to waiting after the bubbling, thrown again after the wait.
    EXPECT_EQ(states[0].second, 0);
    EXPECT_NEAR(states[0].first * dt, 0.5f, 2 * dt);
    EXPECT_EQ(states[1].second, 2);
    EXPECT_NEAR((states[1].first - states[0].first) * dt, 1.0f, 3 * dt);
    EXPECT_EQ(states[2].second, 1);
    EXPECT_NEAR((states[2].first - states[1].first) * dt, 1.0f, 2 * dt);
    EXPECT_EQ(states[3].second, 0);
    EXPECT_NEAR((states[3].first - states[2].first) * dt, 0.5f, 2 * dt);
    // The arc's top: v / 4 above the start.
    EXPECT_NEAR(peak, 4 * std::cos(0.5f) / 4, 0.01f);
}

TEST_F(FireballsTest, ALandingLeavesBubblesBehindAtTheLandingPoint) {
    samplesEnabled = false;
    BoilerFireballManager* balls = Read(Ball(
        "fire", kOnTop, Flight("speed=\"4\" angle=\"0.5\" time_sequence=\"1\" time_movement=\"0.5\" aicontroller=\"fireball_behaviour\"")));
    IntelligentObject* ball = balls->Find("fire");
    ParticlesManager* particles = ParticlesManager::Instance();
    const float dt = 1.0f / 60.0f;
    int frame = 0;
    // The ++frame in the condition caps the loop at 239 frames. Until state 2 no emitter may
    // exist, so the flight alone starts no particles.
    while (ball->aiController->GetState() != 2 && ++frame < 60 * 4) {
        Frame(*balls, dt);
        if (ball->aiController->GetState() != 2) {
            EXPECT_TRUE(particles->Emitters().empty()) << "frame " << frame;
        }
    }
    ASSERT_EQ(ball->aiController->GetState(), 2);
    ASSERT_EQ(particles->Emitters().size(), 1u);
    const ParticleEmitter* bubbles = particles->Emitters().front();
    EXPECT_EQ(bubbles->TypeName(), "temporal_lava_bubbles");
    // Detached: the bubbles keep their own anchor while the ball is put back.
    ASSERT_NE(bubbles->owner, nullptr);
    EXPECT_NE(bubbles->owner, ball);
    // The particle singleton is torn down here so its emitters do not carry over into the tests
    // that follow.
    ParticlesManager::Destroy();
}

TEST_F(FireballsTest, AnArcLandingBeyondTheBoilersReachFallsForEver) {
    samplesEnabled = false;
    // The ball starts 40 from the centre and, with time_movement 0, is thrown at once. Its arc
    // comes back down after about a second and the flight reports landed, but the state never
    // moves to 2. The ball keeps falling, at least 5 below its launch height yet still more than
    // 29 out.
    BoilerFireballManager* balls = Read(
        Ball("lost", "1 0 0  0 1 0  0 0 1  0 40 0", Flight("speed=\"4\" angle=\"0.5\" time_movement=\"0\" aicontroller=\"fireball_behaviour\"")));
    IntelligentObject* ball = balls->Find("lost");
    // Two seconds in, it is back below its launch height, still 33 from the
    // centre: landed, but not caught.
    for (int frame = 1; frame <= 60 * 2; ++frame) Frame(*balls, 1.0f / 60.0f);
    EXPECT_TRUE(FlightOf(ball)->landed);
    EXPECT_EQ(ball->aiController->GetState(), 0);
    EXPECT_LT(ball->position.y, 35.0f);
    EXPECT_GT(Length(ball->position - Boiler()->position), 29.0f);
}

TEST_F(FireballsTest, ACanonBallFliesWhenShotUntilItLeavesTheBoilerAndRestartsWhenShotInFlight) {
    samplesEnabled = false;
    // fireball_1 waits 100 s, so it is never thrown during this test and serves only as a ball
    // that is not a canon ball.
    BoilerFireballManager* balls =
        Read(Ball("canonball_1", "0 0 -1  0 1 0  1 0 0  0 0 5",
                  Flight("collisionable=\"false\" speed=\"24\" angle=\"1.2\" aicontroller=\"canonball_behaviour\"")) +
             Ball("fireball_1", kOnTop, Flight("speed=\"4\" time_movement=\"100\" aicontroller=\"fireball_behaviour\"")));
    IntelligentObject* ball = balls->Find("canonball_1");
    const D3DXVECTOR3 start(10, 0, 5);
    // A canon ball left alone for a second stays on its start: it flies only when shot.
    for (int frame = 0; frame < 60; ++frame) Frame(*balls, 1.0f / 60.0f);
    EXPECT_TRUE(Near(ball->position, start));
    balls->ShootBall("canonball_1");
    EXPECT_EQ(ball->aiController->GetState(), 0);
    for (int frame = 0; frame < 30; ++frame) Frame(*balls, 1.0f / 60.0f);
    EXPECT_GT(Length(ball->position - start), 5);
    // Shot again in flight: from the start point.
    balls->ShootBall("canonball_1");
    EXPECT_TRUE(Near(ball->position, start));
    int frames = 0;
    while (ball->aiController->GetState() == 0 && frames < 600) {
        Frame(*balls, 1.0f / 60.0f);
        ++frames;
        if (ball->aiController->GetState() == 0) {
            // A ball still flying after a frame may stand up to one frame's travel at speed 24,
            // that is 0.4, past 35 from the centre.
            EXPECT_LE(Length(ball->position - Boiler()->position), 35 + 24 / 60.0f + 1e-3f);
        }
    }
    // Leaving the boiler ends the flight in state 2 with the ball already back on its start, and
    // the next frame returns it to waiting.
    EXPECT_EQ(ball->aiController->GetState(), 2);
    EXPECT_TRUE(Near(ball->position, start));
    Frame(*balls, 1.0f / 60.0f);
    EXPECT_EQ(ball->aiController->GetState(), 1);
    // Unknown names and balls that are no canon balls are not shot.
    balls->ShootBall("canonball_9");
    balls->ShootBall("fireball_1");
    EXPECT_EQ(balls->Find("fireball_1")->aiController->GetState(), 1);
    EXPECT_TRUE(FlightOf(balls->Find("fireball_1"))->waiting);
}

// Adds nothing to FireballsTest; the real-data test only runs under its own name.
class RealFireballsTest : public FireballsTest {};

TEST_F(RealFireballsTest, FourFireballsBurnFourCanonBallsDoNotAndAFireballLeapsFromTheLavaOverTheCausewayIntoTheLava) {
    samplesEnabled = false;
    BuiltData();
    BoilerFireballManager* balls = BoilerFireballManager::Instance();
    const Planet* boiler = Boiler();
    ASSERT_NE(boiler, nullptr);
    ASSERT_EQ(balls->size(), 8u);
    // The loop below checks that each fireball is on the burn list, so these four are exactly the
    // fireballs and no canon ball.
    EXPECT_EQ(balls->collisionableFireballs.size(), 4u);
    for (int i = 1; i <= 4; ++i) {
        const IntelligentObject* canon = balls->Find("canonball_" + std::to_string(i));
        const IntelligentObject* fire = balls->Find("fireball_" + std::to_string(i));
        ASSERT_NE(canon, nullptr);
        ASSERT_NE(fire, nullptr);
        EXPECT_NE(dynamic_cast<CanonBallBehaviour*>(canon->aiController), nullptr);
        EXPECT_NE(dynamic_cast<FireBallBehaviour*>(fire->aiController), nullptr);
        EXPECT_NE(std::find(balls->collisionableFireballs.begin(), balls->collisionableFireballs.end(), fire),
                  balls->collisionableFireballs.end());
        for (const IntelligentObject* ball : {canon, fire}) {
            EXPECT_NEAR(Dot(ball->up, Unit(ball->position - boiler->position)), 1.0f, 1e-4f);
            EXPECT_NE(ball->mesh, nullptr);
        }
    }
    IntelligentObject* ball = balls->Find("fireball_1");
    const D3DXVECTOR3 start = ball->position;
    const D3DXVECTOR3 up = ball->up;
    D3DXVECTOR3 last = start;
    float peak = 0;
    float highest = 0;
    int frames = 0;
    // Last holds the position before the frame that landed the ball, because the landing frame
    // puts it back on its start.
    while (ball->aiController->GetState() != 2 && frames < 60 * 10) {
        last = ball->position;
        Frame(*balls, 1.0f / 60.0f);
        peak = std::max(peak, Dot(ball->position - start, up));
        highest = std::max(highest, Length(ball->position - boiler->position));
        ++frames;
    }
    ASSERT_EQ(ball->aiController->GetState(), 2);
    // Born hidden 1.5 under the lava's face (which lies 4 below the radius),
    // it leapt over the causeway (above the ground there), came down in the
    // lava on the other side, inside the boiler's reach, and went back to
    // its start.
    EXPECT_NEAR(Length(start - boiler->position), boiler->radius - 5.5f, 1e-3f);
    {
        // 5.5 below the radius is the lava's face, 4 below, plus 1.5. The height at the start's
        // angles must exceed the ball's distance plus its mesh radius, so the whole sphere starts
        // under the surface.
        float longitude = 0, latitude = 0;
        boiler->GetPolarAngles(start, longitude, latitude);
        EXPECT_GT(boiler->GetHeight(longitude, latitude), Length(start - boiler->position) + ball->mesh->sphereRadius)
            << "under the lava's face";
    }
    EXPECT_GT(peak, 4.0f);
    EXPECT_GT(highest, boiler->radius + 1);
    // Where the ball came down: inside the reach, over ground lower than 23, and more than 8 from
    // where it rose.
    const float distance = Length(last - boiler->position);
    EXPECT_LT(distance, 23.5f);
    float longitude = 0, latitude = 0;
    boiler->GetPolarAngles(last, longitude, latitude);
    EXPECT_LT(boiler->GetHeight(longitude, latitude), 23.0f) << "over the lava";
    EXPECT_GT(Length(last - start), 8.0f);
    EXPECT_TRUE(Near(ball->position, start));
}

}  // namespace
